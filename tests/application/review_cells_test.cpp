#include "application/review_cells.h"

#include <gtest/gtest.h>

#include "application/game_state_notifier.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::Harness;

// A reviewed game: an evaluation on every position, White's inaccuracy at 3. Bc4 (index 4),
// Black's mistake at 2... Nc6 (index 3) and blunder at 3... Qh4 (index 5), each with the
// engine's choice as its first variation.
const char* const kReviewed =
    "{[%eval 0.2]} 1. e4 {[%eval 0.3]} e5 {[%eval 0.3]} 2. Nf3 {[%eval 0.3]} "
    "Nc6? {[%eval 1.5]} (2... d6 {[%eval 0.4]}) 3. Bc4?! {[%eval 0.6]} (3. Bb5 {[%eval 1.4]}) "
    "Qh4?? {[%eval 9.0]} (3... Nf6) 4. Nxh4 {[%eval 9.1]} Nf6 {[%eval 9.2]} *";

Evaluation cp(int value) {
    return {false, value, std::nullopt};
}

class ReviewCellsTest : public ::testing::Test {
  protected:
    LineEvaluations line() { return h.c().read(cells::lineEvaluations); }
    std::optional<Move> better() { return h.c().read(cells::betterMove); }
    Harness h;
};

TEST_F(ReviewCellsTest, AReviewedRecordGivesEveryEvaluationItsJudgementsAndTheSummary) {
    ASSERT_TRUE(h.game().loadPgn(kReviewed));
    const LineEvaluations l = line();
    ASSERT_EQ(l.moveCount(), 8);
    ASSERT_EQ(l.evals.size(), 9u);
    EXPECT_EQ(l.evals[0], cp(20));  // the leading comment's: the starting position
    EXPECT_EQ(l.evals[4], cp(150));
    EXPECT_EQ(l.evals[6], cp(900));
    const std::vector<Judgement> expected{
        Judgement::None,       Judgement::None,    Judgement::None, Judgement::Mistake,
        Judgement::Inaccuracy, Judgement::Blunder, Judgement::None, Judgement::None};
    EXPECT_EQ(l.judgements, expected);
    EXPECT_TRUE(l.whiteMovesFirst);
    EXPECT_TRUE(l.any());
    ASSERT_TRUE(l.summary);
    // Counted from the evaluations themselves, which here agree with the glyphs.
    EXPECT_EQ(l.summary->white.moves, 4);
    EXPECT_EQ(l.summary->black.moves, 4);
    const auto counts = [](const SideSummary& s) {
        return std::vector<int>{s.inaccuracies, s.mistakes, s.blunders};
    };
    EXPECT_EQ(counts(l.summary->white), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(counts(l.summary->black), (std::vector<int>{0, 1, 1}));
    EXPECT_GT(l.summary->black.averageCpLoss, l.summary->white.averageCpLoss);
    EXPECT_GT(l.summary->white.accuracy, l.summary->black.accuracy);
}

TEST_F(ReviewCellsTest, ARecordWithoutEvaluationsOrWithGapsHasNoSummary) {
    const struct {
        const char* pgn;
        bool any;
        bool summary;
    } cases[] = {
        {"1. e4 e5 2. Nf3 *", false, false},                             // bare moves
        {"1. e4 {A comment} e5 $2 2. Nf3 *", false, false},              // annotated, no eval
        {"1. e4 {[%eval 0.3]} e5 2. Nf3 {[%eval 0.3]} *", true, false},  // a gap
        {"1. e4 {[%eval 0.3]} e5 {[%eval 0.2]} 2. Nf3 {[%eval 0.3]} *", true, true},
        // The last position is mate: the engine has no figure for it.
        {"1. f3 {[%eval -0.5]} e5 {[%eval -0.4]} 2. g4 {[%eval #-1]} Qh4# *", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pgn);
        ASSERT_TRUE(h.game().loadPgn(c.pgn));
        const LineEvaluations l = line();
        EXPECT_EQ(l.any(), c.any);
        EXPECT_EQ(l.summary.has_value(), c.summary);
    }
}

TEST_F(ReviewCellsTest, FollowsTheRecordAsItChangesAndTheVariationShown) {
    ASSERT_TRUE(h.game().loadPgn(kReviewed));
    std::vector<LineEvaluations> seen;
    auto sub =
        h.c().watch(cells::lineEvaluations, [&](const LineEvaluations& l) { seen.push_back(l); });
    // Stepping through the same line changes nothing the graph draws.
    h.game().goToMove(2);
    EXPECT_TRUE(seen.empty());
    // A glyph given at the move shown is a judgement at once.
    h.game().toggleNag(4);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back().judgements[2], Judgement::Blunder);
    // Into 2... d6: the line shown is the variation, and the summary is its own.
    h.game().goToMove(2);
    h.game().enterVariation();
    const LineEvaluations variation = line();
    ASSERT_EQ(variation.moveCount(), 4);
    EXPECT_EQ(variation.evals[4], cp(40));
    ASSERT_TRUE(variation.summary);
    EXPECT_EQ(variation.summary->black.mistakes, 0);
}

TEST_F(ReviewCellsTest, EachResultAReviewWritesShowsAtOnce) {
    ASSERT_TRUE(h.game().loadPgn("1. e4 e5 2. Nf3 *"));
    EXPECT_FALSE(line().any());
    const auto write = [&](int ply, const char* san, int value) {
        ASSERT_TRUE(h.game().applyReview([&](const GameState& g) {
            return g.withNodeChanged({}, ply, san,
                                     [&](MoveNode& node) { node.marks.edit().eval = cp(value); });
        }));
    };
    write(1, "e5", 25);  // results arrive in any order
    EXPECT_TRUE(line().any());
    EXPECT_EQ(line().evals[2], cp(25));
    EXPECT_FALSE(line().summary);
    write(0, "e4", 30);
    write(2, "Nf3", 20);
    EXPECT_TRUE(line().summary);
}

TEST_F(ReviewCellsTest, JudgedMovesOfEachSideForwardAndBack) {
    ASSERT_TRUE(h.game().loadPgn(kReviewed));
    const LineEvaluations l = line();
    const struct {
        int from;
        bool white;
        bool forward;
        std::optional<int> expected;
    } cases[] = {
        {-1, false, true, 3}, {3, false, true, 5},           {5, false, true, std::nullopt},
        {7, false, false, 5}, {5, false, false, 3},          {3, false, false, std::nullopt},
        {-1, true, true, 4},  {4, true, true, std::nullopt}, {7, true, false, 4},
        {4, false, true, 5},  // from White's move to Black's next
    };
    for (const auto& c : cases) {
        EXPECT_EQ(judgedMoveOf(l, c.from, c.white, c.forward), c.expected)
            << c.from << (c.white ? " white" : " black") << (c.forward ? " next" : " previous");
    }
    // Through the container, from the move shown.
    h.game().goToStart();
    goToJudgedMove(h.c(), false, true);
    EXPECT_EQ(h.board().currentIndex(), 3);
    goToJudgedMove(h.c(), false, true);
    EXPECT_EQ(h.board().currentIndex(), 5);
    goToJudgedMove(h.c(), false, true);  // no later one: stays
    EXPECT_EQ(h.board().currentIndex(), 5);
    goToJudgedMove(h.c(), true, false);
    EXPECT_EQ(h.board().currentIndex(), 4);
}

TEST_F(ReviewCellsTest, JudgedMovesFromAGameThatBlackBegins) {
    ASSERT_TRUE(h.game().loadPgn(
        "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n"
        "[SetUp \"1\"]\n\n1... e5 {[%eval 0.3]} 2. Ke2?? {[%eval -1.5]} Nf6 {[%eval -1.4]} *"));
    const LineEvaluations l = line();
    EXPECT_FALSE(l.whiteMovesFirst);
    EXPECT_EQ(judgedMoveOf(l, -1, true, true), 1);
    EXPECT_EQ(judgedMoveOf(l, -1, false, true), std::nullopt);
}

TEST_F(ReviewCellsTest, TheBetterMoveOnlyAtAJudgedMoveWithItsVariation) {
    ASSERT_TRUE(h.game().loadPgn(kReviewed));
    const struct {
        int index;
        std::optional<std::string> move;  // as UCI
    } cases[] = {
        {-1, std::nullopt}, {2, std::nullopt},  // not judged
        {3, "d7d6"},  // 2... Nc6?: the engine's 2... d6, from the position before
        {4, "f1b5"},        {5, "g8f6"},       {6, std::nullopt},
    };
    for (const auto& c : cases) {
        h.game().goToMove(c.index);
        const auto m = better();
        EXPECT_EQ(m ? std::optional(m->uci()) : std::nullopt, c.move) << c.index;
    }
    // A judged move without a variation has nothing to show.
    h.game().goToMove(1);
    h.game().toggleNag(2);
    EXPECT_EQ(better(), std::nullopt);
}

}  // namespace
}  // namespace corvina
