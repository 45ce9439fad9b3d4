#include "domain/review/move_judgement.h"

#include <algorithm>
#include <cmath>

namespace corvina {

namespace {

// Every figure here follows lichess's published analysis:
//  - winning chances: 2 / (1 + exp(-0.00368208 * cp)) - 1, cp clamped at +-1000
//    (lila, modules/analyse WinPercent.scala); win percent is 50 + 50 * chances;
//  - judgement: a drop of the mover's winning chances, on that -1..1 scale, of at least 0.1 is
//    an inaccuracy, 0.2 a mistake, 0.3 a blunder (lila, modules/analyse Advice.scala, and the
//    board's own retro mode, ui/ceval winningChances.ts). On the 0..100 win-percent scale those
//    are drops of 5, 10 and 15 points;
//  - move accuracy: 103.1668 * exp(-0.04354 * (winBefore - winAfter)) - 3.1669, in 0..100, 100
//    when the move loses nothing (lichess.org/page/accuracy);
//  - a side's accuracy: the mean of the volatility-weighted mean and the harmonic mean of its
//    move accuracies, each move weighted by the standard deviation of the win percentages in a
//    window around it (lila, modules/analyse AccuracyPercent.scala, gameAccuracy).
constexpr double kLogisticSlope = 0.00368208;
constexpr int kCpCeiling = 1000;
constexpr double kInaccuracyDrop = 0.1;
constexpr double kMistakeDrop = 0.2;
constexpr double kBlunderDrop = 0.3;
constexpr double kAccuracyScale = 103.1668100711649;
constexpr double kAccuracyDecay = 0.04354415386753951;
constexpr double kAccuracyOffset = 3.166924740191411;
constexpr double kMinWeight = 0.5;
constexpr double kMaxWeight = 12;

double chancesOfCp(int cp) {
    const int clamped = std::clamp(cp, -kCpCeiling, kCpCeiling);
    return 2 / (1 + std::exp(-kLogisticSlope * clamped)) - 1;
}

// Centipawns for the average loss: mates count as the ceiling.
int lossCp(const Evaluation& e, bool whiteToMove) {
    if (!e.mate) return std::clamp(e.value, -kCpCeiling, kCpCeiling);
    if (e.value == 0) return whiteToMove ? -kCpCeiling : kCpCeiling;
    return e.value > 0 ? kCpCeiling : -kCpCeiling;
}

double winPercent(double chances) {
    return 50 + 50 * chances;
}

double populationDeviation(const std::vector<double>& xs) {
    if (xs.empty()) return 0;
    double mean = 0;
    for (const double x : xs) mean += x;
    mean /= static_cast<double>(xs.size());
    double variance = 0;
    for (const double x : xs) variance += (x - mean) * (x - mean);
    return std::sqrt(variance / static_cast<double>(xs.size()));
}

}  // namespace

double winningChances(const Evaluation& e) {
    if (!e.mate) return chancesOfCp(e.value);
    if (e.value == 0) return 0;
    return e.value > 0 ? 1.0 : -1.0;
}

double winningChances(const Evaluation& e, bool whiteToMove) {
    if (e.mate && e.value == 0) return whiteToMove ? -1.0 : 1.0;
    return winningChances(e);
}

int nagOf(Judgement j) {
    switch (j) {
        case Judgement::Inaccuracy:
            return 6;
        case Judgement::Mistake:
            return 2;
        case Judgement::Blunder:
            return 4;
        case Judgement::None:
            break;
    }
    return 0;
}

const char* glyphOf(Judgement j) {
    switch (j) {
        case Judgement::Inaccuracy:
            return "?!";
        case Judgement::Mistake:
            return "?";
        case Judgement::Blunder:
            return "??";
        case Judgement::None:
            break;
    }
    return "";
}

Judgement judgementOfNags(const std::vector<int>& nags) {
    Judgement worst = Judgement::None;
    for (const int nag : nags) {
        Judgement j = Judgement::None;
        if (nag == 6) j = Judgement::Inaccuracy;
        if (nag == 2) j = Judgement::Mistake;
        if (nag == 4) j = Judgement::Blunder;
        worst = std::max(worst, j);
    }
    return worst;
}

Judgement judge(const Evaluation& before, const Evaluation& after, bool whiteMoved) {
    const double sign = whiteMoved ? 1.0 : -1.0;
    const double drop =
        sign * (winningChances(before, whiteMoved) - winningChances(after, !whiteMoved));
    // A hair under each threshold still counts: 0.1 of chances must not miss by rounding.
    constexpr double kSlack = 1e-9;
    if (drop >= kBlunderDrop - kSlack) return Judgement::Blunder;
    if (drop >= kMistakeDrop - kSlack) return Judgement::Mistake;
    if (drop >= kInaccuracyDrop - kSlack) return Judgement::Inaccuracy;
    return Judgement::None;
}

double moveAccuracy(double winPercentBefore, double winPercentAfter) {
    if (winPercentAfter >= winPercentBefore) return 100;
    const double raw =
        kAccuracyScale * std::exp(-kAccuracyDecay * (winPercentBefore - winPercentAfter)) -
        kAccuracyOffset;
    return std::clamp(raw, 0.0, 100.0);
}

ReviewSummary summarize(const std::vector<std::optional<Evaluation>>& evals, bool whiteMovesFirst) {
    ReviewSummary summary;
    if (evals.size() < 2) return summary;
    const std::size_t moves = evals.size() - 1;
    auto whiteToMoveAt = [&](std::size_t position) {
        return (position % 2 == 0) == whiteMovesFirst;
    };

    // 1. White's win percent at every position known.
    std::vector<std::optional<double>> win(evals.size());
    for (std::size_t i = 0; i <= moves; ++i) {
        if (evals[i]) win[i] = winPercent(winningChances(*evals[i], whiteToMoveAt(i)));
    }

    // 2. Each move's weight: how much the game swings around it. Move i (from position i to
    // i + 1) looks at the window of positions ending at i + 1, or the first window.
    const std::size_t window = std::clamp<std::size_t>(moves / 10, 2, 8);
    auto weightOf = [&](std::size_t i) {
        const std::size_t start = i + 2 > window ? i + 2 - window : 0;
        std::vector<double> xs;
        for (std::size_t k = start; k < start + window && k <= moves; ++k) {
            if (win[k]) xs.push_back(*win[k]);
        }
        return std::clamp(populationDeviation(xs), kMinWeight, kMaxWeight);
    };

    // 3. Each judged move's accuracy, loss and glyph, by side.
    struct Sums {
        double weighted = 0, weights = 0, inverse = 0, loss = 0;
    };
    Sums whiteSums, blackSums;
    for (std::size_t i = 0; i < moves; ++i) {
        if (!evals[i] || !evals[i + 1]) continue;
        const bool whiteMoved = whiteToMoveAt(i);
        SideSummary& side = whiteMoved ? summary.white : summary.black;
        Sums& sums = whiteMoved ? whiteSums : blackSums;
        const double before = whiteMoved ? *win[i] : 100 - *win[i];
        const double after = whiteMoved ? *win[i + 1] : 100 - *win[i + 1];
        const double accuracy = moveAccuracy(before, after);
        const double weight = weightOf(i);
        sums.weighted += accuracy * weight;
        sums.weights += weight;
        sums.inverse += 1 / std::max(1.0, accuracy);
        const int cpBefore = lossCp(*evals[i], whiteMoved);
        const int cpAfter = lossCp(*evals[i + 1], !whiteMoved);
        sums.loss += std::max(0, whiteMoved ? cpBefore - cpAfter : cpAfter - cpBefore);
        switch (judge(*evals[i], *evals[i + 1], whiteMoved)) {
            case Judgement::Inaccuracy:
                ++side.inaccuracies;
                break;
            case Judgement::Mistake:
                ++side.mistakes;
                break;
            case Judgement::Blunder:
                ++side.blunders;
                break;
            case Judgement::None:
                break;
        }
        ++side.moves;
    }

    // 4. The averages.
    auto finish = [](SideSummary& side, const Sums& sums) {
        if (side.moves == 0) return;
        const double n = side.moves;
        const double harmonic = n / sums.inverse;
        const double weighted = sums.weighted / sums.weights;
        side.accuracy = (weighted + harmonic) / 2;
        side.averageCpLoss = sums.loss / n;
    };
    finish(summary.white, whiteSums);
    finish(summary.black, blackSums);
    return summary;
}

}  // namespace corvina
