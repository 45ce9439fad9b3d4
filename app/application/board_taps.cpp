#include "application/board_taps.h"

namespace corvina {

bool onLastRank(const Piece& pawn, Square target) {
    return target.rank() == (pawn.color == PieceColor::white ? 7 : 0);
}

bool aimsAtPromotion(const std::optional<Piece>& mover, Square target) {
    return mover && mover->type == PieceType::pawn && onLastRank(*mover, target);
}

TapOutcome pressOnPiece(const BoardTap& tap) {
    if (tap.selected && *tap.selected != tap.target) {
        if (!tap.selectedPiece) return {TapStep::nothing};
        if (aimsAtPromotion(tap.selectedPiece, tap.target)) return {TapStep::promote};
        // Another own piece is not selected in its place: the selection is cleared either way.
        return {TapStep::move, false};
    }
    return {tap.targetOwn ? TapStep::select : TapStep::nothing};
}

TapOutcome tapOnSquare(const BoardTap& tap) {
    if (!tap.selected) return {tap.targetOwn ? TapStep::select : TapStep::nothing};
    if (!tap.selectedPiece) return {TapStep::clear};
    if (aimsAtPromotion(tap.selectedPiece, tap.target)) return {TapStep::promote};
    return {TapStep::move, tap.targetOwn};
}

TapOutcome tapOnSideBoard(const BoardTap& tap) {
    if (tap.selected && !tap.targetLegal) {
        return {tap.targetOwn ? TapStep::select : TapStep::clear};
    }
    return tapOnSquare(tap);
}

}  // namespace corvina
