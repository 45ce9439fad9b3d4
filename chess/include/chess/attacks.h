// Attack tables; sliding attacks are looked up with magic bitboards (or PEXT where available).
#pragma once

#include "chess/types.h"

namespace chess::attacks {

Bitboard pawn(Color c, Square s);
Bitboard knight(Square s);
Bitboard king(Square s);
Bitboard bishop(Square s, Bitboard occupied);
Bitboard rook(Square s, Bitboard occupied);
inline Bitboard queen(Square s, Bitboard occupied) { return bishop(s, occupied) | rook(s, occupied); }
// Squares strictly between two squares on a line, else 0.
Bitboard between(Square a, Square b);
// The whole line through both squares (edge to edge), else 0.
Bitboard line(Square a, Square b);

}  // namespace chess::attacks
