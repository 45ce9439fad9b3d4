/*
 * Paints one board square as a stack of translucent layers over its base colour. paint() fills the
 * base and hands over to paintOverlay(), which can also be called alone over a square that is
 * already drawn. The helpers take their sizes from the square's width, so the marks scale with the
 * board, and they rely on the painter state that paintOverlay() sets up and restores.
 */
#include "presentation/views/square_cell.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace corvina {
namespace {

void cornerBrackets(QPainter& p, const QRectF& r) {
    const double w = r.width();
    const double len = 0.22 * w;
    QPen pen(QColor::fromRgba(0xB06CB4EE), 2.5);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const double l = r.left() + 1;
    const double t = r.top() + 1;
    const double rr = r.right() - 1;
    const double b = r.bottom() - 1;
    p.drawLine(QPointF(l, t), QPointF(r.left() + len, t));
    p.drawLine(QPointF(l, t), QPointF(l, r.top() + len));
    p.drawLine(QPointF(rr, t), QPointF(r.right() - len, t));
    p.drawLine(QPointF(rr, t), QPointF(rr, r.top() + len));
    p.drawLine(QPointF(l, b), QPointF(r.left() + len, b));
    p.drawLine(QPointF(l, b), QPointF(l, r.bottom() - len));
    p.drawLine(QPointF(rr, b), QPointF(r.right() - len, b));
    p.drawLine(QPointF(rr, b), QPointF(rr, r.bottom() - len));
    // The target marks drawn later expect no pen; without this reset they would get a blue
    // outline.
    p.setPen(Qt::NoPen);
}

// Sets only the brush and depends on the caller's NoPen for triangles without an outline.
void captureCorners(QPainter& p, const QRectF& r) {
    const double len = 0.22 * r.width();
    p.setBrush(QColor::fromRgba(0x50000000));
    const auto triangle = [&p](QPointF a, QPointF b, QPointF c) {
        const QPointF points[3] = {a, b, c};
        p.drawPolygon(points, 3);
    };
    triangle(r.topLeft(), r.topLeft() + QPointF(len, 0), r.topLeft() + QPointF(0, len));
    triangle(r.topRight(), r.topRight() - QPointF(len, 0), r.topRight() + QPointF(0, len));
    triangle(r.bottomLeft(), r.bottomLeft() + QPointF(len, 0), r.bottomLeft() - QPointF(0, len));
    triangle(r.bottomRight(), r.bottomRight() - QPointF(len, 0), r.bottomRight() - QPointF(0, len));
}

void targetDot(QPainter& p, const QRectF& r) {
    const double w = r.width();
    // The gradient is slightly larger than the dot: at the dot's edge, 0.16 / 0.17 or 94 % of the
    // way out, the alpha is down to about 9 of 255, so the rim looks soft.
    QRadialGradient gradient(r.center(), 0.17 * w);
    gradient.setColorAt(0.0, QColor::fromRgba(0x55000000));
    gradient.setColorAt(0.7, QColor::fromRgba(0x30000000));
    gradient.setColorAt(1.0, QColor::fromRgba(0x00000000));
    p.setBrush(gradient);
    p.drawEllipse(r.center(), 0.16 * w, 0.16 * w);
}

void checkGlow(QPainter& p, const QRectF& r) {
    // On a 100 px square the glow ends 60 px from the centre: it is faint at the middle of each
    // side, 50 px out, and gone in the corners, about 71 px out.
    QRadialGradient gradient(r.center(), 0.6 * r.width());
    gradient.setColorAt(0.0, QColor::fromRgba(0xDDDD2020));
    gradient.setColorAt(0.5, QColor::fromRgba(0x60DD2020));
    gradient.setColorAt(1.0, QColor::fromRgba(0x00DD2020));
    p.fillRect(r, gradient);
}

}  // namespace

void SquareCell::paint(QPainter& painter, const QRectF& rect, const QColor& base,
                       const SquareFlags& flags) {
    painter.fillRect(rect, base);
    paintOverlay(painter, rect, flags);
}

void SquareCell::paintOverlay(QPainter& painter, const QRectF& rect, const SquareFlags& flags) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // One fill serves both flags, so a square that has both is not tinted twice.
    if (flags.lastMoveFrom || flags.lastMoveTo)
        painter.fillRect(rect, QColor::fromRgba(0x40CDA64E));
    if (flags.selected) {
        painter.fillRect(rect, QColor::fromRgba(0x806CB4EE));
        cornerBrackets(painter, rect);
    }
    if (flags.kingInCheck) checkGlow(painter, rect);
    if (flags.legalTarget) {
        // hasPiece matters only for a legal target; by itself it draws nothing.
        if (flags.hasPiece) {
            captureCorners(painter, rect);
        } else {
            targetDot(painter, rect);
        }
    }
    painter.restore();
}

}  // namespace corvina
