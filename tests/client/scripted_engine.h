// An engine in the test's own process: the test says which command comes next and what the
// engine answers (expect("go movetime 123", {"info ...", "bestmove d2d4"})), then checks that
// all expectations were met. Answers arrive through the manual clock's posted tasks, as the
// event loop would deliver a real engine's output.
#pragma once

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "infrastructure/engine/engine_transport.h"
#include "infrastructure/time/manual_clock.h"

namespace corvina::testing {

class ScriptedEngine {
  public:
    explicit ScriptedEngine(ManualClock& clock) : state_(std::make_shared<State>(clock)) {}

    // The next command the client must send, and the engine's lines in reply.
    ScriptedEngine& expect(std::string command, std::vector<std::string> replies = {}) {
        state_->expected.push_back({std::move(command), std::move(replies)});
        return *this;
    }
    // "uci" answered by the options and "uciok", "isready" by "readyok".
    ScriptedEngine& expectHandshake(std::vector<std::string> options = {}) {
        options.push_back("uciok");
        return expect("uci", std::move(options)).expect("isready", {"readyok"});
    }
    // Lines printed on the engine's own account, now.
    void print(std::vector<std::string> lines) { state_->deliver(std::move(lines)); }
    // The program dies: its output ends.
    void crash() {
        auto s = state_;
        s->clock.post([s] {
            if (s->running && !s->killed && s->handlers.ended) {
                s->running = false;
                s->handlers.ended();
            }
        });
    }
    // The next start fails as a missing program's would.
    void failNextStart() { state_->failStart = true; }

    EngineTransportFactory factory() {
        return [s = state_] { return std::make_unique<Transport>(s); };
    }

    ::testing::AssertionResult allExpectationsMet() const {
        std::ostringstream problems;
        for (const auto& line : state_->unexpected) problems << "\n  unexpected: " << line;
        for (const auto& e : state_->expected) problems << "\n  never sent: " << e.command;
        if (problems.str().empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << problems.str();
    }
    const std::vector<std::string>& received() const { return state_->received; }
    int starts() const { return state_->starts; }
    bool running() const { return state_->running && !state_->killed; }

  private:
    struct Expectation {
        std::string command;
        std::vector<std::string> replies;
    };
    struct State {
        explicit State(ManualClock& c) : clock(c) {}
        ManualClock& clock;
        std::deque<Expectation> expected;
        std::vector<std::string> received;
        std::vector<std::string> unexpected;
        EngineTransport::Handlers handlers;
        int starts = 0;
        bool failStart = false;
        bool running = false;
        bool killed = false;

        void deliver(std::vector<std::string> lines) {
            auto self = handlersOwner.lock();
            if (!self) return;
            clock.post([self, lines = std::move(lines)] {
                for (const auto& line : lines) {
                    if (!self->running || self->killed) return;
                    if (self->handlers.line) self->handlers.line(line);
                }
            });
        }
        void onCommand(const std::string& command) {
            received.push_back(command);
            if (expected.empty() || expected.front().command != command) {
                unexpected.push_back(command);
                return;
            }
            auto replies = std::move(expected.front().replies);
            expected.pop_front();
            deliver(std::move(replies));
        }
        std::weak_ptr<State> handlersOwner;
    };

    class Transport final : public EngineTransport {
      public:
        explicit Transport(std::shared_ptr<State> s) : s_(std::move(s)) {}
        ~Transport() override { kill(); }
        void start(Handlers handlers) override {
            s_->handlersOwner = s_;
            s_->handlers = std::move(handlers);
            s_->killed = false;
            ++s_->starts;
            const bool fails = std::exchange(s_->failStart, false);
            s_->clock.post([s = s_, fails, generation = s_->starts] {
                if (s->killed || s->starts != generation) return;
                if (fails) {
                    if (s->handlers.failedToStart) s->handlers.failedToStart();
                    return;
                }
                s->running = true;
                if (s->handlers.started) s->handlers.started();
            });
        }
        void write(std::string_view text) override {
            if (killed_) return;
            std::string buffer(text);
            for (std::size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
                s_->onCommand(buffer.substr(0, nl));
                buffer.erase(0, nl + 1);
            }
        }
        void kill() override {
            if (killed_) return;
            killed_ = true;
            s_->killed = true;
            s_->running = false;
        }

      private:
        std::shared_ptr<State> s_;
        bool killed_ = false;
    };

    std::shared_ptr<State> state_;
};

}  // namespace corvina::testing
