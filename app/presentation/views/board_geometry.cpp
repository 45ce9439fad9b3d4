/*
 * Turns pointer positions and drag distances into square numbers, file + 8 * rank, with none for
 * anything off the board.
 */
#include "presentation/views/board_geometry.h"

#include <cmath>

namespace corvina {

std::optional<int> BoardGeometry::squareAtPoint(QPointF point) const {
    const int s = squareSize();
    if (s <= 0) return std::nullopt;
    const double x = point.x() - kFrame;
    const double y = point.y() - kFrame;
    // Tested before the casts, which truncate towards zero and would turn -0.5 into row or column
    // 0.
    if (x < 0 || y < 0 || x >= 8.0 * s || y >= 8.0 * s) return std::nullopt;
    return squareAt(static_cast<int>(y) / s, static_cast<int>(x) / s);
}

std::optional<int> BoardGeometry::dragTarget(int from, QPointF offset) const {
    const int s = squareSize();
    if (s <= 0) return std::nullopt;
    // std::round takes halves away from zero.
    const int columns = static_cast<int>(std::round(offset.x() / s));
    const int rows = static_cast<int>(std::round(offset.y() / s));
    // Widget rows grow downwards: with white at the bottom and 50 px squares, (5, -98) from 12
    // goes two ranks up, to 28.
    const int files = whiteAtBottom ? columns : -columns;
    const int ranks = whiteAtBottom ? -rows : rows;
    const int file = from % 8 + files;
    const int rank = from / 8 + ranks;
    if (file < 0 || file > 7 || rank < 0 || rank > 7) return std::nullopt;
    return file + 8 * rank;
}

}  // namespace corvina
