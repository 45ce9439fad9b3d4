#include "application/engine_analysis_notifier.h"

#include <gtest/gtest.h>

#include "application/derived_cells.h"
#include "application/engine_play_notifier.h"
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

TEST_F(EngineAnalysisTest, SwitchingOnSearchesAtOnceWithTheDefaults) {
    analysis().toggleAnalysis();
    EXPECT_TRUE(st().isEnabled);
    EXPECT_TRUE(st().isComputing);
    ASSERT_EQ(h.engine->requests.size(), 1u);
    EXPECT_EQ(h.engine->last().fen, GameState::initial().fen());
    EXPECT_EQ(h.engine->last().depth, 8);
    EXPECT_EQ(h.engine->last().options.difficulty, DifficultyLevel::maestro);
    EXPECT_EQ(h.engine->last().options.remainingMs, 0);
    EXPECT_EQ(h.engine->last().options.incrementMs, 0);
    EXPECT_EQ(h.engine->last().options.moveNumber, 1);
    h.engine->answer("e2e4", 35);
    EXPECT_FALSE(st().isComputing);
    ASSERT_TRUE(st().result);
    EXPECT_EQ(st().result->score, 35);
    EXPECT_EQ(st().depth, 8);
}

TEST_F(EngineAnalysisTest, AMoveDuringASearchIsNotAnalysedUntilTheNext) {
    analysis().toggleAnalysis();
    h.engine->answer("e2e4", 35);
    ASSERT_TRUE(h.userMove("e2e4"));
    const std::string firstFen = h.engine->last().fen;
    ASSERT_TRUE(h.userMove("e7e5"));  // dropped: a search is running
    EXPECT_EQ(h.engine->requests.size(), 2u);
    h.engine->answer("g1f3", 20);
    EXPECT_EQ(st().result->bestMove, "g1f3");
    EXPECT_EQ(firstFen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    ASSERT_TRUE(h.userMove("g1f3"));
    EXPECT_EQ(h.engine->requests.size(), 3u);
    EXPECT_EQ(h.engine->last().fen, h.board().fen());
}

TEST_F(EngineAnalysisTest, SwitchingOffDiscardsTheLateResultAndStopsTheEngine) {
    h.engine->stopCancels = false;
    analysis().toggleAnalysis();
    analysis().toggleAnalysis();
    EXPECT_EQ(h.engine->stops, 1);
    EXPECT_FALSE(st().isEnabled);
    int published = 0;
    auto sub = h.c().watch(cells::engineAnalysis, [&](const EngineAnalysisState&) { ++published; });
    h.engine->answer("e2e4", 35);  // as if its "bestmove" raced the stop
    EXPECT_EQ(published, 0);
    EXPECT_FALSE(st().result);

    // Off and on again: the earlier search's late "none" must not end the newer one.
    h.engine->stopCancels = true;
    analysis().toggleAnalysis();
    analysis().toggleAnalysis();
    analysis().toggleAnalysis();
    h.clock->runPending();
    EXPECT_TRUE(st().isComputing);
    h.engine->answer("d2d4", 10);
    EXPECT_EQ(st().result->bestMove, "d2d4");
}

TEST_F(EngineAnalysisTest, FailedSearchKeepsThePreviousResult) {
    analysis().toggleAnalysis();
    h.engine->answer("e2e4", 35);
    ASSERT_TRUE(h.userMove("e2e4"));
    h.engine->answerNone();
    EXPECT_FALSE(st().isComputing);
    ASSERT_TRUE(st().result);
    EXPECT_EQ(st().result->bestMove, "e2e4");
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

TEST_F(EngineAnalysisTest, NavigationDoesNotAnalyse) {
    analysis().toggleAnalysis();
    h.engine->answer("e2e4");
    h.playMoves({"e2e4", "e7e5"});
    h.game().goBack();
    h.game().goForward();
    h.game().goToMove(-1);
    h.clock->advance(1000);
    EXPECT_EQ(h.engine->requests.size(), 1u);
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
    EXPECT_EQ(h.board().moves().size(), 4u);

    play.stopPlaying();
    EXPECT_FALSE(evaluation.state());  // back to the (empty) analysis result
}

}  // namespace
}  // namespace corvina
