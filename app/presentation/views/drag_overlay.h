// The piece being dragged, drawn over the whole window so that it follows the pointer past the
// board's edge.
#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>

namespace corvina {

class PieceRenderer;

class DragOverlay final : public QWidget {
  public:
    // Covers `window` (a top-level widget) and stays above its other children.
    DragOverlay(QWidget& window, std::shared_ptr<PieceRenderer> renderer);

    // `rect` is in the coordinates of `from`.
    void showPiece(const QWidget& from, QRectF rect, const QString& pieceSet, const QString& code);
    // In the overlay's (the window's) coordinates.
    QRectF pieceRect() const { return rect_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::shared_ptr<PieceRenderer> renderer_;
    QRectF rect_;
    QString pieceSet_;
    QString code_;
};

}  // namespace corvina
