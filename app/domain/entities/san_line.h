// An engine's variation as a player reads it: in SAN, with move numbers ("12. Nf3 Nc6 13. O-O",
// "12... Nc6 13. O-O" when Black moves first).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"

namespace corvina {

// The moves of the UCI variation from the position, in SAN, up to the first that is not legal
// there (and at most `limit` of them).
std::vector<std::string> sanMoves(const chess::Position& from, const std::vector<std::string>& uci,
                                  std::size_t limit = 64);

// The SAN moves numbered from the position's move number and side to move.
std::string numberedLine(const std::vector<std::string>& san, int fullmoveNumber,
                         bool blackMovesFirst);

// Both at once, from a FEN; empty for a FEN that does not read.
std::string sanLine(std::string_view fen, const std::vector<std::string>& uci,
                    std::size_t limit = 64);

}  // namespace corvina
