// Engine analysis of the position on the board, on demand and after each of the user's moves
// while no game against the engine runs.
#pragma once

#include <string>

#include "application/cell.h"
#include "application/engine_analysis_state.h"
#include "application/latest_search.h"
#include "application/liveness.h"
#include "application/state_container.h"

namespace corvina {

class EngineAnalysisNotifier : public Notifier<EngineAnalysisState> {
  public:
    explicit EngineAnalysisNotifier(StateContainer& container);

    // On: analyses at once. Off: stops the engine's search and forgets the result.
    void toggleAnalysis();
    // Analyses the current position when analysis is on.
    void analyze();
    // After the engine failed twice: ask it once more (a fresh process).
    void retryEngine();
    void dispose();

  private:
    void runAnalysis();
    // A failed engine is asked once more before the user is told.
    void askEngine(const std::string& fen, bool retried);

    StateContainer& container_;
    bool disposed_ = false;
    LatestSearch searches_;
    Liveness liveness_;
};

namespace cells {
inline const ControllerKey<EngineAnalysisNotifier> engineAnalysis{
    "engineAnalysis",
    [](StateContainer& c) { return std::make_unique<EngineAnalysisNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
