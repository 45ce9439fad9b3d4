// The "Opening Tree" panel under the board while a collection is loaded: the moves played from
// the position shown, each with its number of games, a White / draw / Black bar and the average
// year. A click on a move plays it; "List games" lists the games that reach the position.
#pragma once

#include <QWidget>

#include "application/opening_tree_notifier.h"
#include "application/state_container.h"

namespace corvina {

class OpeningTreePanel final : public QWidget {
  public:
    static constexpr int kRows = 6;
    static constexpr int kTitleHeight = 26;
    static constexpr int kRowHeight = 22;
    static constexpr int kHeight = kTitleHeight + kRows * kRowHeight + 6;

    OpeningTreePanel(StateContainer& container, QWidget* parent = nullptr);
    bool wanted() const { return state_.hasCollection; }
    // The row at a point of the panel, or -1.
    int rowAt(QPoint point) const;
    // Where "List games" is drawn; empty while it is not offered.
    QRect listGamesRect() const;
    // Called with the games found when "List games" was clicked.
    void setOnGamesFound(OpeningTreeNotifier::Found found) { onGamesFound_ = std::move(found); }
    void listGames();
    const OpeningTreeState& shown() const { return state_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    OpeningTreeNotifier& tree_;
    OpeningTreeState state_;
    OpeningTreeNotifier::Found onGamesFound_;
};

}  // namespace corvina
