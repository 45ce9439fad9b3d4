// Engine analysis of the position on the board. Every change of the position shown drops the
// result at once; with analysis on, the user's moves, navigation and loads (analyze) have the
// new position analysed: continuously by default (its lines deepen until the position
// changes), or with one quick search. Paused during a game against the engine and resumed on
// the position shown afterwards; moves that are not the user's (the engine's, the trainer's)
// wake nothing.
#pragma once

#include <cstdint>
#include <string>

#include "application/cell.h"
#include "application/engine_analysis_state.h"
#include "application/latest_search.h"
#include "application/liveness.h"
#include "application/state_container.h"
#include "application/subscription.h"

namespace corvina {

class EngineAnalysisNotifier : public Notifier<EngineAnalysisState> {
  public:
    explicit EngineAnalysisNotifier(StateContainer& container);

    // On: analyses at once. Off: stops the engine's search and forgets the result.
    void toggleAnalysis();
    // Analyses the position shown when analysis is on, no game against the engine runs, and it
    // is not already being analysed.
    void analyze();
    // After the engine failed twice: ask it once more (a fresh process).
    void retryEngine();

    // The stored view settings; a running analysis starts again with the new one.
    void setMode(AnalysisMode mode);
    void setLineCount(int lines);
    void setShowArrows(bool show);
    // Takes the stored settings, if any.
    void restore();

    void dispose();

    static constexpr const char* kModeKey = "analysisMode";
    static constexpr const char* kLinesKey = "analysisLines";
    static constexpr const char* kArrowsKey = "analysisArrows";

  private:
    bool mayAnalyse() const;
    void onPositionShown();
    void onPauseChanged();
    void runAnalysis();
    void restart();
    // A failed engine is asked once more before the user is told.
    void askEngine(const std::string& fen, bool retried);
    void onProgress(const std::string& fen, const AnalysisSnapshotPtr& snapshot);
    void onDone(const std::string& fen, bool retried, std::uint64_t failuresBefore,
                const EngineResultPtr& result);
    void stopOwnSearch();

    StateContainer& container_;
    bool disposed_ = false;
    bool paused_ = false;
    LatestSearch searches_;
    std::string searchedFen_;  // the position of the running search
    Liveness liveness_;
    Subscription gameWatch_;
    Subscription playWatch_;
};

namespace cells {
inline const ControllerKey<EngineAnalysisNotifier> engineAnalysis{
    "engineAnalysis",
    [](StateContainer& c) { return std::make_unique<EngineAnalysisNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
