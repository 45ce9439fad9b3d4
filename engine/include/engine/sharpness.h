// How sharp a position is, in [0, 1], reported before each best move.
//
// The measure blends three signs that the position punishes a wrong step:
//  - fragility (weight 0.45): how few root moves hold the balance. A move holds when a reduced
//    search finds it within kHoldMarginCp of the best; one holding move out of many scores 1,
//    four or more score 0. A position with a single legal move has nothing to choose and scores 0.
//  - swing (weight 0.35): the largest change of the best score between successive iterations from
//    depth 4 on, 150 centipawns or more scoring 1. Unsettled evaluations mean hidden tactics.
//  - forcing (weight 0.20): the share of captures, checks and promotions among the first eight
//    moves of the principal variation.
// A forced mate found for either side makes the position fully sharp. When fragility could not
// be measured (a search too short to reach it), the other two carry its weight in proportion.
#pragma once

#include <vector>

#include "engine/score.h"

namespace engine {

inline constexpr Score kHoldMarginCp = 50;

struct SharpnessInputs {
    int legalMoves = 0;
    int holdingMoves = 0;                // 0: not measured
    std::vector<Score> iterationScores;  // best score of each completed depth, depth 1 first
    int forcingMoves = 0;
    int pvMoves = 0;  // among the first eight of the principal variation
    bool mateFound = false;
};

double sharpness(const SharpnessInputs& in);

}  // namespace engine
