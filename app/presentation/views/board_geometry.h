// Where things are on the board: square size from the outer size, square <-> row/column for
// either orientation, and the target of a drag from the distance dragged.
#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

namespace corvina {

struct BoardGeometry {
    static constexpr int kFrame = 22;

    int outerSize = 0;
    bool whiteAtBottom = true;

    int squareSize() const { return outerSize < 44 ? 0 : (outerSize - 2 * kFrame) / 8; }
    int drawnSize() const { return 2 * kFrame + 8 * squareSize(); }

    // Row r from the top, column c from the left.
    int squareAt(int row, int column) const {
        return whiteAtBottom ? column + 8 * (7 - row) : (7 - column) + 8 * row;
    }
    int rowOf(int square) const { return whiteAtBottom ? 7 - square / 8 : square / 8; }
    int columnOf(int square) const { return whiteAtBottom ? square % 8 : 7 - square % 8; }

    QRectF squareRect(int square) const {
        const int s = squareSize();
        return {static_cast<qreal>(kFrame + columnOf(square) * s),
                static_cast<qreal>(kFrame + rowOf(square) * s), static_cast<qreal>(s),
                static_cast<qreal>(s)};
    }
    // The square under a point in widget coordinates, or none outside the squares.
    std::optional<int> squareAtPoint(QPointF point) const;

    // The square reached from `from` by a drag of (dx, dy) pixels, or none off the board.
    std::optional<int> dragTarget(int from, QPointF offset) const;
};

}  // namespace corvina
