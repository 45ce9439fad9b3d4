// Who is analysing and who is playing, as the user sees it: the engine panel's header and the
// engine's player bar follow the choice; a chosen engine whose program goes is announced in the
// message bar once, and ours takes its place in both.
#include <gtest/gtest.h>

#include <set>

#include "application/engine_choice.h"
#include "application/engine_play_notifier.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/views/engine_info_panel.h"
#include "presentation/views/engine_notices.h"
#include "presentation/views/message_bar.h"
#include "presentation/views/player_info_bar.h"

namespace corvina::testing {
namespace {

// The roster runs on services made here: no real program is started and no real file is watched. A
// test changes the set of present programs, calls fileChanged as a file watcher would, and settles
// before it reads the page.
class EngineNamesTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        EngineRoster::Services services;
        services.probe = [this](const std::string& path, std::function<void(ProbeResult)> done) {
            ProbeResult r;
            r.ok = present.contains(path);
            r.identity.name = "Stockfish 15.1";
            // The answer is posted to the harness clock, not given inside the call, so whoever
            // asked has to cope with a late result. The lambda holds copies of done and r because
            // both locals are gone when it runs.
            h_.clock->post([done, r] { done(r); });
        };
        services.runnable = [this](const std::string& path) { return present.contains(path); };
        services.watchFiles = [this](const std::vector<std::string>&,
                                     std::function<void()> changed) {
            // The roster's callback is kept so that a test decides when a change is noticed.
            // Editing the set of present programs alone tells the roster nothing.
            fileChanged = std::move(changed);
            return std::make_shared<int>(0);
        };
        services.clock = h_.clock;
        roster = std::make_shared<EngineRoster>(services);
        // The override comes before the page is built, so that its widgets read this roster from
        // the start.
        h_.c().overrideValue(cells::engineRoster, roster);
        followEngineChoice(h_.c(), roster, [this](const EngineEntry&) {
            return std::shared_ptr<EngineClient>(std::make_shared<FakeEngine>(*h_.clock));
        });
        // The id arrives through the callback, once the posted probe has answered; that is why it
        // is checked only after settle.
        roster->add("/usr/games/stockfish", [this](std::string, std::string id) { fish = id; });
        settle(h_);
        ASSERT_FALSE(fish.empty());
        page_ = std::make_unique<GamePage>(h_.c(), window_);
        new EngineNotices(h_.c(), page_.get());
        page_->resize(1200, 800);
        page_->show();
        settle(h_);
    }
    QString engineBar() const {
        // The user plays White at the bottom: the engine's bar is the top one.
        return page_->topBar()->label();
    }

    Harness h_;
    RecordingWindow window_;
    // Both the probe and the runnable check look here, so one erased path makes a program vanish
    // for the two of them.
    std::set<std::string> present = {"/usr/games/stockfish"};
    std::function<void()> fileChanged;
    std::shared_ptr<EngineRoster> roster;
    std::string fish;
    std::unique_ptr<GamePage> page_;
};

TEST_F(EngineNamesTest, ThePanelAndThePlayerBarNameTheChosenEnginesAndTheirStandIn) {
    h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 0));
    settle(h_);
    EXPECT_EQ(page_->enginePanel()->engineLabel(), QStringLiteral("Corvina"));
    EXPECT_EQ(engineBar(), QStringLiteral("Corvina Engine"));
    EXPECT_EQ(MessageBar::current(page_.get()), nullptr);

    roster->chooseForAnalysis(fish);
    roster->chooseForGames(fish);
    settle(h_);
    EXPECT_EQ(page_->enginePanel()->engineLabel(), QStringLiteral("Stockfish 15.1"));
    EXPECT_EQ(engineBar(), QStringLiteral("Stockfish 15.1"));

    // Its program goes: ours takes over, and the user is told once.
    present.clear();
    fileChanged();
    settle(h_);
    EXPECT_EQ(page_->enginePanel()->engineLabel(), QStringLiteral("Corvina"));
    EXPECT_EQ(engineBar(), QStringLiteral("Corvina Engine"));
    MessageBar* bar = MessageBar::current(page_.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Stockfish 15.1 cannot be found at /usr/games/stockfish: "
                                          "Corvina analyses and plays in its place until it is "
                                          "back."));
    h_.clock->advance(EngineNotices::kLifetimeMs);
    settle(h_);
    // The program is still missing, so a second signal about the same loss must bring no new
    // message. The first one has to expire before this, or the null check below would find it.
    fileChanged();
    settle(h_);
    EXPECT_EQ(MessageBar::current(page_.get()), nullptr);

    present.insert("/usr/games/stockfish");
    fileChanged();
    // A returned program is taken back only after a settling time, so the clock has to pass it
    // before the names change.
    h_.clock->advance(EngineRoster::kReturnSettleMs);
    settle(h_);
    EXPECT_EQ(engineBar(), QStringLiteral("Stockfish 15.1"));
    ASSERT_NE(MessageBar::current(page_.get()), nullptr);
    EXPECT_EQ(MessageBar::current(page_.get())->text(),
              QStringLiteral("Stockfish 15.1 is back and analyses and plays again."));
}

}  // namespace
}  // namespace corvina::testing
