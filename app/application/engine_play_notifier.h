// A game between the user and the engine: colours, strength, clocks, the engine's moves, and
// the endings the board does not show (resignation, agreed draw, fallen flag).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "application/cell.h"
#include "application/engine_play_state.h"
#include "application/latest_search.h"
#include "application/liveness.h"
#include "application/sound_effects.h"
#include "application/state_container.h"
#include "infrastructure/time/clock.h"

namespace corvina {

class EnginePlayNotifier : public Notifier<EnginePlayState> {
  public:
    static constexpr int kMoveDepth = 64;
    static constexpr int kDrawCheckDepth = 6;
    static constexpr int kMinDrawOfferPlies = 40;
    static constexpr std::int64_t kFirstMoveDelayMs = 200;
    static constexpr std::int64_t kMinClockMs = 100;

    explicit EnginePlayNotifier(StateContainer& container);

    void playAsWhite(DifficultyLevel difficulty, TimeControl timeControl);
    // The engine makes White's first move 200 ms later.
    void playAsBlack(DifficultyLevel difficulty, TimeControl timeControl);
    // Plays on from the position on the board; the engine is asked 200 ms later.
    void startFromPosition(bool userPlaysWhite, DifficultyLevel difficulty,
                           TimeControl timeControl);
    void setDifficulty(DifficultyLevel difficulty);

    // Charges the user's clock and asks the engine for its move when it is the engine's turn.
    void triggerEngineIfNeeded();
    void onFlagFall();
    // Answers true when the engine accepts; may first run a short search.
    void offerDraw(std::function<void(bool accepted)> answer);
    void resign();
    void stopPlaying();
    // A step through the history that changed the position shown: stops the engine's search.
    void onNavigate();
    // After the engine failed: asks it again (a new process).
    void retryEngine();
    void dispose();

    bool isDisposed() const { return disposed_; }

  private:
    void startGame(EnginePlayMode mode, DifficultyLevel difficulty, TimeControl timeControl);
    // Fresh clocks and settings published, the engine told of a new game.
    void resetPlay(EnginePlayMode mode, DifficultyLevel difficulty, TimeControl timeControl);
    void doEngineMove(const std::string& fen);
    void askEngine(const std::string& fen);
    // A failed engine is restarted and asked once more before the user is told.
    void onEngineFailure(const std::string& fen);
    void onEngineResult(const EngineResultPtr& result);
    // clock + increment - spent, kept within 100 ms ... twice the base time.
    std::int64_t chargedClock(std::int64_t clockMs, std::int64_t spentMs) const;
    void playSound(ChessSound sound);
    void stopUserClock();
    void scheduleTrigger();

    StateContainer& container_;
    std::shared_ptr<Clock> clock_;
    Stopwatch userMoveStopwatch_;
    Timer firstMoveTimer_;
    // The engine's turn: when it began, when the engine was last asked, whether it was asked
    // again after a failure. Time lost to a failed engine is the engine's time.
    std::int64_t engineTurnStartMs_ = 0;
    std::int64_t engineAskedMs_ = 0;
    bool retriedThisTurn_ = false;
    bool disposed_ = false;
    LatestSearch searches_;
    Liveness liveness_;
};

namespace cells {
inline const ControllerKey<EnginePlayNotifier> enginePlay{
    "enginePlay", [](StateContainer& c) { return std::make_unique<EnginePlayNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
