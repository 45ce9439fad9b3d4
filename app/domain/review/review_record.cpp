/*
 * Writes engine verdicts into the game record and reads them back out. On the way in, nodesOfLine
 * replays engine text into move nodes of the kind markReviewed takes as its best line and stores
 * as a variation. On the way out, shownEvaluations collects the stored evaluations for
 * summarizeShown, and bestMoveAt relies on the engine's line standing first among the variations.
 */
#include "domain/review/review_record.h"

#include <algorithm>

namespace corvina {

namespace {

bool isJudgementNag(int nag) {
    return nag == 2 || nag == 4 || nag == 6;
}
bool isMoveGlyph(int nag) {
    return nag >= 1 && nag <= 6;
}

// "e7e8q" as squares and promotion; none when it names no squares.
struct UciSquares {
    Square from, to;
    std::optional<PieceType> promotion;
};
// "e7e8q" gives file 4, rank 6 to file 4, rank 7, with the promotion read from "q"; "0000" gives
// none, as "0" is not a file.
std::optional<UciSquares> readUci(const std::string& text) {
    if (text.size() < 4) return std::nullopt;
    auto square = [&](std::size_t at) -> std::optional<Square> {
        const char file = text[at], rank = text[at + 1];
        if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return std::nullopt;
        return Square::fromFileRank(file - 'a', rank - '1');
    };
    const auto from = square(0), to = square(2);
    if (!from || !to) return std::nullopt;
    UciSquares out{*from, *to, std::nullopt};
    if (text.size() > 4) out.promotion = pieceTypeFromLetter(text[4]);
    return out;
}

}  // namespace

std::vector<std::optional<Evaluation>> shownEvaluations(const GameState& game) {
    std::vector<std::optional<Evaluation>> out;
    const MoveLine* record = game.annotations();
    out.push_back(record != nullptr ? record->marks.eval : std::nullopt);
    if (record == nullptr) {
        // One more entry than moves, since entry 0 is the starting position; all of them are
        // empty.
        out.resize(game.moves().size() + 1);
        return out;
    }
    for (const MoveNode* node : game.shownNodes()) out.push_back(node->marks->eval);
    return out;
}

ReviewSummary summarizeShown(const GameState& game) {
    // The side to move comes from the root position, as a game set up from a FEN may begin with
    // Black.
    return summarize(shownEvaluations(game), GameState::fromFen(game.rootNode().fen).isWhiteTurn());
}

void markReviewed(MoveNode& node, const std::optional<Evaluation>& after, Judgement judgement,
                  const std::vector<MoveNode>& bestLine) {
    if (after) node.marks.edit().eval = after;
    // Done before the early return, so that judging a move None still clears an earlier verdict.
    // With a Mistake, {1, 14} becomes {2, 14}; with None it stays {1, 14}.
    std::erase_if(node.nags, isJudgementNag);
    if (judgement == Judgement::None) return;
    std::erase_if(node.nags, isMoveGlyph);
    node.nags.insert(node.nags.begin(), nagOf(judgement));
    if (bestLine.empty()) return;
    auto& variations = node.variations;
    // Keeps a repeated review from inserting the same line twice.
    if (!variations.empty() && !variations.front()->moves.empty() &&
        variations.front()->moves.front().san == bestLine.front().san) {
        return;
    }
    auto line = std::make_shared<MoveLine>();
    line->moves = bestLine;
    variations.insert(variations.begin(), std::move(line));
}

std::vector<MoveNode> nodesOfLine(const std::string& fen, const std::vector<std::string>& uci,
                                  std::size_t limit) {
    std::vector<MoveNode> out;
    GameState game = GameState::fromFen(fen);
    for (const std::string& text : uci) {
        if (out.size() >= limit) break;
        const auto squares = readUci(text);
        if (!squares) break;
        auto next = game.makeMove(squares->from, squares->to, squares->promotion);
        if (!next) break;
        // Each move is read against the position left by the one before it.
        game = std::move(*next);
        MoveNode node;
        node.move = game.moves().back();
        node.san = node.move.san;
        out.push_back(std::move(node));
    }
    return out;
}

// The pointer leads into the judged node's own variation, so changing that variation can
// invalidate it.
const MoveNode* bestMoveAt(const MoveNode& judged) {
    if (judgementOfNags(judged.nags) == Judgement::None) return nullptr;
    if (judged.variations.empty() || judged.variations.front()->moves.empty()) return nullptr;
    return &judged.variations.front()->moves.front();
}

}  // namespace corvina
