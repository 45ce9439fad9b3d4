/*
 * Runs timers, posted tasks and a stopwatch on a clock whose time moves only when advance() is
 * called, so every expected time is exact. Callbacks run inside advance() and read their own due
 * time from nowMs(), not the end of the step.
 */
#include "infrastructure/time/manual_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvina {
namespace {

TEST(ManualClockTest, TimersFireInTimeOrderAndPeriodicKeepsTicking) {
    ManualClock clock;
    std::vector<std::string> log;
    auto late =
        clock.singleShot(200, [&] { log.push_back("single@" + std::to_string(clock.nowMs())); });
    auto tick =
        clock.periodic(100, [&] { log.push_back("tick@" + std::to_string(clock.nowMs())); });
    clock.post([&] { log.push_back("posted@" + std::to_string(clock.nowMs())); });
    clock.advance(250);
    // Both timers are due at 200, and the one scheduled first goes first. The tick due at 300 lies
    // past 250.
    EXPECT_EQ(log, (std::vector<std::string>{"posted@0", "tick@100", "single@200", "tick@200"}));
    EXPECT_EQ(clock.nowMs(), 250);
    EXPECT_FALSE(late.isActive());
    EXPECT_TRUE(tick.isActive());
}

TEST(ManualClockTest, CancelledOrDroppedTimersDoNotFire) {
    ManualClock clock;
    int fired = 0;
    auto a = clock.singleShot(10, [&] { ++fired; });
    {
        // The handle owns the timer, so leaving this scope cancels it.
        auto b = clock.singleShot(10, [&] { ++fired; });
    }
    a.cancel();
    Timer self;
    self = clock.periodic(10, [&] {
        ++fired;
        self.cancel();  // a tick may stop its own timer
    });
    clock.advance(100);
    // Ten ticks would fit into 100 ms, but the first one cancels the rest.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.activeTimers(), 0u);
}

TEST(ManualClockTest, StopwatchPausesResumesAndResets) {
    ManualClock clock;
    Stopwatch watch(clock);
    watch.start();
    clock.advance(300);
    watch.stop();
    clock.advance(1000);
    EXPECT_EQ(watch.elapsedMs(), 300);
    watch.start();
    clock.advance(50);
    EXPECT_EQ(watch.elapsedMs(), 350);
    watch.reset();
    clock.advance(20);
    EXPECT_TRUE(watch.isRunning());
    // reset() clears the count without stopping the watch.
    EXPECT_EQ(watch.elapsedMs(), 20);
}

}  // namespace
}  // namespace corvina
