#include "engine/strength.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Calibrated against a ladder of rating-limited opponents (tools/match/match.py --ladder).
constexpr double kNodesAtMin = 120;      // node budget at the lowest rating
constexpr double kEloPerDoubling = 140;  // rating gained each time the budget doubles
constexpr double kMarginAtMin = 150;     // centipawns, shrinking to none at kNoiseFreeElo
constexpr double kNoiseAtMin = 50;       // centipawns, likewise
constexpr double kNoiseFreeElo = 2400;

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
    plan.nodes = std::llround(kNodesAtMin * std::exp2((e - kMinElo) / kEloPerDoubling));
    plan.marginCp = static_cast<Score>(std::lround(kMarginAtMin * weakness));
    plan.noiseCp = kNoiseAtMin * weakness;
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
