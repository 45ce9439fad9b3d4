// What a "go" command allows, and how long the search may think with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "chess/types.h"

namespace engine {

struct SearchLimits {
    std::optional<int> depth;
    std::optional<std::int64_t> nodes;
    std::optional<std::int64_t> moveTimeMs;
    std::array<std::optional<std::int64_t>, 2> timeMs{};  // wtime, btime
    std::array<std::int64_t, 2> incrementMs{};            // winc, binc
    std::optional<int> movesToGo;
    bool infinite = false;
    std::vector<chess::Move> searchMoves;
    // The nodes a move should take on average, as a player spends effort: more while the best
    // move keeps changing or the score falls, less once it is settled, at most
    // kNodeTargetStretch times this, and only ever inside the limits above.
    std::optional<std::int64_t> nodeTarget;
};

inline constexpr std::int64_t kNodeTargetStretch = 3;

// Soft: the time the move should take on average; the search starts no further iteration once
// a share of it has gone, a share that grows while the best move is unsettled.
// Hard: abort the search at this point.
struct TimeBudget {
    std::optional<std::int64_t> softMs;
    std::optional<std::int64_t> hardMs;
    bool adaptive = false;  // from the clock: may stop early once the best move settles
};

// Time kept back for the answer to reach the other side of the pipe.
inline constexpr std::int64_t kMoveOverheadMs = 20;

// moveNumber is the full-move number of the position searched.
TimeBudget allocateTime(const SearchLimits& limits, chess::Color side, int moveNumber = 1);

class Stopwatch {
  public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    std::int64_t elapsedMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start_)
            .count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
