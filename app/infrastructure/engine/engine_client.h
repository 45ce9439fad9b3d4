// The seam between the controllers and the engine: ChessEngine implements it over a child
// process; tests use a fake. Everything runs on the one event loop; callbacks arrive there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "difficulty.h"

namespace corvina {

// The outcome of one search. Scores are centipawns from White's point of view; a mate in N is
// 10000 - 2N for the side that mates, negated for the side being mated.
struct EngineResult {
    std::string bestMove;  // UCI text
    std::int64_t score = 0;
    std::int64_t depth = 0;
    std::vector<std::string> pv;  // never empty: {bestMove} when the engine sent none
    std::int64_t nodes = 0;
    std::int64_t timeMs = 0;
    double sharpness = 0.0;  // [0, 1]
};

using EngineResultPtr = std::shared_ptr<const EngineResult>;

struct SearchOptions {
    DifficultyLevel difficulty = DifficultyLevel::maestro;
    std::int64_t incrementMs = 0;
    int moveNumber = 1;
    std::int64_t remainingMs = 0;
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
    virtual void stop() = 0;
    virtual void newGame(DoneCallback done) = 0;
    virtual void loadBook(std::vector<char> bytes, DoneCallback done) = 0;
    virtual void dispose() = 0;

    virtual bool isReady() const = 0;
    virtual bool isDisposed() const = 0;
};

}  // namespace corvina
