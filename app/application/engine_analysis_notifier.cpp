#include "application/engine_analysis_notifier.h"

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"

namespace corvina {

EngineAnalysisNotifier::EngineAnalysisNotifier(StateContainer& container)
    : Notifier(EngineAnalysisState{}), container_(container) {}

void EngineAnalysisNotifier::toggleAnalysis() {
    if (disposed_) return;
    if (state().isEnabled) {
        // Only our own search is stopped: stopping the engine's move in a game, or the
        // trainer's search, would leave them waiting for an answer that never comes.
        if (searches_.running()) container_.read(cells::engine)->stop();
        searches_.end();
        publish(EngineAnalysisState{});
        return;
    }
    publish(state().copyWith({.isEnabled = true}));
    runAnalysis();
}

void EngineAnalysisNotifier::analyze() {
    if (!disposed_ && state().isEnabled) runAnalysis();
}

void EngineAnalysisNotifier::runAnalysis() {
    if (container_.read(cells::enginePlay).isPlaying() || state().isComputing ||
        state().engineFailed)
        return;
    publish(state().copyWith({.isComputing = true}));
    askEngine(container_.read(cells::gameState).fen(), false);
}

void EngineAnalysisNotifier::askEngine(const std::string& fen, bool retried) {
    const LatestSearch::Id search = searches_.begin();
    const std::shared_ptr<EngineClient> engine = container_.read(cells::engine);
    const std::uint64_t failuresBefore = engine->failures();
    engine->calculateBestMove(
        fen, EngineAnalysisState::kDepth, SearchOptions{},
        liveness_.guard([this, search, fen, retried, failuresBefore](EngineResultPtr result) {
            if (disposed_ || !searches_.isCurrent(search)) return;
            searches_.end();
            if (!state().isEnabled) return;
            if (!result && container_.read(cells::engine)->failures() != failuresBefore) {
                if (!retried) {
                    askEngine(fen, true);
                } else {
                    publish(state().copyWith({.isComputing = false, .engineFailed = true}));
                }
                return;
            }
            publish(state().copyWith({.isComputing = false, .result = result}));
        }));
}

void EngineAnalysisNotifier::retryEngine() {
    const EngineAnalysisState s = state();
    if (disposed_ || !s.isEnabled || !s.engineFailed) return;
    publish(s.copyWith({.engineFailed = false}));
    runAnalysis();
}

void EngineAnalysisNotifier::dispose() {
    disposed_ = true;
    searches_.end();
    closePublication();
}

}  // namespace corvina
