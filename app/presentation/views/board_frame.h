// The wooden frame around a board, with its shadow and the coordinates: the main board's and
// the position editor's.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <optional>

#include "application/board_taps.h"
#include "presentation/views/board_geometry.h"

namespace corvina {

// Draws at the geometry's origin; the squares are left to the caller.
void paintBoardFrame(QPainter& painter, const BoardGeometry& geometry, bool coordinates);

// An arrow from one square's centre to short of another's, its shaft `width` wide; empty when
// both centres are the same point.
QPainterPath squareArrowPath(const QRectF& fromSquare, const QRectF& toSquare, double width);

// The cursor step an arrow key means on a board, if any.
std::optional<CursorKey> cursorKeyOf(int key);

}  // namespace corvina
