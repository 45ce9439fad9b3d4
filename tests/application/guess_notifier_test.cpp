#include "application/guess_notifier.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>

#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::FakeEngine;
using testing::Harness;

class GuessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Candidate searches (depth 3) answer "no result" unless a test scores them.
        h.engine->autoAnswer = [](const FakeEngine::Request& r) -> std::optional<EngineResultPtr> {
            // A null pointer inside the optional is an answer, namely no result; nullopt means no
            // answer, and the search waits for the test.
            if (r.depth == CandidateSearch::kDepth) return EngineResultPtr{};
            return std::nullopt;
        };
        h.clock->runPending();  // the stored statistics arrive
    }
    GuessNotifier& guess() { return h.c().get(cells::guess); }
    GuessState st() { return h.c().read(cells::guess); }

    Harness h;
};

TEST_F(GuessTest, GradesTheUsersMoveAndStoresTheCounters) {
    struct Round {
        const char* best;
        const char* played;
        GuessResult grade;
        const char* shown;
    };
    // The blank and the capitals in the first best move must not matter to the grade. In the last
    // round the engine wants b8c6 and g8f6 is played; with no candidate scored it is incorrect,
    // which gives three correct of four.
    const Round rounds[] = {{" E2E4", "e2e4", GuessResult::correct, "e4"},
                            {"e7e5", "e7e5", GuessResult::correct, "e5"},
                            {"g1f3", "g1f3", GuessResult::correct, "Nf3"},
                            {"b8c6", "g8f6", GuessResult::incorrect, "Nf6"}};
    guess().startGuessing();
    for (const Round& r : rounds) {
        ASSERT_TRUE(st().isCalculating);
        EXPECT_EQ(h.engine->last().depth, 8);
        EXPECT_EQ(h.engine->last().fen, h.board().fen());
        h.engine->answer(r.best);
        ASSERT_FALSE(st().isCalculating);
        ASSERT_TRUE(h.userMove(r.played));
        EXPECT_EQ(st().result, r.grade) << r.played;
        EXPECT_EQ(st().userGuess, r.shown);
        // The engine's earlier best move is not legal now: nothing is played, and the next
        // guess is a move of the other side.
        guess().nextPosition();
    }
    EXPECT_EQ(h.board().moves().size(), 4u);
    ASSERT_TRUE(h.persistence->stats);
    EXPECT_EQ(h.persistence->stats->totalGuesses, 4);
    EXPECT_EQ(h.persistence->stats->correctGuesses, 3);

    // A second container shares the fakes but no state, so the counters it shows can only have
    // come from the store.
    StateContainer nextRun;
    h.install(nextRun);
    nextRun.get(cells::guess);
    h.clock->runPending();
    EXPECT_EQ(nextRun.read(cells::guess).totalGuesses, 4);
    EXPECT_EQ(nextRun.read(cells::guess).correctGuesses, 3);
}

// The engine's answer belongs to the position it analysed: a move made elsewhere, after a step
// back or a new game, is played but not graded.
TEST_F(GuessTest, OnlyAMoveFromTheAnalysedPositionIsGraded) {
    for (bool newGame : {false, true}) {
        SCOPED_TRACE(newGame);
        h.game().newGame();
        h.playMoves({"e2e4", "e7e5"});
        guess().stopGuessing();
        guess().startGuessing();
        h.engine->answer("g1f3");
        ASSERT_EQ(st().bestMove, "g1f3");
        const int total = st().totalGuesses;
        if (newGame)
            h.game().newGame();
        else
            h.game().goToStart();
        // g1f3 is legal both after 1. e4 e5 and from the starting position. The move therefore
        // matches the best move as text, and only the changed position keeps it from being graded.
        ASSERT_TRUE(h.userMove("g1f3"));
        EXPECT_FALSE(st().result);
        EXPECT_EQ(st().totalGuesses, total);
    }
}

TEST_F(GuessTest, StoredCountersAtTheTopOfTheRangeDoNotWrap) {
    Harness full;
    full.persistence->stats = GuessStats{INT_MAX, INT_MAX};
    auto& g = full.c().get(cells::guess);
    full.clock->runPending();
    g.startGuessing();
    full.engine->autoAnswer = [](const FakeEngine::Request&) { return EngineResultPtr{}; };
    full.engine->answer("e2e4");
    ASSERT_TRUE(full.userMove("e2e4"));
    EXPECT_EQ(g.state().result, GuessResult::correct);
    // Adding one to INT_MAX would overflow. The move is still graded correct while both counters
    // stay where they are.
    EXPECT_EQ(full.persistence->stats, (GuessStats{INT_MAX, INT_MAX}));
}

TEST_F(GuessTest, MatchingIgnoresCaseAndBlanksButNotThePromotionPiece) {
    EXPECT_TRUE(movesMatch(" E2E4\t", "e2e4"));
    EXPECT_FALSE(movesMatch("e7e8q", "e7e8n"));
    EXPECT_FALSE(movesMatch("e7e8", "e7e8q"));
}

TEST_F(GuessTest, UciToSanFallsBackToTheTextWhenTheMoveIsNotLegal) {
    const GameState start = GameState::initial();
    EXPECT_EQ(uciToSan("g1f3", start), "Nf3");
    EXPECT_EQ(uciToSan("e2e5", start), "e2e5");
    EXPECT_EQ(uciToSan("z9", start), "z9");
    EXPECT_EQ(uciToSan("x1y2", start), "x1y2");
    EXPECT_EQ(uciToSan("a7a8n", GameState::fromFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1")), "a8=N");
}

TEST_F(GuessTest, MovesWhileCalculatingAreNotGraded) {
    guess().startGuessing();
    // The search is still waiting, so there is no best move to compare with: the move is played,
    // but neither graded nor counted.
    ASSERT_TRUE(h.userMove("e2e4"));
    EXPECT_FALSE(st().result);
    EXPECT_EQ(st().totalGuesses, 0);
    EXPECT_EQ(h.board().moves().size(), 1u);
}

TEST_F(GuessTest, NextPositionPlaysTheBestMoveWhenLegalWithoutGradingIt) {
    guess().startGuessing();
    h.engine->answer("d2d4");
    guess().nextPosition();
    EXPECT_EQ(h.board().moves().size(), 1u);
    EXPECT_EQ(h.board().moves()[0].san, "d4");
    EXPECT_TRUE(st().isCalculating);
    EXPECT_FALSE(st().bestMove);
    EXPECT_EQ(st().totalGuesses, 0);
    EXPECT_EQ(h.engine->last().fen, h.board().fen());
}

// On a loaded game a guess other than the game's move becomes a variation, the game stays
// whole, and "next" goes on along the game.
TEST_F(GuessTest, GuessesOnALoadedGameBecomeVariations) {
    ASSERT_TRUE(h.game().loadPgn("1. e4 e5 2. Nf3 Nc6 3. Bb5 *"));
    h.game().goToMove(0);
    h.clock->runPending();
    guess().startGuessing();
    h.engine->answer("e7e5");
    ASSERT_TRUE(h.userMove("c7c5"));
    EXPECT_EQ(st().result, GuessResult::incorrect);
    EXPECT_EQ(h.board().moves().size(), 2u);  // the line shown: e4 c5
    EXPECT_NE(h.persistence->game->find("1. e4 e5 (1... c5) 2. Nf3 Nc6 3. Bb5"), std::string::npos);
    guess().nextPosition();
    EXPECT_TRUE(h.board().branches().empty());
    EXPECT_EQ(h.board().currentIndex(), 1);  // the game's 1... e5
    EXPECT_EQ(h.board().moves().size(), 5u);
    EXPECT_EQ(h.engine->last().fen, h.board().fen());
    // The game's own move steps along it; "next" stays there.
    h.engine->answer("g1f3");
    ASSERT_TRUE(h.userMove("g1f3"));
    EXPECT_EQ(st().result, GuessResult::correct);
    guess().nextPosition();
    EXPECT_EQ(h.board().currentIndex(), 2);
    EXPECT_EQ(h.board().moves().size(), 5u);
}

TEST_F(GuessTest, StaysOffInAFinishedGameOrDuringAnEngineGame) {
    h.playMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
    guess().startGuessing();
    EXPECT_FALSE(st().isActive);
    EXPECT_FALSE(st().isCalculating);

    Harness playing;
    playing.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    auto& g = playing.c().get(cells::guess);
    g.startGuessing();
    EXPECT_FALSE(g.state().isActive);
    // The user has White and has not moved, so the engine has nothing to play yet; an empty list
    // shows that startGuessing asked for no search either.
    EXPECT_TRUE(playing.engine->requests.empty());
}

TEST_F(GuessTest, NoResultLeavesItWaitingWithoutGrading) {
    guess().startGuessing();
    h.engine->answerNone();
    EXPECT_TRUE(st().isActive);
    EXPECT_FALSE(st().isCalculating);
    ASSERT_TRUE(h.userMove("e2e4"));
    EXPECT_FALSE(st().result);
    EXPECT_EQ(st().totalGuesses, 0);
}

TEST_F(GuessTest, LateResultAfterStoppingIsStoredWhereNothingShowsIt) {
    guess().startGuessing();
    guess().stopGuessing();
    const auto searches = h.engine->requests.size();
    // stopGuessing leaves the search waiting. Had it called the engine's stop, the fake would have
    // dropped the callback and this answer would have reached nobody, leaving bestMove unset.
    h.engine->answer("e2e4");
    EXPECT_FALSE(st().isActive);
    EXPECT_EQ(st().bestMove, "e2e4");
    EXPECT_EQ(h.engine->requests.size(), searches);  // no candidate search for it
    ASSERT_TRUE(h.userMove("e2e4"));
    EXPECT_FALSE(st().result);
}

// A position with five legal moves and a score for the position after each (White's view).
struct CandidateCase {
    const char* fen;
    const char* best;
    std::map<std::string, std::int64_t> childScores;
    std::vector<std::string> expectedTop;
};

TEST_F(GuessTest, CloseGradeComesFromMovesRankedNearTheBest) {
    // In the first case the best move scores 100; 80 and 60 are kept, while 45, which is 55 below
    // the best, is left out, and the list holds three moves. The Black case mirrors this with the
    // signs turned. In the third the next move is 220 below, so the best stands alone. The extreme
    // values in the last case also make sure that ranking copes with the ends of the 64-bit range,
    // where a plain difference would overflow.
    const CandidateCase cases[] = {
        {"k7/8/8/8/8/8/7P/K7 w - - 0 1",
         "h2h4",
         {{"h2h4", 100}, {"h2h3", 80}, {"a1b2", 60}, {"a1a2", 45}, {"a1b1", 20}},
         {"h2h4", "h2h3", "a1b2"}},
        // Black to move: scores are White's view, so the best for Black is the lowest.
        {"k7/7p/8/8/8/8/8/K7 b - - 0 1",
         "h7h5",
         {{"h7h5", -100}, {"h7h6", -80}, {"a8b7", -60}, {"a8a7", -45}, {"a8b8", -20}},
         {"h7h5", "h7h6", "a8b7"}},
        // One good move: the others are far below it and are no candidates.
        {"k7/8/8/8/8/8/7P/K7 w - - 0 1",
         "h2h4",
         {{"h2h4", 300}, {"h2h3", 80}, {"a1b2", 60}, {"a1a2", 45}, {"a1b1", 20}},
         {"h2h4"}},
        // Scores beyond the mate range count as mates: the best mates, the others do not.
        {"k7/7p/8/8/8/8/8/K7 b - - 0 1",
         "h7h5",
         {{"h7h5", INT64_MIN}, {"h7h6", -9000}, {"a8b7", -9000}, {"a8a7", 0}, {"a8b8", INT64_MAX}},
         {"h7h5"}},
    };
    for (const CandidateCase& tc : cases) {
        Harness fresh;
        fresh.game().loadFen(tc.fen);
        std::map<std::string, std::int64_t> byFen;
        for (const auto& [uci, score] : tc.childScores) {
            const auto m = parseUciMove(uci);
            // A candidate search carries the position after the move and not the move itself, so
            // scores are filed under that position's FEN. The at() below throws if another
            // position is searched.
            byFen[fresh.board().makeMove(m->from, m->to, m->promotion)->fen()] = score;
        }
        fresh.engine->autoAnswer =
            [&byFen](const FakeEngine::Request& r) -> std::optional<EngineResultPtr> {
            if (r.depth != CandidateSearch::kDepth) return std::nullopt;
            return FakeEngine::result("a1a1", byFen.at(r.fen));
        };
        auto& g = fresh.c().get(cells::guess);
        g.startGuessing();
        fresh.engine->answer(tc.best);
        ASSERT_FALSE(g.state().isCalculating);
        EXPECT_EQ(g.state().topMoves, tc.expectedTop) << tc.fen;
        EXPECT_EQ(g.state().bestMove, tc.best);
        EXPECT_EQ(fresh.engine->requests.size(), 6u);  // the best move's search and five more

        // The second candidate grades close, and close does not count as correct.
        std::string guessed = tc.expectedTop.size() > 1 ? tc.expectedTop[1] : "";
        // With a single candidate there is no close move to play, so the first other move in the
        // map's key order is taken: a1a2 with 45 against 300 in the third case, which must be
        // incorrect.
        for (const auto& [uci, score] : tc.childScores)
            if (guessed.empty() && uci != tc.best) guessed = uci;
        ASSERT_TRUE(fresh.userMove(guessed));
        EXPECT_EQ(g.state().result,
                  tc.expectedTop.size() > 1 ? GuessResult::close : GuessResult::incorrect);
        EXPECT_EQ(g.state().correctGuesses, 0);
    }
}

TEST_F(GuessTest, CandidateChainYieldsTheEngineToAnotherControllerAndKeepsWhatItHas) {
    h.game().loadFen("k7/8/8/8/8/8/7P/K7 w - - 0 1");
    int childSearches = 0;
    h.engine->autoAnswer = [&](const FakeEngine::Request& r) -> std::optional<EngineResultPtr> {
        if (r.depth != CandidateSearch::kDepth) return std::nullopt;
        if (++childSearches == 3) return std::nullopt;  // this one is still running ...
        return FakeEngine::result("a8a7", 10);
    };
    guess().startGuessing();
    h.engine->answer("h2h4");
    ASSERT_TRUE(st().isCalculating);
    // ... when analysis takes the engine.
    h.c().get(cells::engineAnalysis).toggleAnalysis();
    h.clock->runPending();
    EXPECT_FALSE(st().isCalculating);
    EXPECT_EQ(st().bestMove, "h2h4");
    ASSERT_TRUE(st().topMoves);
    EXPECT_EQ(st().topMoves->front(), "h2h4");
    EXPECT_LE(st().topMoves->size(), 3u);  // the best and at most the two others ranked
    EXPECT_EQ(childSearches, 3);
    EXPECT_TRUE(h.engine->last().continuous);  // the analysis search is left alone
    EXPECT_TRUE(h.engine->hasPending());
}

}  // namespace
}  // namespace corvina
