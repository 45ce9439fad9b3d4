// Clock settings for a game against the engine, and the move time a search is given.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "domain/values/difficulty.h"

namespace corvina {

class TimeControl {
  public:
    constexpr TimeControl(int minutes, int increment) : minutes_(minutes), increment_(increment) {}

    constexpr int minutes() const { return minutes_; }
    constexpr int increment() const { return increment_; }  // seconds added after each move

    std::string label() const;  // "3+2"; also the text form
    constexpr std::int64_t baseMs() const { return std::int64_t{minutes_} * 60000; }
    // "Bullet", "Blitz", "Rapid" or "Classical", from the estimated game length.
    std::string_view category() const;
    // How a custom choice is described: label, two spaces, category ("45+10  Classical").
    std::string description() const;

    friend constexpr bool operator==(const TimeControl&, const TimeControl&) = default;

  private:
    int minutes_;
    int increment_;
};

inline constexpr std::array<TimeControl, 12> kTimeControlPresets{{{1, 0},
                                                                  {1, 1},
                                                                  {2, 1},
                                                                  {3, 0},
                                                                  {3, 2},
                                                                  {5, 0},
                                                                  {5, 3},
                                                                  {10, 0},
                                                                  {10, 5},
                                                                  {15, 10},
                                                                  {30, 0},
                                                                  {30, 15}}};

inline constexpr std::array<std::string_view, 4> kTimeControlCategories{"Bullet", "Blitz", "Rapid",
                                                                        "Classical"};

// The values a custom time control is chosen from.
inline constexpr std::array<int, 12> kCustomMinutes{1, 2, 3, 5, 7, 10, 15, 20, 30, 45, 60, 90};
inline constexpr std::array<int, 9> kCustomIncrements{0, 1, 2, 3, 5, 10, 15, 20, 30};

inline constexpr TimeControl kDefaultTimeControl{10, 5};

// The move time of a search in milliseconds: the strength's fixed time, or for maestro the
// clock-based allocation. remainingMs below 1 means no clock and counts as ten minutes left.
std::int64_t moveTimeMs(DifficultyLevel difficulty, std::int64_t incrementMs, int moveNumber,
                        std::int64_t remainingMs);

}  // namespace corvina

template <>
struct std::hash<corvina::TimeControl> {
    std::size_t operator()(const corvina::TimeControl& tc) const noexcept {
        const auto packed =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(tc.minutes())) << 32) |
            static_cast<std::uint32_t>(tc.increment());
        return std::hash<std::uint64_t>{}(packed);
    }
};
