// FEN validation, UCI and SAN texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chess/position.h"

namespace chess {

// nullopt when the FEN is valid; otherwise a reason a person can act on
// (it is shown after "Invalid FEN: ").
std::optional<std::string> validateFen(std::string_view fen);

std::string squareName(Square s);                       // "e4"
std::optional<Square> parseSquare(std::string_view s);  // "e4" -> E4; strict lower case

std::string toUci(Move m);  // e2e4, e7e8q; "0000" for none
// The legal move with that UCI text, if any.
std::optional<Move> parseUci(const Position& pos, std::string_view uci);

// SAN with minimal disambiguation, "x", "=Q", "O-O", "O-O-O", and "+" or "#". m is legal here.
std::string toSan(const Position& pos, Move m);
// Accepted only when the text is exactly toSan of a legal move.
std::optional<Move> parseSan(const Position& pos, std::string_view san);

// What a SAN text as people write it names among the legal moves: also long algebraic (g1f3,
// e2-e4, e7e8q), more disambiguation than needed (Nge7, Rc1c4), a promotion without "="
// (b8Q), a missing or wrong "+" or "#", "0-0" and "e.p.". The move counts only when exactly
// one legal move fits.
struct SanReading {
    Move move;        // none unless matches == 1
    int matches = 0;  // 0: no legal move fits; more than 1: ambiguous
};
SanReading readSan(const Position& pos, const MoveList& legal, std::string_view text);
// The same without listing every legal move: only those to the text's target square (of the
// piece the text names, when it names one), which are left in movesToTarget (for
// sanWithoutCheckSign).
SanReading readSan(const Position& pos, std::string_view text, MoveList& movesToTarget);

// toSan without "+" or "#", for a reader that makes the move anyway and takes the sign from
// the position after it (checkSign). movesToTarget holds the legal moves to m's target
// (legalMovesTo; only read for a piece other than a pawn or king, which may need telling apart).
std::string sanWithoutCheckSign(const Position& pos, Move m, const MoveList& movesToTarget);
// '+' or '#' when the side to move is checked or mated, else 0.
char checkSign(const Position& after);

}  // namespace chess
