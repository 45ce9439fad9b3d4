// The dialogs before a game against the engine: the game setup dialog (DifficultySelector),
// the new game dialog and the colour picker. Each answers through a callback; none starts
// anything itself.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "domain/values/difficulty.h"
#include "domain/values/time_control.h"

class QWidget;

namespace corvina {

class ModalOverlay;
struct EngineEntry;

// What the setup dialogs say under the levels for the engine playing: empty for one that plays
// at a level's rating, a note that only the thinking time applies for one that cannot.
QString levelNoteFor(const EngineEntry& playing);

struct GameSetupResult {
    DifficultyLevel difficulty;
    TimeControl timeControl;
};

struct NewGameResult {
    bool playerIsWhite;
    DifficultyLevel difficulty;
    TimeControl timeControl;
};

class DifficultySelector {
  public:
    // The new game dialog: "Play" answers the choice, cancelling or a click outside answers none.
    static ModalOverlay* show(QWidget* anchor, DifficultyLevel current, TimeControl currentTime,
                              std::function<void(std::optional<GameSetupResult>)> answer);
    // The same under its own title ("New Game as Black", "Engine Strength"); `levelNote`, when
    // not empty, stands under the levels.
    static ModalOverlay* show(QWidget* anchor, DifficultyLevel current, TimeControl currentTime,
                              const QString& title,
                              std::function<void(std::optional<GameSetupResult>)> answer,
                              const QString& levelNote = {});
};

// Before a game from a position: the colour (the side to move is chosen first), strength and
// time control, under the title "Play from this position".
class PositionGameDialog {
  public:
    static ModalOverlay* show(QWidget* anchor, bool whiteToMove, DifficultyLevel current,
                              TimeControl currentTime,
                              std::function<void(std::optional<NewGameResult>)> answer);
};

class NewGameDialog {
  public:
    // Starts from Club Player and 10+5; "Start Game" answers the choice. `levelNote`, when not
    // empty, stands under the levels.
    static ModalOverlay* show(QWidget* anchor, bool playerIsWhite,
                              std::function<void(std::optional<NewGameResult>)> answer,
                              const QString& levelNote = {});
};

class ColorPickerDialog {
  public:
    // Calls onSelected with true for White; closing is left to the caller. A click outside
    // closes it and runs onDismissed.
    static ModalOverlay* show(QWidget* anchor, std::function<void(bool white)> onSelected,
                              std::function<void()> onDismissed);
};

}  // namespace corvina
