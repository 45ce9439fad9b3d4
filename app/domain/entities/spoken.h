// The game in words, for people who listen to the board rather than look at it: a move as it
// is announced ("Black: knight takes e4, check"), a square with its content, the pieces of a
// position by side.
#pragma once

#include <optional>
#include <string>

#include "domain/entities/game_state.h"
#include "domain/entities/move.h"
#include "domain/entities/piece.h"
#include "domain/entities/square.h"

namespace corvina {

// "knight takes e4, check", "pawn to e8, promotes to queen", "castles king side, checkmate".
// The moving piece and the mate are read from the move's SAN.
std::string moveInWords(const Move& move);
// "White: pawn to e4" or "Black: knight takes e4, check".
std::string announcement(const Move& move, bool whiteMoved);
// "e4, white knight"; "e4, empty".
std::string squareInWords(Square square, const std::optional<Piece>& piece);
// "White: king g1; rooks a1 and f1; pawns f2, g2 and h2. Black: king g8. White to move."
std::string positionInWords(const GameState& game);

}  // namespace corvina
