// The piece being dragged: its lift to 1.15 times its size over 150 ms and its drag offset.
#pragma once

#include <QPointF>
#include <QVariantAnimation>
#include <functional>

#include "domain/entities/piece.h"
#include "domain/entities/square.h"

namespace corvina {

// "wN", "bK": the image name of a piece.
QString pieceCode(const Piece& piece);

class PieceView {
  public:
    static constexpr double kLiftScale = 1.15;
    static constexpr int kLiftMs = 150;

    // `changed` runs on every animation step.
    PieceView(Square square, Piece piece, std::function<void()> changed);

    Square square() const { return square_; }
    const Piece& piece() const { return piece_; }
    QPointF offset() const { return offset_; }
    double scale() const { return scale_; }

    void lift();
    void setOffset(QPointF offset) { offset_ = offset; }

  private:
    Square square_;
    Piece piece_;
    QPointF offset_;
    double scale_ = 1.0;
    QVariantAnimation animation_;
};

}  // namespace corvina
