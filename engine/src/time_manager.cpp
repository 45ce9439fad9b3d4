#include "engine/time_manager.h"

#include <algorithm>

namespace engine {

TimeBudget allocateTime(const SearchLimits& limits, chess::Color side, int moveNumber) {
    TimeBudget budget;
    if (limits.infinite) return budget;
    if (const auto& clock = limits.timeMs[side]) {
        const std::int64_t inc = std::max<std::int64_t>(0, limits.incrementMs[side]);
        const std::int64_t left = std::max<std::int64_t>(1, *clock - kMoveOverheadMs);
        // Without "movestogo", the moves still to play are guessed from the move number: many
        // early on, never fewer than a long ending needs.
        const std::int64_t movesLeft = limits.movesToGo
                                           ? std::clamp(*limits.movesToGo, 1, 50)
                                           : std::clamp<std::int64_t>(40 - moveNumber / 2, 15, 40);
        // An even share of what is left plus nearly all of the increment, which comes back after
        // the move; the hard limit allows a few times that while the best move keeps changing.
        const std::int64_t share = left / movesLeft + inc * 9 / 10;
        const std::int64_t cap =
            std::max<std::int64_t>(1, movesLeft == 1 ? left * 4 / 5 : left / 4);
        const std::int64_t soft = std::clamp<std::int64_t>(share, 1, cap);
        const std::int64_t hardCap = movesLeft == 1 ? cap : left / 3;
        const std::int64_t hard = std::clamp<std::int64_t>(soft * 3, soft, std::max(soft, hardCap));
        budget.softMs = soft;
        budget.hardMs = hard;
        budget.adaptive = true;
    }
    if (limits.moveTimeMs) {
        const std::int64_t mt = std::max<std::int64_t>(1, *limits.moveTimeMs);
        // A fixed move time is a promise: keep a little back so the answer arrives inside it.
        const std::int64_t t =
            std::max<std::int64_t>(1, mt - std::min<std::int64_t>(kMoveOverheadMs, mt / 10));
        budget.hardMs = std::min(budget.hardMs.value_or(t), t);
        budget.softMs = std::min(budget.softMs.value_or(t), t);
        budget.adaptive = budget.adaptive && *budget.softMs < t;
    }
    return budget;
}

}  // namespace engine
