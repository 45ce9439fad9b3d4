/*
 * Runs the review strip inside a whole game page, with fake engines in place of real ones. The
 * fixture replaces the container's engine factory with one that records what it makes, then loads
 * a short game. A test starts the review, answers or fails the first engine by hand, and reads the
 * strip after the events have settled.
 */
#include "presentation/views/review_progress_strip.h"

#include <gtest/gtest.h>

#include <QTest>

#include "application/game_review_notifier.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/views/game_controls.h"
#include "presentation/views/text_button.h"

namespace corvina::testing {
namespace {

// The page with review workers that wait to be answered.
class ReviewProgressTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        // Each engine handed out is also kept in workers_, in the order of creation, so a test can
        // reach it by index after the review has started.
        h_.c().overrideValue(cells::reviewEngines, MakeReviewEngine([this] {
                                 workers_.push_back(std::make_shared<FakeEngine>(*h_.clock));
                                 return std::shared_ptr<EngineClient>(workers_.back());
                             }));
        // One process at a time makes workers_[0] the engine that holds the first position.
        h_.c().get(cells::gameReview).setProcessLimit(1);
        page_ = std::make_unique<GamePage>(h_.c(), window_);
        page_->resize(1200, 800);
        page_->show();
        ASSERT_TRUE(h_.game().loadPgn("1. e4 e5 2. Nf3 *"));
        settle(h_);
    }
    ReviewProgressStrip& strip() { return *page_->reviewStrip(); }
    void clickButton() {
        QTest::mouseClick(strip().button(), Qt::LeftButton);
        settle(h_);
    }

    // Members are destroyed in reverse order: the page goes first, while the window and the
    // container it was built on still exist.
    Harness h_;
    std::vector<std::shared_ptr<FakeEngine>> workers_;
    RecordingWindow window_;
    std::unique_ptr<GamePage> page_;
};

TEST_F(ReviewProgressTest, TheToolbarStartsItTheStripCountsAndCancels) {
    EXPECT_FALSE(strip().isVisible());
    auto* button = page_->controls()->item(GameControls::Item::review);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    settle(h_);
    ASSERT_TRUE(strip().isVisible());
    // Three half-moves and the starting position make four positions to evaluate.
    EXPECT_EQ(strip().text(), QStringLiteral("Reviewing  0 / 4"));
    workers_[0]->answer("e2e4", 20);
    settle(h_);
    EXPECT_EQ(strip().text(), QStringLiteral("Reviewing  1 / 4"));
    EXPECT_EQ(strip().button()->text(), QStringLiteral("Cancel"));
    clickButton();
    EXPECT_FALSE(h_.c().read(cells::gameReview).running);
    EXPECT_FALSE(strip().isVisible());
}

TEST_F(ReviewProgressTest, AFailureStaysUntilClosed) {
    ASSERT_TRUE(h_.c().get(cells::gameReview).start());
    settle(h_);
    // Unlike a cancel, a failure ends the count but leaves the strip up with its reason, and the
    // same button now only closes it.
    workers_[0]->fail();
    settle(h_);
    ASSERT_TRUE(strip().isVisible());
    EXPECT_EQ(strip().text(), QStringLiteral("The engine stopped during the review."));
    EXPECT_EQ(strip().button()->text(), QStringLiteral("Close"));
    clickButton();
    EXPECT_FALSE(strip().isVisible());
}

}  // namespace
}  // namespace corvina::testing
