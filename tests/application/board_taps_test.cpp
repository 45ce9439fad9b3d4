/*
 * Checks the functions that turn a click, a press or a key into one step for the board to take,
 * without a widget or a state container. A BoardTap is filled by position: selected square, tapped
 * square, piece on the selected square, whether the tapped square holds an own piece, whether it
 * is a legal destination. The same kind of record goes to the side board, main board, press and
 * keyboard functions, and the tables pin down where their answers differ.
 */
#include "application/board_taps.h"

#include <gtest/gtest.h>

namespace corvina {
namespace {

Square sq(std::string_view name) {
    return Square::fromAlgebraic(name);
}

constexpr Piece kWhitePawn{PieceType::pawn, PieceColor::white};
constexpr Piece kBlackPawn{PieceType::pawn, PieceColor::black};
constexpr Piece kKnight{PieceType::knight, PieceColor::white};

// Piece type, colour and target rank decide; the origin is not an argument. A white pawn aimed at
// e8 therefore counts wherever it stands, which is why the a2 to e8 row in the next test promotes
// on the main board.
TEST(BoardTaps, LastRankIsTheMoversOwn) {
    EXPECT_TRUE(aimsAtPromotion(kWhitePawn, sq("e8")));
    EXPECT_FALSE(aimsAtPromotion(kWhitePawn, sq("e1")));
    EXPECT_TRUE(aimsAtPromotion(kBlackPawn, sq("a1")));
    EXPECT_FALSE(aimsAtPromotion(kBlackPawn, sq("a8")));
    EXPECT_FALSE(aimsAtPromotion(kKnight, sq("e8")));
    EXPECT_FALSE(aimsAtPromotion(std::nullopt, sq("e8")));
}

// The side boards' cases, each beside what the main board's square handler does with the same
// click: they part where a side board tries legal destinations only.
TEST(BoardTaps, SideBoardTriesLegalDestinationsOnly) {
    struct Case {
        const char* what;
        BoardTap tap;
        TapOutcome sideBoard;
        TapOutcome mainBoard;
    };
    const Square e2 = sq("e2");
    // The second member of TapOutcome is true only in the two rows where the main board gets a
    // move onto an own piece. Rows part when the last flag is false: for g1 to g4 the side board
    // clears, while the main board still answers move and leaves the refusal to whoever plays it.
    const Case cases[] = {
        {"nothing selected, own piece",
         {std::nullopt, e2, std::nullopt, true, false},
         {TapStep::select},
         {TapStep::select}},
        {"nothing selected, other square",
         {std::nullopt, e2, std::nullopt, false, false},
         {TapStep::nothing},
         {TapStep::nothing}},
        {"legal destination",
         {sq("g1"), sq("f3"), kKnight, false, true},
         {TapStep::move, false},
         {TapStep::move, false}},
        {"pawn to its last rank, legal",
         {sq("e7"), sq("e8"), kWhitePawn, false, true},
         {TapStep::promote},
         {TapStep::promote}},
        {"pawn to its last rank, impossible",
         {sq("a2"), sq("e8"), kWhitePawn, false, false},
         {TapStep::clear},
         {TapStep::promote}},
        {"another own piece",
         {sq("g1"), sq("b1"), kKnight, true, false},
         {TapStep::select},
         {TapStep::move, true}},
        {"the selected piece again",
         {sq("g1"), sq("g1"), kKnight, true, false},
         {TapStep::select},
         {TapStep::move, true}},
        {"an opponent's piece, no capture",
         {sq("g1"), sq("e7"), kKnight, false, false},
         {TapStep::clear},
         {TapStep::move, false}},
        {"an empty square, no destination",
         {sq("g1"), sq("g4"), kKnight, false, false},
         {TapStep::clear},
         {TapStep::move, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tapOnSideBoard(c.tap), c.sideBoard) << c.what;
        EXPECT_EQ(tapOnSquare(c.tap), c.mainBoard) << c.what;
    }
}

// The table above gives tapOnSquare's answer for these same g1 taps: a move with its second member
// true for both b1 and g1. The press function answers differently, so the two are not
// interchangeable.
TEST(BoardTaps, MainBoardPressOnAPiece) {
    // A press on another own piece tries the move and clears, never selects the other piece.
    EXPECT_EQ(pressOnPiece({sq("g1"), sq("b1"), kKnight, true, false}),
              (TapOutcome{TapStep::move}));
    // The selected piece pressed again stays selected.
    EXPECT_EQ(pressOnPiece({sq("g1"), sq("g1"), kKnight, true, false}),
              TapOutcome{TapStep::select});
    // A selection with no piece under it waits; the square handler clears it.
    EXPECT_EQ(pressOnPiece({sq("e4"), sq("b1"), std::nullopt, true, false}),
              TapOutcome{TapStep::nothing});
    EXPECT_EQ(tapOnSquare({sq("e4"), sq("b1"), std::nullopt, true, false}),
              TapOutcome{TapStep::clear});
    EXPECT_EQ(pressOnPiece({std::nullopt, sq("e7"), std::nullopt, false, false}),
              TapOutcome{TapStep::nothing});
}

// With Black at the bottom both axes reverse: up from e2 gives e1 and right gives d2. At an edge
// the cursor stays put and does not wrap, judged after the reversal, so left from h8 stays on h8
// when the board is turned.
TEST(BoardCursor, ArrowsFollowTheOrientation) {
    struct Case {
        const char* from;
        CursorKey key;
        bool whiteAtBottom;
        const char* to;
    };
    const Case cases[] = {
        {"e2", CursorKey::up, true, "e3"},    {"e2", CursorKey::up, false, "e1"},
        {"e2", CursorKey::right, true, "f2"}, {"e2", CursorKey::right, false, "d2"},
        {"e2", CursorKey::down, true, "e1"},  {"e2", CursorKey::left, false, "f2"},
        {"a1", CursorKey::left, true, "a1"},  {"h8", CursorKey::up, true, "h8"},
        {"h8", CursorKey::left, false, "h8"}, {"a1", CursorKey::up, false, "a1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movedCursor(sq(c.from), c.key, c.whiteAtBottom), sq(c.to))
            << c.from << " " << static_cast<int>(c.key) << " " << c.whiteAtBottom;
    }
}

TEST(BoardCursor, SpacePicksUpAndPutsDown) {
    struct Case {
        const char* what;
        BoardTap tap;
        TapOutcome expected;
    };
    // These rows leave out the legal-destination flag, so a target such as f3 yields a move
    // without it being set. Unlike a mouse press, the key on the held piece puts it down: g1 on g1
    // clears. An emptied held square clears too, before any move is tried.
    const Case cases[] = {
        {"own piece, nothing held",
         {std::nullopt, sq("g1"), std::nullopt, true},
         {TapStep::select}},
        {"empty square, nothing held", {std::nullopt, sq("e4"), std::nullopt, false}, {}},
        {"the held piece again", {sq("g1"), sq("g1"), kKnight, true}, {TapStep::clear}},
        {"another own piece", {sq("g1"), sq("b1"), kKnight, true}, {TapStep::select}},
        {"a target", {sq("g1"), sq("f3"), kKnight, false}, {TapStep::move, false}},
        {"a pawn to its last rank", {sq("e7"), sq("e8"), kWhitePawn, false}, {TapStep::promote}},
        {"held square emptied meanwhile",
         {sq("g1"), sq("f3"), std::nullopt, false},
         {TapStep::clear}},
    };
    for (const Case& c : cases) EXPECT_EQ(activateByKey(c.tap), c.expected) << c.what;
}

}  // namespace
}  // namespace corvina
