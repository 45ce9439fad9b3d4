// Judging a game's moves from the engine's evaluations: winning chances, the glyph a move earns
// by what it gave away, and each side's accuracy and average centipawn loss.
#pragma once

#include <optional>
#include <vector>

#include "domain/entities/move_tree.h"

namespace corvina {

// -1..1 from White's point of view on lichess's logistic curve of centipawns (clamped at
// +-1000), a mate as a certain win or loss. A mate of 0 is a position already mated; its side
// is not in the evaluation, so this reads it as 0: use the overload that knows who is to move.
double winningChances(const Evaluation& e);
double winningChances(const Evaluation& e, bool whiteToMove);

enum class Judgement { None, Inaccuracy, Mistake, Blunder };

int nagOf(Judgement j);  // 6 (?!), 2 (?), 4 (??); 0 for None
// The worst of the judgement glyphs among a move's NAGs.
Judgement judgementOfNags(const std::vector<int>& nags);
const char* glyphOf(Judgement j);  // "?!", "?", "??", "" for None

// What the mover gave away between the evaluation before the move and the one after it (both
// from White's view; a mate of 0 after the move is the mover's mate).
Judgement judge(const Evaluation& before, const Evaluation& after, bool whiteMoved);

// A move's accuracy in percent from the mover's win percentage before and after it.
double moveAccuracy(double winPercentBefore, double winPercentAfter);

struct SideSummary {
    double accuracy = 0;  // percent
    double averageCpLoss = 0;
    int inaccuracies = 0, mistakes = 0, blunders = 0;
    int moves = 0;  // judged moves: both evaluations known
};
struct ReviewSummary {
    SideSummary white, black;
};

// evals[0] is the start position's evaluation, evals[i] the one after half-move i; a missing
// one makes its moves unjudged.
ReviewSummary summarize(const std::vector<std::optional<Evaluation>>& evals, bool whiteMovesFirst);

}  // namespace corvina
