/*
 * Checks when the engine failure notice appears over the game page's board and what its two
 * buttons do. The fixture starts a game against a fake engine; the tests make that engine fail by
 * hand, settle the harness so that the changes reach the widgets, and then read the notice. A
 * first failure only leads to a restart, a second one shows the notice. Its buttons ask the engine
 * again or go on without it, for a game and for analysis.
 */
#include "presentation/views/engine_failure_notice.h"

#include <gtest/gtest.h>

#include <QTest>

#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/views/chess_board.h"

namespace corvina::testing {
namespace {

class EngineFailureNoticeTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        page_ = std::make_unique<GamePage>(h_.c(), window_);
        page_->resize(1200, 800);
        page_->show();
        settle(h_);
        // No meta-object of its own: findChild cannot tell it from other widgets.
        for (QObject* child : page_->children()) {
            if (auto* notice = dynamic_cast<EngineFailureNotice*>(child)) notice_ = notice;
        }
        // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs with a null notice_.
        ASSERT_NE(notice_, nullptr);
        h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 0));
        settle(h_);
    }
    // The user moves; the engine fails on it, and again after its restart.
    void engineFailsTwice() {
        // An ASSERT in a helper returns from the helper alone, not from the test that called it.
        ASSERT_TRUE(h_.userMove(h_.board().moves().empty() ? "e2e4" : "g1f3"));
        h_.engine->fail();
        h_.engine->fail();
        settle(h_);
    }
    void click(const QRect& button) {
        QTest::mouseClick(notice_, Qt::LeftButton, {}, button.center());
        settle(h_);
    }

    Harness h_;
    RecordingWindow window_;
    // Declared after h_ and window_, on which it is built: members are destroyed in reverse order,
    // so the page goes first.
    std::unique_ptr<GamePage> page_;
    EngineFailureNotice* notice_ = nullptr;
};

TEST_F(EngineFailureNoticeTest, ShownOverTheBoardOnlyAfterTheRestartFailedToo) {
    EXPECT_FALSE(notice_->isVisible());
    ASSERT_TRUE(h_.userMove("e2e4"));
    h_.engine->fail();
    settle(h_);
    EXPECT_FALSE(notice_->isVisible());  // restarted and asked again first
    h_.engine->fail();
    settle(h_);
    ASSERT_TRUE(notice_->isVisible());
    // The notice is a direct child of the page, so its geometry is in page coordinates; the
    // board's rectangle is mapped into the same ones before they are compared.
    const QRect board(page_->board()->mapTo(page_.get(), QPoint(0, 0)), page_->board()->size());
    EXPECT_TRUE(board.contains(notice_->geometry().center()));
    EXPECT_TRUE(h_.c().read(cells::enginePlay).isThinking);  // its clock runs on
    if (const QString dir = qEnvironmentVariable("CORVINA_ARTIFACTS_DIR"); !dir.isEmpty())
        page_->grab().save(dir + QStringLiteral("/engine_failure_notice.png"));

    const auto asked = h_.engine->requests.size();
    click(notice_->retryButton());
    EXPECT_FALSE(notice_->isVisible());
    EXPECT_EQ(h_.engine->requests.size(), asked + 1);
    h_.engine->answer("e7e5");
    settle(h_);
    EXPECT_EQ(h_.board().moves().size(), 2u);
}

TEST_F(EngineFailureNoticeTest, ContinueWithoutTheEngineEndsTheEngineGame) {
    engineFailsTwice();
    ASSERT_TRUE(notice_->isVisible());
    click(notice_->continueButton());
    EXPECT_FALSE(notice_->isVisible());
    EXPECT_FALSE(h_.c().read(cells::enginePlay).isPlaying());
    EXPECT_EQ(h_.board().moves().size(), 1u);  // the position stays on the board
}

TEST_F(EngineFailureNoticeTest, AnalysisThatFailsTwiceIsShownAndContinueSwitchesItOff) {
    // SetUp has started a game; it is ended first so that the failures below fall on the analysis.
    h_.c().get(cells::enginePlay).stopPlaying();
    auto& analysis = h_.c().get(cells::engineAnalysis);
    analysis.toggleAnalysis();
    h_.engine->fail();
    h_.engine->fail();
    settle(h_);
    ASSERT_TRUE(notice_->isVisible());
    const auto asked = h_.engine->requests.size();
    click(notice_->retryButton());
    EXPECT_FALSE(notice_->isVisible());
    EXPECT_EQ(h_.engine->requests.size(), asked + 1);
    h_.engine->fail();
    h_.engine->fail();
    settle(h_);
    ASSERT_TRUE(notice_->isVisible());
    click(notice_->continueButton());
    EXPECT_FALSE(notice_->isVisible());
    EXPECT_FALSE(h_.c().read(cells::engineAnalysis).isEnabled);
}

}  // namespace
}  // namespace corvina::testing
