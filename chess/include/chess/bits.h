// Bit helpers for bitboards, used by the library and the engine.
#pragma once

#include <bit>

#include "chess/types.h"

namespace chess {

constexpr int popcount(Bitboard b) {
    return std::popcount(b);
}
// Lowest set square; b must not be 0.
constexpr Square lsb(Bitboard b) {
    return static_cast<Square>(std::countr_zero(b));
}
constexpr Square popLsb(Bitboard& b) {
    const Square s = lsb(b);
    b &= b - 1;
    return s;
}

}  // namespace chess
