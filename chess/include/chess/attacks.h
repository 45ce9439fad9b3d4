// Attack tables; sliding attacks are looked up with magic bitboards, or with PEXT when the
// library is configured with CORVINA_CHESS_PEXT (which defines CHESS_USE_PEXT for every target
// that links it: the tables and the lookups must agree on the indexing).
#pragma once

#include "chess/types.h"

#ifdef CHESS_USE_PEXT
#ifndef __BMI2__
#error "CHESS_USE_PEXT needs a BMI2 target (-mbmi2)"
#endif
#include <immintrin.h>
#endif

namespace chess::attacks {

namespace detail {

// The indexing scheme is part of the symbol names, so code built with the other scheme fails
// to link instead of reading the wrong slots.
#ifdef CHESS_USE_PEXT
inline namespace pext {
#else
inline namespace multiply {
#endif

struct Magic {
    Bitboard mask;
    Bitboard magic;
    const Bitboard* table;
    unsigned shift;

    std::size_t index(Bitboard occupied) const {
#ifdef CHESS_USE_PEXT
        return static_cast<std::size_t>(_pext_u64(occupied, mask));
#else
        return static_cast<std::size_t>(((occupied & mask) * magic) >> shift);
#endif
    }
};

// Filled once before main, or earlier by the first translation unit that includes this header
// (see Init); plain arrays so that their zero initialisation happens before any code runs.
extern Magic rookMagics[64];
extern Magic bishopMagics[64];
extern Bitboard pawnTable[2][64];
extern Bitboard knightTable[64];
extern Bitboard kingTable[64];
extern Bitboard betweenTable[64][64];
extern Bitboard lineTable[64][64];
}  // namespace pext or multiply

// Every translation unit that includes this header builds the tables (once) before its own
// static objects, so positions made during static initialisation see complete tables.
struct Init {
    Init();
};
static const Init init;

}  // namespace detail

inline Bitboard pawn(Color c, Square s) {
    return detail::pawnTable[c][s];
}
inline Bitboard knight(Square s) {
    return detail::knightTable[s];
}
inline Bitboard king(Square s) {
    return detail::kingTable[s];
}
inline Bitboard bishop(Square s, Bitboard occupied) {
    const detail::Magic& m = detail::bishopMagics[s];
    return m.table[m.index(occupied)];
}
inline Bitboard rook(Square s, Bitboard occupied) {
    const detail::Magic& m = detail::rookMagics[s];
    return m.table[m.index(occupied)];
}
inline Bitboard queen(Square s, Bitboard occupied) {
    return bishop(s, occupied) | rook(s, occupied);
}
// Squares strictly between two squares on a line, else 0.
inline Bitboard between(Square a, Square b) {
    return detail::betweenTable[a][b];
}
// The whole line through both squares (edge to edge), else 0.
inline Bitboard line(Square a, Square b) {
    return detail::lineTable[a][b];
}

}  // namespace chess::attacks
