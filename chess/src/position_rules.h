// The rules a position's placement must keep, shared by the FEN reader and the set-up checks.
// Defined in fen.cpp, where the position's insides are reached.
#pragma once

#include <string>

#include "chess/position.h"
#include "chess/setup.h"

namespace chess::rules {

// Empty when the kings, the pawns and the promoted pieces are possible.
std::string materialProblem(const Position& pos);
// Empty unless the side not to move is in check; needs one king of each.
std::string checkProblem(const Position& pos);
// The position as set up, checked for nothing.
Position unchecked(const Setup& setup);
// A pawn of the side to move can take on the position's en passant square; needs its king.
bool epCaptureIsLegal(const Position& pos);

}  // namespace chess::rules
