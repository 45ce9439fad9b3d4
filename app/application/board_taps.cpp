/*
 * Turns a click, tap or key press into the one step a board should take, using pure functions that
 * keep no state. Cases are tested in order and the first match returns, so promotion is settled
 * before a plain move is offered. The side board's rule deals with illegal targets itself and
 * hands the rest to the square's rule.
 */
#include "application/board_taps.h"

namespace corvina {

bool onLastRank(const Piece& pawn, Square target) {
    return target.rank() == (pawn.color == PieceColor::white ? 7 : 0);
}

bool aimsAtPromotion(const std::optional<Piece>& mover, Square target) {
    return mover && mover->type == PieceType::pawn && onLastRank(*mover, target);
}

TapOutcome pressOnPiece(const BoardTap& tap) {
    // Pressing the selected piece again skips this branch, so an own piece is simply selected once
    // more, not put down.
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

Square movedCursor(Square cursor, CursorKey key, bool whiteAtBottom) {
    int file = cursor.file();
    int rank = cursor.rank();
    // With Black at the bottom both directions flip: "right" from e2 (file 4, rank 1) gives file
    // 3, which is d2.
    const int towardsTop = whiteAtBottom ? 1 : -1;
    const int towardsRight = whiteAtBottom ? 1 : -1;
    switch (key) {
        case CursorKey::left:
            file -= towardsRight;
            break;
        case CursorKey::right:
            file += towardsRight;
            break;
        case CursorKey::up:
            rank += towardsTop;
            break;
        case CursorKey::down:
            rank -= towardsTop;
            break;
    }
    // A key changes one coordinate only, so returning the old cursor stops at the edge without
    // wrapping.
    if (file < 0 || file > 7 || rank < 0 || rank > 7) return cursor;
    return Square::fromFileRank(file, rank);
}

TapOutcome activateByKey(const BoardTap& tap) {
    if (!tap.selected) return {tap.targetOwn ? TapStep::select : TapStep::nothing};
    if (*tap.selected == tap.target || !tap.selectedPiece) return {TapStep::clear};
    // Tested before promotion, so an own piece on the last rank is taken up without a dialog.
    if (tap.targetOwn) return {TapStep::select};
    if (aimsAtPromotion(tap.selectedPiece, tap.target)) return {TapStep::promote};
    return {TapStep::move, false};
}

}  // namespace corvina
