// What a review left in the record, read back for the views: the evaluations and judgements of
// the line shown, its summary once every move is evaluated, and the engine's better move at a
// judged move. Read from the record alone, so a game loaded with its evaluations shows them
// without an engine.
#pragma once

#include <optional>
#include <vector>

#include "application/derived_cells.h"
#include "application/state_container.h"
#include "domain/entities/game_state.h"
#include "domain/entities/move_tree.h"
#include "domain/review/move_judgement.h"
#include "domain/review/review_record.h"

namespace corvina {

struct LineEvaluations {
    // [0]: the starting position; [i + 1]: the position after the line's move i.
    std::vector<std::optional<Evaluation>> evals;
    std::vector<Judgement> judgements;  // one a move of the line
    bool whiteMovesFirst = true;
    // Once every move is evaluated (a mated or stalemated last position may go without).
    std::optional<ReviewSummary> summary;

    int moveCount() const { return static_cast<int>(judgements.size()); }
    // At least one position of the line carries an evaluation.
    bool any() const;
    bool whiteMoved(int index) const { return (index % 2 == 0) == whiteMovesFirst; }

    // The summary follows from the rest.
    friend bool operator==(const LineEvaluations& a, const LineEvaluations& b) {
        return a.evals == b.evals && a.judgements == b.judgements &&
               a.whiteMovesFirst == b.whiteMovesFirst;
    }
};

LineEvaluations lineEvaluationsOf(const GameState& game);

// The judged move of that side after `from` (forward) or before it; none when there is none.
std::optional<int> judgedMoveOf(const LineEvaluations& line, int from, bool white, bool forward);

// Shows that side's next (or previous) judged move of the line shown, if it has one; with
// `wrap`, past the line's end the search goes on from the other end.
void goToJudgedMove(StateContainer& container, bool white, bool forward, bool wrap = false);

// The first move of the judged move's first variation, as squares: the engine's choice in the
// position before it. None at the start, at a move not judged, or without such a variation.
std::optional<Move> betterMoveAt(const GameState& game);

class LineEvaluationsCell : public DerivedCell<LineEvaluations> {
  public:
    explicit LineEvaluationsCell(StateContainer& container);
};

class BetterMoveCell : public DerivedCell<std::optional<Move>> {
  public:
    explicit BetterMoveCell(StateContainer& container);
};

namespace cells {
inline const ControllerKey<LineEvaluationsCell> lineEvaluations{
    "lineEvaluations", [](StateContainer& c) { return std::make_unique<LineEvaluationsCell>(c); }};
inline const ControllerKey<BetterMoveCell> betterMove{
    "betterMove", [](StateContainer& c) { return std::make_unique<BetterMoveCell>(c); }};
}  // namespace cells

}  // namespace corvina
