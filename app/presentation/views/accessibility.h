// What assistive technology sees of our painted widgets: the painted buttons as push buttons
// with a press action, the board as an 8 x 8 table of named squares, the move list as a list
// of moves in words, and the announcer through which moves and answers are spoken.
#pragma once

#include <QString>
#include <QWidget>

#include "domain/entities/square.h"

namespace corvina {

class ChessBoard;
class MoveListPanel;

// A line that is never drawn: screen readers hear each text it is given.
class Announcer final : public QWidget {
  public:
    explicit Announcer(QWidget* parent);
    void announce(const QString& text);
    const QString& text() const { return text_; }

  private:
    QString text_;
};

namespace accessibility {

// Installs the interfaces above; once per application, before the first window is shown.
void install();

// The board tells what changed: a square's content, and where the keyboard cursor is.
void squareChanged(ChessBoard& board, Square square);
void squareFocused(ChessBoard& board, Square square);
// The move list's keyboard ring has come to a move.
void moveFocused(MoveListPanel& list, int moveIndex);

}  // namespace accessibility
}  // namespace corvina
