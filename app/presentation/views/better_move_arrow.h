// The engine's better move at a judged move, drawn over the board in a colour of its own, apart
// from the analysis arrows.
#pragma once

#include <QPainter>

#include "presentation/views/board_geometry.h"

namespace corvina {

class Square;

void paintBetterMoveArrow(QPainter& painter, const BoardGeometry& geometry, Square from, Square to);

}  // namespace corvina
