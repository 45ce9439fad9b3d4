// One square of the board: its colour and its highlights, drawn in a fixed order.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace corvina {

struct SquareFlags {
    bool selected = false;
    bool legalTarget = false;
    bool lastMoveFrom = false;
    bool lastMoveTo = false;
    bool kingInCheck = false;
    bool hasPiece = false;  // a legal target with a piece is a capture
    friend bool operator==(const SquareFlags&, const SquareFlags&) = default;
};

class SquareCell {
  public:
    // The square's colour, then its highlights over it.
    static void paint(QPainter& painter, const QRectF& rect, const QColor& base,
                      const SquareFlags& flags);
    static void paintOverlay(QPainter& painter, const QRectF& rect, const SquareFlags& flags);
};

}  // namespace corvina
