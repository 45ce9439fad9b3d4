#include "presentation/views/better_move_arrow.h"

#include <QLineF>
#include <QPainterPath>

#include "domain/entities/square.h"
#include "presentation/theme/app_theme.h"

namespace corvina {

void paintBetterMoveArrow(QPainter& p, const BoardGeometry& geometry, Square from, Square to) {
    const QRectF fromRect = geometry.squareRect(from.index());
    const QRectF toRect = geometry.squareRect(to.index());
    const double square = fromRect.width();
    const QPointF a = fromRect.center();
    const QPointF b = toRect.center();
    const double length = QLineF(a, b).length();
    if (length < 1) return;
    const double width = square * 0.17;
    const double head = width * 2.4;
    const QPointF unit = (b - a) / length;
    const QPointF normal(-unit.y(), unit.x());
    const QPointF tip = b - unit * (square * 0.12);
    const QPointF neck = tip - unit * head;
    QPainterPath arrow;
    arrow.moveTo(a + normal * (width / 2));
    arrow.lineTo(neck + normal * (width / 2));
    arrow.lineTo(neck + normal * (head * 0.55));
    arrow.lineTo(tip);
    arrow.lineTo(neck - normal * (head * 0.55));
    arrow.lineTo(neck - normal * (width / 2));
    arrow.lineTo(a - normal * (width / 2));
    arrow.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor colour = QColor::fromRgba(colors::kBetterMove);
    colour.setAlphaF(0.82f);
    p.fillPath(arrow, colour);
    p.restore();
}

}  // namespace corvina
