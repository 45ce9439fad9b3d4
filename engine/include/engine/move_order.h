// Move ordering: history tables and a picker that yields the hash move before generating, then
// good captures by value, killers, the counter move, quiet moves by history, and losing captures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "chess/position.h"
#include "engine/score.h"

namespace engine {

// Static exchange evaluation: true when the exchange the move starts on its target square gains
// at least the threshold for the side making it.
bool seeAtLeast(const chess::Position& pos, chess::Move m, Score threshold);

// Value of the piece a move takes (a pawn for en passant), 0 for quiet moves.
Score capturedValue(const chess::Position& pos, chess::Move m);

using PieceToHistory = std::array<std::array<std::int16_t, 64>, 12>;

struct History {
    static constexpr int kMax = 16384;

    std::array<std::array<std::array<std::int16_t, 64>, 64>, 2> butterfly{};
    // Indexed by the previous move's piece and target: how good a reply is after it.
    std::array<std::array<PieceToHistory, 64>, 12> continuation{};
    std::array<std::array<chess::Move, 64>, 12> counterMove{};
    std::array<std::array<chess::Move, 2>, kMaxPly + 8> killers{};
    // Indexed by the capturing piece, the target and the type taken: how often it paid.
    std::array<std::array<std::array<std::int16_t, 6>, 64>, 12> capture{};

    std::int16_t& captureEntry(const chess::Position& pos, chess::Move m);
    int captureScore(const chess::Position& pos, chess::Move m) const;

    void clear();
    // Moves the entry towards the bound by the bonus, shrinking as it saturates.
    static void update(std::int16_t& entry, int bonus);
};

class MovePicker {
  public:
    // cont1 and cont2: continuation histories of the previous move and the one before it (or
    // null); counter: the reply remembered for the previous move. With captureHistory, captures
    // of equal value are ordered by how often they paid.
    MovePicker(const chess::Position& pos, chess::Move ttMove, const History& history, int ply,
               const PieceToHistory* cont1, const PieceToHistory* cont2, chess::Move counter,
               bool captureHistory = false);
    // Quiescence: captures (all evasions in check), hash move first.
    MovePicker(const chess::Position& pos, chess::Move ttMove, const History& history,
               bool captureHistory = false);

    chess::Move next();
    // The quiet moves still to come are skipped (late move pruning).
    void skipQuiets() { skipQuiets_ = true; }

  private:
    enum class Stage { TtMove, Generate, Rest };

    const chess::Position& pos_;
    const History& history_;
    const PieceToHistory* cont1_ = nullptr;
    const PieceToHistory* cont2_ = nullptr;
    chess::Move ttMove_;
    chess::Move killer1_;
    chess::Move killer2_;
    chess::Move counter_;
    bool quiescence_ = false;
    bool captureHistory_ = false;
    bool skipQuiets_ = false;
    Stage stage_ = Stage::TtMove;
    chess::MoveList moves_;
    std::array<int, 256> scores_{};
    int index_ = 0;
    int goodEnd_ = 0;   // moves_[0, goodEnd_): winning captures and queen promotions
    int quietEnd_ = 0;  // then quiet moves up to here, then losing captures
    bool quietsSorted_ = false;

    void generate();
    chess::Move selectBest(int end);
    int scoreOf(chess::Move m) const;
};

}  // namespace engine
