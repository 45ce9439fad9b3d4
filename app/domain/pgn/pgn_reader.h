// Reading a PGN text: its games, each game's header section and its move text, told to a
// visitor in one pass.
#pragma once

#include <string_view>

#include "domain/pgn/pgn_visitor.h"

namespace corvina::pgn {

// Reads the text line by line; a line ends at a line feed, CR LF or a lone CR. A game is a
// header section (tag lines, "%" lines and ";" lines) and then its move text, which begins at
// the first other line; a line that is one tag pair, met after move text has begun (also
// inside a brace comment, which may have been left open), opens the next game. Of a header
// tag line only the first tag pair is told; a header ";" line is told nothing.
void readPgn(std::string_view text, PgnVisitor& visitor);

}  // namespace corvina::pgn
