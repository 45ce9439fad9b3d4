// How a finished game ended, for the game-over dialog: headline, reason, PGN score and colour.
#pragma once

#include <QRgb>
#include <string>

#include "application/engine_play_state.h"
#include "domain/entities/game_state.h"

namespace corvina {

struct GameResult {
    std::string title;
    std::string reason;  // may be empty
    std::string scoreText;
    QRgb color = 0;

    static constexpr QRgb kWin = 0xFF55FF55;
    static constexpr QRgb kLoss = 0xFFFF5555;
    static constexpr QRgb kDraw = 0xFFAAAAFF;
    static constexpr QRgb kCheckmate = 0xFFFFCC00;
    static constexpr QRgb kUnclassified = 0xFFCCCCCC;

    static GameResult fromGameState(const GameState& game, const EnginePlayState& play);

    friend bool operator==(const GameResult&, const GameResult&) = default;
};

// The game has ended, by the rules or by the engine-play flags.
bool isGameFinished(const GameState& game, const EnginePlayState& play);

// Announces each end of game once: `check` answers true exactly when the dialog should be
// scheduled; stepping away from the end and back announces it again.
class GameOverCheck {
  public:
    bool check(bool over) {
        if (!over) {
            shown_ = false;
            return false;
        }
        if (shown_) return false;
        shown_ = true;
        return true;
    }
    void clear() { shown_ = false; }
    bool isShown() const { return shown_; }

  private:
    bool shown_ = false;  // gameOverShown
};

}  // namespace corvina
