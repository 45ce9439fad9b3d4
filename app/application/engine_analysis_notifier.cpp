/*
 * Runs engine searches on the current position while analysis is on and publishes their results.
 * Both toggleAnalysis and analyze lead to runAnalysis, which marks the state as computing, takes a
 * search id and asks the engine. An answer counts only while its id is current, so ending the
 * search is enough to discard a late one.
 */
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
    // A call during a running search is dropped, not queued.
    if (container_.read(cells::enginePlay).isPlaying() || state().isComputing) return;
    // Published before the search begins: watchers run synchronously, and one that calls analyze
    // again is turned away by the flag.
    publish(state().copyWith({.isComputing = true}));
    const LatestSearch::Id search = searches_.begin();
    container_.read(cells::engine)
        ->calculateBestMove(container_.read(cells::gameState).fen(), EngineAnalysisState::kDepth,
                            SearchOptions{},
                            liveness_.guard([this, search](EngineResultPtr result) {
                                if (disposed_ || !searches_.isCurrent(search)) return;
                                searches_.end();
                                if (!state().isEnabled) return;
                                // A null result clears isComputing but leaves the previous result
                                // in place, since copyWith ignores null.
                                publish(state().copyWith({.isComputing = false, .result = result}));
                            }));
}

void EngineAnalysisNotifier::dispose() {
    disposed_ = true;
    searches_.end();
    closePublication();
}

}  // namespace corvina
