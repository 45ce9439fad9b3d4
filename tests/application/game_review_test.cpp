/*
 * Runs a whole-game engine review against fake engines, so that a test decides which position is
 * answered, in what order and with what score. A test loads a game, sets the process limit and
 * starts the review; answer() then finds the fake holding a position, hands it a result and runs
 * the clock, which lets the review move on. What the review wrote is read back from the board, the
 * saved PGN and status(). Results may wait for a joint write, so they can be missing from the
 * board until flushWrites() or the end of the review.
 */
#include "application/game_review_notifier.h"

#include <gtest/gtest.h>

#include "application/game_state_notifier.h"
#include "domain/review/review_record.h"
#include "fakes.h"

namespace corvina::testing {
namespace {

// A harness whose review workers are fake engines, kept for the test to answer.
struct ReviewHarness : Harness {
    std::vector<std::shared_ptr<FakeEngine>> workers;

    ReviewHarness() {
        // The override goes in before the first review() call. The vector and the review share
        // each fake, so a test can still ask a worker whether it was disposed once the review is
        // over.
        c().overrideValue(cells::reviewEngines, MakeReviewEngine([this] {
                              workers.push_back(std::make_shared<FakeEngine>(*clock));
                              return std::shared_ptr<EngineClient>(workers.back());
                          }));
        review().setCores(4);
        review().setLimit({5000, 0});
    }
    GameReviewNotifier& review() { return c().get(cells::gameReview); }
    GameReviewState status() { return review().state(); }

    // The worker searching this position answers with a line and a score (White's view).
    void answer(const std::string& fen, std::int64_t score, std::vector<std::string> pv) {
        // The FEN alone is not enough: a worker that was already answered still reports its old
        // position as last().
        for (const auto& w : workers) {
            if (w->hasPending() && w->last().fen == fen) {
                auto result = std::make_shared<EngineResult>();
                result->bestMove = pv.front();
                result->pv = std::move(pv);
                result->score = score;
                result->depth = 9;
                w->takePending()(result);
                clock->runPending();
                return;
            }
        }
        FAIL() << "no worker searches " << fen;
    }
    // Each position searched so far, by FEN.
    std::vector<std::string> searched() const {
        std::vector<std::string> out;
        for (const auto& w : workers) {
            for (const auto& r : w->requests) out.push_back(r.fen);
        }
        return out;
    }
    // Results are gathered and written to the board at intervals; one full interval makes the
    // waiting ones due.
    void flushWrites() { clock->advance(GameReviewNotifier::kWriteIntervalMs); }
    std::vector<std::optional<Evaluation>> evals() { return shownEvaluations(board()); }
};

// Index 0 is the start and index i + 1 the position after move i, the same numbering as evals().
// For 1. e4 e5 2. Nf3 Nc6 that gives five entries, with fens[3] the position after Nf3.
std::vector<std::string> fensOf(const GameState& game) {
    std::vector<std::string> out{game.goToStart().fen()};
    for (int i = 0; i < static_cast<int>(game.moves().size()); ++i)
        out.push_back(game.goToMove(i).fen());
    return out;
}

Evaluation cp(int v, int depth = 9) {
    return Evaluation{false, v, depth};
}

TEST(GameReview, ResultsInAnyOrderAreWrittenAsTheyArriveWithoutMovingTheBoard) {
    ReviewHarness h;
    ASSERT_TRUE(h.game().loadPgn("1. e4 e5 2. Nf3 Nc6 *"));
    h.game().goToMove(1);
    const auto fens = fensOf(h.board());
    h.review().setProcessLimit(2);
    ASSERT_TRUE(h.review().start());
    EXPECT_EQ(h.workers.size(), 2u);
    EXPECT_EQ(h.status().total, 5u);
    EXPECT_TRUE(h.status().running);
    EXPECT_EQ(h.workers[0]->last().options.nodes, 5000);

    // The second worker answers first; each answer hands its worker the next position.
    h.answer(fens[1], 30, {"g8f6"});
    EXPECT_EQ(h.status().done, 1u);
    // Position 2 went to the second worker, so this answer gives position 3 to the first; that is
    // why fens[3] can be answered before fens[2] below.
    h.answer(fens[0], 20, {"e2e4"});
    h.flushWrites();
    EXPECT_EQ(h.evals()[1], cp(30));
    EXPECT_EQ(h.evals()[0], cp(20));
    EXPECT_FALSE(h.evals()[2].has_value());
    EXPECT_EQ(h.board().currentIndex(), 1);

    // Black's Nc6 gives away four pawns: a blunder, with the engine's Nf6 line kept.
    h.answer(fens[3], 30, {"g8f6", "b1c3"});
    h.answer(fens[4], 400, {"d2d4"});
    h.answer(fens[2], 25, {"g1f3"});
    EXPECT_FALSE(h.status().running);
    EXPECT_TRUE(h.status().finished);
    EXPECT_EQ(h.status().done, 5u);
    const auto nodes = h.board().shownNodes();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[3]->nags, std::vector<int>{4});
    ASSERT_EQ(nodes[3]->variations.size(), 1u);
    ASSERT_EQ(nodes[3]->variations[0]->moves.size(), 2u);
    EXPECT_EQ(nodes[3]->variations[0]->moves[0].san, "Nf6");
    EXPECT_EQ(nodes[3]->variations[0]->moves[1].san, "Nc3");
    ASSERT_NE(bestMoveAt(*nodes[3]), nullptr);
    EXPECT_EQ(bestMoveAt(*nodes[3])->move.uci(), "g8f6");
    // The first three moves shift the score by at most 10 (20, 30, 25, 30), too little for a mark.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(nodes[i]->nags.empty()) << i;
    EXPECT_EQ(h.evals()[4], cp(400));
    EXPECT_EQ(h.board().currentIndex(), 1);
    // Saved, and read back the same.
    ASSERT_TRUE(h.persistence->game.has_value());
    EXPECT_NE(h.persistence->game->find("Nc6 $4 {[%eval 4.00,9]} (2... Nf6"), std::string::npos)
        << *h.persistence->game;
    for (const auto& w : h.workers) EXPECT_TRUE(w->disposed);
}

TEST(GameReview, TheVariationShownStaysShownWhenTheEnginesLineGoesBeforeIt) {
    ReviewHarness h;
    ASSERT_TRUE(h.game().loadPgn("1. e4 e5 (1... c5) 2. Nf3 *"));
    h.game().goToMove(-1);
    // Taken while the main line is shown, since fensOf() follows the shown line and would give c5
    // after the switch below.
    const auto fens = fensOf(h.board());
    h.review().setProcessLimit(1);
    ASSERT_TRUE(h.review().start());
    // The user looks at 1... c5 while e5 is found a blunder.
    h.game().goToLine({{1, 0}}, 1);
    h.answer(fens[0], 20, {"e2e4"});
    h.answer(fens[1], 20, {"d7d5"});
    // e5 takes the score from 20 to 500, a loss of 480 for Black, so the d5 line found one
    // position earlier is added as a variation.
    h.answer(fens[2], 500, {"b1c3"});
    h.answer(fens[3], 500, {"b8c6"});
    const GameState shown = h.board();
    EXPECT_EQ(shown.moves()[1].san, "c5");
    EXPECT_EQ(shown.currentIndex(), 1);
    ASSERT_EQ(shown.branches().size(), 1u);
    // The engine's line took index 0, so c5 moved from variation 0 to 1 and the path shown had to
    // move with it.
    EXPECT_EQ(shown.branches()[0].variation, 1);
    const GameState main = shown.goToLine({}, 1).value();
    EXPECT_EQ(main.shownNodes()[1]->nags, std::vector<int>{4});
    EXPECT_EQ(main.shownNodes()[1]->variations[0]->moves[0].san, "d5");
    EXPECT_EQ(main.shownNodes()[1]->variations.size(), 2u);
}

TEST(GameReview, TheProcessLimitIsStoredAndTheMachinesCoresCount) {
    ReviewHarness h;
    h.review().setProcessLimit(3);
    EXPECT_EQ(h.persistence->viewSettings[GameReviewNotifier::kProcessLimitKey], "3");
    // A different value is planted in the store to show that restore() reads it rather than
    // keeping the 3 already set.
    h.persistence->viewSettings[GameReviewNotifier::kProcessLimitKey] = "6";
    h.review().restore();
    h.clock->runPending();
    EXPECT_EQ(h.review().processLimit(), 6);
    h.review().setCores(2);
    ASSERT_TRUE(h.game().loadPgn("1. e4 e5 2. Nf3 *"));
    ASSERT_TRUE(h.review().start());
    EXPECT_EQ(h.workers.size(), 2u);  // one per core, under the limit
    EXPECT_EQ(h.status().processes, 2);
}

TEST(GameReview, CancelKeepsWhatArrived) {
    ReviewHarness h;
    ASSERT_TRUE(h.game().loadPgn("1. d4 d5 2. c4 *"));
    const auto fens = fensOf(h.board());
    h.review().setProcessLimit(1);
    ASSERT_TRUE(h.review().start());
    h.answer(fens[0], 15, {"d2d4"});
    h.review().cancel();
    h.clock->runPending();
    EXPECT_FALSE(h.status().running);
    EXPECT_TRUE(h.status().cancelled);
    EXPECT_FALSE(h.status().finished);
    // Written although flushWrites() was not called. Position 1 had been handed to the worker but
    // not answered, so it stays empty.
    EXPECT_EQ(h.evals()[0], cp(15));
    EXPECT_FALSE(h.evals()[1].has_value());
    EXPECT_TRUE(h.workers[0]->disposed);
    EXPECT_TRUE(h.review().canStart());
}

TEST(GameReview, AnEngineThatDiesStopsTheReviewWithAMessage) {
    ReviewHarness h;
    ASSERT_TRUE(h.game().loadPgn("1. d4 d5 2. c4 e6 3. Nc3 *"));
    const auto fens = fensOf(h.board());
    h.review().setProcessLimit(2);
    ASSERT_TRUE(h.review().start());
    // The two workers start on positions 0 and 1; these answers in turn hand position 2 to the
    // first and position 3 to the second.
    h.answer(fens[0], 15, {"d2d4"});
    h.answer(fens[1], 20, {"d7d5"});
    // The worker on position 3 dies; the one on position 2 is stopped.
    for (const auto& w : h.workers) {
        if (w->last().fen == fens[3]) w->fail();
    }
    h.clock->runPending();
    const GameReviewState s = h.status();
    EXPECT_FALSE(s.running);
    EXPECT_FALSE(s.finished);
    EXPECT_EQ(s.message, "The engine stopped during the review.");
    EXPECT_EQ(s.done, 2u);
    EXPECT_EQ(h.evals()[1], cp(20));
    EXPECT_FALSE(h.evals()[2].has_value());
    for (const auto& w : h.workers) EXPECT_TRUE(w->disposed);
}

TEST(GameReview, FinalPositionsAndEmptyGamesNeedNoEngineForThemselves) {
    ReviewHarness h;
    // Mate: the last position is #0 by the rules, and mating is no mistake.
    ASSERT_TRUE(h.game().loadPgn("1. f3 e5 2. g4 Qh4# 0-1"));
    auto fens = fensOf(h.board());
    h.review().setProcessLimit(4);
    ASSERT_TRUE(h.review().start());
    EXPECT_EQ(h.workers.size(), 4u);
    h.answer(fens[0], 20, {"e2e4"});
    h.answer(fens[1], -80, {"e7e5"});
    h.answer(fens[2], -90, {"d2d4"});
    h.answer(fens[3], -9998, {"d8h4"});
    EXPECT_TRUE(h.status().finished);
    EXPECT_EQ(h.searched().size(), 4u);
    // No search was made here, so the evaluation carries no depth.
    EXPECT_EQ(h.evals()[4], (Evaluation{true, 0, std::nullopt}));
    // A score of -9998 is stored as a mate in one for Black; the minus sign is White's view.
    EXPECT_EQ(h.evals()[3], (Evaluation{true, -1, 9}));
    auto nodes = h.board().shownNodes();
    EXPECT_EQ(nodes[2]->nags, std::vector<int>{4});  // g4 walks into the mate
    EXPECT_TRUE(nodes[3]->nags.empty());
    h.clock->runPending();

    // A position with Black to move and no moves: one search, the start's evaluation.
    h.game().loadFen("4k3/8/8/8/8/8/8/4K2R b K - 0 1");
    // Emptied so that workers[0] and answer() meet only the engines of the next review.
    h.workers.clear();
    ASSERT_TRUE(h.review().start());
    ASSERT_EQ(h.workers.size(), 1u);
    h.answer(h.board().fen(), 700, {"e8d7"});
    EXPECT_TRUE(h.status().finished);
    EXPECT_EQ(h.evals(), (std::vector<std::optional<Evaluation>>{cp(700)}));
    h.clock->runPending();

    // Stalemate on the board: nothing to search at all.
    h.game().loadFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    h.workers.clear();
    ASSERT_TRUE(h.review().start());
    EXPECT_TRUE(h.status().finished);
    // An engine is still created, so index 0 exists; it is just not given a position.
    EXPECT_TRUE(h.workers[0]->requests.empty());
    EXPECT_EQ(h.evals()[0], (Evaluation{false, 0, std::nullopt}));
}

TEST(GameReview, ANewGameUnderTheReviewStopsIt) {
    ReviewHarness h;
    ASSERT_TRUE(h.game().loadPgn("1. e4 e5 *"));
    const auto fens = fensOf(h.board());
    h.review().setProcessLimit(1);
    ASSERT_TRUE(h.review().start());
    ASSERT_TRUE(h.game().loadPgn("1. d4 *"));
    // The old search is still pending after the load, or answer() would fail: loading a game does
    // not cut the worker off at once.
    h.answer(fens[0], 20, {"e2e4"});
    h.flushWrites();
    h.clock->runPending();
    EXPECT_FALSE(h.status().running);
    EXPECT_EQ(h.status().message, "The game changed, so the review stopped.");
    EXPECT_TRUE(h.board().shownNodes().empty() || !h.evals()[1].has_value());
    EXPECT_EQ(h.board().moves()[0].san, "d4");
}

TEST(GameReview, AFiveHundredMoveGameIsWrittenInAFewRepublications) {
    ReviewHarness h;
    // Knights out and back, 500 half-moves: repetitions do not end a game read from PGN.
    std::string pgn;
    // Each round adds four half-moves under two move numbers, so i = 0 gives 1. Nf3 Nf6 2. Ng1
    // Ng8, and 125 rounds give 500.
    for (int i = 0; i < 125; ++i) {
        pgn += std::to_string(2 * i + 1) + ". Nf3 Nf6 " + std::to_string(2 * i + 2) + ". Ng1 Ng8 ";
    }
    ASSERT_TRUE(h.game().loadPgn(pgn + "*"));
    ASSERT_EQ(h.board().moves().size(), 500u);
    h.game().goToMove(10);
    h.review().setProcessLimit(4);
    ASSERT_TRUE(h.review().start());
    for (const auto& w : h.workers) {
        w->autoAnswer = [](const FakeEngine::Request&) -> std::optional<EngineResultPtr> {
            // a1a1 is no real move, which does not matter here: with the same score of 10
            // everywhere, no move loses anything and no better line has to be added.
            return FakeEngine::result("a1a1", 10);
        };
    }
    const int savesBefore = h.persistence->gameSaves;
    // The workers' first searches were asked before they answered by themselves.
    for (const auto& w : h.workers) w->answer("a1a1", 10);
    // The cap turns a review that does not end into a failed check instead of a hang.
    for (int i = 0; i < 1000 && h.status().running; ++i) h.clock->runPending();
    EXPECT_TRUE(h.status().finished);
    EXPECT_EQ(h.status().done, 501u);
    const auto evals = h.evals();
    ASSERT_EQ(evals.size(), 501u);
    for (std::size_t i = 0; i < evals.size(); ++i) ASSERT_TRUE(evals[i].has_value()) << i;
    EXPECT_EQ(h.board().currentIndex(), 10);
    // Written together, not once for each position.
    EXPECT_LE(h.persistence->gameSaves - savesBefore, 2);
}

}  // namespace
}  // namespace corvina::testing
