// The six sound effects of chess events.
#pragma once

#include <array>

namespace corvina {

enum class ChessSound { move, capture, check, castle, gameStart, gameOver };

inline constexpr std::array<ChessSound, 6> kChessSounds{
    ChessSound::move,   ChessSound::capture,   ChessSound::check,
    ChessSound::castle, ChessSound::gameStart, ChessSound::gameOver};

}  // namespace corvina
