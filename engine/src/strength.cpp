#include "engine/strength.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

// Calibrated against a ladder of rating-limited opponents (tools/match/match.py --ladder): the
// node budget at each rating, interpolated geometrically in between. Below kNoiseFreeElo the
// budget buys four root lines and the choice among them is blurred.
struct Anchor {
    int elo;
    double nodes;
};
constexpr Anchor kAnchors[] = {
    {1000, 300},   {1500, 5400},   {1640, 9000},   {1780, 6000},
    {1920, 15000}, {2060, 110000}, {2200, 900000}, {2800, 5000000},
};
constexpr double kNoiseFreeElo = 1800;
constexpr double kMarginAtMin = 150;  // centipawns, shrinking to none at kNoiseFreeElo
constexpr double kNoiseAtMin = 50;    // centipawns, likewise

double nodesAt(double elo) {
    for (std::size_t i = 1; i < std::size(kAnchors); ++i) {
        const Anchor lo = kAnchors[i - 1];
        const Anchor hi = kAnchors[i];
        if (elo <= hi.elo) {
            const double t = (elo - lo.elo) / (hi.elo - lo.elo);
            return lo.nodes * std::pow(hi.nodes / lo.nodes, t);
        }
    }
    return kAnchors[std::size(kAnchors) - 1].nodes;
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
    const double e = std::clamp(elo, kMinElo, kMaxElo);
    const double weakness = std::max(0.0, (kNoiseFreeElo - e) / (kNoiseFreeElo - kMinElo));
    StrengthPlan plan;
    plan.nodes = std::llround(nodesAt(e));
    plan.marginCp = static_cast<Score>(std::lround(kMarginAtMin * weakness));
    plan.noiseCp = kNoiseAtMin * weakness;
    plan.candidates = plan.marginCp >= 10 ? 4 : 1;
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
