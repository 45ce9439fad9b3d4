#include <gtest/gtest.h>

#include "application/engine_play_notifier.h"
#include "presentation/support.h"
#include "presentation/views/chess_clock.h"

namespace corvina::testing {
namespace {

TEST(ClockFormat, Table) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "0:00"},       {0, "0:00"},          {999, "0:00"},
        {9000, "0:09"},     {247000, "4:07"},     {300000, "5:00"},
        {3599999, "59:59"}, {3600000, "1:00:00"}, {3900000, "1:05:00"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(formatClockTime(ms).toStdString(), text) << ms;
}

TEST(ClockColours, RedOnlyWhileRunningUnderThirtySeconds) {
    EXPECT_EQ(clockColours(true, 29999).background, QColor::fromRgba(0xFF5A1515));
    EXPECT_EQ(clockColours(true, 30000).background, QColor::fromRgba(0xFF1A3A1A));
    EXPECT_EQ(clockColours(true, 30000).text, QColor::fromRgba(0xFF66FF66));
    EXPECT_EQ(clockColours(false, 100).background, QColor::fromRgba(0xFF2A2A2A));
    EXPECT_FALSE(clockColours(false, 100).border.has_value());
}

class CounterTest : public ::testing::Test {
  protected:
    ManualClock clock_;
    int flags_ = 0;
    ClockCounter counter_{clock_, {}, [this] { ++flags_; }};
};

TEST_F(CounterTest, TicksFasterInTheLastTenSeconds) {
    counter_.update({10000, true});
    EXPECT_EQ(counter_.periodMs(), 100);
    counter_.update({9999, true});
    EXPECT_EQ(counter_.periodMs(), 50);

    counter_.update({10050, true});
    EXPECT_EQ(counter_.periodMs(), 100);
    clock_.advance(100);  // 9950 left: the count restarts at 50 ms
    EXPECT_EQ(counter_.periodMs(), 50);
    EXPECT_EQ(counter_.shownMs(), 9950);
    clock_.advance(50);
    EXPECT_EQ(counter_.shownMs(), 9900);
    // A redraw with the controller's unchanged time must not put the time back.
    counter_.update({10050, true});
    clock_.advance(50);
    EXPECT_EQ(counter_.shownMs(), 9850);
}

TEST_F(CounterTest, ReportsTheFlagFallOnceAndStops) {
    counter_.update({120, true});
    clock_.advance(100);
    EXPECT_EQ(flags_, 0);
    clock_.advance(50);
    EXPECT_EQ(counter_.shownMs(), 0);
    EXPECT_EQ(flags_, 1);
    EXPECT_FALSE(counter_.isCounting());
    clock_.advance(1000);
    EXPECT_EQ(flags_, 1);
}

TEST_F(CounterTest, NewStoredTimeRestartsAndStoppingShowsStored) {
    counter_.update({60000, true});
    clock_.advance(1000);
    EXPECT_EQ(counter_.shownMs(), 59000);
    counter_.update({61000, true});  // the controller charged the clock
    EXPECT_EQ(counter_.shownMs(), 61000);
    counter_.update({55000, false});
    EXPECT_EQ(counter_.shownMs(), 55000);
    EXPECT_FALSE(counter_.isCounting());
}

class ClockWidgetTest : public ::testing::Test, public WithApplication {
  protected:
    EnginePlayNotifier& play() { return h_.c().get(cells::enginePlay); }
    Harness h_;
    ChessClock white_{h_.c(), true};
    ChessClock black_{h_.c(), false};
};

TEST_F(ClockWidgetTest, HiddenInFreePlay) {
    EXPECT_TRUE(white_.isHidden());
    EXPECT_TRUE(black_.isHidden());
}

TEST_F(ClockWidgetTest, OnlyTheThinkingSideCounts) {
    play().playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 3));
    settle(h_);
    EXPECT_FALSE(white_.isHidden());
    EXPECT_EQ(white_.text(), "5:00");
    // The user's first move is not charged, so their clock does not appear to run.
    h_.clock->advance(4000);
    EXPECT_EQ(white_.text(), "5:00");
    EXPECT_FALSE(white_.counter().isCounting());
    EXPECT_FALSE(white_.isRunning());
    EXPECT_FALSE(black_.isRunning());

    // After the user's move, before the engine thinks, neither counts.
    h_.game().makeMove(Square::fromAlgebraic("e2"), Square::fromAlgebraic("e4"));
    EXPECT_FALSE(white_.counter().isCounting());
    EXPECT_FALSE(black_.counter().isCounting());
    h_.clock->runPending();  // the engine is asked
    EXPECT_TRUE(black_.counter().isCounting());
    EXPECT_FALSE(white_.counter().isCounting());

    // From the engine's reply on, the user's time is measured and shown.
    h_.engine->answer("e7e5", 0, 1000);
    EXPECT_TRUE(white_.counter().isCounting());
    EXPECT_TRUE(white_.isRunning());
    EXPECT_FALSE(black_.counter().isCounting());
    // Looking back does not stop it: the controller keeps charging.
    h_.game().goBack();
    EXPECT_TRUE(white_.counter().isCounting());
    EXPECT_FALSE(black_.counter().isCounting());
}

TEST_F(ClockWidgetTest, ResignationStopsBothClocks) {
    play().playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 3));
    settle(h_);
    play().resign();
    EXPECT_FALSE(white_.counter().isCounting());
    EXPECT_FALSE(black_.counter().isCounting());
}

TEST_F(ClockWidgetTest, FlagFallReachesTheControllerOnce) {
    play().playAsBlack(DifficultyLevel::clubPlayer, TimeControl(1, 0));
    settle(h_);
    h_.clock->advance(200);  // the engine is asked for White's first move
    ASSERT_TRUE(white_.counter().isCounting());
    h_.clock->advance(60000 + 200);
    EXPECT_TRUE(play().state().flagFall);
    EXPECT_EQ(play().state().whiteClockMs, 0);
    EXPECT_EQ(white_.text(), "0:00");
    EXPECT_FALSE(white_.counter().isCounting());
}

}  // namespace
}  // namespace corvina::testing

#include "presentation/pages/game_page.h"
#include "presentation/views/player_info_bar.h"

namespace corvina::testing {
namespace {

// Turning the board moves the bars; their clocks keep counting from where they were.
TEST(ClockOnPage, FlippingKeepsTheCount) {
    Harness h;
    RecordingWindow window;
    GamePage page(h.c(), window);
    page.resize(1200, 800);
    h.c().get(cells::enginePlay).playAsBlack(DifficultyLevel::clubPlayer, TimeControl(5, 0));
    settle(h);
    h.clock->advance(200);  // the engine starts thinking
    h.clock->advance(3000);
    ChessClock* white = page.topBar()->clock();
    EXPECT_EQ(white->text(), "4:57");
    h.c().replace(cells::boardOrientation, true);
    settle(h);
    EXPECT_EQ(page.bottomBar()->clock(), white);
    EXPECT_EQ(white->text(), "4:57");
}

}  // namespace
}  // namespace corvina::testing
