// Score scale of the search: centipawns from the side to move, mates near +-kMate.
#pragma once

#include <cstdlib>

namespace engine {

using Score = int;

inline constexpr int kMaxPly = 128;
inline constexpr Score kInfinite = 32001;
inline constexpr Score kMate = 32000;
// Any score beyond this is a mate found within the search horizon.
inline constexpr Score kMateBound = kMate - 2 * kMaxPly;
inline constexpr Score kDraw = 0;

constexpr Score matedIn(int ply) {
    return -kMate + ply;
}
constexpr Score mateIn(int ply) {
    return kMate - ply;
}
constexpr bool isMateScore(Score s) {
    return s >= kMateBound || s <= -kMateBound;
}

// Full moves to mate as UCI reports it: positive when the side to move mates.
constexpr int mateInMoves(Score s) {
    return s > 0 ? (kMate - s + 1) / 2 : -(kMate + s) / 2;
}

}  // namespace engine
