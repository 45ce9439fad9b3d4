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

}  // namespace chess
