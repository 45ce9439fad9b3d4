// Playing below full strength, for the UCI_LimitStrength and UCI_Elo options. The strength comes
// from a node budget rather than from time, so a level plays alike at any thinking time, and from
// a choice among the best few root moves with a misjudgement that grows as the rating falls. The
// choice never leaves a mate it has found and never walks into one it could avoid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/score.h"
#include "engine/search.h"

namespace engine {

inline constexpr int kMinElo = 1000;
inline constexpr int kMaxElo = 2800;

struct StrengthPlan {
    std::int64_t nodes = 0;  // per move
    int candidates = 1;      // root lines searched side by side
    Score marginCp = 0;      // how much worse than the best a candidate may be
    double noiseCp = 0.0;    // spread of the misjudgement of each candidate
};

StrengthPlan strengthPlan(int elo);

// The index in lines (a completed iteration, best first) of the move to play.
std::size_t chooseLine(const std::vector<SearchInfo>& lines, const StrengthPlan& plan,
                       std::mt19937_64& rng);

}  // namespace engine
