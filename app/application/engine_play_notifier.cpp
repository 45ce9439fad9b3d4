#include "application/engine_play_notifier.h"

#include <algorithm>
#include <limits>

#include "application/cells.h"
#include "application/game_state_notifier.h"
#include "application/guess_notifier.h"

namespace corvina {

EnginePlayNotifier::EnginePlayNotifier(StateContainer& container)
    : Notifier(EnginePlayState{}),
      container_(container),
      clock_(container.read(cells::clock)),
      userMoveStopwatch_(*clock_) {}

void EnginePlayNotifier::playAsWhite(DifficultyLevel difficulty, TimeControl timeControl) {
    startGame(EnginePlayMode::playAsWhite, difficulty, timeControl);
}

void EnginePlayNotifier::playAsBlack(DifficultyLevel difficulty, TimeControl timeControl) {
    startGame(EnginePlayMode::playAsBlack, difficulty, timeControl);
}

void EnginePlayNotifier::startGame(EnginePlayMode mode, DifficultyLevel difficulty,
                                   TimeControl timeControl) {
    if (disposed_) return;
    resetPlay(mode, difficulty, timeControl);
    container_.get(cells::gameState).newGame();
    container_.replace(cells::boardOrientation, mode == EnginePlayMode::playAsWhite);
    playSound(ChessSound::gameStart);
    if (mode == EnginePlayMode::playAsBlack) scheduleTrigger();
}

void EnginePlayNotifier::startFromPosition(bool userPlaysWhite, DifficultyLevel difficulty,
                                           TimeControl timeControl) {
    if (disposed_) return;
    resetPlay(userPlaysWhite ? EnginePlayMode::playAsWhite : EnginePlayMode::playAsBlack,
              difficulty, timeControl);
    container_.replace(cells::boardOrientation, userPlaysWhite);
    scheduleTrigger();
}

void EnginePlayNotifier::resetPlay(EnginePlayMode mode, DifficultyLevel difficulty,
                                   TimeControl timeControl) {
    // The trainer does not run during a game against the engine: it would grade its moves.
    if (container_.exists(&cells::guess)) container_.get(cells::guess).stopGuessing();
    searches_.end();
    userMoveStopwatch_.stop();
    userMoveStopwatch_.reset();
    EnginePlayState fresh;
    fresh.mode = mode;
    fresh.difficulty = difficulty;
    fresh.timeControl = timeControl;
    fresh.whiteClockMs = timeControl.baseMs();
    fresh.blackClockMs = timeControl.baseMs();
    publish(fresh);
    container_.read(cells::gameEngine)->newGame([](bool) {});
}

void EnginePlayNotifier::scheduleTrigger() {
    firstMoveTimer_ =
        clock_->singleShot(kFirstMoveDelayMs, liveness_.guard([this] { triggerEngineIfNeeded(); }));
}

void EnginePlayNotifier::setDifficulty(DifficultyLevel difficulty) {
    publish(state().copyWith({.difficulty = difficulty}));
}

std::int64_t EnginePlayNotifier::chargedClock(std::int64_t clockMs, std::int64_t spentMs) const {
    const EnginePlayState s = state();
    const std::int64_t gained = clockMs + s.timeControl.increment() * std::int64_t{1000};
    const std::int64_t lowest = kMinClockMs;
    const std::int64_t highest = std::max(lowest, 2 * s.timeControl.baseMs());
    // The engine reports its own time, so spentMs may be anything: compare before subtracting
    // instead of letting the difference overflow.
    if (spentMs >= gained - lowest) return lowest;
    if (spentMs <= gained - highest) return highest;
    return gained - spentMs;
}

void EnginePlayNotifier::triggerEngineIfNeeded() {
    const EnginePlayState s = state();
    if (disposed_ || !s.isPlaying() || s.isThinking || s.flagFall) return;
    const GameState game = container_.read(cells::gameState);
    // Only from the end of the record: a position the user is looking back at is not the game's.
    if (game.canGoForward()) return;
    if (game.isGameOver()) {
        // The user's move ended the game: their clock stops where it is.
        if (userMoveStopwatch_.isRunning()) stopUserClock();
        return;
    }
    const bool engineIsWhite = s.mode == EnginePlayMode::playAsBlack;
    if (game.isWhiteTurn() != engineIsWhite) return;

    if (userMoveStopwatch_.isRunning()) {
        const std::int64_t elapsed = userMoveStopwatch_.elapsedMs();
        userMoveStopwatch_.stop();
        userMoveStopwatch_.reset();
        const std::int64_t charged = chargedClock(s.userClockMs(), elapsed);
        EnginePlayState::Changes changes{.userClockRunning = false};
        if (s.mode == EnginePlayMode::playAsWhite)
            changes.whiteClockMs = charged;
        else
            changes.blackClockMs = charged;
        publish(s.copyWith(changes));
    }
    doEngineMove(game.fen());
}

void EnginePlayNotifier::stopUserClock() {
    userMoveStopwatch_.stop();
    if (state().userClockRunning) publish(state().copyWith({.userClockRunning = false}));
}

void EnginePlayNotifier::doEngineMove(const std::string& fen) {
    if (state().isThinking) return;
    publish(state().copyWith({.isThinking = true}));
    engineTurnStartMs_ = clock_->nowMs();
    retriedThisTurn_ = false;
    askEngine(fen);
}

void EnginePlayNotifier::askEngine(const std::string& fen) {
    const LatestSearch::Id search = searches_.begin();
    engineAskedMs_ = clock_->nowMs();

    const EnginePlayState s = state();
    SearchOptions options;
    options.difficulty = s.difficulty;
    options.incrementMs = s.timeControl.increment() * std::int64_t{1000};
    options.moveNumber = container_.read(cells::gameState).position().position().fullmoveNumber();
    options.remainingMs = s.engineClockMs();
    options.limitElo = info(s.difficulty).elo;
    options.fromBook = true;
    const std::shared_ptr<EngineClient> engine = container_.read(cells::gameEngine);
    const std::uint64_t failuresBefore = engine->failures();
    engine->calculateBestMove(
        fen, kMoveDepth, options,
        liveness_.guard([this, search, fen, failuresBefore](EngineResultPtr result) {
            if (disposed_ || !searches_.isCurrent(search)) return;
            searches_.end();
            // The board changed under the search (a new game or a load): its move belongs to
            // another position.
            if (container_.read(cells::gameState).fen() != fen) {
                onEngineResult(nullptr);
                return;
            }
            if (!result && container_.read(cells::gameEngine)->failures() != failuresBefore) {
                onEngineFailure(fen);
                return;
            }
            onEngineResult(result);
        }));
}

void EnginePlayNotifier::onEngineFailure(const std::string& fen) {
    if (!std::exchange(retriedThisTurn_, true)) {
        askEngine(fen);
        return;
    }
    publish(state().copyWith({.engineFailed = true}));
}

void EnginePlayNotifier::retryEngine() {
    const EnginePlayState s = state();
    if (disposed_ || !s.isPlaying() || !s.engineFailed || s.isEnded()) return;
    publish(s.copyWith({.engineFailed = false}));
    retriedThisTurn_ = false;
    askEngine(container_.read(cells::gameState).fen());
}

void EnginePlayNotifier::onEngineResult(const EngineResultPtr& result) {
    const EnginePlayState s = state();
    if (!s.isPlaying() || !result) {
        publish(s.copyWith({.isThinking = false}));
        return;
    }
    const bool engineIsWhite = s.mode == EnginePlayMode::playAsBlack;
    EnginePlayState::Changes changes{.isThinking = false, .lastResult = result};
    // A search still running when a flag fell answers after the game ended on time; a clock
    // that has run out is not credited again.
    if (!s.flagFall) {
        // What the engine took, as measured here from the request (an engine slow to get
        // ready spends the user's view of its clock before its search begins), plus any time
        // lost to a failed engine.
        const std::int64_t lostMs = engineAskedMs_ - engineTurnStartMs_;
        const std::int64_t taken = std::max(result->spentMs(), clock_->nowMs() - engineAskedMs_);
        const std::int64_t spent = taken > std::numeric_limits<std::int64_t>::max() - lostMs
                                       ? std::numeric_limits<std::int64_t>::max()
                                       : taken + lostMs;
        const std::int64_t charged = chargedClock(s.engineClockMs(), spent);
        if (engineIsWhite)
            changes.whiteClockMs = charged;
        else
            changes.blackClockMs = charged;
    }
    publish(s.copyWith(changes));

    const auto move = parseUciMove(result->bestMove);
    if (!move) return;
    if (container_.get(cells::gameState).makeMoveNoNotify(move->from, move->to, move->promotion)) {
        userMoveStopwatch_.reset();
        userMoveStopwatch_.start();
        publish(state().copyWith({.userClockRunning = true}));
    }
}

void EnginePlayNotifier::onFlagFall() {
    const EnginePlayState s = state();
    if (s.flagFall) return;
    userMoveStopwatch_.stop();
    EnginePlayState::Changes changes{
        .isThinking = false, .flagFall = true, .engineFailed = false, .userClockRunning = false};
    // The clock that ran is that of the side to move at the end of the record, whatever
    // position the user is looking at.
    if (container_.read(cells::gameState).isWhiteTurnAtEnd())
        changes.whiteClockMs = 0;
    else
        changes.blackClockMs = 0;
    publish(s.copyWith(changes));
    playSound(ChessSound::gameOver);
}

void EnginePlayNotifier::offerDraw(std::function<void(bool)> answer) {
    auto mayOffer = [this] {
        const EnginePlayState s = state();
        return !disposed_ && s.isPlaying() && !s.isEnded() && !s.isThinking;
    };
    if (!mayOffer() || container_.read(cells::gameState).moves().size() <
                           static_cast<std::size_t>(kMinDrawOfferPlies)) {
        answer(false);
        return;
    }
    auto decide = [this, mayOffer, answer](std::int64_t whiteView) {
        // The game may have moved on during the search: only a running game can agree.
        if (!mayOffer()) {
            answer(false);
            return;
        }
        // Accepted when -25 <= v <= 10 from the engine's view; with the user as White that view
        // is -whiteView, compared here without negating an engine-given number.
        const bool level = state().mode == EnginePlayMode::playAsWhite
                               ? whiteView >= -10 && whiteView <= 25
                               : whiteView >= -25 && whiteView <= 10;
        if (!level) {
            answer(false);
            return;
        }
        userMoveStopwatch_.stop();
        publish(
            state().copyWith({.isThinking = false, .drawAgreed = true, .userClockRunning = false}));
        playSound(ChessSound::gameOver);
        answer(true);
    };
    if (const auto last = state().lastResult) {
        decide(last->score);
        return;
    }
    const std::string fen = container_.read(cells::gameState).fen();
    container_.read(cells::gameEngine)
        ->calculateBestMove(
            fen, kDrawCheckDepth, SearchOptions{},
            liveness_.guard([decide](EngineResultPtr r) { decide(r ? r->score : 0); }));
}

void EnginePlayNotifier::resign() {
    const EnginePlayState s = state();
    if (disposed_ || !s.isPlaying() || s.isEnded()) return;
    userMoveStopwatch_.stop();
    searches_.end();
    container_.read(cells::gameEngine)->stop();
    publish(state().copyWith(
        {.isThinking = false, .resigned = true, .engineFailed = false, .userClockRunning = false}));
    playSound(ChessSound::gameOver);
}

void EnginePlayNotifier::stopPlaying() {
    userMoveStopwatch_.stop();
    userMoveStopwatch_.reset();
    firstMoveTimer_.cancel();
    searches_.end();
    publish(EnginePlayState{});
}

void EnginePlayNotifier::onNavigate() {
    const EnginePlayState s = state();
    if (!s.isPlaying() || !s.isThinking) return;
    // The user's stopwatch keeps running: looking back is thinking time too. Only the
    // engine's search is stopped; the game controller asks again back at the end.
    searches_.end();
    container_.read(cells::gameEngine)->stop();
    publish(s.copyWith({.isThinking = false, .engineFailed = false}));
}

void EnginePlayNotifier::dispose() {
    disposed_ = true;
    userMoveStopwatch_.stop();
    firstMoveTimer_.cancel();
    searches_.end();
    closePublication();
}

void EnginePlayNotifier::playSound(ChessSound sound) {
    if (container_.read(cells::soundEnabled)) container_.read(cells::sound)->play(sound);
}

}  // namespace corvina
