// Table lookups against a plain ray walk, for many occupancies.
#include <gtest/gtest.h>

#include <random>

#include "chess/attacks.h"

namespace chess {
namespace {

// Slow reference for the slider tables. Each direction is followed from the square next to s up to
// the board edge. The first occupied square is included, as it may be captured, and ends the ray;
// s itself is not in the result.
Bitboard walk(Square s, Bitboard occupied, std::initializer_list<std::pair<int, int>> steps) {
    Bitboard result = 0;
    for (const auto& [df, dr] : steps) {
        for (int f = fileOf(s) + df, r = rankOf(s) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += df, r += dr) {
            result |= bit(makeSquare(f, r));
            if (occupied & bit(makeSquare(f, r))) break;
        }
    }
    return result;
}

TEST(Attacks, SlidersMatchARayWalk) {
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(20240501);
    for (int i = 0; i < 64; ++i) {
        const auto s = static_cast<Square>(i);
        for (int n = 0; n < 200; ++n) {
            // Sparse and dense boards alike.
            const Bitboard occ = n % 2 ? random() & random() : random() | random();
            ASSERT_EQ(attacks::rook(s, occ), walk(s, occ, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}));
            ASSERT_EQ(attacks::bishop(s, occ), walk(s, occ, {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}));
        }
    }
}

TEST(Attacks, LeapersAtTheEdges) {
    EXPECT_EQ(attacks::knight(A1), bit(B3) | bit(C2));
    EXPECT_EQ(attacks::king(H8), bit(G8) | bit(G7) | bit(H7));
    // Edge pawns attack one square only: nothing wraps round to the other side.
    EXPECT_EQ(attacks::pawn(White, A2), bit(B3));
    EXPECT_EQ(attacks::pawn(Black, H7), bit(G6));
    EXPECT_EQ(attacks::pawn(White, E8), 0u);
}

TEST(Attacks, BetweenAndLine) {
    // Both end squares are left out.
    EXPECT_EQ(attacks::between(A1, D4), bit(B2) | bit(C3));
    EXPECT_EQ(attacks::between(D4, A1), bit(B2) | bit(C3));
    EXPECT_EQ(attacks::between(E1, E2), 0u);
    EXPECT_EQ(attacks::between(A1, B3), 0u);  // not on a line
    // A line runs from edge to edge through both squares. The walk leaves out its start, so a1 is
    // added.
    EXPECT_EQ(attacks::line(B2, C3), walk(A1, 0, {{1, 1}}) | bit(A1));
    EXPECT_EQ(attacks::line(A4, C4), 0xFFULL << 24);
    EXPECT_EQ(attacks::line(A1, B3), 0u);
}

}  // namespace
}  // namespace chess
