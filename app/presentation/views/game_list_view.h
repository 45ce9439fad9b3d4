// The games of a collection as model/view lists: the import dialog's cards and the navigator's
// jump menu. Rows are painted only while in view, so a hundred thousand games list at once.
// The lists are one-column tables with fixed row heights: a list view walks every row on each
// layout (a reset, a resize, a scroll to a row), a table's rows are placed by arithmetic.
#pragma once

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QFrame>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "application/multi_game_notifier.h"

namespace corvina {

// "23 moves" for 45 half-moves: the half-moves halved, rounded up; "1 move".
QString movesLabel(const PgnGameInfo& game);

// Badge widths of the game cards (a circle) and of the jump menu's rows, at the least.
inline constexpr int kCardBadge = 34;
inline constexpr int kJumpBadge = 36;
// A badge wide enough for the number `largest` with a margin at each side.
int badgeWidth(const QFontMetrics& metrics, int largest, int minimum);

class GameListModel final : public QAbstractListModel {
  public:
    explicit GameListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setGames(GameList games);
    const GameList& games() const { return games_; }
    PgnGameInfo game(int row) const { return games_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The largest number a row can show: the collection's size, also for a selection of it.
    int largestNumber() const {
        return games_.collection() ? static_cast<int>(games_.collection()->size()) : 0;
    }
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    GameList games_;
};

// The list of a collection's games: one card per game with a numbered badge, the title, the
// subtitle, the move count, and the "Preview" and "Load Game" buttons at its right.
class GameCardList final : public QTableView {
  public:
    static constexpr int kRowHeight = 76;

    explicit GameCardList(QWidget* parent = nullptr);
    void setGames(GameList games);
    int count() const { return model_->rowCount(); }

    void setOnPreview(std::function<void(int)> handler) { onPreview_ = std::move(handler); }
    void setOnLoad(std::function<void(int)> handler) { onLoad_ = std::move(handler); }

    // The button rectangles of a row, in viewport coordinates.
    QRect previewButtonRect(int row) const;
    QRect loadButtonRect(int row) const;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    GameListModel* model_;
    std::function<void(int)> onPreview_;
    std::function<void(int)> onLoad_;
};

// The game selector's menu: a pop-up list of every game, the current one highlighted, opening just
// below its button. It is made once and shown again, so that opening it builds nothing.
class JumpMenu final : public QFrame {
  public:
    static constexpr int kRowHeight = 50;

    JumpMenu(std::function<void(int)> choose, QWidget* parent = nullptr);
    // Takes the games (nothing is done when it holds them already) and sets up its style.
    void setGames(const GameList& games);
    // Opens below `anchor` with these games, scrolled to the current one.
    void popUpBelow(QWidget* anchor, const GameList& games, int current);
    // Whether the menu holds this very list (and keeps it alive).
    bool lists(const GameList& games) const;
    QTableView* list() const { return list_; }
    void choose(int row);

  private:
    QTableView* list_;
    GameListModel* model_;
    QStyledItemDelegate* delegate_;
    std::function<void(int)> choose_;
};

}  // namespace corvina
