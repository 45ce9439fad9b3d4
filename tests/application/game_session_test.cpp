#include "application/game_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::Harness;

// What a watcher of the board and of engine play (the game page's game-over check) sees after
// each publication: whether the game shown counts as finished.
class FinishedProbe {
  public:
    explicit FinishedProbe(StateContainer& c)
        : c_(c),
          game_(c.watch(cells::gameState, [this](const GameState&) { record(); })),
          play_(c.watch(cells::enginePlay, [this](const EnginePlayState&) { record(); })) {}
    const std::vector<bool>& seen() const { return seen_; }
    bool sawFinished() const { return std::find(seen_.begin(), seen_.end(), true) != seen_.end(); }

  private:
    void record() {
        seen_.push_back(c_.read(cells::gameState).isGameOver() ||
                        c_.read(cells::enginePlay).isEnded());
    }
    StateContainer& c_;
    std::vector<bool> seen_;
    Subscription game_;
    Subscription play_;
};

struct Ending {
    const char* name;
    std::function<void(EnginePlayNotifier&)> end;
};

struct Action {
    const char* name;
    std::function<void(StateContainer&)> run;
};

// A game against the engine that has ended (the board itself is not over): every whole-game
// action must leave it before the new board is published, or the new board would be announced
// as the old game's end.
TEST(GameSession, NoActionShowsTheNewBoardWithTheOldGamesEnd) {
    const Ending endings[] = {
        {"resigned", [](EnginePlayNotifier& p) { p.resign(); }},
        {"flag fall", [](EnginePlayNotifier& p) { p.onFlagFall(); }},
    };
    const Action actions[] = {
        {"newGame", [](StateContainer& c) { GameSession(c).newGame(); }},
        {"loadPgn", [](StateContainer& c) { EXPECT_TRUE(GameSession(c).loadPgn("1. d4 d5 *")); }},
        {"loadFen",
         [](StateContainer& c) {
             EXPECT_TRUE(GameSession(c).loadFen("8/8/8/4k3/8/8/4K3/4R3 w - - 0 1"));
         }},
        {"study", [](StateContainer& c) { GameSession(c).study("1. e4 c5 2. Nf3 d6 *"); }},
        {"playFrom",
         [](StateContainer& c) {
             GameSession(c).playFrom("1. e4 c5 *", false, DifficultyLevel::veteran,
                                     TimeControl{3, 2});
         }},
        {"playAgainstEngine",
         [](StateContainer& c) {
             GameSession(c).playAgainstEngine(true, DifficultyLevel::veteran, TimeControl{3, 2});
         }},
    };
    for (const Ending& ending : endings) {
        for (const Action& action : actions) {
            SCOPED_TRACE(std::string(ending.name) + ", then " + action.name);
            Harness h;
            auto& play = h.c().get(cells::enginePlay);
            play.playAsWhite(DifficultyLevel::clubPlayer, TimeControl{5, 0});
            h.clock->runPending();
            ASSERT_TRUE(h.userMove("e2e4"));
            ending.end(play);
            ASSERT_TRUE(h.c().read(cells::enginePlay).isEnded());

            FinishedProbe probe(h.c());
            action.run(h.c());
            h.clock->runPending();
            EXPECT_FALSE(probe.sawFinished());
            EXPECT_FALSE(probe.seen().empty());
        }
    }
}

// The probe above catches the other order: board first, engine play after.
TEST(GameSession, TheBoardFirstWouldAnnounceTheOldEnd) {
    Harness h;
    auto& play = h.c().get(cells::enginePlay);
    play.playAsWhite(DifficultyLevel::clubPlayer, TimeControl{5, 0});
    h.clock->runPending();
    play.resign();
    FinishedProbe probe(h.c());
    h.game().newGame();
    play.stopPlaying();
    EXPECT_TRUE(probe.sawFinished());
}

TEST(GameSession, PlayFromShowsTheLinesLastPositionAndAFenThatDoesNotReadKeepsTheGame) {
    Harness h;
    h.playMoves({"e2e4"});
    GameSession session(h.c());
    EXPECT_FALSE(session.loadFen("not a position"));
    EXPECT_EQ(h.board().moves().size(), 1u);

    session.playFrom("1. e4 c5 2. Nf3 *", false, DifficultyLevel::tactician, TimeControl{3, 0});
    EXPECT_EQ(h.board().moves().size(), 3u);
    EXPECT_EQ(h.board().currentIndex(), 2);
    const EnginePlayState play = h.c().read(cells::enginePlay);
    EXPECT_EQ(play.mode, EnginePlayMode::playAsBlack);
    EXPECT_EQ(play.difficulty, DifficultyLevel::tactician);
    EXPECT_FALSE(h.c().read(cells::boardOrientation));
}

}  // namespace
}  // namespace corvina
