// The piece an upper-case SAN letter names: shared by the SAN and typed-move readers.
#pragma once

#include "chess/types.h"

namespace chess {

// "PNBRQK" to their piece; NoPieceType for any other character.
inline PieceType pieceOfLetter(char c) {
    switch (c) {
        case 'P':
            return Pawn;
        case 'N':
            return Knight;
        case 'B':
            return Bishop;
        case 'R':
            return Rook;
        case 'Q':
            return Queen;
        case 'K':
            return King;
        default:
            return NoPieceType;
    }
}

}  // namespace chess
