// The seam between the controllers and the engine: ChessEngine implements it over a child
// process; tests use a fake. Everything runs on the one event loop; callbacks arrive there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/values/difficulty.h"
#include "uci_trace.h"

namespace corvina {

// The outcome of one search. Scores are centipawns from White's point of view; a mate in N is
// 10000 - 2N for the side that mates, negated for the side being mated.
struct EngineResult {
    std::string bestMove;  // UCI text
    std::int64_t score = 0;
    std::int64_t depth = 0;
    std::vector<std::string> pv;  // never empty: {bestMove} when the engine sent none
    std::int64_t nodes = 0;
    std::int64_t timeMs = 0;  // as the engine reported it: a lower bound of what it used
    // Measured by the client from sending "go" to reading "bestmove".
    std::int64_t elapsedMs = 0;
    double sharpness = 0.0;  // [0, 1]

    // What the search took: the engine's own report can lag behind its end.
    std::int64_t spentMs() const { return std::max(timeMs, elapsedMs); }
};

using EngineResultPtr = std::shared_ptr<const EngineResult>;

// One line of a running analysis: the engine's latest report under that MultiPV index.
struct AnalysisLine {
    int index = 1;           // 1: the engine's best
    std::int64_t score = 0;  // as EngineResult's: White's point of view
    std::int64_t depth = 0;
    std::vector<std::string> pv;  // UCI, the legal prefix of what the engine sent; never empty
};

// What a running analysis has found so far: its lines by index, and the search's figures.
struct AnalysisSnapshot {
    std::vector<AnalysisLine> lines;
    std::int64_t nodes = 0;
    std::int64_t timeMs = 0;
    std::int64_t nps = 0;
    double sharpness = 0.0;
};

using AnalysisSnapshotPtr = std::shared_ptr<const AnalysisSnapshot>;

struct SearchOptions {
    DifficultyLevel difficulty = DifficultyLevel::maestro;
    std::int64_t incrementMs = 0;
    int moveNumber = 1;
    std::int64_t remainingMs = 0;
    // Play at this rating when the engine offers UCI_LimitStrength and UCI_Elo; none: full
    // strength.
    std::optional<int> limitElo;
    // Let the engine answer from its opening book (when it offers OwnBook): for its game moves,
    // not for analysis or grading, which want its own judgement rather than a book move.
    bool fromBook = false;
    // How many lines the engine reports (its MultiPV option, when it offers one).
    int lines = 1;
    // A fixed amount of work in place of the level's move time, for judging every position of
    // a game alike: "go nodes N" when above 0, else with `untimed` "go depth N" alone.
    std::int64_t nodes = 0;
    bool untimed = false;
};

class EngineClient {
  public:
    // null: the search gave no result (stopped, replaced, failed, engine gone).
    using ResultCallback = std::function<void(EngineResultPtr)>;
    // true on success; false when the engine could not be started.
    using DoneCallback = std::function<void(bool ok)>;

    virtual ~EngineClient() = default;

    virtual void init(DoneCallback done) = 0;
    virtual void calculateBestMove(const std::string& fen, int depth, const SearchOptions& options,
                                   ResultCallback done) = 0;
    // Searches the position until stopped or replaced ("go infinite"), reporting its lines as
    // they deepen, at most one report per kProgressIntervalMs. `done` answers once: with the
    // engine's last result if it ended by itself, null when stopped, replaced or failed.
    using ProgressCallback = std::function<void(AnalysisSnapshotPtr)>;
    static constexpr int kProgressIntervalMs = 16;
    virtual void analyze(const std::string& fen, int lines, ProgressCallback progress,
                         ResultCallback done) = 0;
    virtual void stop() = 0;
    virtual void newGame(DoneCallback done) = 0;
    // The opening book file (its copy: see book_copy.h) the engine reads through its BookFile
    // option, for this process and every later one. ok: the running engine took it; false:
    // no engine could be started, and the next one will be told.
    virtual void useBook(std::string path, DoneCallback done) = 0;
    // Presses one of the engine's button options ("Clear Hash") in the running engine. ok: it
    // was sent and the engine is ready again; false: no engine runs, or it has no such button.
    // A running analysis is taken up again afterwards, for the same caller.
    virtual void pressButton(const std::string& option, DoneCallback done) = 0;
    virtual void dispose() = 0;

    virtual bool isReady() const = 0;
    virtual bool isDisposed() const = 0;
    // How often the engine has failed so far (would not start, crashed, wrote what cannot be
    // read, answered an illegal move). A search that answers null while this count grew ended
    // because of such a failure, not because it was stopped or replaced.
    virtual std::uint64_t failures() const { return 0; }
    // The engine's own name from its handshake; empty before one completed.
    virtual std::string engineName() const { return {}; }
    // Every line exchanged with the engine, for the user to read; null when none is kept.
    virtual std::shared_ptr<const UciTrace> trace() const { return nullptr; }
};

}  // namespace corvina
