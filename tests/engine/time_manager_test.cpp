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

TEST(AllocateTime, ClockTable) {
    // Clock and increment of the side to move, move number, moves to go (0: none given) to the
    // move's target and hard limit. The target is an even share of the clock over the moves still
    // expected (40 early, down to 15 late) plus 90 % of the increment, at most a quarter of it.
    struct Case {
        std::int64_t clockMs, incMs;
        int moveNumber, movesToGo;
        std::int64_t softMs, hardMs;
    };
    const Case cases[] = {
        {10000, 100, 1, 0, 339, 1017},        // 10 s + 0.1, the start
        {10000, 100, 60, 0, 755, 2265},       // same clock late in the game
        {60000, 0, 20, 0, 1999, 5997},        // 1 minute, no increment
        {300000, 5000, 20, 0, 14499, 43497},  // rapid
        {1000, 2000, 40, 0, 245, 326},        // the increment is not spent before it arrives
        {5000, 0, 30, 1, 3984, 3984},         // the last move before the control
        {60000, 0, 5, 10, 5998, 17994},       // ten moves to go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clockMs << "+" << c.incMs << " move " << c.moveNumber
                                          << " to go " << c.movesToGo);
        SearchLimits l;
        l.timeMs = {c.clockMs, 1};  // Black's clock must not matter with White to move
        l.incrementMs = {c.incMs, 0};
        if (c.movesToGo) l.movesToGo = c.movesToGo;
        const TimeBudget b = allocateTime(l, chess::White, c.moveNumber);
        EXPECT_TRUE(b.adaptive);
        EXPECT_EQ(b.softMs, c.softMs);
        EXPECT_EQ(b.hardMs, c.hardMs);
    }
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
