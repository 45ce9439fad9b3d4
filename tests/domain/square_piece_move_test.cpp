/*
 * Checks the value types for squares, pieces and moves: how they are parsed and printed, and what
 * counts as equal. Squares are read from text and compared with their 0 to 63 index, and the move
 * tests build on that parsing through a small helper. Equality and hashing are tested together by
 * filling unordered sets with duplicates and counting what remains. The tests share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unordered_set>

#include "domain/entities/move.h"
#include "domain/entities/piece.h"
#include "domain/entities/square.h"

namespace corvina {
namespace {

TEST(Square, ReadsAlgebraicInEitherCase) {
    struct Case {
        const char* text;
        int index;
    };
    // The index is rank * 8 + file, both from 0: e4 is 3 * 8 + 4 = 28.
    for (const Case c : {Case{"a1", 0}, Case{"h1", 7}, Case{"a8", 56}, Case{"h8", 63},
                         Case{"e4", 28}, Case{"E4", 28}, Case{"H8", 63}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Square::fromAlgebraic(c.text).index(), c.index);
    }
    EXPECT_EQ(Square::fromAlgebraic("E4"), Square::fromAlgebraic("e4"));
    EXPECT_EQ(Square::fromAlgebraic("E4").algebraic(), "e4");
}

TEST(Square, RejectsAnythingElseWithTheTextInTheMessage) {
    // Most of these sit just past an edge: "i" follows "h", the backquote precedes "a", and ranks
    // 0 and 9 flank 1 to 8.
    for (const std::string text : {"i1", "a0", "a9", "e44", "", "e", "4e", "ex", "e-", "`1"}) {
        SCOPED_TRACE(text);
        try {
            Square::fromAlgebraic(text);
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // texts still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid square notation: " + text);
        }
    }
}

TEST(Square, TextsAndColours) {
    const Square g7 = Square::fromFileRank(6, 6);
    EXPECT_EQ(g7.index(), 54);
    EXPECT_EQ(g7.fileLetter(), "g");
    EXPECT_EQ(g7.rankNumber(), "7");
    EXPECT_EQ(g7.toString(), "g7");

    struct Case {
        const char* square;
        bool light;
    };
    // A square is light when file + rank, from 0, is odd: h1 gives 7 + 0, h8 gives 7 + 7.
    for (const Case c : {Case{"a1", false}, Case{"b1", true}, Case{"a2", true}, Case{"h1", true},
                         Case{"a8", true}, Case{"h8", false}}) {
        SCOPED_TRACE(c.square);
        EXPECT_EQ(Square::fromAlgebraic(c.square).isLight(), c.light);
    }
}

TEST(Square, HashesByIndex) {
    std::unordered_set<Square> set{Square(0), Square::fromAlgebraic("A1"), Square(63)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Piece, TextForms) {
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((Piece{PieceType::queen, PieceColor::black}).toString(), "black queen");
    EXPECT_EQ((Piece{PieceType::knight, PieceColor::white}).toString(), "white knight");
    EXPECT_EQ(toString(PieceType::king), "PieceType.king");
    EXPECT_EQ(toString(PieceColor::black), "PieceColor.black");
}

TEST(Piece, EqualityAndHashUseTypeAndColour) {
    std::unordered_set<Piece> set;
    for (int t = 0; t < 6; ++t) {
        for (int c = 0; c < 2; ++c) set.insert(Piece{PieceType(t), PieceColor(c)});
    }
    // Already added by the loops, so the count stays at 6 * 2 = 12.
    set.insert(Piece{PieceType::rook, PieceColor::black});
    EXPECT_EQ(set.size(), 12u);
    EXPECT_NE((Piece{PieceType::rook, PieceColor::black}),
              (Piece{PieceType::rook, PieceColor::white}));
}

// An empty `san` makes toString() fall back to the UCI text.
Move move(const char* from, const char* to, std::optional<PieceType> promotion = std::nullopt,
          std::string san = "") {
    Move m;
    m.from = Square::fromAlgebraic(from);
    m.to = Square::fromAlgebraic(to);
    m.promotion = promotion;
    m.san = std::move(san);
    return m;
}

TEST(Move, UciWritesThePromotionLetter) {
    EXPECT_EQ(move("e2", "e4").uci(), "e2e4");
    EXPECT_EQ(move("e7", "e8", PieceType::queen).uci(), "e7e8q");
    EXPECT_EQ(move("a2", "a1", PieceType::rook).uci(), "a2a1r");
    EXPECT_EQ(move("c7", "c8", PieceType::bishop).uci(), "c7c8b");
    EXPECT_EQ(move("b7", "b8", PieceType::knight).uci(), "b7b8n");
}

TEST(Move, PrintsSanOrElseUci) {
    EXPECT_EQ(move("g1", "f3", std::nullopt, "Nf3").toString(), "Nf3");
    EXPECT_EQ(move("g1", "f3").toString(), "g1f3");
}

TEST(Move, EqualityAndHashIgnoreEverythingButSquaresAndPromotion) {
    Move a = move("e7", "e8", PieceType::queen, "e8=Q+");
    Move b = move("e7", "e8", PieceType::queen, "");
    b.isCheck = true;
    b.captured = Piece{PieceType::rook, PieceColor::black};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Move>{}(a), std::hash<Move>{}(b));
    EXPECT_NE(a, move("e7", "e8", PieceType::knight));
    EXPECT_NE(move("e7", "e8"), move("e7", "e8", PieceType::queen));

    // `a` and `b` collapse into one entry, so four moves leave three.
    std::unordered_set<Move> set{a, b, move("e7", "e8", PieceType::knight), move("e7", "e8")};
    EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace corvina
