// The six playing strengths: a strength is a fixed thinking time per move, or for maestro the
// clock-based allocation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace corvina {

enum class DifficultyLevel { apprentice, clubPlayer, tactician, strategist, veteran, maestro };

struct DifficultyInfo {
    std::string_view label;
    std::string_view description;
    int elo;
    std::string_view icon;    // name of the symbol drawn beside the label
    std::int64_t moveTimeMs;  // 0: use the clock-based allocation
};

inline constexpr std::array<DifficultyLevel, 6> kAllDifficultyLevels{
    DifficultyLevel::apprentice, DifficultyLevel::clubPlayer, DifficultyLevel::tactician,
    DifficultyLevel::strategist, DifficultyLevel::veteran,    DifficultyLevel::maestro};

inline constexpr std::array<DifficultyInfo, 6> kDifficultyTable{{
    {"Apprentice", "Careful play, learning tactics", 1500, "school", 800},
    {"Club Player", "Solid weekend player", 1640, "person", 1500},
    {"Tactician", "Sees forcing lines", 1780, "bolt", 6000},
    {"Strategist", "Positional awareness", 1920, "psychology", 9000},
    {"Veteran", "Mature play, rarely blunders", 2060, "emoji_events", 11000},
    {"Maestro", "Near-master, your toughest sparring partner", 2200, "stars", 0},
}};

constexpr const DifficultyInfo& info(DifficultyLevel level) {
    return kDifficultyTable[static_cast<std::size_t>(level)];
}

}  // namespace corvina
