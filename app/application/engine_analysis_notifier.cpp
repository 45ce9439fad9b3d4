/*
 * Runs the engine on the position shown and publishes its lines, score and progress, except while
 * a game against the engine is being played. Requests go through runAnalysis, which decides
 * whether to search, and askEngine, which sends the search; answers return through onProgress and
 * onDone. The current search id and searchedFen_ tell which search is ours, and answers from a
 * replaced one are dropped. State is published before a search starts, because the search reads
 * its mode and line count from there. Choices of mode, line count and arrows are saved as they
 * change and read back by restore.
 */
#include "application/engine_analysis_notifier.h"

#include <algorithm>

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"

namespace corvina {
namespace {

// Accepts the two words setMode stores; other text gives none, and restore then keeps the current
// mode.
std::optional<AnalysisMode> modeNamed(const std::string& text) {
    if (text == "continuous") return AnalysisMode::continuous;
    if (text == "quick") return AnalysisMode::quick;
    return std::nullopt;
}

// The best line as one result, for the evaluation bar and the summary.
EngineResultPtr resultOf(const AnalysisSnapshot& snapshot) {
    // Null without lines, so onProgress keeps the result it already has. The first line must hold
    // at least one move, since that move becomes bestMove.
    if (snapshot.lines.empty()) return nullptr;
    const AnalysisLine& best = snapshot.lines.front();
    auto result = std::make_shared<EngineResult>();
    result->bestMove = best.pv.front();
    result->score = best.score;
    result->depth = best.depth;
    result->pv = best.pv;
    result->nodes = snapshot.nodes;
    result->timeMs = snapshot.timeMs;
    result->sharpness = snapshot.sharpness;
    return result;
}

}  // namespace

EngineAnalysisNotifier::EngineAnalysisNotifier(StateContainer& container)
    : Notifier(EngineAnalysisState{}), container_(container) {
    gameWatch_ = container_.watch(cells::gameState, [this](const auto&) { onPositionShown(); });
    playWatch_ = container_.watch(cells::enginePlay, [this](const auto&) { onPauseChanged(); });
    paused_ = !mayAnalyse();
}

// During a game against the engine the engine is the game's.
bool EngineAnalysisNotifier::mayAnalyse() const {
    return !container_.read(cells::enginePlay).isPlaying();
}

void EngineAnalysisNotifier::toggleAnalysis() {
    if (disposed_) return;
    const EngineAnalysisState s = state();
    if (s.isEnabled) {
        stopOwnSearch();
        EngineAnalysisState off = s.cleared();
        off.isEnabled = false;
        off.isComputing = false;
        // runAnalysis refuses to start while this flag is set, so clearing it lets switching off
        // and on try the engine again.
        off.engineFailed = false;
        publish(off);
        return;
    }
    // Published first, because onProgress and onDone ignore what arrives while isEnabled is false.
    publish(s.copyWith({.isEnabled = true}));
    runAnalysis();
}

void EngineAnalysisNotifier::analyze() {
    if (!disposed_ && state().isEnabled) runAnalysis();
}

// Only removes results that belong to another position; it starts no search. analyze() asks for
// one on the new position.
void EngineAnalysisNotifier::onPositionShown() {
    if (disposed_) return;
    const std::string fen = container_.read(cells::gameState).fen();
    const EngineAnalysisState s = state();
    // Nothing of another position stays on show, whatever happens next.
    if (!s.fen.empty() && s.fen != fen) {
        EngineAnalysisState next = s.cleared();
        // Still computing only if the running search is already for the new position, as when
        // analyze() ran before this watcher.
        next.isComputing = s.isComputing && searchedFen_ == fen;
        publish(next);
    }
}

void EngineAnalysisNotifier::onPauseChanged() {
    if (disposed_) return;
    const bool paused = !mayAnalyse();
    // The play state changes for many reasons; only a change in whether a game is being played
    // matters here.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // The game's searches come after this; ours must not outlive it.
        stopOwnSearch();
        if (state().isComputing) publish(state().copyWith({.isComputing = false}));
        return;
    }
    if (state().isEnabled) runAnalysis();
}

void EngineAnalysisNotifier::stopOwnSearch() {
    // The engine client is shared, so it is stopped only while our own search runs; otherwise this
    // could cut off someone else's.
    if (searches_.running()) container_.read(cells::engine)->stop();
    searches_.end();
    searchedFen_.clear();
}

void EngineAnalysisNotifier::runAnalysis() {
    if (paused_ || state().engineFailed) return;
    const std::string fen = container_.read(cells::gameState).fen();
    if (searches_.running() && searchedFen_ == fen) return;  // already on it
    // Results for the same position stay on show while it is searched again; those for another are
    // cleared.
    EngineAnalysisState next = state().fen == fen ? state() : state().cleared();
    next.isComputing = true;
    publish(next);
    askEngine(fen, false);
}

// Forces a new search of the same position after a setting changes. searchedFen_ must be forgotten
// first, or runAnalysis would take the position as already being searched and return.
void EngineAnalysisNotifier::restart() {
    if (!state().isEnabled || paused_) return;
    searches_.end();
    searchedFen_.clear();
    publish(state().cleared());
    runAnalysis();
}

void EngineAnalysisNotifier::askEngine(const std::string& fen, bool retried) {
    const LatestSearch::Id search = searches_.begin();
    searchedFen_ = fen;
    const std::shared_ptr<EngineClient> engine = container_.read(cells::engine);
    // A failed search and a replaced one both answer none. The count tells them apart: 2 before
    // and 3 at the answer means a failure, 2 and 2 means the search was merely ended.
    const std::uint64_t failuresBefore = engine->failures();
    auto done = liveness_.guard([this, search, fen, retried, failuresBefore](EngineResultPtr r) {
        if (disposed_ || !searches_.isCurrent(search)) return;
        onDone(fen, retried, failuresBefore, r);
    });
    // Quick mode gives a single answer at a fixed depth, so it has no progress callback and
    // ignores lineCount.
    if (state().mode == AnalysisMode::quick) {
        engine->calculateBestMove(fen, EngineAnalysisState::kDepth, SearchOptions{}, done);
        return;
    }
    engine->analyze(fen, state().lineCount,
                    liveness_.guard([this, search, fen](AnalysisSnapshotPtr snapshot) {
                        if (disposed_ || !searches_.isCurrent(search) || !snapshot) return;
                        onProgress(fen, snapshot);
                    }),
                    done);
}

void EngineAnalysisNotifier::onProgress(const std::string& fen,
                                        const AnalysisSnapshotPtr& snapshot) {
    // Tagged with its position: a report for one no longer shown is dropped.
    if (!state().isEnabled || container_.read(cells::gameState).fen() != fen) return;
    EngineAnalysisState next = state();
    next.fen = fen;
    next.lines = snapshot->lines;
    next.nodes = snapshot->nodes;
    next.nps = snapshot->nps;
    next.timeMs = snapshot->timeMs;
    if (EngineResultPtr best = resultOf(*snapshot)) next.result = std::move(best);
    publish(next);
}

void EngineAnalysisNotifier::onDone(const std::string& fen, bool retried,
                                    std::uint64_t failuresBefore, const EngineResultPtr& result) {
    // Cleared before anything is published, so a watcher that asks for analysis in response is not
    // turned away as if this search were still running.
    searches_.end();
    searchedFen_.clear();
    if (!state().isEnabled) return;
    // The first failure repeats the search once, with isComputing left on. A second sets
    // engineFailed, which blocks further searches until retryEngine or switching off clears it.
    if (!result && container_.read(cells::engine)->failures() != failuresBefore) {
        if (!retried) {
            askEngine(fen, true);
        } else {
            publish(state().copyWith({.isComputing = false, .engineFailed = true}));
        }
        return;
    }
    EngineAnalysisState next = state();
    next.isComputing = false;
    // A quick search's answer, or the last word of an analysis that ended by itself.
    if (result && container_.read(cells::gameState).fen() == fen) {
        next.fen = fen;
        if (next.mode == AnalysisMode::quick || next.lines.empty()) {
            next.result = result;
            next.lines = {AnalysisLine{
                .index = 1, .score = result->score, .depth = result->depth, .pv = result->pv}};
            next.nodes = result->nodes;
            next.timeMs = result->timeMs;
            // Nodes per second from milliseconds: 600000 nodes in 1500 ms give 400000. A time of
            // zero gives 0 and avoids dividing by it.
            next.nps = result->timeMs > 0 ? result->nodes * 1000 / result->timeMs : 0;
        }
    }
    publish(next);
}

void EngineAnalysisNotifier::retryEngine() {
    const EngineAnalysisState s = state();
    if (disposed_ || !s.isEnabled || !s.engineFailed) return;
    // Must come before runAnalysis, which returns at once while the flag is set.
    publish(s.copyWith({.engineFailed = false}));
    runAnalysis();
}

void EngineAnalysisNotifier::setMode(AnalysisMode mode) {
    if (disposed_ || state().mode == mode) return;
    EngineAnalysisState next = state();
    next.mode = mode;
    publish(next);
    container_.read(cells::persistence)
        ->saveViewSetting(kModeKey, mode == AnalysisMode::quick ? "quick" : "continuous");
    // restart() forgets the old search without stopping the engine, so a running one is stopped
    // here first.
    if (searches_.running()) stopOwnSearch();
    restart();
}

void EngineAnalysisNotifier::setLineCount(int lines) {
    // Clamped before the comparison, so asking for 0 lines when 1 is set changes and saves
    // nothing.
    lines = std::clamp(lines, 1, EngineAnalysisState::kMaxLines);
    if (disposed_ || state().lineCount == lines) return;
    EngineAnalysisState next = state();
    next.lineCount = lines;
    publish(next);
    container_.read(cells::persistence)->saveViewSetting(kLinesKey, std::to_string(lines));
    // A quick search does not use the line count, so its result stays valid.
    if (next.mode == AnalysisMode::continuous) restart();
}

void EngineAnalysisNotifier::setShowArrows(bool show) {
    if (disposed_ || state().showArrows == show) return;
    EngineAnalysisState next = state();
    next.showArrows = show;
    publish(next);
    container_.read(cells::persistence)->saveViewSetting(kArrowsKey, show ? "true" : "false");
}

// Each setting loads by itself and takes effect when its answer comes. Missing or unknown text
// leaves the current value, and nothing is saved again.
void EngineAnalysisNotifier::restore() {
    const auto persistence = container_.read(cells::persistence);
    persistence->loadViewSetting(kModeKey,
                                 liveness_.guard([this](std::optional<std::string> stored) {
                                     if (!stored) return;
                                     const auto mode = modeNamed(*stored);
                                     if (!mode || *mode == state().mode) return;
                                     EngineAnalysisState next = state();
                                     next.mode = *mode;
                                     publish(next);
                                     restart();
                                 }));
    persistence->loadViewSetting(kLinesKey,
                                 liveness_.guard([this](std::optional<std::string> stored) {
                                     // Takes exactly one digit from 1 to kMaxLines; "0" or "12" is
                                     // ignored, not clamped. Comparing characters like this needs
                                     // kMaxLines to stay at 9 or below.
                                     if (!stored || stored->size() != 1 || (*stored)[0] < '1' ||
                                         (*stored)[0] > '0' + EngineAnalysisState::kMaxLines)
                                         return;
                                     const int lines = (*stored)[0] - '0';
                                     if (lines == state().lineCount) return;
                                     EngineAnalysisState next = state();
                                     next.lineCount = lines;
                                     publish(next);
                                     if (next.mode == AnalysisMode::continuous) restart();
                                 }));
    persistence->loadViewSetting(kArrowsKey,
                                 liveness_.guard([this](std::optional<std::string> stored) {
                                     if (!stored || (*stored != "true" && *stored != "false"))
                                         return;
                                     EngineAnalysisState next = state();
                                     next.showArrows = *stored == "true";
                                     publish(next);
                                 }));
}

void EngineAnalysisNotifier::dispose() {
    // Set first, so that a search answer arriving from now on is dropped by the callbacks in
    // askEngine.
    disposed_ = true;
    searches_.end();
    gameWatch_.reset();
    playWatch_.reset();
    closePublication();
}

}  // namespace corvina
