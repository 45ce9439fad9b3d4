#include "engine/time_manager.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AllocateTime, FixedMoveTimeIsKeptWithASmallReserve) {
    SearchLimits l;
    l.moveTimeMs = 800;
    const TimeBudget b = allocateTime(l, chess::White);
    EXPECT_EQ(b.hardMs, 800 - kMoveOverheadMs);
    EXPECT_FALSE(b.adaptive);
    l.moveTimeMs = 5;
    EXPECT_GE(allocateTime(l, chess::White).hardMs.value(), 1);
    l.moveTimeMs = 0;
    EXPECT_EQ(allocateTime(l, chess::White).hardMs, 1);
}

TEST(AllocateTime, ClockShareUsesTheSideToMovesClock) {
    SearchLimits l;
    l.timeMs = {60000, 3000};
    l.incrementMs = {0, 0};
    const TimeBudget white = allocateTime(l, chess::White);
    const TimeBudget black = allocateTime(l, chess::Black);
    ASSERT_TRUE(white.softMs && white.hardMs && black.hardMs);
    EXPECT_TRUE(white.adaptive);
    EXPECT_NEAR(static_cast<double>(*white.softMs), 60000.0 / 30, 50);
    EXPECT_LE(*white.hardMs, 30000);
    EXPECT_LT(*black.hardMs, 3000 / 2);
}

TEST(AllocateTime, NeverExceedsTheClockEvenWhenNearlyFlagged) {
    for (std::int64_t left : {-500, 0, 1, 15, 100, 1000}) {
        for (int movesToGo : {0, 1, 2, 40}) {
            SearchLimits l;
            l.timeMs[chess::White] = left;
            l.incrementMs[chess::White] = 2000;
            if (movesToGo) l.movesToGo = movesToGo;
            const TimeBudget b = allocateTime(l, chess::White);
            SCOPED_TRACE(testing::Message() << left << " ms, " << movesToGo << " to go");
            ASSERT_TRUE(b.hardMs);
            EXPECT_GE(*b.hardMs, 1);
            EXPECT_LE(*b.hardMs, std::max<std::int64_t>(1, left));
            EXPECT_LE(*b.softMs, *b.hardMs);
        }
    }
}

TEST(AllocateTime, WhicheverLimitComesFirst) {
    SearchLimits l;
    l.timeMs[chess::White] = 600000;
    l.moveTimeMs = 500;
    EXPECT_EQ(allocateTime(l, chess::White).hardMs, 500 - kMoveOverheadMs);
    SearchLimits none;
    none.depth = 5;
    EXPECT_FALSE(allocateTime(none, chess::White).hardMs);
    SearchLimits infinite;
    infinite.infinite = true;
    infinite.moveTimeMs = 100;
    EXPECT_FALSE(allocateTime(infinite, chess::White).hardMs);
}

}  // namespace
}  // namespace engine
