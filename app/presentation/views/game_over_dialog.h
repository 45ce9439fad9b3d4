// GameOverDialog: the score, the headline in the result's colour, the reason, and "Review" or
// "New Game", with "Review the game" (the engine's judgement of every move) where it can run.
// Not closed by a click outside it.
#pragma once

#include <functional>

#include "presentation/views/game_result.h"

class QWidget;

namespace corvina {

class ModalOverlay;

class GameOverDialog {
  public:
    // `onNewGame` runs after the dialog has closed through "New Game", `onReviewGame` after it
    // has closed through "Review the game" (no such button without it).
    static ModalOverlay* show(QWidget* anchor, const GameResult& result,
                              std::function<void()> onNewGame,
                              std::function<void()> onReviewGame = {});
};

}  // namespace corvina
