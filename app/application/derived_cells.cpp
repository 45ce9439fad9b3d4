#include "application/derived_cells.h"

#include "application/cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"

namespace corvina {

LegalMovesCell::LegalMovesCell(StateContainer& container)
    : DerivedCell(typename DerivedCell::State{}), container_(container) {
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
    if (analysis.fen != container_.read(cells::gameState).fen()) return nullptr;
    return analysis.result;
}

}  // namespace corvina
