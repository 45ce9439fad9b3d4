#include "domain/review/move_judgement.h"

#include <gtest/gtest.h>

namespace corvina {
namespace {

Evaluation cp(int value) {
    return Evaluation{false, value, std::nullopt};
}
Evaluation mate(int moves) {
    return Evaluation{true, moves, std::nullopt};
}

TEST(MoveJudgement, WinningChancesOnTheLogisticCurve) {
    // 2 / (1 + exp(-0.00368208 cp)) - 1, worked out once outside the code.
    EXPECT_NEAR(winningChances(cp(0)), 0.0, 1e-12);
    EXPECT_NEAR(winningChances(cp(300)), 0.502251, 1e-6);
    EXPECT_NEAR(winningChances(cp(-900)), -0.929803, 1e-6);
    EXPECT_NEAR(winningChances(cp(5000)), winningChances(cp(1000)), 1e-12);  // clamped
    EXPECT_EQ(winningChances(mate(3)), 1.0);
    EXPECT_EQ(winningChances(mate(-1)), -1.0);
    // A position already mated: the side to move has lost.
    EXPECT_EQ(winningChances(mate(0), true), -1.0);
    EXPECT_EQ(winningChances(mate(0), false), 1.0);
}

TEST(MoveJudgement, DropsAtTheThresholdsEdges) {
    struct Case {
        Evaluation before, after;
        bool whiteMoved;
        Judgement expected;
        const char* what;
    };
    using J = Judgement;
    const Case cases[] = {
        // From level: 54 cp gives away 0.0991 of chances, 55 cp 0.1009.
        {cp(0), cp(-54), true, J::None, "just under an inaccuracy"},
        {cp(0), cp(-55), true, J::Inaccuracy, "just an inaccuracy"},
        {cp(0), cp(-110), true, J::Inaccuracy, "just under a mistake (0.1998)"},
        {cp(0), cp(-111), true, J::Mistake, "just a mistake (0.2016)"},
        {cp(0), cp(-168), true, J::Mistake, "just under a blunder (0.2998)"},
        {cp(0), cp(-169), true, J::Blunder, "just a blunder (0.3015)"},
        {cp(0), cp(169), false, J::Blunder, "Black's blunder, seen from White"},
        {cp(0), cp(-500), false, J::None, "Black gaining"},
        {cp(1500), cp(1000), true, J::None, "beyond the ceiling nothing is lost"},
        // Mates against: from +3 into a mate for Black is everything lost.
        {cp(300), mate(-2), true, J::Blunder, "walking into a mate"},
        {mate(-3), mate(-2), true, J::None, "already lost"},
        {cp(-200), mate(4), false, J::Blunder, "Black walks into a mate"},
        // Mates for: found, or missed by how much is left.
        {cp(200), mate(3), true, J::None, "mate found"},
        {mate(2), cp(900), true, J::None, "mate missed, still winning (0.070)"},
        {mate(2), cp(500), true, J::Mistake, "mate missed, less won (0.274)"},
        {mate(2), cp(50), true, J::Blunder, "mate missed, nothing left"},
        {mate(-2), cp(-500), false, J::Mistake, "Black's mate missed"},
        {cp(600), mate(0), true, J::None, "mating"},
        {cp(-600), mate(0), false, J::None, "Black mating"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(judge(c.before, c.after, c.whiteMoved), c.expected) << c.what;
    }
}

TEST(MoveJudgement, GlyphsAndNags) {
    EXPECT_EQ(nagOf(Judgement::Inaccuracy), 6);
    EXPECT_EQ(nagOf(Judgement::Mistake), 2);
    EXPECT_EQ(nagOf(Judgement::Blunder), 4);
    EXPECT_EQ(nagOf(Judgement::None), 0);
    EXPECT_EQ(judgementOfNags({}), Judgement::None);
    EXPECT_EQ(judgementOfNags({1, 14}), Judgement::None);
    EXPECT_EQ(judgementOfNags({14, 6}), Judgement::Inaccuracy);
    EXPECT_EQ(judgementOfNags({6, 4, 2}), Judgement::Blunder);
    EXPECT_STREQ(glyphOf(Judgement::Mistake), "?");
}

TEST(MoveJudgement, MoveAccuracyFormula) {
    // 103.1668 exp(-0.04354 d) - 3.1669 for a drop of d win-percent points.
    EXPECT_EQ(moveAccuracy(50, 50), 100);
    EXPECT_EQ(moveAccuracy(40, 70), 100);
    EXPECT_NEAR(moveAccuracy(60, 50), 63.5798, 1e-4);
    EXPECT_NEAR(moveAccuracy(50, 0), 8.5278, 1e-4);
    EXPECT_EQ(moveAccuracy(100, 0), 0);  // clamped, the raw figure is below 0
}

TEST(MoveJudgement, SummaryOfAShortGame) {
    // White drops 2 pawns, then both hold, then Black drops 3: window 2, so each move is
    // weighted by half the swing of its own two positions (0.5 .. 12). Worked out by hand:
    // win% 50, 32.379, 32.379, 32.379, 59.103; accuracies W 44.730, 100 (weights 8.811, 0.5),
    // B 100, 29.056 (weights 0.5, 12); each side the mean of its weighted and harmonic means.
    const std::vector<std::optional<Evaluation>> evals = {cp(0), cp(-200), cp(-200), cp(-200),
                                                          cp(100)};
    const ReviewSummary s = summarize(evals, true);
    EXPECT_EQ(s.white.moves, 2);
    EXPECT_EQ(s.black.moves, 2);
    EXPECT_NEAR(s.white.accuracy, 54.7548, 1e-3);
    EXPECT_NEAR(s.black.accuracy, 38.4613, 1e-3);
    EXPECT_DOUBLE_EQ(s.white.averageCpLoss, 100);
    EXPECT_DOUBLE_EQ(s.black.averageCpLoss, 150);
    EXPECT_EQ(s.white.blunders, 1);
    EXPECT_EQ(s.black.blunders, 1);
    EXPECT_EQ(s.white.mistakes + s.white.inaccuracies + s.black.mistakes + s.black.inaccuracies, 0);
}

TEST(MoveJudgement, SummaryEdges) {
    // No moves, or no evaluations: nothing judged.
    EXPECT_EQ(summarize({}, true).white.moves, 0);
    EXPECT_EQ(summarize({cp(20)}, true).black.moves, 0);
    // A missing evaluation leaves both moves beside it unjudged.
    const ReviewSummary gap = summarize({cp(0), cp(0), std::nullopt, cp(0), cp(0)}, true);
    EXPECT_EQ(gap.white.moves, 1);
    EXPECT_EQ(gap.black.moves, 1);
    EXPECT_DOUBLE_EQ(gap.white.accuracy, 100);
    // From a position with Black to move, the first move is Black's; mating loses nothing and
    // the mate counts as the ceiling in centipawns.
    const ReviewSummary fromFen = summarize({cp(-600), mate(-1), mate(0)}, false);
    EXPECT_EQ(fromFen.black.moves, 1);
    EXPECT_EQ(fromFen.white.moves, 1);
    EXPECT_DOUBLE_EQ(fromFen.black.averageCpLoss, 0);
    EXPECT_DOUBLE_EQ(fromFen.black.accuracy, 100);
    EXPECT_EQ(fromFen.black.blunders + fromFen.white.blunders, 0);
}

}  // namespace
}  // namespace corvina
