// The application's one connection to the engine program: finds and starts it on first use,
// performs the UCI handshake, runs one search at a time and turns the engine's output into an
// EngineResult. Runs on the event loop; every callback is delivered from the loop, later, and
// exactly once.
//
// The dialogue is a small state machine (Phase): every rule about what may be sent when lives
// in its transitions. Requests wait in a queue until the engine is idle; the newest search
// replaces any search still waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "chess/position.h"
#include "engine_client.h"
#include "engine_transport.h"
#include "infrastructure/time/clock.h"
#include "uci_lines.h"

namespace corvina {

struct ChessEngineConfig {
    // Empty: the engine program that resolveEngineCommand finds, as a child process.
    EngineTransportFactory transportFactory;
    // Timers, time-outs and the measured search time. Empty: the event loop's clock.
    std::shared_ptr<Clock> clock;
    std::chrono::milliseconds uciTimeout{15000};
    std::chrono::milliseconds readyTimeout{10000};
    // How long a "stop" for a search that has not been heard from yet is held back. Generous:
    // on a loaded machine an engine's search can take long to start, and a "stop" before that
    // is lost by some engines, which then read nothing until the search ends by itself.
    std::chrono::milliseconds stopGrace{500};
    // How often "stop" is sent again, once sent, while the stopped search owes its "bestmove".
    std::chrono::milliseconds stopRepeat{500};
    // Where the book copy goes. Empty: the user's private temporary folder.
    std::function<std::optional<QString>()> bookFolder;
};

class ChessEngine final : public EngineClient {
  public:
    enum class Phase {
        stopped,    // no program: before the first use, after an exit or a failure
        starting,   // launched, handshake ("uci", the book, "isready") under way
        idle,       // ready for the next request
        searching,  // "go" sent, collecting the active search's output
        settling,   // waiting for owed "bestmove" lines and then "readyok"
        disposed,   // for good
    };

    explicit ChessEngine(ChessEngineConfig config = {});
    ~ChessEngine() override;
    ChessEngine(const ChessEngine&) = delete;
    ChessEngine& operator=(const ChessEngine&) = delete;

    // ok: an engine is running and has been through its handshake. It is false when the program
    // could not be started, died during the handshake, or the client has been disposed.
    void init(DoneCallback done) override;
    // The newest request wins: a search running or still waiting to begin answers null.
    void calculateBestMove(const std::string& fen, int depth, const SearchOptions& options,
                           ResultCallback done) override;
    // Ends the running search and any search not yet begun (both answer null); sends "stop"
    // whenever an engine is running.
    void stop() override;
    void newGame(DoneCallback done) override;
    // Copies the bytes to a private file and names it to the engine, now and after every
    // restart.
    void loadBook(std::vector<char> bytes, BookCallback done) override;
    void dispose() override;

    bool isReady() const override;
    bool isDisposed() const override { return phase_ == Phase::disposed; }
    std::uint64_t failures() const override { return failures_; }

    Phase phase() const { return phase_; }
    // Whether the running engine offered this option in its handshake (case does not matter).
    bool offers(std::string_view option) const;
    bool isSearching() const { return phase_ == Phase::searching; }

    static constexpr const char* kBookFileName = "corvina_book.bin";

  private:
    struct ActiveSearch {
        ResultCallback done;  // answers once (see the reply wrappers in the .cpp)
        bool isBlackToMove = false;
        chess::Position position;
        uci::SearchProgress progress;
        std::int64_t goSentAtMs = 0;
    };
    struct Request {
        enum class Kind { search, newGame, book } kind;
        std::string fen = {};
        int depth = 0;
        SearchOptions options = {};
        ResultCallback searchDone = {};
        DoneCallback done = {};
        std::vector<char> book = {};
        BookCallback bookDone = {};
    };
    // What the dialogue waits for, each with its own time-out.
    enum class Awaiting { nothing, launch, uciok, readyok, bestmove };
    struct SpinOption {
        std::int64_t min = 0;
        std::int64_t max = 0;
    };

    // Transitions.
    void enter(Phase phase);
    void start();
    void onLaunched();
    void afterUciok();
    void onReady();
    void pump();
    bool beginRequest(Request& request);
    void beginSearch(Request& request, chess::Position position);
    void stopActiveSearch();
    void cancelWaitingSearches();
    void onSettledBestmove();
    void settle(std::function<void(bool ok)> then);
    void onSettled();
    void onEnded();
    void fail();
    void answerEverything(bool engineWent);

    void awaitReply(Awaiting what, std::chrono::milliseconds timeout);
    void onReplyTimeout(Awaiting what);
    void releaseDeferredStop(bool send);
    void sendStop();
    void onStopRepeat();

    // Reading.
    void onLine(std::string_view line);
    bool isAwaitedReply(Awaiting what, std::string_view text, std::string_view reply);
    void readOption(std::string_view line);
    void finishSearch(std::string_view line);

    // Commands.
    void send(std::string_view text);
    bool syncOptions(const SearchOptions& options);
    std::optional<BookOutcome> writeBook(const std::vector<char>& bytes);
    void retireTransport();
    // Runs f on the loop later, unless this client is gone by then.
    void later(std::function<void()> f);

    ChessEngineConfig config_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');

    Phase phase_ = Phase::stopped;
    std::unique_ptr<EngineTransport> transport_;
    bool launched_ = false;  // the program runs: commands may be sent
    std::uint64_t failures_ = 0;

    Awaiting awaiting_ = Awaiting::nothing;
    Timer replyTimer_;  // the time-out of what is awaited

    std::vector<DoneCallback> startWaiters_;
    std::deque<Request> queue_;
    std::optional<ActiveSearch> activeSearch_;
    std::function<void(bool ok)> afterSettled_;

    // "bestmove" lines still owed by searches that were stopped or replaced: they, and the
    // "info" lines before them, belong to no one. Some engines answer "readyok" before the
    // stopped search's "bestmove", so the readiness wait alone cannot keep them apart.
    int owedBestmoves_ = 0;
    bool heardSinceGo_ = false;  // the last search has printed something
    bool stopDeferred_ = false;  // a "stop" waits for that first line
    Timer stopGraceTimer_;
    Timer stopRepeatTimer_;

    // Learnt in the handshake: the options the running engine offers (names in lower case).
    std::map<std::string, std::optional<SpinOption>> offered_;
    // The settings the running engine has been sent (a new process has none).
    bool sentLimit_ = false;
    std::optional<std::int64_t> sentElo_;
    std::optional<bool> sentOwnBook_;
    // The book copy named to the engine; every new process gets it again.
    std::optional<std::string> bookPath_;
};

}  // namespace corvina
