// The drawn arrows and circles of a comment: "[%cal Ge2e4,Rd1d8]" and "[%csl Gd4,Ye5]".
#pragma once

#include <string>
#include <string_view>

#include "domain/entities/board_shape.h"

namespace corvina::pgn {

// True when the command is one of the two (in any case); its entries are then added to the
// shapes. Read as other programs write them: letters in either case, entries apart by commas
// or blanks; an entry of an unknown colour or that names no squares is left out.
bool readShapeCommand(std::string_view name, std::string_view argument, BoardShapes& shapes);
// "[%csl Gd4,Ye5] [%cal Ge2e4]": the circles, then the arrows; empty for no shapes.
std::string writtenShapes(const BoardShapes& shapes);

}  // namespace corvina::pgn
