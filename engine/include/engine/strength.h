// Playing below full strength, for the UCI_LimitStrength and UCI_Elo options. The strength comes
// from a node budget rather than from time, so a level plays alike at any thinking time, and from
// moves the level does not see: each root move is overlooked with a probability that grows as the
// rating falls, and the search chooses among the others. The error that makes is random, often
// small (a good second move was there) and now and then large (only one move held). Errors of
// depth alone are not enough: a deeper copy of the engine sees exactly what a shallower one
// misses, and two levels a different opponent rates close together then lie far apart against
// each other. A mate in one is always seen, and a level that finds itself mated in what it sees
// looks again at every move.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "chess/position.h"

namespace engine {

inline constexpr int kMinElo = 1000;
inline constexpr int kMaxElo = 2800;

struct StrengthPlan {
    std::int64_t nodes = 0;  // per move
    double unseenRate = 0;   // the chance that a root move is overlooked
};

StrengthPlan strengthPlan(int elo);

// The root moves seen this time, for "searchmoves"; empty when every move is seen.
std::vector<chess::Move> seenMoves(const chess::Position& pos, const StrengthPlan& plan,
                                   std::mt19937_64& rng);

}  // namespace engine
