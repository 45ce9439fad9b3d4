// Side boards next to each other: each a small playable board with its own navigation and a
// note on how it differs from the main game. Shown by the game page in place of its body while
// compare mode is on.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "application/comparison_notifier.h"
#include "application/state_container.h"
#include "domain/entities/game_state.h"
#include "presentation/views/control_button.h"
#include "presentation/views/modal_overlay.h"

class QLabel;
class QScrollArea;

namespace corvina {

class NavigationButton;
class TextButton;

// Columns, rows and the size of each board view for n boards in the space available.
struct CompareGrid {
    int columns = 1;
    int rows = 1;
    int size = 200;
};
// `chrome` is what a board view adds to its size in height (header, note, navigation): the
// rows fit the height with it.
CompareGrid compareGrid(int boards, int availableWidth, int availableHeight, int chrome = 0);

// How a side board differs from the main game: "Same as main", "+3 moves", "-2 moves",
// "Diverged".
struct DifferenceNote {
    QString text;
    bool same = false;
};
DifferenceNote differenceNote(const GameState& board, const GameState& main);

// The toolbar's toggle: accent while compare mode is on.
class CompareButton final : public ControlButton {
  public:
    explicit CompareButton(StateContainer& container, QWidget* parent = nullptr);
};

// The squares and pieces of one side board; clicks go to the board view.
class ComparisonSurface;

// One side board: header, board, difference note and navigation for one side board.
class ComparisonBoard final : public QWidget {
  public:
    ComparisonBoard(StateContainer& container, QWidget* parent);

    void setBoard(int index, const GameState& game, bool active, int boardCount, int size);
    int index() const { return index_; }
    const GameState& game() const { return game_; }
    bool isActive() const { return active_; }
    std::optional<Square> selected() const { return selected_; }
    QString note() const;
    // The widget the squares are drawn in, and where a square's centre lies in it.
    QWidget* surface() const;
    QPoint squareCentre(Square square) const;
    std::optional<Square> squareAt(QPointF point) const;
    QRectF squareRect(Square square) const;
    bool whiteAtBottom() const;
    ModalOverlay* promotionDialog() const { return promotion_; }

    // A tap on a square of the side board: selects, moves or clears the selection.
    void onSquareTap(Square square);
    void clearSelection();
    // A piece dragged from one square to another: the move two clicks would make.
    void dropPiece(Square from, Square to);
    bool isDragging() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    friend class ComparisonSurface;
    void refreshNote();
    void refreshNavigation();
    void navigate(int moveIndex);

    StateContainer& container_;
    ComparisonNotifier& comparison_;
    int index_ = -1;
    GameState game_;
    bool active_ = false;
    int size_ = 0;
    std::optional<Square> selected_;
    std::vector<Square> targets_;
    std::optional<bool> noteSame_;

    QLabel* title_;
    NavigationButton* reset_;
    NavigationButton* remove_;
    ComparisonSurface* surface_;
    QLabel* note_;
    NavigationButton* start_;
    NavigationButton* back_;
    QLabel* counter_;
    NavigationButton* forward_;
    NavigationButton* end_;
    QPointer<ModalOverlay> promotion_;
};

// MultiBoardCompareView: the header and the scrolling grid of side boards.
class MultiBoardCompareView final : public QWidget {
  public:
    explicit MultiBoardCompareView(StateContainer& container, QWidget* parent = nullptr);

    const std::vector<ComparisonBoard*>& boards() const { return boards_; }
    const CompareGrid& grid() const { return grid_; }
    TextButton* addButton() const { return add_; }
    TextButton* exitButton() const { return exit_; }
    QString countText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();
    void layoutBoards();

    StateContainer& container_;
    QLabel* count_;
    TextButton* add_;
    TextButton* exit_;
    QScrollArea* scroll_;
    QWidget* content_;
    std::vector<ComparisonBoard*> boards_;
    CompareGrid grid_;
};

}  // namespace corvina
