/*
 * Draws the board's surround and supplies two helpers for board widgets, an arrow outline and a
 * mapping from keys to cursor steps. Sizes and orientation come from BoardGeometry, so labels and
 * arrows follow a flipped board. The frame goes down in layers, shadow first, then the wood, then
 * the labels, and the painter keeps the changed font, pen and render hint afterwards.
 */
#include "presentation/views/board_frame.h"

#include <QLineF>
#include <QPainterPath>

#include "domain/entities/square.h"
#include "presentation/theme/app_theme.h"

namespace corvina {
namespace {

constexpr QRgb kFrameColour = 0xFF5C3A1E;
constexpr QRgb kCoordinateColour = 0xFFD4B896;

}  // namespace

void paintBoardFrame(QPainter& p, const BoardGeometry& geometry, bool coordinates) {
    p.setRenderHint(QPainter::Antialiasing);
    const int drawn = geometry.drawnSize();
    const QRectF outer(0, 0, drawn, drawn);
    // A soft drop shadow: a few widening translucent outlines below the frame.
    for (int i = 4; i >= 1; --i) {
        // The outlines overlap, so the shadow is darkest near the frame. The widest, at i = 4,
        // reaches 3 pixels past each side and 5 below, outside the drawn size.
        QPainterPath shadow;
        shadow.addRoundedRect(outer.adjusted(-i + 1, -i + 3, i - 1, i + 1), 6 + i, 6 + i);
        p.fillPath(shadow, QColor(0, 0, 0, 18));
    }
    QPainterPath frame;
    frame.addRoundedRect(outer, 6, 6);
    p.fillPath(frame, QColor::fromRgba(kFrameColour));
    if (!coordinates) return;
    QFont font = p.font();
    font.setPixelSize(text_size::px(11));
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(QColor::fromRgba(kCoordinateColour));
    const int s = geometry.squareSize();
    const int f = BoardGeometry::kFrame;
    for (int i = 0; i < 8; ++i) {
        // Asking the geometry for the square keeps the labels right either way up: the top left is
        // square 56 with White at the bottom and 7 otherwise.
        const Square columnSquare(geometry.squareAt(0, i));
        const QString file = QString::fromStdString(columnSquare.fileLetter());
        p.drawText(QRectF(f + i * s, 0, s, f), Qt::AlignCenter, file);
        p.drawText(QRectF(f + i * s, f + 8 * s, s, f), Qt::AlignCenter, file);
        const Square rowSquare(geometry.squareAt(i, 0));
        const QString rank = QString::fromStdString(rowSquare.rankNumber());
        p.drawText(QRectF(0, f + i * s, f, s), Qt::AlignCenter, rank);
        p.drawText(QRectF(f + 8 * s, f + i * s, f, s), Qt::AlignCenter, rank);
    }
}

QPainterPath squareArrowPath(const QRectF& fromSquare, const QRectF& toSquare, double width) {
    const QPointF a = fromSquare.center();
    const QPointF b = toSquare.center();
    const double length = QLineF(a, b).length();
    QPainterPath arrow;
    // Also keeps the division below away from zero.
    if (length < 1) return arrow;
    const double head = width * 2.4;
    const QPointF unit = (b - a) / length;
    const QPointF normal(-unit.y(), unit.x());
    // With squares of 50 and a width of 8.5, the tip stops 6 pixels before the target's centre and
    // the head is 20.4 long. Between neighbouring squares that puts the tip at 44 and the neck at
    // 23.6 from the start.
    const QPointF tip = b - unit * (fromSquare.width() * 0.12);
    const QPointF neck = tip - unit * head;
    arrow.moveTo(a + normal * (width / 2));
    arrow.lineTo(neck + normal * (width / 2));
    arrow.lineTo(neck + normal * (head * 0.55));
    arrow.lineTo(tip);
    arrow.lineTo(neck - normal * (head * 0.55));
    arrow.lineTo(neck - normal * (width / 2));
    arrow.lineTo(a - normal * (width / 2));
    arrow.closeSubpath();
    return arrow;
}

std::optional<CursorKey> cursorKeyOf(int key) {
    switch (key) {
        case Qt::Key_Left:
            return CursorKey::left;
        case Qt::Key_Right:
            return CursorKey::right;
        case Qt::Key_Up:
            return CursorKey::up;
        case Qt::Key_Down:
            return CursorKey::down;
        // Any other key gives no step, so the caller can handle it differently.
        default:
            return std::nullopt;
    }
}

}  // namespace corvina
