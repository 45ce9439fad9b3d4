// ChessBoard: the main game's position with frame, coordinates, highlights and pieces, and the
// user's clicks and drags turned into moves. It holds no game logic: it reads the game and the
// board cells, writes the selection and calls makeMove.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "application/board_taps.h"
#include "application/state_container.h"
#include "domain/entities/board_shape.h"
#include "domain/entities/game_state.h"
#include "presentation/views/board_geometry.h"
#include "presentation/views/drag_overlay.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/piece_view.h"
#include "presentation/views/square_cell.h"

namespace corvina {

class GameStateNotifier;

class ChessBoard final : public QWidget {
  public:
    ChessBoard(StateContainer& container, int size, QWidget* parent = nullptr);
    ~ChessBoard() override;

    void setBoardSize(int size);
    int boardSize() const { return geometry_.outerSize; }
    QSize sizeHint() const override { return {geometry_.outerSize, geometry_.outerSize}; }

    const BoardGeometry& boardGeometry() const { return geometry_; }
    // The centre of a square in widget coordinates.
    QPoint squareCentre(Square square) const;
    const SquareFlags& flagsOf(Square square) const {
        return flags_[static_cast<std::size_t>(square.index())];
    }
    ModalOverlay* promotionDialog() const { return promotion_; }

    // The keyboard cursor: shown while the board has the focus.
    Square cursor() const { return cursor_; }
    void setCursorSquare(Square square);
    // Space or Enter on the square (also a screen reader's "press" on it).
    void activate(Square square);
    std::optional<Piece> pieceOn(Square square) const {
        return pieces_[static_cast<std::size_t>(square.index())];
    }
    bool whiteAtBottom() const { return geometry_.whiteAtBottom; }
    // While a piece is dragged: the window-wide layer it is drawn on.
    DragOverlay* dragOverlay() const { return dragOverlay_; }

    // The analysis lines' first moves drawn over the board, the best first.
    struct Arrow {
        Square from;
        Square to;
        friend bool operator==(const Arrow&, const Arrow&) = default;
    };
    const std::vector<Arrow>& arrows() const { return arrows_; }
    // At a judged move of a reviewed game: the engine's better move there, in its own colour.
    std::optional<Arrow> betterMoveArrow() const { return betterMove_; }
    // The user's arrows and circles at the position shown, and the one a right-drag is
    // drawing (none when it is off the board).
    const BoardShapes& shapes() const { return shapes_; }
    std::optional<BoardShape> drawing() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void refresh();
    void refreshArrows();
    void paintArrows(QPainter& painter) const;
    void paintShape(QPainter& painter, const BoardShape& shape, double opacity) const;
    void paintShapes(QPainter& painter) const;
    void paintFrame(QPainter& painter) const;

    // What a click on the square holds for the tap rules, and their step carried out.
    BoardTap tapOn(Square target) const;
    void carryOut(const BoardTap& tap, TapOutcome outcome);
    void openPromotion(Square from, Square to);
    bool isOwn(Square square) const;
    void setSelected(std::optional<Square> square);

    void startDrag();
    void endDrag();
    QRectF dragRect() const;
    void showDragged();

    StateContainer& container_;
    GameStateNotifier& game_;
    BoardGeometry geometry_;
    std::array<SquareFlags, 64> flags_{};
    std::array<std::optional<Piece>, 64> pieces_{};
    QColor light_;
    QColor dark_;
    QString pieceSet_;
    bool showCoordinates_ = true;

    // What the still layer depends on; it is redrawn only when one of these changes.
    struct LayerKey {
        int outerSize = 0;
        bool whiteAtBottom = true;
        bool coordinates = true;
        QRgb light = 0;
        QRgb dark = 0;
        qreal ratio = 0;
        bool largerText = false;
        friend bool operator==(const LayerKey&, const LayerKey&) = default;
    };
    LayerKey layerKey(qreal ratio) const;
    void rebuildLayer(const LayerKey& key);

    // Frame, shadow, coordinates and the plain squares in device pixels: a repaint blits it,
    // then draws only the highlighted squares and the pieces over it.
    QPixmap layer_;
    std::optional<LayerKey> layerFor_;

    Square cursor_ = Square::fromFileRank(4, 1);
    bool cursorWhiteBottom_ = true;
    std::optional<Square> pressSquare_;
    QPointF pressPoint_;
    std::unique_ptr<PieceView> dragged_;
    QPointer<DragOverlay> dragOverlay_;
    QPointer<ModalOverlay> promotion_;
    std::vector<Arrow> arrows_;
    std::optional<Arrow> betterMove_;
    BoardShapes shapes_;
    // A right-drag: where it began, the square under the pointer and the colour it draws in.
    struct Drawing {
        Square from;
        std::optional<Square> to;
        ShapeColour colour = ShapeColour::green;
    };
    std::optional<Drawing> drawing_;
};

}  // namespace corvina
