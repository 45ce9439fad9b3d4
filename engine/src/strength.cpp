#include "engine/strength.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

// Calibrated against a ladder of rating-limited opponents (tools/match/match.py --ladder), at
// the levels' ratings: the node budget, interpolated geometrically in between, and the chance
// of overlooking a move, interpolated linearly.
struct Anchor {
    int elo;
    double nodes;
    double unseenRate;
};
constexpr Anchor kAnchors[] = {
    {1000, 100000, 0.6},  {1500, 200000, 0.44}, {1640, 240000, 0.36}, {1780, 280000, 0.30},
    {1920, 340000, 0.22}, {2060, 450000, 0.09}, {2200, 600000, 0.0},  {2800, 8000000, 0.0},
};

std::pair<std::size_t, double> place(double elo) {
    for (std::size_t i = 1; i < std::size(kAnchors); ++i)
        if (elo <= kAnchors[i].elo)
            return {i, (elo - kAnchors[i - 1].elo) / (kAnchors[i].elo - kAnchors[i - 1].elo)};
    return {std::size(kAnchors) - 1, 1.0};
}

// A uniform draw in (0, 1) built from the generator's raw bits, so that a seed gives the same
// games whichever standard library the program was built with.
double unit(std::mt19937_64& rng) {
    return (static_cast<double>(rng() >> 11) + 0.5) * 0x1.0p-53;
}

bool matesInOne(chess::Position pos, chess::Move m) {
    chess::Undo undo;
    pos.makeMove(m, undo);
    return pos.isCheckmate();
}

}  // namespace

StrengthPlan strengthPlan(int elo) {
    const auto [i, t] = place(std::clamp(elo, kMinElo, kMaxElo));
    const Anchor lo = kAnchors[i - 1];
    const Anchor hi = kAnchors[i];
    StrengthPlan plan;
    plan.nodes = std::llround(lo.nodes * std::pow(hi.nodes / lo.nodes, t));
    plan.unseenRate = lo.unseenRate + (hi.unseenRate - lo.unseenRate) * t;
    return plan;
}

std::vector<chess::Move> seenMoves(const chess::Position& pos, const StrengthPlan& plan,
                                   std::mt19937_64& rng) {
    if (plan.unseenRate <= 0) return {};
    chess::MoveList legal;
    pos.legalMoves(legal);
    if (legal.size() < 2) return {};
    std::vector<chess::Move> seen;
    for (chess::Move m : legal)
        if (unit(rng) >= plan.unseenRate || matesInOne(pos, m)) seen.push_back(m);
    if (seen.size() == static_cast<std::size_t>(legal.size())) return {};
    if (seen.empty())
        seen.push_back(legal[static_cast<int>(rng() % static_cast<std::uint64_t>(legal.size()))]);
    return seen;
}

}  // namespace engine
