// The position editor's board: the squares of the position being set up between two palette
// strips, the pieces of the colour at the top above it and those of the colour at the bottom,
// with the eraser, below it. A click on a square puts the chosen palette piece there (or
// erases), a right-click removes what stands there, pieces are dragged from the palette or
// between squares, and a piece dragged off the board is removed. From the keyboard: the arrows
// move the cursor, a piece letter as in FEN chooses a piece (K a white king, k a black one),
// X the eraser, Space or Enter puts the choice on the cursor's square and Delete clears it.
#pragma once

#include <QWidget>
#include <optional>

#include "application/position_editor_notifier.h"
#include "application/state_container.h"
#include "presentation/views/board_geometry.h"

namespace corvina {

// Where the board and the palette stand inside the widget.
struct SetupBoardGeometry {
    static constexpr int kGap = 8;
    static constexpr int kPaletteCells = 7;  // six pieces, and the eraser at the bottom

    int boardSize = 0;  // the board's outer size, frame included
    bool whiteAtBottom = true;

    BoardGeometry board() const { return {boardSize, whiteAtBottom}; }
    int squareSize() const { return board().squareSize(); }
    int stripHeight() const { return squareSize() + 8; }
    int boardTop() const { return stripHeight() + kGap; }
    QSize size() const {
        return {board().drawnSize(), 2 * stripHeight() + 2 * kGap + board().drawnSize()};
    }
    QRectF squareRect(Square square) const {
        return board().squareRect(square.index()).translated(0, boardTop());
    }
    std::optional<Square> squareAt(QPointF point) const;
    // Cell i (0 ... 6) of the top or the bottom strip.
    QRectF paletteRect(bool top, int cell) const;
    // The tool of a cell: the pieces king ... pawn of the strip's colour; the bottom strip's
    // last cell is the eraser, the top strip's holds nothing.
    std::optional<PaletteTool> paletteTool(bool top, int cell) const;
    std::optional<PaletteTool> paletteAt(QPointF point) const;
    // Where a tool stands in the palette.
    QRectF toolRect(const PaletteTool& tool) const;
};

class SetupBoard final : public QWidget {
  public:
    SetupBoard(PositionEditorNotifier& editor, StateContainer& container, int boardSize,
               QWidget* parent = nullptr);

    SetupBoardGeometry geometry() const;
    Square cursor() const { return cursor_; }
    QSize sizeHint() const override { return geometry().size(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void draw(const PositionEditorState& state);
    void paintPiece(QPainter& painter, const QRectF& rect, const Piece& piece) const;
    void describeCursor();

    PositionEditorNotifier& editor_;
    StateContainer& container_;
    int boardSize_;
    PositionEditorState shown_;
    Square cursor_ = Square::fromFileRank(4, 3);

    // A press that may become a drag: from a square or from the palette.
    struct Press {
        QPointF point;
        std::optional<Square> square;
        std::optional<PaletteTool> tool;
    };
    std::optional<Press> press_;
    std::optional<Piece> dragged_;
    QPointF dragPoint_;
};

}  // namespace corvina
