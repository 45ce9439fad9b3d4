#include "application/review_cells.h"

#include <algorithm>

#include "application/game_state_notifier.h"
#include "chess/notation.h"

namespace corvina {

bool LineEvaluations::any() const {
    return std::any_of(evals.begin(), evals.end(), [](const auto& e) { return e.has_value(); });
}

LineEvaluations lineEvaluationsOf(const GameState& game) {
    LineEvaluations line;
    // The side to move at the start: the one shown, turned for each move made since.
    line.whiteMovesFirst = game.isWhiteTurn() == ((game.currentIndex() + 1) % 2 == 0);
    const std::vector<const MoveNode*> nodes = game.shownNodes();
    const MoveLine* root = game.annotations();
    if (nodes.empty() || root == nullptr) return line;
    line.evals.reserve(nodes.size() + 1);
    line.evals.push_back(root->marks.eval);
    line.judgements.reserve(nodes.size());
    for (const MoveNode* node : nodes) {
        line.evals.push_back(node->marks.eval);
        line.judgements.push_back(judgementOfNags(node->nags));
    }
    const bool allButLast = std::all_of(line.evals.begin() + 1, line.evals.end() - 1,
                                        [](const auto& e) { return e.has_value(); });
    // The engine has nothing to say about a mated or stalemated position.
    const bool complete = allButLast && (line.evals.back() || game.goToEnd().isGameOver());
    if (complete) line.summary = summarize(line.evals, line.whiteMovesFirst);
    return line;
}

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

void goToJudgedMove(StateContainer& container, bool white, bool forward) {
    GameStateNotifier& game = container.get(cells::gameState);
    const int current = game.state().currentIndex();
    const auto target =
        judgedMoveOf(container.read(cells::lineEvaluations), current, white, forward);
    if (target) game.goToMove(*target);
}

std::optional<Move> betterMoveAt(const GameState& game) {
    const int index = game.currentIndex();
    const std::vector<const MoveNode*> nodes = game.shownNodes();
    if (index < 0 || index >= static_cast<int>(nodes.size())) return std::nullopt;
    const MoveNode& node = *nodes[static_cast<std::size_t>(index)];
    if (judgementOfNags(node.nags) == Judgement::None || node.variations.empty() ||
        !node.variations.front() || node.variations.front()->moves.empty())
        return std::nullopt;
    const MoveNode& better = node.variations.front()->moves.front();
    if (better.move.from != better.move.to) return better.move;
    // A node that holds its SAN only: read it in the position before the judged move.
    const chess::Game before(game.goToMove(index - 1).fen());
    chess::MoveList targets;
    const chess::SanReading reading = chess::readSan(before.position(), better.san, targets);
    if (reading.matches != 1) return std::nullopt;
    Move move;
    move.from = Square(static_cast<int>(reading.move.from()));
    move.to = Square(static_cast<int>(reading.move.to()));
    move.san = better.san;
    return move;
}

LineEvaluationsCell::LineEvaluationsCell(StateContainer& container)
    : DerivedCell(LineEvaluations{}) {
    const auto update = [this, &container] {
        recompute(lineEvaluationsOf(container.read(cells::gameState)));
    };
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
