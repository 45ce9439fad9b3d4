/*
 * Draws a chess position between two strips of pieces and turns mouse and key input into edits of
 * it. The widget changes no position itself: its handlers call the PositionEditorNotifier, and the
 * watch callback brings the new state to draw(), which copies it into shown_ and asks for a
 * repaint. Painting and hit testing both take their rectangles from a SetupBoardGeometry built on
 * demand from boardSize_ and shown_, so they agree on where things stand. A left press is kept in
 * press_, may grow into a drag in dragged_ as the pointer moves, and is settled on release.
 */
#include "presentation/views/setup_board.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "application/board_taps.h"
#include "application/qt_watch.h"
#include "application/view_settings.h"
#include "domain/entities/spoken.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/board_frame.h"
#include "presentation/views/icons.h"
#include "presentation/views/piece_renderer.h"
#include "presentation/views/piece_view.h"

namespace corvina {
namespace {

constexpr PieceType kPaletteOrder[] = {PieceType::king,   PieceType::queen,  PieceType::rook,
                                       PieceType::bishop, PieceType::knight, PieceType::pawn};
constexpr QRgb kCursorColour = 0xFFFFD60A;
constexpr QRgb kStripColour = 0xFF363636;

// The piece a FEN letter names: upper case White, lower case Black.
std::optional<Piece> pieceOfLetter(QChar letter) {
    // A character outside Latin-1 becomes 0 here. The type is looked up by the lower-case letter
    // and the original case decides the colour: 'N' looks up 'n' and gives a white knight.
    const char c = letter.toLatin1();
    const auto type = pieceTypeFromLetter(static_cast<char>(QChar(c).toLower().toLatin1()));
    if (!type) return std::nullopt;
    return Piece{*type, QChar(c).isUpper() ? PieceColor::white : PieceColor::black};
}

}  // namespace

std::optional<Square> SetupBoardGeometry::squareAt(QPointF point) const {
    // BoardGeometry counts from the board's own corner, so the top strip and the gap are taken off
    // first, the reverse of the shift in squareRect().
    const auto index = board().squareAtPoint(point - QPointF(0, boardTop()));
    if (!index) return std::nullopt;
    return Square(*index);
}

QRectF SetupBoardGeometry::paletteRect(bool top, int cell) const {
    const int s = squareSize();
    // The 4 is the margin inside a strip, half of the 8 that stripHeight() adds. With squares of
    // 50 a strip is 58 high and the board starts at 66; the bottom cells start 12 below the board,
    // after the gap of 8 and the margin.
    const double y = top ? 4 : boardTop() + board().drawnSize() + kGap + 4;
    return {static_cast<double>(BoardGeometry::kFrame + cell * s), y, static_cast<double>(s),
            static_cast<double>(s)};
}

std::optional<PaletteTool> SetupBoardGeometry::paletteTool(bool top, int cell) const {
    if (cell < 0 || cell >= kPaletteCells) return std::nullopt;
    if (cell == kPaletteCells - 1) {
        if (top) return std::nullopt;
        return PaletteTool{std::nullopt};
    }
    // The strip's colour follows the orientation: with White at the bottom the top strip gives
    // true != true, so black, and the bottom one false != true, so white. Turning the board swaps
    // them.
    const bool white = top != whiteAtBottom;
    return PaletteTool{Piece{kPaletteOrder[cell], white ? PieceColor::white : PieceColor::black}};
}

std::optional<PaletteTool> SetupBoardGeometry::paletteAt(QPointF point) const {
    for (const bool top : {true, false}) {
        for (int cell = 0; cell < kPaletteCells; ++cell) {
            // The blank cell of the top strip has a rectangle too, but paletteTool() gives nullopt
            // for it, the same answer as a miss.
            if (paletteRect(top, cell).contains(point)) return paletteTool(top, cell);
        }
    }
    return std::nullopt;
}

QRectF SetupBoardGeometry::toolRect(const PaletteTool& tool) const {
    for (const bool top : {true, false}) {
        for (int cell = 0; cell < kPaletteCells; ++cell) {
            if (paletteTool(top, cell) == tool) return paletteRect(top, cell);
        }
    }
    return {};
}

SetupBoard::SetupBoard(PositionEditorNotifier& editor, StateContainer& container, int boardSize,
                       QWidget* parent)
    : QWidget(parent), editor_(editor), container_(container), boardSize_(boardSize) {
    setObjectName(QStringLiteral("SetupBoard"));
    setAccessibleName(QStringLiteral("Set-up board"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(geometry().size());
    // The callbacks hold a bare this, so they are registered against *this and must not outlive
    // the widget.
    keepWhileAlive(*this, editor_.watch([this](const PositionEditorState& state) { draw(state); }));
    const auto repaint = [this](const auto&) { update(); };
    watchWhileAlive(*this, container_, cells::boardTheme, repaint);
    watchWhileAlive(*this, container_, cells::pieceSet, repaint);
    // Fills shown_ from the current state, so the first paint does not wait for a change.
    draw(editor_.state());
}

// Hides QWidget::geometry(): inside this class the name means the layout within the widget, not
// its place in the parent. It is rebuilt on each call, so a turned board counts from the next
// paint or hit test.
SetupBoardGeometry SetupBoard::geometry() const {
    return {boardSize_, shown_.whiteAtBottom};
}

void SetupBoard::draw(const PositionEditorState& state) {
    // Copied first, because describeCursor() and the later paint read shown_ and not the argument.
    shown_ = state;
    describeCursor();
    update();
}

void SetupBoard::describeCursor() {
    QString text = QString::fromStdString(squareInWords(cursor_, shown_.pieceAt(cursor_)));
    // Two levels of optional: no tool at all adds nothing to the text, while a tool without a
    // piece is the eraser.
    if (shown_.tool) {
        text += QStringLiteral(". Placing: ") +
                (shown_.tool->piece ? QString::fromStdString(shown_.tool->piece->toString())
                                    : QStringLiteral("eraser"));
    }
    setAccessibleDescription(text);
}

void SetupBoard::paintPiece(QPainter& p, const QRectF& rect, const Piece& piece) const {
    // Set and renderer are read at paint time, which is why a change of piece set needs no more
    // than update().
    const QString set = QString::fromStdString(container_.read(cells::pieceSet));
    container_.read(cells::pieceRenderer)->draw(p, rect, set, pieceCode(piece));
}

void SetupBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SetupBoardGeometry g = geometry();
    const BoardTheme& theme = activeBoardTheme(container_);
    const QColor accent = QColor::fromRgba(colors::kAccent);

    // The palette strips.
    for (const bool top : {true, false}) {
        const QRectF first = g.paletteRect(top, 0);
        QPainterPath strip;
        strip.addRoundedRect(QRectF(0, first.top() - 4, g.board().drawnSize(), g.stripHeight()), 8,
                             8);
        p.fillPath(strip, QColor::fromRgba(kStripColour));
        for (int cell = 0; cell < SetupBoardGeometry::kPaletteCells; ++cell) {
            const auto tool = g.paletteTool(top, cell);
            if (!tool) continue;
            const QRectF r = g.paletteRect(top, cell);
            // Blank cells were skipped above. Without that, two empty optionals would compare
            // equal and the blank cell would be marked whenever no tool is chosen.
            if (shown_.tool == tool) {
                QPainterPath mark;
                mark.addRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
                QColor fill = accent;
                fill.setAlpha(60);
                p.fillPath(mark, fill);
                p.setPen(QPen(accent, 2));
                p.drawPath(mark);
            }
            if (tool->piece) {
                paintPiece(p, r, *tool->piece);
            } else {
                drawIcon(p, Icon::deleteIcon,
                         r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2,
                                    -r.height() * 0.2),
                         QColor(0xD0, 0xD0, 0xD0));
            }
        }
    }

    // The board.
    p.save();
    // The frame is drawn from the painter's origin, so the origin moves down for it. It must be
    // restored before the squares, whose rectangles already include boardTop().
    p.translate(0, g.boardTop());
    paintBoardFrame(p, g.board(), true);
    p.restore();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 64; ++i) {
        const Square square(i);
        const QRectF r = g.squareRect(square);
        p.fillRect(r, QColor::fromRgba(square.isLight() ? theme.light : theme.dark));
        const std::optional<Piece> piece = shown_.pieceAt(square);
        // The square a drag started from is drawn empty while its piece is under the pointer. A
        // drag from the palette has no press square, so it hides nothing.
        if (piece && !(dragged_ && press_ && press_->square == square)) paintPiece(p, r, *piece);
    }
    if (hasFocus()) {
        const QRectF r = g.squareRect(cursor_);
        p.setBrush(Qt::NoBrush);
        // A black line of 5 under a coloured one of 3 leaves a black edge of 1 on both sides,
        // visible on light and dark squares. The inset of 2.5, half the wider pen, keeps the frame
        // inside its square.
        p.setPen(QPen(Qt::black, 5));
        p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5));
        p.setPen(QPen(QColor::fromRgba(kCursorColour), 3));
        p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5));
    }
    // Painted last, so the dragged piece lies over everything else, a tenth larger than a square
    // and centred on the pointer.
    if (dragged_) {
        const double s = g.squareSize() * 1.1;
        paintPiece(p, QRectF(dragPoint_.x() - s / 2, dragPoint_.y() - s / 2, s, s), *dragged_);
    }
}

void SetupBoard::mousePressEvent(QMouseEvent* event) {
    const SetupBoardGeometry g = geometry();
    const QPointF point = event->position();
    if (event->button() == Qt::RightButton) {
        if (const auto square = g.squareAt(point)) editor_.remove(*square);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    press_ = Press{point, g.squareAt(point), g.paletteAt(point)};
    // The tool is chosen on the press, so a drag from the palette also leaves that piece chosen.
    if (press_->tool) editor_.chooseTool(*press_->tool);
}

void SetupBoard::mouseMoveEvent(QMouseEvent* event) {
    if (!press_ || !(event->buttons() & Qt::LeftButton)) return;
    if (!dragged_) {
        // Until the pointer has gone the platform's drag distance the press still counts as a
        // click, so a slight tremble does not move a piece.
        if ((event->position() - press_->point).manhattanLength() <
            QApplication::startDragDistance())
            return;
        if (press_->square) {
            dragged_ = shown_.pieceAt(*press_->square);
        } else if (press_->tool && press_->tool->piece) {
            dragged_ = press_->tool->piece;
        }
        // An empty square or the eraser gives nothing to drag; the press stays and can still end
        // as a click.
        if (!dragged_) return;
    }
    dragPoint_ = event->position();
    update();
}

void SetupBoard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !press_) return;
    // The press and the drag are cleared before the editor is called, so a repaint it causes no
    // longer shows the drag.
    const Press press = *std::exchange(press_, std::nullopt);
    const std::optional<Square> target = geometry().squareAt(event->position());
    if (std::exchange(dragged_, std::nullopt)) {
        update();
        if (press.square) {
            // Off the board, the piece is taken away.
            if (target)
                editor_.movePiece(*press.square, *target);
            else
                editor_.remove(*press.square);
        } else if (press.tool && press.tool->piece && target) {
            editor_.put(*target, *press.tool->piece);
        }
        return;
    }
    // A click counts only when pressed and released on the same square; sliding from one empty
    // square to another does nothing.
    if (press.square && target == press.square) {
        cursor_ = *target;
        editor_.applyTool(*target);
    }
}

bool SetupBoard::event(QEvent* event) {
    // The board's keys win over the dialog's while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting a ShortcutOverride makes Qt send the key on as an ordinary key press instead
        // of firing a shortcut. The keys tested here must match those keyPressEvent() handles, or
        // a shortcut could take one of them.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (cursorKeyOf(key->key()) || key->key() == Qt::Key_Space ||
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace ||
            (!key->text().isEmpty() && (pieceOfLetter(key->text().front()) ||
                                        key->text().front().toLower() == QLatin1Char('x')))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void SetupBoard::keyPressEvent(QKeyEvent* event) {
    if (const auto step = cursorKeyOf(event->key())) {
        // The cursor belongs to this widget and not to the editor's state, so no watch callback
        // follows and the description and repaint are asked for here.
        cursor_ = movedCursor(cursor_, *step, shown_.whiteAtBottom);
        describeCursor();
        update();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            editor_.applyTool(cursor_);
            return;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            editor_.remove(cursor_);
            return;
        default:
            break;
    }
    if (!event->text().isEmpty()) {
        const QChar c = event->text().front();
        if (const auto piece = pieceOfLetter(c)) {
            editor_.chooseTool(PaletteTool{piece});
            return;
        }
        if (c.toLower() == QLatin1Char('x')) {
            editor_.chooseTool(PaletteTool{std::nullopt});
            return;
        }
    }
    // The base class ignores the key, which lets it travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

void SetupBoard::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The cursor frame is painted only with focus, so gaining or losing it needs a repaint.
    update();
}

void SetupBoard::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace corvina
