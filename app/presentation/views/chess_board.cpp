/*
 * Draws the main game's position and turns pointer and key input into moves, selections and drawn
 * shapes. Watched cells run refresh() or refreshArrows(), which copy what painting needs into
 * members and ask for a repaint where the copies differ; paintEvent() then draws from those copies
 * over a cached pixmap of the frame and squares. Input goes the other way: the handlers write the
 * selected square or call the game notifier, and the new position comes back through the watchers.
 * Clicks and key presses meet in carryOut(), while a finished drag calls the game directly from
 * endDrag().
 */
#include "presentation/views/chess_board.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "application/cells.h"
#include "application/derived_cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "application/review_cells.h"
#include "application/view_settings.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/accessibility.h"
#include "presentation/views/better_move_arrow.h"
#include "presentation/views/board_frame.h"
#include "presentation/views/piece_renderer.h"
#include "presentation/views/promotion_dialog.h"

namespace corvina {
namespace {

// The keyboard cursor: a yellow ring inside a black one, seen on every theme's squares.
constexpr QRgb kCursorColour = 0xFFFFD60A;

// The user's shapes, in the usual colours of drawn arrows: deeper than the analysis arrows'
// accent, nearly opaque and edged in black, so the two stay apart where they cross.
QColor shapeColour(ShapeColour colour) {
    switch (colour) {
        case ShapeColour::green:
            return QColor(0x15, 0x78, 0x1B);
        case ShapeColour::red:
            return QColor(0x88, 0x20, 0x20);
        case ShapeColour::blue:
            return QColor(0x00, 0x30, 0x88);
        case ShapeColour::yellow:
            return QColor(0xE6, 0x8F, 0x00);
    }
    // Reached by a value that matches no case. With no default label, a compiler can still warn
    // when the enumeration gains a colour.
    return Qt::green;
}
constexpr double kShapeOpacity = 0.8;
constexpr double kDrawingOpacity = 0.6;  // still being drawn

// Shift or Control sets the first flag, Alt or Meta the second, so the keys form four
// combinations: neither, one, the other, or both. Holding Shift and Control together counts the
// same as holding one of them.
ShapeColour colourOf(Qt::KeyboardModifiers modifiers) {
    return drawnColour(modifiers & (Qt::ShiftModifier | Qt::ControlModifier),
                       modifiers & (Qt::AltModifier | Qt::MetaModifier));
}

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are needed.
bool isActivateKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

ChessBoard::ChessBoard(StateContainer& container, int size, QWidget* parent)
    : QWidget(parent), container_(container), game_(container.get(cells::gameState)) {
    // The cached layer starts out transparent, so Qt must still paint what lies behind the widget.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Move events then arrive only while a button is held, which is all that dragging and drawing
    // need.
    setMouseTracking(false);
    // Reached by Tab; a click does not take the focus, so the page's arrow keys keep stepping
    // through the game after a move made with the pointer.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Chess board"));
    geometry_.outerSize = size;
    setFixedSize(size, size);
    // The new value is ignored and refresh() reads all its cells again, so one handler serves them
    // all.
    const auto changed = [this](const auto&) { refresh(); };
    // The derived cells are made before the board watches the game, so they have recomputed
    // by the time the board's own watcher reads them.
    watchWhileAlive(*this, container_, cells::legalMoves, changed);
    watchWhileAlive(*this, container_, cells::lastMove, changed);
    watchWhileAlive(*this, container_, cells::gameState, changed);
    watchWhileAlive(*this, container_, cells::selectedSquare, changed);
    watchWhileAlive(*this, container_, cells::boardOrientation, changed);
    watchWhileAlive(*this, container_, cells::showCoordinates, changed);
    watchWhileAlive(*this, container_, cells::boardTheme, changed);
    watchWhileAlive(*this, container_, cells::pieceSet, changed);
    const auto arrowsChanged = [this](const auto&) { refreshArrows(); };
    watchWhileAlive(*this, container_, cells::engineAnalysis, arrowsChanged);
    watchWhileAlive(*this, container_, cells::enginePlay, arrowsChanged);
    // The game is watched a second time because arrows belong to one position: stepping to another
    // must drop them even if the analysis has not changed.
    watchWhileAlive(*this, container_, cells::gameState, arrowsChanged);
    watchWhileAlive(*this, container_, cells::betterMove, [this](const std::optional<Move>& m) {
        betterMove_ = m ? std::optional<Arrow>(Arrow{m->from, m->to}) : std::nullopt;
        update();
    });
    // The watchers cover later changes; what the cells hold already is taken in here, before the
    // first paint.
    if (const auto m = container_.read(cells::betterMove)) betterMove_ = Arrow{m->from, m->to};
    refresh();
    refreshArrows();
}

void ChessBoard::refreshArrows() {
    std::vector<Arrow> next;
    const EngineAnalysisState analysis = container_.read(cells::engineAnalysis);
    // Only for the position on the board, and never over a game against the engine.
    if (analysis.isEnabled && analysis.showArrows &&
        !container_.read(cells::enginePlay).isPlaying() && analysis.fen == game_.state().fen()) {
        for (const AnalysisLine& line : analysis.lines) {
            // A line may have no moves yet, and front() on an empty list is undefined.
            if (line.pv.empty()) continue;
            const auto move = parseUciMove(line.pv.front());
            if (!move) continue;
            const Arrow arrow{move->from, move->to};
            // Several lines can start between the same squares. First moves e2e4, d2d4, e2e4 give
            // two arrows, and e2e4 keeps the place of its first line, which decides its width and
            // opacity in paintArrows().
            if (std::find(next.begin(), next.end(), arrow) == next.end()) next.push_back(arrow);
        }
    }
    // Analysis can be updated many times without a change in its first moves; comparing the lists
    // avoids a repaint each time.
    if (next == arrows_) return;
    arrows_ = std::move(next);
    update();
}

void ChessBoard::paintArrows(QPainter& p) const {
    if (arrows_.empty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromRgba(colors::kAccent);
    // The weaker lines first, so the best one lies on top.
    for (std::size_t k = arrows_.size(); k-- > 0;) {
        const QRectF fromRect = geometry_.squareRect(arrows_[k].from.index());
        const QRectF toRect = geometry_.squareRect(arrows_[k].to.index());
        const double square = fromRect.width();
        // On a 60-unit square the first arrow is 10.2 units wide and the others 6.6. Opacity falls
        // with the rank too, levelling out from the third arrow on.
        const double width = square * (k == 0 ? 0.17 : 0.11);
        const QPainterPath arrow = squareArrowPath(fromRect, toRect, width);
        if (arrow.isEmpty()) continue;
        QColor colour = base;
        colour.setAlphaF(k == 0 ? 0.78f : k == 1 ? 0.5f : 0.36f);
        p.fillPath(arrow, colour);
    }
    p.restore();
}

// Gives the unfinished shape for painting and for the release alike, so what is kept is what was
// on screen. An empty target means the pointer is off the board, and then there is no shape.
std::optional<BoardShape> ChessBoard::drawing() const {
    if (!drawing_ || !drawing_->to) return std::nullopt;
    return BoardShape{drawing_->from, *drawing_->to, drawing_->colour};
}

// Builds one closed path, then fills and outlines it. The caller sets antialiasing and saves the
// painter. The edge gets 0.6 of the fill's opacity, so it fades along with a shape still being
// drawn.
void ChessBoard::paintShape(QPainter& p, const BoardShape& shape, double opacity) const {
    const QRectF fromRect = geometry_.squareRect(shape.from.index());
    const double square = fromRect.width();
    QColor fill = shapeColour(shape.colour);
    fill.setAlphaF(static_cast<float>(opacity));
    QColor edge(0, 0, 0);
    edge.setAlphaF(static_cast<float>(opacity * 0.6));
    // The outline grows with the board but never gets thinner than one unit: a 96-unit square
    // gives 2, a 40-unit one gives 1 instead of 0.83.
    const QPen outline(edge, std::max(1.0, square / 48));
    QPainterPath path;
    if (shape.isCircle()) {
        // A ring just inside the square, so neighbouring circles do not touch.
        const double width = square * 0.08;
        // On a 100-unit square the radii are 46 and 38: a ring 8 units wide that stays 4 units
        // from the square's edge.
        const double outer = square / 2 - square * 0.04;
        path.addEllipse(fromRect.center(), outer, outer);
        path.addEllipse(fromRect.center(), outer - width, outer - width);
        // The inner ellipse is a hole under this rule. Both ellipses turn the same way, so the
        // winding rule would fill the whole disc.
        path.setFillRule(Qt::OddEvenFill);
    } else {
        const QPointF a = fromRect.center();
        const QPointF b = geometry_.squareRect(shape.to.index()).center();
        const double length = QLineF(a, b).length();
        // Guards the division by the length just below.
        if (length < 1) return;
        const QPointF unit = (b - a) / length;
        // The direction turned by a quarter; steps along it to either side give the two edges of
        // the shaft and the corners of the head.
        const QPointF normal(-unit.y(), unit.x());
        // A broad, short head that reaches the target's centre: the analysis arrows' are
        // narrower and stop before it.
        const double width = square * 0.15;
        const double headLength = square * 0.42;
        const double headHalf = square * 0.3;
        const QPointF start = a + unit * (square * 0.12);
        // Between neighbouring 100-unit squares the shaft runs from 12 to 58 and the head from 58
        // to 100. Centres of different squares are at least one square apart, so the neck lies
        // beyond the start even for the shortest arrow.
        const QPointF neck = b - unit * headLength;
        // The outline runs up one side of the shaft, round the head through its tip at b, and back
        // down the other side.
        path.moveTo(start + normal * (width / 2));
        path.lineTo(neck + normal * (width / 2));
        path.lineTo(neck + normal * headHalf);
        path.lineTo(b);
        path.lineTo(neck - normal * headHalf);
        path.lineTo(neck - normal * (width / 2));
        path.lineTo(start - normal * (width / 2));
        path.closeSubpath();
    }
    p.fillPath(path, fill);
    p.strokePath(path, outline);
}

void ChessBoard::paintShapes(QPainter& p) const {
    const std::optional<BoardShape> inProgress = drawing();
    if (shapes_.empty() && !inProgress) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shape being drawn stands in for the one on its squares, which it would change.
    for (const BoardShape& shape : shapes_) {
        if (inProgress && inProgress->sameSquares(shape)) continue;
        paintShape(p, shape, kShapeOpacity);
    }
    // Painted last, so it lies over the finished shapes.
    if (inProgress) paintShape(p, *inProgress, kDrawingOpacity);
    p.restore();
}

// The overlay is made for the whole window, so the board deletes it itself if it is destroyed in
// the middle of a drag. The QPointer reads as null once the overlay is gone, and deleting null
// does nothing.
ChessBoard::~ChessBoard() {
    delete dragOverlay_;
}

void ChessBoard::setBoardSize(int size) {
    if (size == geometry_.outerSize) return;
    // The size is part of LayerKey, so the next paint rebuilds the cached layer without being
    // told.
    geometry_.outerSize = size;
    setFixedSize(size, size);
    update();
}

QPoint ChessBoard::squareCentre(Square square) const {
    return geometry_.squareRect(square.index()).center().toPoint();
}

// Works out every square afresh from the cells and compares it with the stored copy, so it can run
// after any change, and a call that finds nothing new repaints nothing.
void ChessBoard::refresh() {
    const GameState game = game_.state();
    const auto selected = container_.read(cells::selectedSquare);
    const bool whiteBottom = container_.read(cells::boardOrientation);
    const bool coordinates = container_.read(cells::showCoordinates);
    const BoardTheme& theme = activeBoardTheme(container_);
    const QString set = QString::fromStdString(container_.get(cells::pieceSet).state());

    // Set when a change touches the whole board: orientation, coordinates, colours or piece set.
    // The loop below still stores each square, but one full update replaces the separate ones.
    bool all = false;
    if (whiteBottom != geometry_.whiteAtBottom || coordinates != showCoordinates_) {
        // Must be set before the loop, whose squareRect() calls depend on the orientation.
        geometry_.whiteAtBottom = whiteBottom;
        showCoordinates_ = coordinates;
        all = true;
    }
    const QColor light = QColor::fromRgba(theme.light);
    const QColor dark = QColor::fromRgba(theme.dark);
    if (light != light_ || dark != dark_ || set != pieceSet_) {
        light_ = light;
        dark_ = dark;
        pieceSet_ = set;
        all = true;
    }

    // A table by square index turns the question in the loop into a lookup instead of a search of
    // the move list.
    std::array<bool, 64> targets{};
    for (const Square s : container_.read(cells::legalMoves)) {
        targets[static_cast<std::size_t>(s.index())] = true;
    }
    const std::optional<Move>& last = container_.read(cells::lastMove);
    const bool inCheck = game.isInCheck();
    const PieceColor toMove = game.isWhiteTurn() ? PieceColor::white : PieceColor::black;

    for (int i = 0; i < 64; ++i) {
        const Square square(i);
        const auto index = static_cast<std::size_t>(i);
        const std::optional<Piece> piece = game.pieceAt(square);
        SquareFlags flags;
        flags.selected = selected == square;
        flags.legalTarget = targets[index];
        flags.lastMoveFrom = last && last->from == square;
        flags.lastMoveTo = last && last->to == square;
        flags.kingInCheck =
            inCheck && piece && piece->type == PieceType::king && piece->color == toMove;
        flags.hasPiece = piece.has_value();
        // Only squares whose flags or piece changed are redrawn.
        if (all || flags != flags_[index] || piece != pieces_[index]) {
            // Compared before pieces_ is overwritten, and announced after, so code that answers
            // the announcement through pieceOn() finds the new piece. A change of highlight alone
            // is not announced.
            const bool pieceChanged = piece != pieces_[index];
            flags_[index] = flags;
            pieces_[index] = piece;
            if (pieceChanged) accessibility::squareChanged(*this, square);
            // toAlignedRect() rounds outwards, so a square with fractional edges is covered
            // completely.
            if (!all) update(geometry_.squareRect(i).toAlignedRect());
        }
    }
    if (all) update();
    // An arrow can cross many squares, so a change of shapes repaints the whole board rather than
    // single squares.
    if (BoardShapes shapes = game.shapes(); shapes != shapes_) {
        shapes_ = std::move(shapes);
        update();
    }
    // Compared with a separate copy because geometry_ has already taken the new orientation above.
    // Other refreshes leave the cursor where the user put it.
    if (whiteBottom != cursorWhiteBottom_) {
        // The cursor starts again on the king's pawn of the side at the bottom.
        cursorWhiteBottom_ = whiteBottom;
        // Files and ranks count from 0: (4, 1) is e2 and (4, 6) is e7.
        cursor_ = Square::fromFileRank(4, whiteBottom ? 1 : 6);
    }
}

void ChessBoard::setCursorSquare(Square square) {
    if (square == cursor_) return;
    // The ring is a 5-unit pen centred 2.5 units inside, so it reaches the square's very edge; the
    // extra 2 units cover rounding. Both the old and the new square need a repaint.
    update(geometry_.squareRect(cursor_.index()).toAlignedRect().adjusted(-2, -2, 2, 2));
    cursor_ = square;
    update(geometry_.squareRect(cursor_.index()).toAlignedRect().adjusted(-2, -2, 2, 2));
    // Without the focus nothing is announced; focusInEvent() announces the cursor's square when
    // the focus arrives.
    if (hasFocus()) accessibility::squareFocused(*this, cursor_);
}

// The cursor moves first, so a press from a screen reader leaves it on the pressed square. The tap
// holds the same facts as one from tapOn(), but the key rules decide on it; carryOut() then serves
// both.
void ChessBoard::activate(Square square) {
    setCursorSquare(square);
    const auto selected = container_.read(cells::selectedSquare);
    const BoardTap tap{
        selected, square,
        selected ? pieces_[static_cast<std::size_t>(selected->index())] : std::nullopt,
        isOwn(square), false};
    carryOut(tap, activateByKey(tap));
}

// Qt sends ShortcutOverride before it tries its shortcuts, and accepting it makes the key arrive
// as an ordinary key press. The keys accepted here must therefore match those that keyPressEvent()
// handles.
bool ChessBoard::event(QEvent* event) {
    // The board's keys win over the page's while it has the focus (the arrows step the cursor,
    // not the game).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad keys carry a modifier of their own, which must not count as one held by the user.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // Escape is claimed only while a square is selected; otherwise it stays free for the
        // page's own use.
        if (plain && (cursorKeyOf(key->key()) || isActivateKey(key->key()) ||
                      (key->key() == Qt::Key_Escape &&
                       container_.read(cells::selectedSquare).has_value()))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ChessBoard::keyPressEvent(QKeyEvent* event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        // The base class ignores the key, so it travels on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    if (const auto step = cursorKeyOf(event->key())) {
        setCursorSquare(movedCursor(cursor_, *step, geometry_.whiteAtBottom));
        return;
    }
    if (isActivateKey(event->key())) {
        // A held key would select and act over and over. Its repeats do nothing, yet are still
        // consumed here.
        if (!event->isAutoRepeat()) activate(cursor_);
        return;
    }
    if (event->key() == Qt::Key_Escape && container_.read(cells::selectedSquare)) {
        setSelected(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChessBoard::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
    accessibility::squareFocused(*this, cursor_);
}

void ChessBoard::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

ChessBoard::LayerKey ChessBoard::layerKey(qreal ratio) const {
    // The values are matched to LayerKey's fields by position, so the order must follow the
    // struct; swapping light and dark would still compile.
    return {geometry_.outerSize,  geometry_.whiteAtBottom,
            showCoordinates_,     light_.rgba(),
            dark_.rgba(),         ratio,
            text_size::isLarger()};
}

void ChessBoard::rebuildLayer(const LayerKey& key) {
    // Rounded up so the last part of a pixel is not cut off: 501 units at a ratio of 1.25 need
    // 626.25 pixels and get 627. With the ratio set on the pixmap, the drawing below stays in
    // widget units.
    const int device = static_cast<int>(std::ceil(key.outerSize * key.ratio));
    layer_ = QPixmap(device, device);
    layer_.setDevicePixelRatio(key.ratio);
    layer_.fill(Qt::transparent);
    QPainter p(&layer_);
    paintFrame(p);
    // Smoothed edges would leave faint seams between neighbouring squares at fractional scales.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 64; ++i) {
        p.fillRect(geometry_.squareRect(i), Square(i).isLight() ? light_ : dark_);
    }
    layerFor_ = key;
}

void ChessBoard::paintFrame(QPainter& p) const {
    paintBoardFrame(p, geometry_, showCoordinates_);
}

void ChessBoard::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const qreal ratio = PieceRenderer::deviceScale(p);
    // The layer is checked here because the pixel ratio comes from the painter; a window moved to
    // a screen with another scale gets a new layer at its next paint.
    if (const LayerKey key = layerKey(ratio); layerFor_ != key) rebuildLayer(key);
    const QRect dirty = event->rect();
    // The target is in widget units, the source in the layer's pixels. At a ratio of 2, a dirty
    // area of 100 by 50 at (10, 20) is copied from 200 by 100 at (20, 40).
    p.drawPixmap(QRectF(dirty), layer_,
                 QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio,
                        dirty.height() * ratio));
    PieceRenderer& renderer = *container_.read(cells::pieceRenderer);
    for (int i = 0; i < 64; ++i) {
        const QRectF r = geometry_.squareRect(i);
        if (!r.intersects(dirty)) continue;
        const Square square(i);
        const auto index = static_cast<std::size_t>(i);
        const SquareFlags& flags = flags_[index];
        if (flags.selected || flags.legalTarget || flags.lastMoveFrom || flags.lastMoveTo ||
            flags.kingInCheck) {
            SquareCell::paintOverlay(p, r, flags);
        }
        // The square a dragged piece came from is left empty, since the overlay shows that piece.
        if (pieces_[index] && !(dragged_ && dragged_->square() == square)) {
            renderer.draw(p, r, pieceSet_, pieceCode(*pieces_[index]));
        }
    }
    // Over the pieces, under the dragged one (which has its own layer above the board): the
    // analysis arrows, then what the user drew.
    paintArrows(p);
    if (betterMove_) paintBetterMoveArrow(p, geometry_, betterMove_->from, betterMove_->to);
    paintShapes(p);
    if (hasFocus()) {
        const QRectF r = geometry_.squareRect(cursor_.index());
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        // Both rings follow the same line: 3 units of yellow over 5 of black leave one unit of
        // black on either side.
        p.setPen(QPen(Qt::black, 5));
        p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5));
        p.setPen(QPen(QColor::fromRgba(kCursorColour), 3));
        p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5));
    }
}

// Needs a piece in hand. The rectangle grows about its centre: at a scale of 1.5 a 60-unit square
// becomes 90, 15 more on each side, and then moves by the drag's offset.
QRectF ChessBoard::dragRect() const {
    const QRectF base = geometry_.squareRect(dragged_->square().index());
    const double size = base.width() * dragged_->scale();
    QRectF r(0, 0, size, size);
    r.moveCenter(base.center() + dragged_->offset());
    return r;
}

void ChessBoard::showDragged() {
    if (dragged_ && dragOverlay_ != nullptr)
        dragOverlay_->showPiece(*this, dragRect(), pieceSet_, pieceCode(dragged_->piece()));
}

bool ChessBoard::isOwn(Square square) const {
    const auto piece = pieces_[static_cast<std::size_t>(square.index())];
    // In a game against the engine the engine's pieces, and the user's while it thinks, are not
    // picked up: such a move would be refused anyway.
    if (!piece || !game_.acceptsUserMoves()) return false;
    // True when both sides are white or both are black, that is, when the piece belongs to the
    // side to move.
    return (piece->color == PieceColor::white) == game_.state().isWhiteTurn();
}

void ChessBoard::setSelected(std::optional<Square> square) {
    // An unchanged selection is not written, so it sets off no needless refresh.
    if (container_.read(cells::selectedSquare) != square) {
        container_.replace(cells::selectedSquare, square);
    }
}

BoardTap ChessBoard::tapOn(Square target) const {
    const auto selected = container_.read(cells::selectedSquare);
    // The main board leaves legality to makeMove.
    return {selected, target,
            selected ? pieces_[static_cast<std::size_t>(selected->index())] : std::nullopt,
            isOwn(target), false};
}

void ChessBoard::carryOut(const BoardTap& tap, TapOutcome outcome) {
    switch (outcome.step) {
        case TapStep::nothing:
            return;
        case TapStep::select:
            setSelected(tap.target);
            return;
        case TapStep::clear:
            setSelected(std::nullopt);
            return;
        case TapStep::promote:
            // This step and the move below dereference the selection, so the tap rules may return
            // them only when a square is selected. The selection stays until the dialog's callback
            // clears it.
            openPromotion(*tap.selected, tap.target);
            return;
        case TapStep::move: {
            const bool made = game_.makeMove(*tap.selected, tap.target);
            // A move that was made clears the selection. A refused one selects the target instead
            // if the outcome asks for that, so a second click can go on from there.
            setSelected(!made && outcome.selectTargetIfRefused ? std::optional(tap.target)
                                                               : std::nullopt);
            return;
        }
    }
}

void ChessBoard::openPromotion(Square from, Square to) {
    const auto piece = game_.state().pieceAt(from);
    const bool white = piece && piece->color == PieceColor::white;
    // The choice comes later, when the board may already be gone; the callback checks this pointer
    // before it touches any member.
    QPointer<ChessBoard> self(this);
    promotion_ =
        PromotionDialog::show(this, white, pieceSet_, container_.read(cells::pieceRenderer),
                              [self, from, to](std::optional<char> type) {
                                  if (self == nullptr) return;
                                  // No type means the dialog was left without a choice: no move is
                                  // made, but the selection is still cleared.
                                  if (type)
                                      self->game_.makeMove(from, to, pieceTypeFromLetter(*type));
                                  self->setSelected(std::nullopt);
                              });
}

void ChessBoard::contextMenuEvent(QContextMenuEvent* event) {
    // The right button draws on the board; no menu of the page opens over it.
    event->accept();
}

void ChessBoard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // A piece in hand keeps the pointer; a drawing starts on a square (and replaces one
        // whose release went elsewhere).
        if (dragged_) return;
        drawing_.reset();
        if (const auto index = geometry_.squareAtPoint(event->position())) {
            const Square square(*index);
            // Both ends start on the pressed square, so a right click without movement gives a
            // shape on that one square.
            drawing_ = Drawing{square, square, colourOf(event->modifiers())};
        }
        update();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // A press only records where it began. Later movement makes it a drag, and a release on the
    // same square makes it a click.
    pressPoint_ = event->position();
    pressSquare_ = std::nullopt;
    if (const auto index = geometry_.squareAtPoint(pressPoint_)) pressSquare_ = Square(*index);
}

void ChessBoard::startDrag() {
    const Square square = *pressSquare_;
    const auto piece = pieces_[static_cast<std::size_t>(square.index())];
    // Drawn over the whole window, so the piece is not clipped at the board's edge.
    dragOverlay_ = new DragOverlay(*window(), container_.read(cells::pieceRenderer));
    // The callback runs showDragged(), which needs the overlay created just above. The piece is
    // known to exist because mouseMoveEvent() has checked isOwn() for this square.
    dragged_ = std::make_unique<PieceView>(square, *piece, [this] { showDragged(); });
    dragged_->lift();
    update(geometry_.squareRect(square.index()).toAlignedRect());
    showDragged();
    // Selecting the square starts a refresh through the watchers, which marks it as selected
    // during the drag.
    setSelected(square);
}

void ChessBoard::mouseMoveEvent(QMouseEvent* event) {
    if (drawing_ && !(event->buttons() & Qt::RightButton)) {
        drawing_.reset();  // the release went elsewhere
        update();
    }
    if (drawing_) {
        std::optional<Square> to;
        if (const auto index = geometry_.squareAtPoint(event->position())) to = Square(*index);
        // The pointer moves far more often than it changes square, and only a new square alters
        // the shape.
        if (to != drawing_->to) {
            drawing_->to = to;
            update();
        }
    }
    if (!pressSquare_ || !(event->buttons() & Qt::LeftButton)) return;
    // Measured from the press, not from the last event, so the piece keeps its place under the
    // pointer and no rounding adds up.
    const QPointF offset = event->position() - pressPoint_;
    if (!dragged_) {
        // Drags are offered for own pieces only.
        if (offset.manhattanLength() < QApplication::startDragDistance() || !isOwn(*pressSquare_))
            return;
        startDrag();
    }
    dragged_->setOffset(offset);
    showDragged();
}

void ChessBoard::endDrag() {
    // Both values are copied because the reset below destroys the object that holds them. The drag
    // is fully taken down before the game is called, so watchers that run during the move find no
    // piece in hand.
    const Square from = dragged_->square();
    const QPointF offset = dragged_->offset();
    dragged_.reset();
    delete dragOverlay_;
    update();
    const auto target = geometry_.dragTarget(from.index(), offset);
    // A drop without a target plays nothing, and the piece appears on its old square again. The
    // same happens when makeMove() refuses the move.
    if (target) {
        const Square to(*target);
        if (aimsAtPromotion(game_.state().pieceAt(from), to)) {
            // The move itself waits for the dialog's callback, while the selection is cleared
            // below straight away.
            openPromotion(from, to);
        } else {
            game_.makeMove(from, to);
        }
    }
    setSelected(std::nullopt);
}

void ChessBoard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (!drawing_) return;
        // Released off the board: nothing is drawn.
        const std::optional<BoardShape> shape = drawing();
        // The shape is read before this reset, since drawing() builds it from drawing_.
        drawing_.reset();
        update();
        if (shape) game_.toggleShape(*shape);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (dragged_) {
        endDrag();
    } else if (pressSquare_ &&
               geometry_.squareAtPoint(event->position()) == pressSquare_->index()) {
        const BoardTap tap = tapOn(*pressSquare_);
        const bool onPiece = pieces_[static_cast<std::size_t>(pressSquare_->index())].has_value();
        // A click on a piece and one on an empty square follow separate rules; both outcomes are
        // carried out the same way.
        const TapOutcome outcome = onPiece ? pressOnPiece(tap) : tapOnSquare(tap);
        // A click that neither takes up a piece nor plays one clears the drawing; one that
        // does leaves the position's shapes in the record.
        if (!tap.selected && outcome.step == TapStep::nothing) game_.clearShapes();
        carryOut(tap, outcome);
    }
    // Forgotten after every left release, so a later movement cannot start a drag from an old
    // press.
    pressSquare_ = std::nullopt;
}

}  // namespace corvina
