/*
 * Checks how a base and an increment become a label and a category, that the preset list is
 * ordered and free of duplicates, and how many milliseconds a level gets for a move. The first and
 * last tests run tables of inputs with fixed results, while the two between them use the shared
 * preset list. No state passes from one test to another.
 */
#include "domain/values/time_control.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace corvina {
namespace {

TEST(TimeControl, LabelBaseAndCategories) {
    struct Case {
        TimeControl tc;
        const char* label;
        const char* category;
    };
    // The increment counts towards the category: 2+1 is Bullet but 2+30 is Rapid, with the same
    // base.
    const Case cases[] = {
        {{1, 0}, "1+0", "Bullet"},        {{1, 1}, "1+1", "Bullet"},
        {{2, 1}, "2+1", "Bullet"},        {{3, 0}, "3+0", "Blitz"},
        {{3, 2}, "3+2", "Blitz"},         {{5, 3}, "5+3", "Blitz"},
        {{10, 0}, "10+0", "Rapid"},       {{15, 10}, "15+10", "Rapid"},
        {{2, 30}, "2+30", "Rapid"},       {{30, 0}, "30+0", "Classical"},
        {{30, 15}, "30+15", "Classical"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.tc.label(), c.label);
        EXPECT_EQ(c.tc.category(), c.category) << c.label;
        // Widened before multiplying, so the expected product is computed in 64 bits.
        EXPECT_EQ(c.tc.baseMs(), std::int64_t{c.tc.minutes()} * 60000);
    }
    EXPECT_EQ(TimeControl(45, 10).description(), "45+10  Classical");
}

TEST(TimeControl, PresetsAreGroupedInCategoryOrder) {
    // Each category's presets come in one run, Bullet first: the setup dialogs rely on it.
    std::size_t category = 0;
    for (const TimeControl& tc : kTimeControlPresets) {
        // The index only moves forward. With Bullet, Blitz, Bullet the third preset would run it
        // to the end and fail the check below; a category without presets is merely skipped.
        while (category < kTimeControlCategories.size() &&
               tc.category() != kTimeControlCategories[category]) {
            ++category;
        }
        ASSERT_LT(category, kTimeControlCategories.size()) << tc.label();
    }
    // The default is pinned to the ninth place, so adding or removing a preset before it breaks
    // this line.
    EXPECT_EQ(kTimeControlPresets[8], kDefaultTimeControl);
}

TEST(TimeControl, EqualityAndHash) {
    EXPECT_EQ(TimeControl(1, 1), TimeControl(1, 1));
    EXPECT_NE(TimeControl(1, 1), TimeControl(1, 0));
    // The same two numbers swapped must differ, so base and increment are compared each in its
    // place.
    EXPECT_NE(TimeControl(1, 0), TimeControl(0, 1));
    std::unordered_set<TimeControl> set(kTimeControlPresets.begin(), kTimeControlPresets.end());
    // A preset listed twice would collapse in the set and make it smaller than the list.
    EXPECT_EQ(set.size(), kTimeControlPresets.size());
    EXPECT_TRUE(set.contains(TimeControl(10, 5)));
}

TEST(MoveTime, StrengthsAndClockAllocation) {
    struct Case {
        DifficultyLevel level;
        std::int64_t incrementMs;
        int moveNumber;
        std::int64_t remainingMs;
        std::int64_t expected;
    };
    using enum DifficultyLevel;
    // The maestro rows fit (remaining / 30 rounded down + increment) x factor - 50, with a floor
    // of 1. The factor is 2 at move 1, then 1 + (15 - move) / 10 at moves 6, 10 and 14, and 1 from
    // move 15. For move 14: (10000 + 5000) x 1.1 - 50 = 16450. Tactician gets 6000 in both its
    // rows, whatever the clock.
    const Case cases[] = {
        {maestro, 5000, 1, 600000, 49950},   // 25000 doubled
        {maestro, 5000, 10, 600000, 37450},  // x1.5
        {maestro, 5000, 20, 300000, 14950},  // unchanged from move 15
        {maestro, 5000, 15, 300000, 14950},
        {maestro, 5000, 14, 300000, 16450},  // x1.1
        {maestro, 0, 1, 60000, 3950},
        {maestro, 0, 40, 100, 1},   // never below 1
        {maestro, 0, 1, 0, 39950},  // no clock: ten minutes
        {maestro, 0, 1, -5, 39950},
        {maestro, 0, 6, 1005, 13},  // 33 x 1.9 = 62.7 rounds to 63
        {maestro, 0, 10, 30, 1},    // 1 x 1.5 = 1.5 rounds away from zero to 2, less 50
        {maestro, 50, 10, 30, 27},  // 51 x 1.5 = 76.5 rounds to 77
        {tactician, 5000, 1, 600000, 6000},
        {tactician, 0, 40, 100, 6000},
        {apprentice, 0, 1, 0, 800},
        {veteran, 0, 1, 0, 11000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moveTimeMs(c.level, c.incrementMs, c.moveNumber, c.remainingMs), c.expected)
            << info(c.level).label << " inc " << c.incrementMs << " move " << c.moveNumber
            << " left " << c.remainingMs;
    }
}

}  // namespace
}  // namespace corvina
