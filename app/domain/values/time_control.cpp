#include "domain/values/time_control.h"

#include <algorithm>
#include <cmath>

namespace corvina {
namespace {

// A share of the clock plus the increment, doubled in the opening and tapering to normal by
// move 15, less a 50 ms margin for the dialogue. Never below 1 ms.
std::int64_t calculateMoveTimeAllocation(std::int64_t incrementMs, int moveNumber,
                                         std::int64_t remainingMs) {
    std::int64_t a = remainingMs / 30 + incrementMs;
    if (moveNumber <= 15) {
        const int d = std::max(0, moveNumber - 5);
        if (d <= 9) {
            // std::llround rounds halves away from zero.
            a = std::llround(static_cast<double>(a) * (2.0 - static_cast<double>(d) / 10.0));
        }
    }
    return std::max<std::int64_t>(1, a - 50);
}

}  // namespace

std::string TimeControl::label() const {
    return std::to_string(minutes_) + "+" + std::to_string(increment_);
}

std::string_view TimeControl::category() const {
    const int estimate = minutes_ + (increment_ * 40) / 60;
    if (estimate < 3) return kTimeControlCategories[0];
    if (estimate < 10) return kTimeControlCategories[1];
    if (estimate < 30) return kTimeControlCategories[2];
    return kTimeControlCategories[3];
}

std::string TimeControl::description() const {
    return label() + "  " + std::string(category());
}

std::int64_t moveTimeMs(DifficultyLevel difficulty, std::int64_t incrementMs, int moveNumber,
                        std::int64_t remainingMs) {
    const std::int64_t remaining = remainingMs < 1 ? 600000 : remainingMs;
    const std::int64_t allocation = calculateMoveTimeAllocation(incrementMs, moveNumber, remaining);
    const std::int64_t fixed = info(difficulty).moveTimeMs;
    return fixed > 0 ? fixed : allocation;
}

}  // namespace corvina
