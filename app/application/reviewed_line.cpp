/*
 * Takes a snapshot of a game's line, collects engine results for its positions and writes them
 * into a game as evaluations and judgements. of replays the moves to get each position's FEN, take
 * stores results by position index in any order, and written works on a copy of the game passed
 * in. Position 0 is the start and move m leads into position m, so fens has one entry more than
 * sans.
 */
#include "application/reviewed_line.h"

#include <algorithm>

#include "chess/game.h"
#include "domain/review/review_record.h"

namespace corvina {

ReviewedLine ReviewedLine::of(const GameState& game) {
    ReviewedLine line;
    line.branches = game.branches();
    line.fens.push_back(game.rootNode().fen);
    chess::Game position(game.rootNode().fen);
    for (const Move& m : game.moves()) {
        line.sans.push_back(m.san);
        const auto letter = m.promotion ? promotionLetter(*m.promotion) : std::nullopt;
        position.move(static_cast<chess::Square>(m.from.index()),
                      static_cast<chess::Square>(m.to.index()), letter);
        line.fens.push_back(position.fen());
    }
    line.whiteFirst = GameState::fromFen(game.rootNode().fen).isWhiteTurn();
    line.evals.assign(line.fens.size(), std::nullopt);
    line.pvs.assign(line.fens.size(), {});
    return line;
}

void ReviewedLine::take(const PositionResult& r) {
    evals[r.index] = r.eval;
    pvs[r.index] = r.pv;
}

std::optional<GameState> ReviewedLine::written(const GameState& now,
                                               const std::vector<std::size_t>& positions) const {
    // The moves touched: the one into each position, and the one out of it.
    std::vector<std::size_t> moves;
    bool start = false;
    for (const std::size_t p : positions) {
        if (p == 0) start = true;
        if (p >= 1) moves.push_back(p);
        // Position 2 of a longer line touches moves 2 and 3, as a judgement compares the positions
        // on both sides of a move. The last position has no move out.
        if (p + 1 < fens.size()) moves.push_back(p + 1);
    }
    std::sort(moves.begin(), moves.end());
    // Neighbouring positions share a move: 2 and 3 give 2, 3, 3, 4, and move 3 is written once.
    moves.erase(std::unique(moves.begin(), moves.end()), moves.end());

    std::optional<GameState> out = now;
    if (start) {
        const MoveLine* record = now.annotations();
        MoveMarks marks = record != nullptr ? record->marks : MoveMarks{};
        marks.eval = evals[0];
        out = out->withStartMarks(std::move(marks));
    }
    for (const std::size_t m : moves) {
        // Move m leads from position m - 1 to position m.
        const bool whiteMoved = ((m - 1) % 2 == 0) == whiteFirst;
        Judgement judgement = Judgement::None;
        std::vector<MoveNode> best;
        // Until both sides are evaluated the judgement stays None, but what is known of the
        // position after the move is still passed on.
        if (evals[m - 1] && evals[m]) {
            judgement = judge(*evals[m - 1], *evals[m], whiteMoved);
            if (judgement != Judgement::None) {
                best = nodesOfLine(fens[m - 1], pvs[m - 1], kBestLineMoves);
                // The move played was the engine's own choice: nothing better to show.
                if (!best.empty() && best.front().san == sans[m - 1]) best.clear();
            }
        }
        const auto after = evals[m];
        out = out->withNodeChanged(
            branches, static_cast<int>(m - 1), sans[m - 1],
            [&](MoveNode& node) { markReviewed(node, after, judgement, best); });
        // One move that cannot be changed drops the whole result, so no half-written record is
        // returned.
        if (!out) return std::nullopt;
    }
    return out;
}

}  // namespace corvina
