/*
 * Animates the dragged piece's scale and reports each step through a callback, so that its owner
 * can redraw.
 */
#include "presentation/views/piece_view.h"

namespace corvina {

QString pieceCode(const Piece& piece) {
    // Indexed by the piece type's value, so the letters must keep the order of that enum.
    static constexpr char kTypes[] = "KQRBNP";
    const char colour = piece.color == PieceColor::white ? 'w' : 'b';
    return QString(QLatin1Char(colour)) + QLatin1Char(kTypes[static_cast<std::size_t>(piece.type)]);
}

PieceView::PieceView(Square square, Piece piece, std::function<void()> changed)
    : square_(square), piece_(piece) {
    animation_.setDuration(kLiftMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&animation_, &QVariantAnimation::valueChanged,
                     [this, changed = std::move(changed)](const QVariant& v) {
                         scale_ = v.toDouble();
                         if (changed) changed();
                     });
}

void PieceView::lift() {
    animation_.stop();
    // Starting from the current scale avoids a jump when a lift is repeated midway.
    animation_.setStartValue(scale_);
    animation_.setEndValue(kLiftScale);
    animation_.start();
}

}  // namespace corvina
