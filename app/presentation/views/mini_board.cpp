/*
 * Paints a small fixed chessboard with one knight of each colour. The drawing sits in a static
 * function that takes a painter and a corner, so it also works without a widget; paintEvent()
 * calls it at the origin.
 */
#include "presentation/views/mini_board.h"

#include <QPainter>
#include <QPainterPath>

namespace corvina {

MiniBoard::MiniBoard(QWidget* parent) : QWidget(parent) {
    setFixedSize(56, 56);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiniBoard::paintBoard(QPainter& p, const QPointF& topLeft) {
    constexpr double kSquare = 14;
    // Paired with restore() below, so that the clip, font and pen set here do not stay on the
    // caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(topLeft, QSizeF(56, 56)), 8, 8);
    p.setClipPath(clip);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The top left square is light. Both knights, at (1, 2) and (2, 1), have the sum 3 and
            // so stand on dark squares.
            const bool dark = (i + j) % 2 == 1;
            p.fillRect(
                QRectF(topLeft.x() + j * kSquare, topLeft.y() + i * kSquare, kSquare, kSquare),
                QColor::fromRgba(dark ? 0xFFA67B52 : 0xFFE8D5B5));
        }
    }
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    const auto glyph = [&](int row, int column, QChar c, QColor color) {
        p.setPen(color);
        p.drawText(
            QRectF(topLeft.x() + column * kSquare, topLeft.y() + row * kSquare, kSquare, kSquare),
            Qt::AlignCenter, QString(c));
    };
    glyph(1, 2, QChar(0x265E), QColor::fromRgba(0xFF1A1A2E));
    glyph(2, 1, QChar(0x2658), Qt::white);
    p.restore();
}

void MiniBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintBoard(p, QPointF(0, 0));
}

}  // namespace corvina
