#include "application/engine_analysis_notifier.h"

#include <gtest/gtest.h>

#include "application/derived_cells.h"
#include "application/engine_play_notifier.h"
#include "application/game_session.h"
#include "application/multi_game_notifier.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::Harness;

class EngineAnalysisTest : public ::testing::Test {
  protected:
    EngineAnalysisNotifier& analysis() { return h.c().get(cells::engineAnalysis); }
    EngineAnalysisState st() { return h.c().read(cells::engineAnalysis); }
    Harness h;
};

TEST_F(EngineAnalysisTest, SwitchingOnAnalysesContinuouslyOrOnceInQuickMode) {
    analysis().toggleAnalysis();
    EXPECT_TRUE(st().isEnabled);
    EXPECT_TRUE(st().isComputing);
    ASSERT_EQ(h.engine->requests.size(), 1u);
    EXPECT_TRUE(h.engine->last().continuous);
    EXPECT_EQ(h.engine->last().fen, GameState::initial().fen());
    EXPECT_EQ(h.engine->last().options.lines, EngineAnalysisState::kDefaultLines);
    // Its lines as they deepen; the best one is also the result the bar shows.
    h.engine->report({{.index = 1, .score = 30, .depth = 12, .pv = {"e2e4", "e7e5"}},
                      {.index = 2, .score = 20, .depth = 12, .pv = {"d2d4"}}},
                     5000, 250);
    ASSERT_EQ(st().lines.size(), 2u);
    EXPECT_EQ(st().lines[1].pv, std::vector<std::string>{"d2d4"});
    ASSERT_TRUE(st().result);
    EXPECT_EQ(st().result->bestMove, "e2e4");
    EXPECT_EQ(st().result->depth, 12);
    EXPECT_EQ(st().nps, 20000);
    EXPECT_TRUE(st().isComputing);  // until the position changes

    // Quick: the one search at depth 8 with the defaults, restarted at once.
    analysis().setMode(AnalysisMode::quick);
    EXPECT_EQ(h.persistence->viewSettings[EngineAnalysisNotifier::kModeKey], "quick");
    EXPECT_TRUE(st().lines.empty());
    const auto& request = h.engine->last();
    EXPECT_FALSE(request.continuous);
    EXPECT_EQ(request.depth, 8);
    EXPECT_EQ(request.options.difficulty, DifficultyLevel::maestro);
    EXPECT_EQ(request.options.remainingMs, 0);
    EXPECT_EQ(request.options.incrementMs, 0);
    EXPECT_EQ(request.options.moveNumber, 1);
    h.engine->answer("e2e4", 35);
    EXPECT_FALSE(st().isComputing);
    ASSERT_TRUE(st().result);
    EXPECT_EQ(st().result->score, 35);
    ASSERT_EQ(st().lines.size(), 1u);
    EXPECT_EQ(st().depth, 8);
}

TEST_F(EngineAnalysisTest, SettingsAreStoredRestoredAndRestartTheAnalysis) {
    analysis().toggleAnalysis();
    analysis().setLineCount(9);  // held at the most there are
    EXPECT_EQ(st().lineCount, EngineAnalysisState::kMaxLines);
    EXPECT_EQ(h.engine->last().options.lines, EngineAnalysisState::kMaxLines);
    EXPECT_EQ(h.engine->requests.size(), 2u);
    analysis().setShowArrows(false);
    EXPECT_FALSE(st().showArrows);
    EXPECT_EQ(h.engine->requests.size(), 2u);  // arrows change no search
    EXPECT_EQ(h.persistence->viewSettings[EngineAnalysisNotifier::kLinesKey], "5");
    EXPECT_EQ(h.persistence->viewSettings[EngineAnalysisNotifier::kArrowsKey], "false");

    testing::Harness next;
    next.persistence->viewSettings = h.persistence->viewSettings;
    next.persistence->viewSettings[EngineAnalysisNotifier::kModeKey] = "quick";
    auto& restored = next.c().get(cells::engineAnalysis);
    restored.restore();
    next.clock->runPending();
    EXPECT_EQ(restored.state().mode, AnalysisMode::quick);
    EXPECT_EQ(restored.state().lineCount, 5);
    EXPECT_FALSE(restored.state().showArrows);
    // Stored nonsense is ignored.
    testing::Harness odd;
    odd.persistence->viewSettings = {{EngineAnalysisNotifier::kModeKey, "fast"},
                                     {EngineAnalysisNotifier::kLinesKey, "0"},
                                     {EngineAnalysisNotifier::kArrowsKey, "yes"}};
    auto& kept = odd.c().get(cells::engineAnalysis);
    kept.restore();
    odd.clock->runPending();
    EXPECT_EQ(kept.state().mode, AnalysisMode::continuous);
    EXPECT_EQ(kept.state().lineCount, EngineAnalysisState::kDefaultLines);
    EXPECT_TRUE(kept.state().showArrows);
}

// Whatever changes the position shown, nothing of the old position stays on show, and the new
// one is analysed; a late report or answer for the old one is dropped.
TEST(AnalysisFollowsThePosition, EveryChangeOfThePositionShown) {
    struct Case {
        const char* name;
        std::function<void(testing::Harness&)> change;
    };
    const Case cases[] = {
        {"user move", [](testing::Harness& h) { ASSERT_TRUE(h.userMove("g1f3")); }},
        {"back", [](testing::Harness& h) { h.game().goBack(); }},
        {"start", [](testing::Harness& h) { h.game().goToStart(); }},
        {"to a move", [](testing::Harness& h) { h.game().goToMove(0); }},
        {"new game", [](testing::Harness& h) { GameSession(h.c()).newGame(); }},
        {"FEN",
         [](testing::Harness& h) { GameSession(h.c()).loadFen("k7/8/8/8/8/8/8/KQ6 w - - 0 1"); }},
        {"PGN", [](testing::Harness& h) { GameSession(h.c()).loadPgn("1. e4 c5 2. Nf3 *"); }},
        {"study", [](testing::Harness& h) { GameSession(h.c()).study("1. d4 d5 2. c4 *"); }},
        {"collection game",
         [](testing::Harness& h) {
             std::vector<PgnGameInfo> games(2);
             games[0].pgn = "1. c4 *";
             games[1].index = 1;
             games[1].pgn = "1. b3 *";
             h.c().get(cells::multiGame).loadCollection(GameList(std::move(games)), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const AnalysisMode mode : {AnalysisMode::continuous, AnalysisMode::quick}) {
            testing::Harness h;
            h.playMoves({"e2e4", "e7e5"});
            auto& analysis = h.c().get(cells::engineAnalysis);
            analysis.setMode(mode);
            analysis.toggleAnalysis();
            const std::string before = h.board().fen();
            if (mode == AnalysisMode::continuous) {
                h.engine->report({{.index = 1, .score = 40, .depth = 9, .pv = {"g1f3"}}});
            } else {
                h.engine->answer("g1f3", 40);
            }
            ASSERT_TRUE(analysis.state().result);
            const auto asked = h.engine->requests.size();

            c.change(h);
            ASSERT_NE(h.board().fen(), before);
            // At once, before the next search has said anything.
            EXPECT_FALSE(analysis.state().result);
            EXPECT_TRUE(analysis.state().lines.empty());
            EXPECT_FALSE(h.c().read(cells::currentEvaluation));
            h.clock->runPending();
            ASSERT_EQ(h.engine->requests.size(), asked + 1);
            EXPECT_EQ(h.engine->last().fen, h.board().fen());
            EXPECT_TRUE(analysis.state().isComputing);
        }
    }
}

TEST_F(EngineAnalysisTest, ALateReportOrAnswerForAnEarlierPositionIsDropped) {
    analysis().setMode(AnalysisMode::quick);
    analysis().toggleAnalysis();
    const auto e4 = parseUciMove("e2e4");
    ASSERT_TRUE(h.game().makeMove(e4->from, e4->to));  // analysed once its event has ended
    h.engine->answer("c7c5", -30);  // meanwhile the start position's answer arrives
    EXPECT_FALSE(st().result);
    EXPECT_EQ(h.engine->last().fen, h.board().fen());
    EXPECT_TRUE(st().isComputing);

    testing::Harness c;
    auto& continuous = c.c().get(cells::engineAnalysis);
    continuous.toggleAnalysis();
    ASSERT_TRUE(c.userMove("d2d4"));
    // The analysis of the start position was replaced: its report goes nowhere, and the one
    // for the position shown is kept.
    c.clock->runPending();
    c.engine->report({{.index = 1, .score = 10, .depth = 7, .pv = {"d7d5"}}});
    ASSERT_EQ(continuous.state().lines.size(), 1u);
    EXPECT_EQ(continuous.state().fen, c.board().fen());
}

TEST_F(EngineAnalysisTest, ASearchWithoutAResultLeavesNone) {
    analysis().setMode(AnalysisMode::quick);
    analysis().toggleAnalysis();
    h.engine->answer("e2e4", 35);
    ASSERT_TRUE(h.userMove("e2e4"));
    h.clock->runPending();
    h.engine->answerNone();
    EXPECT_FALSE(st().isComputing);
    EXPECT_FALSE(st().result);  // the start position's is not shown over 1. e4
}

TEST_F(EngineAnalysisTest, SwitchingOffDiscardsTheLateResultAndStopsTheEngine) {
    // The fake now keeps the search open after a stop, so that an answer can still arrive for it.
    h.engine->stopCancels = false;
    analysis().toggleAnalysis();
    analysis().toggleAnalysis();
    EXPECT_EQ(h.engine->stops, 1);
    EXPECT_FALSE(st().isEnabled);
    int published = 0;
    // Watching begins after both toggles, so the counter sees nothing but what the late answer
    // causes.
    auto sub = h.c().watch(cells::engineAnalysis, [&](const EngineAnalysisState&) { ++published; });
    h.engine->answer("e2e4", 35);  // as if its "bestmove" raced the stop
    EXPECT_EQ(published, 0);
    EXPECT_FALSE(st().result);

    // Off and on again: the earlier search's late "none" must not end the newer one.
    h.engine->stopCancels = true;
    // On, off, on: the stop in the middle ends the first search, and runPending delivers that
    // ending while the second search is already running.
    analysis().toggleAnalysis();
    analysis().toggleAnalysis();
    analysis().toggleAnalysis();
    h.clock->runPending();
    EXPECT_TRUE(st().isComputing);
    h.engine->answer("d2d4", 10);
    EXPECT_EQ(st().result->bestMove, "d2d4");
}

TEST_F(EngineAnalysisTest, EngineThatFailsIsAskedOnceMoreThenTheUserIsAsked) {
    analysis().toggleAnalysis();
    h.engine->fail();  // restarted and asked again at once
    EXPECT_EQ(h.engine->requests.size(), 2u);
    EXPECT_TRUE(st().isComputing);
    EXPECT_FALSE(st().engineFailed);
    h.engine->fail();
    EXPECT_TRUE(st().engineFailed);
    EXPECT_FALSE(st().isComputing);
    // Nothing more is asked of it until the user says so.
    ASSERT_TRUE(h.userMove("e2e4"));
    analysis().analyze();
    EXPECT_EQ(h.engine->requests.size(), 2u);
    analysis().retryEngine();
    EXPECT_FALSE(st().engineFailed);
    ASSERT_EQ(h.engine->requests.size(), 3u);
    EXPECT_EQ(h.engine->last().fen, h.board().fen());
    h.engine->answer("e7e5", -20);
    EXPECT_EQ(st().result->bestMove, "e7e5");

    // Switching off clears the failure with everything else.
    analysis().analyze();
    h.engine->fail();
    h.engine->fail();
    ASSERT_TRUE(st().engineFailed);
    analysis().toggleAnalysis();
    EXPECT_FALSE(st().engineFailed);
    EXPECT_FALSE(st().isEnabled);
}

// Continuous analysis whose engine dies after its lines were shown: the new process goes on
// with the same position and lines; a second death is the user's to answer, and the retry
// analyses the position shown then, continuously again.
TEST_F(EngineAnalysisTest, AnEngineThatDiesDuringContinuousAnalysis) {
    analysis().setLineCount(2);
    analysis().toggleAnalysis();
    h.engine->report({{.index = 1, .score = 30, .depth = 14, .pv = {"e2e4"}},
                      {.index = 2, .score = 25, .depth = 14, .pv = {"d2d4"}}});
    h.engine->fail();
    ASSERT_EQ(h.engine->requests.size(), 2u);  // the first process, then the new one
    EXPECT_TRUE(h.engine->last().continuous);
    EXPECT_EQ(h.engine->last().options.lines, 2);
    EXPECT_EQ(h.engine->last().fen, h.board().fen());
    EXPECT_TRUE(st().isComputing);
    EXPECT_FALSE(st().engineFailed);
    h.engine->report({{.index = 1, .score = 28, .depth = 3, .pv = {"e2e4"}}});
    EXPECT_EQ(st().lines.size(), 1u);

    h.engine->fail();
    EXPECT_TRUE(st().engineFailed);
    EXPECT_FALSE(st().isComputing);
    EXPECT_EQ(h.engine->requests.size(), 2u);
    // The user steps on meanwhile: nothing of the old position, nothing asked.
    ASSERT_TRUE(h.userMove("e2e4"));
    EXPECT_TRUE(st().lines.empty());
    EXPECT_FALSE(st().result);
    EXPECT_EQ(h.engine->requests.size(), 2u);
    analysis().retryEngine();
    ASSERT_EQ(h.engine->requests.size(), 3u);
    EXPECT_TRUE(h.engine->last().continuous);
    EXPECT_EQ(h.engine->last().fen, h.board().fen());
    h.engine->report({{.index = 1, .score = -20, .depth = 9, .pv = {"e7e5"}}});
    ASSERT_EQ(st().lines.size(), 1u);  // an engine sending fewer lines than asked
    EXPECT_EQ(st().result->bestMove, "e7e5");
}

TEST_F(EngineAnalysisTest, MovesThatAreNotTheUsersWakeNothing) {
    analysis().toggleAnalysis();
    const auto asked = h.engine->requests.size();
    const auto m = parseUciMove("e2e4");
    ASSERT_TRUE(h.game().makeMoveNoNotify(m->from, m->to, std::nullopt));
    h.clock->advance(1000);
    EXPECT_EQ(h.engine->requests.size(), asked);
}

TEST_F(EngineAnalysisTest, DuringAnEngineGameOnlyTheSwitchMovesAndTheEvaluationFollowsTheEngine) {
    auto& play = h.c().get(cells::enginePlay);
    const auto& evaluation = h.c().get(cells::currentEvaluation);
    analysis().toggleAnalysis();
    h.engine->answer("e2e4", 35);
    EXPECT_EQ(evaluation.state()->score, 35);
    analysis().toggleAnalysis();
    EXPECT_FALSE(evaluation.state());

    play.playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    analysis().toggleAnalysis();
    EXPECT_TRUE(st().isEnabled);
    EXPECT_FALSE(st().isComputing);
    ASSERT_TRUE(h.userMove("e2e4"));
    // Depth 64 marks the game's own move search; analysis asks for depth 8.
    EXPECT_EQ(h.engine->last().depth, 64);
    h.engine->answer("e7e5", -12);
    ASSERT_TRUE(evaluation.state());
    EXPECT_EQ(evaluation.state()->score, -12);
    // Switching analysis off while the engine thinks about its move leaves that search alone.
    ASSERT_TRUE(h.userMove("g1f3"));
    const auto stops = h.engine->stops;
    analysis().toggleAnalysis();
    EXPECT_EQ(h.engine->stops, stops);
    h.engine->answer("b8c6", -5);
    // The fourth ply is b8c6, which could be played only because the search outlived the switch.
    EXPECT_EQ(h.board().moves().size(), 4u);

    play.stopPlaying();
    EXPECT_FALSE(evaluation.state());  // back to the (empty) analysis result
}

}  // namespace
}  // namespace corvina
