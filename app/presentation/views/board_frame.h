// The wooden frame around a board, with its shadow and the coordinates: the main board's and
// the position editor's.
#pragma once

#include <QPainter>

#include "presentation/views/board_geometry.h"

namespace corvina {

// Draws at the geometry's origin; the squares are left to the caller.
void paintBoardFrame(QPainter& painter, const BoardGeometry& geometry, bool coordinates);

}  // namespace corvina
