/*
 * Derives what the views show of a review from the game state alone. Two cells watch that state
 * and recompute on each change: one holds the shown line's evaluations and judgements, the other
 * the better move at the current one. goToJudgedMove reads the first cell to pick a move and
 * steers the game there, which in turn updates both.
 */
#include "application/review_cells.h"

#include <algorithm>

#include "application/game_state_notifier.h"

namespace corvina {

bool LineEvaluations::any() const {
    return std::any_of(evals.begin(), evals.end(), [](const auto& e) { return e.has_value(); });
}

LineEvaluations lineEvaluationsOf(const GameState& game) {
    // currentIndex is -1 at the start, so index + 1 counts the moves made. After one move Black is
    // to move and the count is odd: false == false, so White moved first.
    LineEvaluations line;
    // The side to move at the start: the one shown, turned for each move made since.
    line.whiteMovesFirst = game.isWhiteTurn() == ((game.currentIndex() + 1) % 2 == 0);
    line.evals = shownEvaluations(game);
    // Needs at least the starting position's entry: with evals empty, size() - 1 would wrap
    // around.
    line.judgements.assign(line.evals.size() - 1, Judgement::None);
    const std::vector<const MoveNode*> nodes = game.shownNodes();
    for (std::size_t i = 0; i < nodes.size() && i < line.judgements.size(); ++i)
        line.judgements[i] = judgementOfNags(nodes[i]->nags);
    // With no moves, the range checked below would end before it begins.
    if (line.judgements.empty()) return line;
    // Skips the start and the last position: of four entries, 1 and 2 are checked.
    const bool allButLast = std::all_of(line.evals.begin() + 1, line.evals.end() - 1,
                                        [](const auto& e) { return e.has_value(); });
    // The engine has nothing to say about a mated or stalemated position.
    const bool complete = allButLast && (line.evals.back() || game.goToEnd().isGameOver());
    if (complete) line.summary = summarize(line.evals, line.whiteMovesFirst);
    return line;
}

// The search leaves out `from` itself, so -1 forward begins at move 0 and moveCount() backward at
// the last move.
std::optional<int> judgedMoveOf(const LineEvaluations& line, int from, bool white, bool forward) {
    const int n = line.moveCount();
    const int step = forward ? 1 : -1;
    for (int i = from + step; i >= 0 && i < n; i += step) {
        if (line.whiteMoved(i) == white &&
            line.judgements[static_cast<std::size_t>(i)] != Judgement::None)
            return i;
    }
    return std::nullopt;
}

void goToJudgedMove(StateContainer& container, bool white, bool forward, bool wrap) {
    GameStateNotifier& game = container.get(cells::gameState);
    const LineEvaluations line = container.read(cells::lineEvaluations);
    const int current = game.state().currentIndex();
    auto target = judgedMoveOf(line, current, white, forward);
    // The second search covers the whole line and may come back to the current move, hence the
    // check below.
    if (!target && wrap)
        target = judgedMoveOf(line, forward ? -1 : line.moveCount(), white, forward);
    if (target && *target != current) game.goToMove(*target);
}

std::optional<Move> betterMoveAt(const GameState& game) {
    const int index = game.currentIndex();
    const std::vector<const MoveNode*> nodes = game.shownNodes();
    if (index < 0 || index >= static_cast<int>(nodes.size())) return std::nullopt;
    const MoveNode* better = bestMoveAt(*nodes[static_cast<std::size_t>(index)]);
    // The record's variations are played moves (the reader and the review both make them).
    if (better == nullptr || better->move.from == better->move.to) return std::nullopt;
    return better->move;
}

LineEvaluationsCell::LineEvaluationsCell(StateContainer& container)
    : DerivedCell(LineEvaluations{}) {
    const auto update = [this, &container] {
        recompute(lineEvaluationsOf(container.read(cells::gameState)));
    };
    // Fills the cell before any change arrives; the watcher then keeps its own copy of update,
    // which outlives this constructor.
    update();
    follow(container.watch(cells::gameState, [update](const auto&) { update(); }));
}

BetterMoveCell::BetterMoveCell(StateContainer& container) : DerivedCell(std::nullopt) {
    const auto update = [this, &container] {
        recompute(betterMoveAt(container.read(cells::gameState)));
    };
    update();
    follow(container.watch(cells::gameState, [update](const auto&) { update(); }));
}

}  // namespace corvina
