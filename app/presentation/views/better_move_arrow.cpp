/*
 * Fills a translucent arrow between two squares, taking its shape from squareArrowPath and leaving
 * the painter's state as it was.
 */
#include "presentation/views/better_move_arrow.h"

#include "domain/entities/square.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/board_frame.h"

namespace corvina {

void paintBetterMoveArrow(QPainter& p, const BoardGeometry& geometry, Square from, Square to) {
    const QPainterPath arrow =
        squareArrowPath(geometry.squareRect(from.index()), geometry.squareRect(to.index()),
                        geometry.squareRect(from.index()).width() * 0.17);
    // The path is empty when both squares are the same or the board is too small to have squares.
    if (arrow.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor colour = QColor::fromRgba(colors::kBetterMove);
    colour.setAlphaF(0.82f);
    p.fillPath(arrow, colour);
    p.restore();
}

}  // namespace corvina
