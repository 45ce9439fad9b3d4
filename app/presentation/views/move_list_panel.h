// MoveListPanel: the moves in numbered pairs with their glyphs and clock times, comments and
// variations under the move they follow, the move shown highlighted, a click jumps to any
// move, the current row kept in view, and the result once the game has ended. Tab gives it the
// focus: the arrow keys, Home and End move a ring over the moves of the line shown and Enter or
// Space shows the move under it.
#pragma once

#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>

#include "application/engine_play_state.h"
#include "application/state_container.h"
#include "domain/entities/game_state.h"

namespace corvina {

class GameStateNotifier;

// "1-0 White wins", "0-1 Black wins on time", "½-½ Stalemate", "½-½ Draw" or "*"; empty while
// the game goes on.
QString moveListFooter(const GameState& game, const EnginePlayState& play);
// Width of the move numbers' column, wide enough for the last number of a long game.
int moveNumberWidth(int rowCount);

class MoveListPanel final : public QWidget {
  public:
    static constexpr int kRowHeight = 28;

    MoveListPanel(StateContainer& container, QWidget* parent = nullptr);

    int rowCount() const;
    QString headerCount() const;  // "12 moves"
    QString footerText() const;
    // Where the cell of a move index is, in the panel's coordinates (for clicks in tests).
    QRect cellRect(int moveIndex) const;
    int lastScrolledRow() const { return lastScrolledRow_; }
    // Every row of the list (pairs, comments, variations) and its text: "(1... c5 2. Nf3)".
    int displayRowCount() const;
    QString rowText(int row) const;
    // The move shown, in the panel's coordinates (empty when none).
    QRect currentRect() const;
    GameState game() const;
    // Jumps to the move, as a click on its cell does.
    void showMove(int moveIndex);
    // The move under the keyboard's ring while the list has the focus; -1 otherwise.
    int keyboardMove() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    class Rows;
    void refresh();
    void scrollToCurrent();
    QRect bodyRect() const;
    void moveRingTo(int moveIndex);

    StateContainer& container_;
    GameStateNotifier& notifier_;
    QScrollArea* scroll_;
    Rows* rows_;
    QVariantAnimation scrollAnimation_;
    int lastScrolledRow_ = -1;
    int ring_ = -1;
};

}  // namespace corvina
