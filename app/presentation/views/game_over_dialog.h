// GameOverDialog: the score, the headline in the result's colour, the reason, and "Review" or
// "New Game". Not closed by a click outside it.
#pragma once

#include <functional>

#include "presentation/views/game_result.h"

class QWidget;

namespace corvina {

class ModalOverlay;

class GameOverDialog {
  public:
    // `onNewGame` runs after the dialog has closed through "New Game".
    static ModalOverlay* show(QWidget* anchor, const GameResult& result,
                              std::function<void()> onNewGame);
};

}  // namespace corvina
