#include "engine/strength.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

// Calibrated against a ladder of rating-limited opponents (tools/match/match.py --ladder), at
// the levels' ratings: the node budget, interpolated geometrically in between, and how far from
// the best a candidate root move may be, interpolated linearly. The misjudgement of each
// candidate is a third of that margin.
struct Anchor {
    int elo;
    double nodes;
    double marginCp;
};
constexpr Anchor kAnchors[] = {
    {1000, 1000, 90}, {1500, 4500, 54},  {1640, 8800, 38},  {1780, 18000, 26},
    {1920, 18000, 0}, {2060, 115000, 0}, {2200, 600000, 0}, {2800, 8000000, 0},
};

// The anchors around elo, and where elo lies between them.
std::pair<std::size_t, double> place(double elo) {
    for (std::size_t i = 1; i < std::size(kAnchors); ++i)
        if (elo <= kAnchors[i].elo)
            return {i, (elo - kAnchors[i - 1].elo) / (kAnchors[i].elo - kAnchors[i - 1].elo)};
    return {std::size(kAnchors) - 1, 1.0};
}

// A standard normal draw built from the generator's raw bits, so that a seed gives the same
// games whichever standard library the program was built with.
double normal(std::mt19937_64& rng) {
    auto unit = [&] { return (static_cast<double>(rng() >> 11) + 0.5) * 0x1.0p-53; };
    const double u = unit();
    const double v = unit();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

}  // namespace

StrengthPlan strengthPlan(int elo) {
    const auto [i, t] = place(std::clamp(elo, kMinElo, kMaxElo));
    const Anchor lo = kAnchors[i - 1];
    const Anchor hi = kAnchors[i];
    const double margin = lo.marginCp + (hi.marginCp - lo.marginCp) * t;
    StrengthPlan plan;
    plan.nodes = std::llround(lo.nodes * std::pow(hi.nodes / lo.nodes, t));
    plan.marginCp = static_cast<Score>(std::lround(margin));
    plan.noiseCp = margin / 3;
    plan.candidates = plan.marginCp > 0 ? 4 : 1;
    return plan;
}

std::size_t chooseLine(const std::vector<SearchInfo>& lines, const StrengthPlan& plan,
                       std::mt19937_64& rng) {
    if (lines.size() < 2) return 0;
    const Score best = lines.front().score;
    if (best >= kMateBound) return 0;  // a found mate is always played
    std::size_t chosen = 0;
    double chosenValue = -1e18;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Score s = lines[i].score;
        const double noise = plan.noiseCp * normal(rng);
        if (i > 0 && (s < best - plan.marginCp || (s <= -kMateBound && best > -kMateBound)))
            continue;
        if (s + noise > chosenValue) {
            chosenValue = s + noise;
            chosen = i;
        }
    }
    return chosen;
}

}  // namespace engine
