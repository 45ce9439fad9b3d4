#include "application/derived_cells.h"

#include "application/cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "domain/review/review_record.h"
#include "infrastructure/engine/uci_lines.h"

namespace corvina {
namespace {

// The record's "[%eval]" of the position shown (a review's, or another program's), as a score
// from White's side; none where the record has none.
EngineResultPtr recordedEvaluation(const GameState& game) {
    if (game.annotations() == nullptr) return nullptr;
    const auto evals = shownEvaluations(game);
    const auto& e = evals[static_cast<std::size_t>(game.currentIndex() + 1)];
    if (!e) return nullptr;
    auto result = std::make_shared<EngineResult>();
    if (!e->mate) {
        result->score = e->value;
    } else if (e->value != 0) {
        result->score = uci::mateScore(e->value);
    } else {  // mated: the side to move has lost
        result->score = game.isWhiteTurn() ? -uci::kMateScore : uci::kMateScore;
    }
    result->depth = e->depth.value_or(0);
    return result;
}

}  // namespace

LegalMovesCell::LegalMovesCell(StateContainer& container)
    : DerivedCell(typename DerivedCell::State{}), container_(container) {
    // Computed before following, because the sources report only later changes and the cell would
    // otherwise start out empty.
    recompute(compute());
    follow(container.watch(cells::selectedSquare, [this](const auto&) { recompute(compute()); }));
    follow(container.watch(cells::gameState, [this](const auto&) { recompute(compute()); }));
}

std::vector<Square> LegalMovesCell::compute() const {
    const auto& selected = container_.read(cells::selectedSquare);
    if (!selected) return {};
    return container_.read(cells::gameState).legalMovesFrom(*selected);
}

LastMoveCell::LastMoveCell(StateContainer& container)
    : DerivedCell(typename DerivedCell::State{}), container_(container) {
    recompute(compute());
    follow(container.watch(cells::gameState, [this](const auto&) { recompute(compute()); }));
}

std::optional<Move> LastMoveCell::compute() const {
    const GameState game = container_.read(cells::gameState);
    const int index = game.currentIndex();
    // A negative index stands before the first move. After three moves, stepping back to index 1
    // gives the second move.
    if (game.moves().empty() || index < 0) return std::nullopt;
    return game.moves()[static_cast<std::size_t>(index)];
}

CurrentEvaluationCell::CurrentEvaluationCell(StateContainer& container)
    : DerivedCell(typename DerivedCell::State{}), container_(container) {
    recompute(compute());
    follow(container.watch(cells::enginePlay, [this](const auto&) { recompute(compute()); }));
    follow(container.watch(cells::engineAnalysis, [this](const auto&) { recompute(compute()); }));
    follow(container.watch(cells::gameState, [this](const auto&) { recompute(compute()); }));
}

EngineResultPtr CurrentEvaluationCell::compute() const {
    const EnginePlayState play = container_.read(cells::enginePlay);
    if (play.isPlaying() && play.lastResult) return play.lastResult;
    // Only ever a result for the position on the board.
    const EngineAnalysisState analysis = container_.read(cells::engineAnalysis);
    const GameState& game = container_.read(cells::gameState);
    if (analysis.fen == game.fen() && analysis.result) return analysis.result;
    // Without a live result, what the record says: a reviewed game reads on the bar with the
    // engine off.
    return recordedEvaluation(game);
}

}  // namespace corvina
