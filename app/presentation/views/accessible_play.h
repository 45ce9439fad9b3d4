// Playing without the pointer and without looking: the move field, the spoken moves, and the
// keys that read the clocks and the position. The game page owns one; its keys are actions on
// the page.
#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QString>

#include "application/state_container.h"

class QAction;
class QWidget;

namespace corvina {

class Announcer;
class ChessBoard;
class MoveEntry;

// "White 4:57, Black 5:00"; in free play there are no clocks to read.
QString clocksInWords(StateContainer& container);

class AccessiblePlay final : public QObject {
  public:
    AccessiblePlay(StateContainer& container, QWidget& page, ChessBoard& board);

    // A letter or digit typed on the page opens the move field with it; true when taken.
    bool takeTypedKey(const QKeyEvent& event);
    // Places the move field over the foot of the board (after every layout of the page).
    void placeOverBoard();

    void describePosition();
    void readClocks();
    void openMoveEntry();
    void toggleLargerText();

    Announcer* announcer() const { return announcer_; }
    MoveEntry* moveEntry() const { return entry_; }

  private:
    QAction* addKey(const QKeySequence& key, const QString& text, void (AccessiblePlay::*run)());
    void onGameChanged();

    StateContainer& container_;
    QWidget& page_;
    ChessBoard& board_;
    Announcer* announcer_;
    MoveEntry* entry_;
    int seenMoves_ = 0;
};

}  // namespace corvina
