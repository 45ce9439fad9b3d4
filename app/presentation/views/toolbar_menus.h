// The toolbar's pop-up buttons: play versus the engine (with the strength and time control),
// the piece set and the board theme. Each menu's items carry the value they stand for
// (QAction::data), so choosing is the same from a click and from a test.
#pragma once

#include <QMenu>
#include <QString>

#include "application/state_container.h"
#include "domain/values/difficulty.h"
#include "domain/values/time_control.h"
#include "presentation/views/control_button.h"

namespace corvina {

// A dark pop-up menu in the application's style.
QMenu* makePopupMenu(QWidget* parent);
// The item of `menu` whose data is `value`, or null.
QAction* menuItem(const QMenu& menu, const QString& value);

class PlayEngineWithDifficultyButton final : public ControlButton {
  public:
    explicit PlayEngineWithDifficultyButton(StateContainer& container, QWidget* parent = nullptr);

    // Items "white", "black" and "position" (play from the position shown) without an engine
    // game; "settings" and "stop" during one, built from the current state.
    QMenu* menu();
    void choose(const QString& value);

    QSize sizeHint() const override;

  protected:
    void paintContent(QPainter& painter, const QColor& iconColor) override;

  private:
    void refresh();
    void rebuildMenu();
    void playFromPosition();

    StateContainer& container_;
    QMenu* menu_;
    bool playing_ = false;
    // The strength and time control of the last game against the engine, offered again for the
    // next one once it has stopped.
    DifficultyLevel lastDifficulty_ = DifficultyLevel::maestro;
    TimeControl lastTimeControl_{10, 5};
};

class PieceSetMenu final : public ControlButton {
  public:
    explicit PieceSetMenu(StateContainer& container, QWidget* parent = nullptr);
    QMenu* menu() const { return menu_; }

  private:
    void refresh();

    StateContainer& container_;
    QMenu* menu_;
};

class BoardThemeMenu final : public ControlButton {
  public:
    explicit BoardThemeMenu(StateContainer& container, QWidget* parent = nullptr);
    QMenu* menu() const { return menu_; }

  private:
    void refresh();

    StateContainer& container_;
    QMenu* menu_;
};

}  // namespace corvina
