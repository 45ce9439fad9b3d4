// Static evaluation: a tapered sum of middle-game and end-game terms (material, piece-square
// tables, mobility, pawn structure, passed pawns, king safety, threats), from the side to move.
#pragma once

#include <cstdint>
#include <vector>

#include "chess/position.h"
#include "engine/score.h"

namespace engine {

// Piece values used by move ordering and exchange evaluation (middle-game scale).
inline constexpr std::array<Score, 7> kSeeValue{100, 320, 330, 500, 950, 20000, 0};

class Evaluator {
  public:
    Evaluator();

    Score evaluate(const chess::Position& pos);
    void clear();

    // Game phase 0 (bare kings and pawns) to 24 (all pieces on the board).
    static int phase(const chess::Position& pos);

  private:
    struct PawnEntry {
        std::uint64_t key = 0;
        int mg = 0;
        int eg = 0;
        chess::Bitboard passed = 0;  // passed pawns of both colours
    };
    std::vector<PawnEntry> pawnTable_;

    const PawnEntry& pawnEntry(const chess::Position& pos);
};

}  // namespace engine
