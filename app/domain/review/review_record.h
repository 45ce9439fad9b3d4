// A review as the game record keeps it: each move's "[%eval]" after it, the starting
// position's in the record's leading marks, the judgement as the move's glyph, and for a
// judged move the engine's best line as the move's first variation.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domain/entities/game_state.h"
#include "domain/entities/move_tree.h"
#include "domain/review/move_judgement.h"

namespace corvina {

// The evaluations of the line shown: [0] the starting position's, [i] the one after its i-th
// move; none where the record has none.
std::vector<std::optional<Evaluation>> shownEvaluations(const GameState& game);
// Each side's figures for the line shown.
ReviewSummary summarizeShown(const GameState& game);

// A move as a review leaves it: its evaluation; the judgement as its only judgement glyph (a
// judged move loses any other move glyph); for a judged move the engine's line first among its
// variations, unless its first variation already begins with that move.
void markReviewed(MoveNode& node, const std::optional<Evaluation>& after, Judgement judgement,
                  const std::vector<MoveNode>& bestLine);

// The engine's line from a position as moves of the record, up to the first that is not legal
// there and at most `limit` of them.
std::vector<MoveNode> nodesOfLine(const std::string& fen, const std::vector<std::string>& uci,
                                  std::size_t limit);

// The engine's better move at a judged move: the first move of its first variation; none for
// a move without a judgement glyph or a variation.
const MoveNode* bestMoveAt(const MoveNode& judged);

}  // namespace corvina
