// GameNavigatorBar: previous game, the numbered jump menu, next game, the current game's summary
// and a close button, while a collection is loaded. Without one it takes no space.
#pragma once

#include <QPointer>
#include <QWidget>

#include "application/multi_game_notifier.h"
#include "application/state_container.h"
#include "presentation/views/game_list_view.h"
#include "presentation/views/hover_button.h"

namespace corvina {

class IconButton;

// The game selector: "3 / 12" with a drop-down arrow; opens the jump menu below itself.
class GameSelector final : public HoverButton {
  public:
    explicit GameSelector(QWidget* parent);
    void setState(const MultiGameState& state);
    QString label() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int current_ = -1;
    std::size_t count_ = 0;
};

// The current game's title and "result • event (date)", both cut to fit.
class GameInfoView final : public QWidget {
  public:
    explicit GameInfoView(QWidget* parent);
    void setGame(const PgnGameInfo* game);
    QString title() const { return title_; }
    QString detail() const { return detail_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString title_;
    QString detail_;
};

class GameNavigatorBar final : public QWidget {
  public:
    static constexpr int kHeight = 52;

    GameNavigatorBar(StateContainer& container, QWidget* parent = nullptr);

    IconButton* previousButton() const { return previous_; }
    IconButton* nextButton() const { return next_; }
    GameSelector* selector() const { return selector_; }
    GameInfoView* info() const { return info_; }
    IconButton* closeButton() const { return close_; }
    // The jump menu while it is open.
    JumpMenu* jumpMenu() const {
        return menu_ != nullptr && menu_->isVisible() ? menu_.data() : nullptr;
    }
    void openJumpMenu();

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh(const MultiGameState& state);
    // The menu, made if need be, holding these games.
    JumpMenu& jumpMenuFor(const GameList& games);

    StateContainer& container_;
    IconButton* previous_;
    GameSelector* selector_;
    IconButton* next_;
    GameInfoView* info_;
    IconButton* close_;
    QPointer<JumpMenu> menu_;
};

}  // namespace corvina
