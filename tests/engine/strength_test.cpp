// The limited strengths: how the plan grows with the rating, and which root moves a level sees.
#include <gtest/gtest.h>

#include <algorithm>

#include "chess/notation.h"
#include "engine/strength.h"

namespace engine {
namespace {

TEST(Strength, HigherRatingsSearchMoreAndOverlookLess) {
    StrengthPlan previous = strengthPlan(kMinElo);
    EXPECT_GT(previous.unseenRate, 0.0);
    for (int elo = kMinElo + 20; elo <= kMaxElo; elo += 20) {
        const StrengthPlan plan = strengthPlan(elo);
        EXPECT_GE(plan.nodes, previous.nodes) << elo;
        EXPECT_LE(plan.unseenRate, previous.unseenRate) << elo;
        previous = plan;
    }
    // From the strongest level up every move is seen.
    EXPECT_EQ(strengthPlan(2200).unseenRate, 0.0);
    EXPECT_EQ(strengthPlan(kMinElo - 500).nodes, strengthPlan(kMinElo).nodes);
    EXPECT_EQ(strengthPlan(kMaxElo + 500).nodes, strengthPlan(kMaxElo).nodes);
}

TEST(Strength, SeenMovesAreAFairShareOfTheLegalOnes) {
    const chess::Position start = chess::Position::startpos();
    StrengthPlan plan;
    plan.unseenRate = 0.3;
    std::mt19937_64 rng(11);
    int seen = 0;
    int restricted = 0;
    constexpr int kDraws = 400;
    for (int i = 0; i < kDraws; ++i) {
        const auto moves = seenMoves(start, plan, rng);
        // Empty stands for all twenty.
        seen += moves.empty() ? 20 : static_cast<int>(moves.size());
        restricted += moves.empty() ? 0 : 1;
        for (chess::Move m : moves) EXPECT_TRUE(start.isLegal(m));
    }
    EXPECT_NEAR(seen / (20.0 * kDraws), 0.7, 0.03);
    EXPECT_GT(restricted, kDraws * 9 / 10);

    plan.unseenRate = 0;
    EXPECT_TRUE(seenMoves(start, plan, rng).empty());
}

TEST(Strength, AMateInOneAndAnOnlyMoveAreAlwaysSeen) {
    StrengthPlan plan;
    plan.unseenRate = 0.95;
    std::mt19937_64 rng(3);
    const auto mating = *chess::Position::fromFen("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    const auto mate = *chess::parseUci(mating, "a1a8");
    // The king's only move is to take the queen.
    const auto only = *chess::Position::fromFen("7k/8/8/8/8/8/6q1/7K w - - 0 1");
    for (int i = 0; i < 200; ++i) {
        const auto moves = seenMoves(mating, plan, rng);
        EXPECT_TRUE(moves.empty() || std::find(moves.begin(), moves.end(), mate) != moves.end());
        EXPECT_TRUE(seenMoves(only, plan, rng).empty());
    }
}

}  // namespace
}  // namespace engine
