/*
 * Runs the application's cells in a state container that the Harness fills with fake persistence,
 * sound, engine and clock, then looks at both the cell states and what reached the fakes. Derived
 * cells are driven by changing the selection or the game they depend on. Restored settings are
 * checked only after the fake clock has run its pending work. Cases that store different values
 * build a Harness each, so nothing carries over from one to the next.
 */
#include <gtest/gtest.h>

#include "application/cells.h"
#include "application/derived_cells.h"
#include "application/engine_play_notifier.h"
#include "application/view_settings.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::Harness;

TEST(CellsTest, Defaults) {
    Harness h;
    auto& c = h.c();
    // The selection is an optional square, so false here means that no square is selected.
    EXPECT_FALSE(c.read(cells::selectedSquare));
    EXPECT_TRUE(c.read(cells::boardOrientation));
    EXPECT_TRUE(c.read(cells::showCoordinates));
    EXPECT_TRUE(c.read(cells::soundEnabled));
    EXPECT_FALSE(c.read(cells::glassMode));
    EXPECT_EQ(c.read(cells::windowOpacity), 1.0);
    EXPECT_FALSE(c.read(cells::bookLoaded));
    EXPECT_TRUE(c.read(cells::showWelcome));
    EXPECT_EQ(c.read(cells::boardTheme), "tournament-slate");
    EXPECT_EQ(c.read(cells::pieceSet), "staunton");
    // Follows the default id through to a colour, which comparing the id alone would not cover.
    EXPECT_EQ(activeBoardTheme(c).light, 0xFFEADAB7u);
}

// No service falls back to a process-wide one: a controller whose collaborator nobody provided
// fails at once, before anything has started.
TEST(CellsTest, AServiceNobodyProvidedIsAnError) {
    // A bare container, without the fakes a Harness would provide.
    StateContainer c;
    EXPECT_THROW(c.read(cells::clock), std::logic_error);
    EXPECT_THROW(c.read(cells::engine), std::logic_error);
    EXPECT_THROW(c.read(cells::persistence), std::logic_error);
    EXPECT_THROW(c.read(cells::sound), std::logic_error);
    EXPECT_THROW(c.read(cells::ecoLoader), std::logic_error);
}

TEST(CellsTest, SoundSwitchSilencesEveryCaller) {
    Harness h;
    // Switched off before the game starts, so the move and the resignation both fall under it. The
    // fake records what gets through to it, and an empty list shows that neither caller bypasses
    // the switch.
    h.c().replace(cells::soundEnabled, false);
    h.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl{1, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    h.c().get(cells::enginePlay).resign();
    EXPECT_TRUE(h.sound->played.empty());
}

TEST(CellsTest, LegalMovesFollowTheSelectionAndTheGame) {
    Harness h;
    // A reference to the controller, so each later state() call sees the current list without
    // another lookup.
    const auto& legal = h.c().get(cells::legalMoves);
    int notified = 0;
    auto sub = h.c().watch(cells::legalMoves, [&](const std::vector<Square>&) { ++notified; });
    h.c().replace(cells::selectedSquare, Square::fromAlgebraic("e2"));
    EXPECT_EQ(legal.state(),
              (std::vector<Square>{Square::fromAlgebraic("e3"), Square::fromAlgebraic("e4")}));
    h.playMoves({"e2e4"});  // the selected square is empty now
    EXPECT_TRUE(legal.state().empty());
    h.c().replace(cells::selectedSquare, Square::fromAlgebraic("g8"));
    // Black is to move after e2e4, so the g8 knight has its two squares, f6 and h6.
    EXPECT_EQ(legal.state().size(), 2u);
    h.c().replace(cells::selectedSquare, std::nullopt);
    EXPECT_TRUE(legal.state().empty());
    // One notification per change: e2 selected, e2 vacated by the move, g8 selected, selection
    // cleared. Publishing twice for one change would raise the count.
    EXPECT_EQ(notified, 4);
}

// Going back keeps the later moves in the game, so the answer has to come from the current index
// and not from the end of the list: e5 at index 1, e4 at index 0, nothing at the start.
TEST(CellsTest, LastMoveIsTheMoveThatLedToThePositionShown) {
    Harness h;
    const auto& last = h.c().get(cells::lastMove);
    EXPECT_FALSE(last.state());
    h.playMoves({"e2e4", "e7e5"});
    EXPECT_EQ(last.state()->san, "e5");
    h.game().goBack();
    ASSERT_TRUE(last.state());
    EXPECT_EQ(last.state()->san, "e4");
    h.game().goBack();
    EXPECT_FALSE(last.state());
}

// With no live analysis, the bar reads the record's "[%eval]" of the position shown: pawns,
// mates either way, a mated side to move, and nothing where the record says nothing.
TEST(CellsTest, TheEvaluationFallsBackToTheRecordsOwn) {
    Harness h;
    const auto& evaluation = h.c().get(cells::currentEvaluation);
    // The comment ahead of 1. f3 belongs to the starting position, which is index -1. No comment
    // follows 1... e5, so index 1 must give nothing and not repeat the value before it.
    ASSERT_TRUE(h.game().loadPgn(
        "{ [%eval 0.2] } 1. f3 { [%eval -0.35] } e5 2. g4 { [%eval #-1] } Qh4# { [%eval #0] } *"));
    const struct {
        int index;
        std::optional<std::int64_t> score;
    } cases[] = {{-1, 20}, {0, -35}, {1, std::nullopt}, {2, -9998}, {3, -10000}};
    // Scores are hundredths of a pawn with the record's own sign: 0.2 becomes 20, and -0.35 stays
    // -35 although Black is to move. Mates lie near 10000: #-1 gives -9998. #0 carries no sign, so
    // the minus in -10000 comes from White being the side that is mated.
    for (const auto& c : cases) {
        h.game().goToMove(c.index);
        if (c.score) {
            ASSERT_TRUE(evaluation.state()) << c.index;
            EXPECT_EQ(evaluation.state()->score, *c.score) << c.index;
        } else {
            EXPECT_FALSE(evaluation.state()) << c.index;
        }
    }
    // A game of bare moves has none.
    ASSERT_TRUE(h.game().loadPgn("1. e4 e5 *"));
    EXPECT_FALSE(evaluation.state());
}

TEST(ViewSettingsTest, RestoreTakesOnlyKnownIds) {
    struct Case {
        std::optional<std::string> storedTheme;
        std::optional<std::string> storedSet;
        std::string theme;
        std::string set;
    };
    // An unknown id is treated like a missing one and leaves the default in place. It also stays
    // in the store: after the second row "purple-haze" is still saved while "tournament-slate" is
    // shown.
    for (const Case& tc : {Case{"sage-green", "glyph", "sage-green", "glyph"},
                           Case{"purple-haze", "plastic", "tournament-slate", "staunton"},
                           Case{std::nullopt, std::nullopt, "tournament-slate", "staunton"}}) {
        Harness h;
        h.persistence->boardTheme = tc.storedTheme;
        h.persistence->pieceSet = tc.storedSet;
        h.c().get(cells::boardTheme).restore();
        h.c().get(cells::pieceSet).restore();
        // restore() alone is not enough: the stored value is applied when the clock's pending work
        // runs.
        h.clock->runPending();
        EXPECT_EQ(h.c().read(cells::boardTheme), tc.theme);
        EXPECT_EQ(h.c().read(cells::pieceSet), tc.set);
        // Restoring saves nothing back.
        EXPECT_EQ(h.persistence->boardTheme, tc.storedTheme);
    }
    Harness h;
    h.persistence->boardTheme = "sage-green";
    h.c().get(cells::boardTheme).restore();
    h.clock->runPending();
    EXPECT_EQ(activeBoardTheme(h.c()).dark, 0xFF7E8B6Cu);
}

TEST(ViewSettingsTest, SettingUnknownIdsChangesAndWritesNothing) {
    Harness h;
    auto& theme = h.c().get(cells::boardTheme);
    auto& set = h.c().get(cells::pieceSet);
    theme.setTheme("no-such-theme");
    set.setSet("no-such-set");
    EXPECT_EQ(theme.state(), "tournament-slate");
    // The stored values are optionals, so false means nothing was ever written, not even the
    // default.
    EXPECT_FALSE(h.persistence->boardTheme);
    EXPECT_FALSE(h.persistence->pieceSet);
    theme.setTheme("notebook");
    set.setSet("marble");
    EXPECT_EQ(h.persistence->boardTheme, "notebook");
    EXPECT_EQ(h.persistence->pieceSet, "marble");
    // The lookup's fallback differs from the cell's default, "tournament-slate". Ids must
    // therefore be checked before they enter the cell, or an unknown one would show another board
    // than the default.
    EXPECT_EQ(boardThemeFor("unknown").id, "walnut-maple");
}

// The setting is stored as the text "true" or "false". Another word, such as "yes", leaves larger
// text off.
TEST(ViewSettingsTest, LargerTextIsSavedAndRestoredOnlyFromAValidValue) {
    Harness h;
    h.c().get(cells::largerText).set(true);
    EXPECT_EQ(h.persistence->viewSettings["largerText"], "true");
    h.c().get(cells::largerText).set(false);
    EXPECT_EQ(h.persistence->viewSettings["largerText"], "false");
    for (const auto& [stored, larger] : {std::pair<std::string, bool>{"true", true},
                                         {"false", false},
                                         {"yes", false},
                                         {"", false}}) {
        Harness fresh;
        fresh.persistence->viewSettings["largerText"] = stored;
        fresh.c().get(cells::largerText).restore();
        fresh.clock->runPending();
        EXPECT_EQ(fresh.c().read(cells::largerText), larger) << stored;
    }
    Harness none;  // nothing stored: off
    none.c().get(cells::largerText).restore();
    none.clock->runPending();
    EXPECT_FALSE(none.c().read(cells::largerText));
    // Looking for a missing setting must not create an entry for it.
    EXPECT_TRUE(none.persistence->viewSettings.empty());
}

TEST(ReleaseTest, ReleasingTheContainerDisposesTheEngineAndSilencesLateAnswers) {
    Harness h;
    // Lets the search's callback survive a stop, as when an engine's answer is already on its way.
    h.engine->stopCancels = false;
    h.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl{1, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    ASSERT_TRUE(h.engine->hasPending());
    // The callback is taken out of the fake so that it can be called after the container is gone.
    const testing::FakeEngine::ResultCallback late = h.engine->takePending();
    const int saves = h.persistence->gameSaves;
    const std::size_t sounds = h.sound->played.size();
    // Destroys the controllers while the Harness keeps the fakes, which can still be inspected.
    // The callback must notice that its owner has ended before it touches any state.
    h.container.reset();
    EXPECT_TRUE(h.engine->disposed);
    // The reply to the search, then a "no result", arrive after the end: neither plays a move,
    // saves, sounds or starts a timer.
    late(testing::FakeEngine::result("e7e5", 0, 100));
    late(nullptr);
    // A second passes so that a timer left running would fire and show up in the counts below.
    h.clock->advance(1000);
    EXPECT_EQ(h.persistence->gameSaves, saves);
    EXPECT_EQ(h.sound->played.size(), sounds);
    EXPECT_EQ(h.clock->activeTimers(), 0u);
    EXPECT_EQ(h.engine->requests.size(), 1u);  // nothing asked the engine again
}

}  // namespace
}  // namespace corvina
