/*
 * Runs a review of the shown line and feeds its results into the game record. start() takes a copy
 * of the line, makes the engines and hands both to a ReviewJob. Results gather in pending_, and a
 * timer writes them in batches through the game state's applyReview(). If the record no longer
 * fits the line, the job is cancelled; onEnded() writes what is left, publishes how it ended and
 * posts release().
 */
#include "application/game_review_notifier.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <thread>
#include <utility>

#include "application/game_state_notifier.h"
#include "application/persistence.h"
#include "chess/game.h"

namespace corvina {

GameReviewNotifier::GameReviewNotifier(StateContainer& container)
    : Notifier(GameReviewState{}), container_(container) {}

GameReviewNotifier::~GameReviewNotifier() {
    release();
}

bool GameReviewNotifier::canStart() const {
    // Tests job_ itself, not whether it runs: an ended job stays until the posted release(), and a
    // new review must not replace it before then.
    return !job_ && container_.read(cells::reviewEngines) &&
           container_.get(cells::gameState).acceptsEdits();
}

void GameReviewNotifier::setProcessLimit(int limit) {
    processLimit_ = std::clamp(limit, 1, kMaxProcesses);
    container_.read(cells::persistence)
        ->saveViewSetting(kProcessLimitKey, std::to_string(processLimit_));
}

void GameReviewNotifier::restore() {
    container_.read(cells::persistence)
        ->loadViewSetting(kProcessLimitKey,
                          liveness_.guard([this](std::optional<std::string> stored) {
                              if (!stored) return;
                              int value = 0;
                              const char* end = stored->data() + stored->size();
                              const auto [at, error] = std::from_chars(stored->data(), end, value);
                              // The whole text must be a number, so "8x" is ignored and the limit
                              // stays; "100" is read and clamped to 64.
                              if (error != std::errc() || at != end) return;
                              processLimit_ = std::clamp(value, 1, kMaxProcesses);
                          }));
}

bool GameReviewNotifier::start() {
    if (!canStart()) return false;
    // 1. What is reviewed: the line shown, as it is now.
    const GameState game = container_.read(cells::gameState);
    line_ = ReviewedLine::of(game);
    pending_.clear();
    recordChanged_ = false;

    // 2. One engine process per core, up to the limit, and no more than there is work for.
    const int machine = cores_ > 0 ? cores_ : static_cast<int>(std::thread::hardware_concurrency());
    // A limit of 8 on 12 cores with 5 positions gives 5 processes. hardware_concurrency() may
    // return 0, which counts as one core. The line must hold at least one position, or the clamp's
    // upper bound falls below its lower one.
    const int count = std::clamp(std::min(processLimit_, std::max(1, machine)), 1,
                                 static_cast<int>(line_.fens.size()));
    const MakeReviewEngine make = container_.read(cells::reviewEngines);
    engines_.clear();
    for (int i = 0; i < count; ++i) engines_.push_back(make());

    publish(GameReviewState{true, 0, line_.fens.size(), count, false, {}, false});
    // 3. Results come back in any order; each is written as it arrives.
    job_ = std::make_unique<ReviewJob>(
        engines_, line_.fens, limit_,
        ReviewJob::Callbacks{liveness_.guard([this](const PositionResult& r) { onResult(r); }),
                             liveness_.guard([this](ReviewEnd end, const std::string& message) {
                                 onEnded(end, message);
                             })});
    job_->start();
    return true;
}

void GameReviewNotifier::cancel() {
    if (job_ && job_->running()) job_->cancel();
}

void GameReviewNotifier::onResult(const PositionResult& r) {
    line_.take(r);
    pending_.push_back(r.index);
    GameReviewState next = state();
    next.done = job_ ? job_->done() : next.done + 1;
    publish(next);
    scheduleWrite();
}

void GameReviewNotifier::scheduleWrite() {
    // A running timer is not restarted, so steady results cannot put the write off; those arriving
    // meanwhile join the same batch.
    if (writeTimer_.isActive()) return;
    writeTimer_ =
        container_.read(cells::clock)->singleShot(kWriteIntervalMs, liveness_.guard([this] {
            if (!write() && job_ && job_->running()) {
                // Set before cancel(), because onEnded() reads it to tell this stop from one the
                // user asked for.
                recordChanged_ = true;
                job_->cancel();
            }
        }));
}

bool GameReviewNotifier::write() {
    writeTimer_.cancel();
    if (pending_.empty()) return true;
    const std::vector<std::size_t> positions = std::exchange(pending_, {});
    // The results are applied to the record as it is now, not to the copy taken in start().
    return container_.get(cells::gameState).applyReview([&](const GameState& now) {
        return line_.written(now, positions);
    });
}

void GameReviewNotifier::onEnded(ReviewEnd end, const std::string& message) {
    // write() stands first so that the last results are still tried when recordChanged_ is already
    // set. A changed record overrides both other endings.
    const bool changed = !write() || recordChanged_;
    GameReviewState next = state();
    next.running = false;
    next.cancelled = end == ReviewEnd::cancelled && !changed;
    next.finished = end == ReviewEnd::finished && !changed;
    next.message = changed ? "The game changed, so the review stopped." : message;
    // The job is ended from inside its own callback: let it go once it has returned.
    container_.read(cells::clock)->post(liveness_.guard([this] { release(); }));
    publish(next);
}

// The job goes before the engines it works with. Calling this again finds nothing left to do, so
// dispose() and the destructor may both run it.
void GameReviewNotifier::release() {
    writeTimer_.cancel();
    if (job_ && job_->running()) job_->cancel();
    job_.reset();
    for (const auto& engine : engines_) {
        if (engine) engine->dispose();
    }
    engines_.clear();
}

void GameReviewNotifier::dispose() {
    release();
    closePublication();
}

}  // namespace corvina
