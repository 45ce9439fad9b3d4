/*
 * Keeps a transparent child widget over the window and paints one piece on it. Each showPiece()
 * call converts the piece's rectangle to window coordinates, stores it and requests a repaint;
 * until the first call the rectangle is empty and nothing is drawn.
 */
#include "presentation/views/drag_overlay.h"

#include <QPainter>

#include "presentation/views/piece_renderer.h"

namespace corvina {

DragOverlay::DragOverlay(QWidget& window, std::shared_ptr<PieceRenderer> renderer)
    : QWidget(&window), renderer_(std::move(renderer)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window.rect());
    raise();
    show();
}

void DragOverlay::showPiece(const QWidget& from, QRectF rect, const QString& pieceSet,
                            const QString& code) {
    const QRectF moved(QPointF(from.mapTo(parentWidget(), QPoint(0, 0))) + rect.topLeft(),
                       rect.size());
    // The window may have been resized since the drag began.
    if (geometry() != parentWidget()->rect()) setGeometry(parentWidget()->rect());
    // Covers both the old and the new place, so the piece leaves no trail; two extra pixels take
    // in softened edges.
    const QRect dirty = rect_.toAlignedRect().united(moved.toAlignedRect()).adjusted(-2, -2, 2, 2);
    rect_ = moved;
    pieceSet_ = pieceSet;
    code_ = code;
    update(dirty);
}

void DragOverlay::paintEvent(QPaintEvent*) {
    if (rect_.isEmpty()) return;
    QPainter p(this);
    renderer_->draw(p, rect_, pieceSet_, code_);
}

}  // namespace corvina
