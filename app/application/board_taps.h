// Selection and moves by clicking, for the main board and the side boards alike: given what lies
// under the selection and the click, which step the board takes. The boards carry the step out
// (their selection, their promotion dialog, their game) and draw; the rules are here once.
#pragma once

#include <optional>

#include "domain/entities/piece.h"
#include "domain/entities/square.h"

namespace corvina {

// Rank 8 for a White pawn, rank 1 for a Black one.
bool onLastRank(const Piece& pawn, Square target);
// A pawn aimed at its last rank asks for the promotion piece before its move is tried.
bool aimsAtPromotion(const std::optional<Piece>& mover, Square target);

// What the board knows when a click lands on the square T.
struct BoardTap {
    std::optional<Square> selected;      // S
    Square target;                       // T
    std::optional<Piece> selectedPiece;  // the piece on S
    bool targetOwn = false;              // T holds a piece the user may move now
    bool targetLegal = false;            // T is a legal destination of S (read by side boards)
};

enum class TapStep {
    nothing,
    select,   // T becomes the selection
    clear,    // the selection is cleared
    promote,  // the promotion dialog for S -> T
    move,     // the move S -> T is tried
};

struct TapOutcome {
    TapStep step = TapStep::nothing;
    // For a move: a refused move selects T instead of clearing the selection.
    bool selectTargetIfRefused = false;

    friend constexpr bool operator==(const TapOutcome&, const TapOutcome&) = default;
};

// The main board's two handlers: a press on a piece, and a tap that reaches the square (in
// practice an empty one). Only the game decides whether a move is legal.
TapOutcome pressOnPiece(const BoardTap& tap);
TapOutcome tapOnSquare(const BoardTap& tap);
// A side board has one handler, the square's, but tries legal destinations only: any other
// click selects an own piece or clears the selection.
TapOutcome tapOnSideBoard(const BoardTap& tap);

// The board's keyboard cursor. Arrow keys move it on the screen: with Black at the bottom "up"
// goes towards rank 1. It stops at the board's edge.
enum class CursorKey { left, right, up, down };
Square movedCursor(Square cursor, CursorKey key, bool whiteAtBottom);
// Space or Enter on the cursor's square: picks up an own piece, puts it back when it is the one
// held, takes another own piece instead, and otherwise tries the move (asking for the promotion
// piece first). A refused move puts the piece down.
TapOutcome activateByKey(const BoardTap& tap);

}  // namespace corvina
