// Drives an in-process UciEngine line by line and waits on its replies.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/uci_engine.h"

namespace engine::testing {

class UciHarness {
  public:
    UciHarness() : UciHarness(smallHash()) {}
    explicit UciHarness(UciEngine::Config config)
        : engine_([this](std::string_view line) { push(line); }, config) {}

    static UciEngine::Config smallHash() {
        UciEngine::Config c;
        c.defaultHashMb = 8;
        return c;
    }

    bool send(std::string_view line) { return engine_.handle(line); }

    // The next unread line starting with prefix; lines before it are passed over. The time limit
    // only guards against a hang.
    std::string waitFor(std::string_view prefix) {
        std::unique_lock lock(mutex_);
        const bool found = changed_.wait_for(lock, std::chrono::seconds(30), [&] {
            for (; read_ < lines_.size(); ++read_) {
                if (lines_[read_].starts_with(prefix)) return true;
            }
            return false;
        });
        if (!found) {
            ADD_FAILURE() << "no line starting with \"" << prefix << "\"";
            return {};
        }
        return lines_[read_++];
    }

    // Everything received so far.
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    int count(std::string_view prefix) {
        int n = 0;
        for (const auto& l : lines()) n += l.starts_with(prefix) ? 1 : 0;
        return n;
    }
    void stopAndWait() { engine_.stopAndWait(); }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::size_t read_ = 0;
    UciEngine engine_;  // last: its search thread ends before the members above go

    void push(std::string_view line) {
        {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        }
        changed_.notify_all();
    }
};

// The move of a "bestmove" line, or "" when the line is not one.
inline std::string bestMoveOf(const std::string& line) {
    if (!line.starts_with("bestmove ")) return {};
    const std::string rest = line.substr(9);
    return rest.substr(0, rest.find(' '));
}

}  // namespace engine::testing
