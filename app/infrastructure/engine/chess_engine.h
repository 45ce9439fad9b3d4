// The application's one connection to the engine program: finds and starts it on first use,
// performs the UCI handshake, runs one search at a time and turns the engine's output into an
// EngineResult. Runs on the event loop; every callback is delivered from the loop, later, and
// exactly once.
//
// What the dialogue is doing is one alternative of a variant, and each alternative carries
// the data and the deadline that only it has: a "bestmove" can only reach the search that is
// running, and no wait can outlive its phase. Every reply has a deadline; an engine that
// misses one is ended and, while requests wait, replaced by a fresh process. Requests wait in
// a queue until the engine is idle; the newest search replaces any search still waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chess/position.h"
#include "engine_client.h"
#include "engine_transport.h"
#include "infrastructure/time/clock.h"
#include "uci_lines.h"
#include "uci_trace.h"

namespace corvina {

// A value for one of the engine's options, as the user set it.
struct EngineSetting {
    std::string name;
    std::string value;
};

// What an engine said of itself in its handshake.
struct EngineIdentity {
    std::string name;    // its "id name", empty when it sent none
    std::string author;  // its "id author"
    // The options it declared that a form can offer, in its order; malformed ones are left out.
    std::vector<uci::EngineOption> options;
};

struct ChessEngineConfig {
    // Empty: the engine program that resolveEngineCommand finds, as a child process.
    EngineTransportFactory transportFactory;
    // Sent after "uciok", before the handshake's "isready", to every process started: only
    // those the engine declared, none of its buttons, and none holding a line break.
    std::vector<EngineSetting> settings;
    // Timers, time-outs and the measured search time. Empty: the event loop's clock.
    std::shared_ptr<Clock> clock;
    // Every line in and out. Empty: a trace of the default size, kept by the client.
    std::shared_ptr<UciTrace> trace;
    // The handshake's replies: missing either ends the program.
    std::chrono::milliseconds uciTimeout{15000};
    std::chrono::milliseconds readyTimeout{10000};
    // How long a "stop" for a search that has not been heard from yet is held back. Generous:
    // on a loaded machine an engine's search can take long to start, and a "stop" before that
    // is lost by some engines, which then read nothing until the search ends by itself.
    std::chrono::milliseconds stopGrace{500};
    // How often "stop" is sent again, once sent, while the stopped search owes its "bestmove".
    std::chrono::milliseconds stopRepeat{500};
    // How long a stopped search may take to send its "bestmove", from the stop's request.
    std::chrono::milliseconds stopTimeout{5000};
    // A search still running this long after its move time is stopped.
    std::chrono::milliseconds searchSlack{1000};
    // A search silent for this long is asked "isready"; no line at all within readyTimeout
    // after that means the engine hangs.
    std::chrono::milliseconds pingAfter{3000};
    // An analysis's reports are coalesced to at most one per interval (a display's frame).
    std::chrono::milliseconds progressInterval{EngineClient::kProgressIntervalMs};
};

class ChessEngine final : public EngineClient {
  public:
    // The phase as seen from outside, for tests and diagnostics.
    enum class Phase {
        stopped,    // no program: before the first use, after an exit or a failure
        starting,   // launched, handshake ("uci", the book, "isready") under way
        idle,       // ready for the next request
        searching,  // "go" sent, collecting a search's output for its caller
        settling,   // winding down: a stopped search's "bestmove" or a "readyok" still owed
        disposed,   // for good
    };

    explicit ChessEngine(ChessEngineConfig config = {});
    ~ChessEngine() override;
    ChessEngine(const ChessEngine&) = delete;
    ChessEngine& operator=(const ChessEngine&) = delete;

    // ok: an engine is running and has been through its handshake. It is false when the program
    // could not be started, died or missed a deadline during the handshake, or the client has
    // been disposed.
    void init(DoneCallback done) override;
    // The newest request wins: a search running or still waiting to begin answers null.
    void calculateBestMove(const std::string& fen, int depth, const SearchOptions& options,
                           ResultCallback done) override;
    // Like a search, the newest request wins; the engine's lines reach `progress` coalesced.
    void analyze(const std::string& fen, int lines, ProgressCallback progress,
                 ResultCallback done) override;
    // Ends the running search and any search not yet begun (both answer null); sends "stop"
    // whenever an engine is running.
    void stop() override;
    void newGame(DoneCallback done) override;
    // Names the book file to the engine, now and after every restart.
    void useBook(std::string path, DoneCallback done) override;
    void pressButton(const std::string& option, DoneCallback done) override;
    void dispose() override;

    bool isReady() const override;
    bool isDisposed() const override { return phase() == Phase::disposed; }
    std::uint64_t failures() const override { return failures_; }
    std::shared_ptr<const UciTrace> trace() const override { return trace_; }

    Phase phase() const;
    // Whether the running engine offered this option in its handshake (case does not matter).
    bool offers(std::string_view option) const;
    // What the running engine, or the last one that completed a handshake, said of itself.
    const EngineIdentity& identity() const { return identity_; }
    std::string engineName() const override { return identity_.name; }
    // Why the engine was last ended, for a message; empty while nothing has failed.
    const std::string& lastFailure() const { return lastFailure_; }
    bool isSearching() const { return phase() == Phase::searching; }

  private:
    // A timer slot: its handler acts only while the slot still holds the token it was armed
    // with, so a timer replaced or left behind by a change of phase does nothing.
    struct Deadline {
        Timer timer;
        std::uint64_t token = 0;
    };
    using Handler = void (ChessEngine::*)(std::uint64_t token);

    // --- Requests waiting for the engine --------------------------------------------------
    struct SearchRequest {
        std::string fen;
        int depth = 0;
        SearchOptions options;
        ResultCallback done;
        ProgressCallback onProgress = {};  // set: "go infinite", reporting its lines
    };
    struct NewGameRequest {
        DoneCallback done;
    };
    struct BookRequest {
        DoneCallback done;
    };
    struct ButtonRequest {
        std::string option;
        DoneCallback done;
    };
    using Request = std::variant<SearchRequest, NewGameRequest, BookRequest, ButtonRequest>;

    // --- What the dialogue is doing: one alternative at a time ----------------------------
    struct Stopped {};
    struct Starting {
        enum class Step { launch, uciok, readyok } step = Step::launch;
        std::vector<DoneCallback> waiters;  // the callers of init
        Deadline deadline;
    };
    struct Idle {};
    struct Searching {
        ResultCallback done;  // empty once stopped or replaced: its output belongs to no one
        std::string fen;      // as requested, and the options: to take an analysis up again
        SearchOptions options;
        chess::Position position;
        bool isBlackToMove = false;
        uci::SearchProgress progress;
        std::int64_t goSentAtMs = 0;
        bool heard = false;          // the search has printed something
        bool stopRequested = false;  // by a caller, a newer request or the time limit
        bool stopHeldBack = false;   // waiting for the search's first line or the grace
        Deadline limit;              // the move time and its slack, then the stop's deadline
        Deadline stopTimer;          // the held-back stop's grace, then its repeats
        Deadline watchdog;           // silence is answered by "isready", then by an ending
        bool heardSinceCheck = false;
        std::optional<std::int64_t> pingSentAtMs;
        // An analysis: its lines by MultiPV index, reported at most once per interval.
        ProgressCallback onProgress;
        std::map<int, uci::SearchProgress> lines;
        Deadline flush;
    };
    struct Settling {
        std::function<void(bool ok)> then;  // on "readyok"
        Deadline deadline;
    };
    struct Disposed {};
    using State = std::variant<Stopped, Starting, Idle, Searching, Settling, Disposed>;

    // --- One engine process and what it said of itself ------------------------------------
    struct SpinOption {
        std::int64_t min = 0;
        std::int64_t max = 0;
    };
    struct Process {
        std::unique_ptr<EngineTransport> transport;
        bool launched = false;  // commands may be sent
        int readyoksOwed = 0;   // "isready" sent, "readyok" not yet read
        // Learnt in the handshake: the options it offers (names in lower case).
        std::map<std::string, std::optional<SpinOption>> offered;
        // The settings it has been sent.
        bool sentLimit = false;
        std::optional<std::int64_t> sentElo;
        std::optional<bool> sentOwnBook;
        std::optional<std::string> sentBook;
        int sentLines = 1;  // its MultiPV; engines start with one line
    };

    // Transitions.
    void start(std::vector<DoneCallback> waiters = {});
    void onLaunched();
    void onUciok();
    void onHandshakeDone();
    void pump();
    void beginSearch(SearchRequest& request, chess::Position position);
    void requestStop(Searching& search);
    void sendStop(Searching& search);
    void onHandshakeTimeout(std::uint64_t token);
    void onSearchLimit(std::uint64_t token);
    void onStopTimer(std::uint64_t token);
    void onStopDeadline(std::uint64_t token);
    void onWatchdog(std::uint64_t token);
    void onSettleTimeout(std::uint64_t token);
    void onFlush(std::uint64_t token);
    void reportProgress(Searching& search);
    void onBestmove(std::string_view line);
    void settle(std::function<void(bool ok)> then);
    void onReadyok();
    void fail(std::string_view why);
    void cancelWaitingSearches();
    void answerWaiting(State& was, bool settled);
    void answerQueue();

    // Reading.
    void onLine(std::string_view line);
    void onEnded();
    void readOption(std::string_view line);
    void sendSettings();

    // Commands.
    void send(std::string_view text);
    void sendIsready();
    bool syncOptions(const SearchOptions& options);
    void retireProcess();
    void note(std::string_view text);
    // A timer whose handling runs on the loop later (the handling starts other timers), and
    // only while the client lives.
    Deadline arm(std::chrono::milliseconds delay, Handler handler, bool repeat = false);
    void later(std::function<void()> f);

    ChessEngineConfig config_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<UciTrace> trace_;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');

    State state_;
    Process process_;
    std::deque<Request> queue_;
    std::uint64_t failures_ = 0;
    std::uint64_t tokens_ = 0;
    // The waiting requests were handed to a fresh process after a failure: a second failure
    // before any request succeeds answers them instead, so that an engine that always hangs
    // is not restarted for good.
    bool carriedOver_ = false;
    // The book file named to the engine; every new process gets it again.
    std::optional<std::string> bookPath_;
    EngineIdentity identity_;
    EngineIdentity learning_;  // filled during a handshake, kept once it completes
    std::string lastFailure_;
};

}  // namespace corvina
