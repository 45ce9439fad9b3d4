#include "engine/time_manager.h"

#include <algorithm>

namespace engine {

TimeBudget allocateTime(const SearchLimits& limits, chess::Color side) {
    TimeBudget budget;
    if (limits.infinite) return budget;
    if (const auto& clock = limits.timeMs[side]) {
        const std::int64_t inc = std::max<std::int64_t>(0, limits.incrementMs[side]);
        const std::int64_t left = std::max<std::int64_t>(1, *clock - kMoveOverheadMs);
        const std::int64_t movesLeft = std::clamp(limits.movesToGo.value_or(30), 1, 50);
        // Spend an even share of what is left plus most of the increment, and allow a few times
        // that when the best move keeps changing; never more than a fraction of the clock.
        const std::int64_t share = left / movesLeft + inc * 3 / 4;
        const std::int64_t cap =
            std::max<std::int64_t>(1, movesLeft == 1 ? left * 4 / 5 : left / 2);
        const std::int64_t soft = std::clamp<std::int64_t>(share, 1, cap);
        const std::int64_t hard = std::clamp<std::int64_t>(soft * 4, soft, std::max(soft, cap));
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
