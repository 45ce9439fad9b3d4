/*
 * Draws up to four side boards in a scrolling grid and lets each be played on, stepped through,
 * reset or removed. State lives in the comparison notifier: clicks and buttons on a board call it,
 * its cell changes, and the grid view's refresh then matches the number of board widgets to the
 * state and hands each its game through setBoard. A board widget therefore holds a copy of its
 * game plus a local selection, and a move shows up only once it has come back by that route. The
 * drawing surface turns mouse input into taps and drops for its board, and reads the board's
 * private state when it paints.
 */
#include "presentation/views/compare_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "application/board_taps.h"
#include "application/cells.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "application/view_settings.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/navigation_button.h"
#include "presentation/views/piece_renderer.h"
#include "presentation/views/piece_view.h"
#include "presentation/views/promotion_dialog.h"
#include "presentation/views/square_cell.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

int moveCount(const GameState& game) {
    return static_cast<int>(game.moves().size());
}

// The limit acts through the Add button alone, which refresh hides once this many boards are
// shown.
constexpr int kMax = 4;  // boards the view offers
constexpr int kGap = 16;
constexpr QRgb kBackground = 0xFF1E1E1E;
constexpr QRgb kBorder = 0xFF0F3460;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFF44336;
// The first byte of a QRgb is its alpha, so these three are translucent and are painted over the
// square colour: 0x40 of 0xFF is about a quarter opaque, 0x80 about half.
constexpr QRgb kLastMove = 0x40CDA64E;
constexpr QRgb kSelected = 0x806CB4EE;
constexpr QRgb kTarget = 0x50000000;
constexpr int kHeaderStrip = 36;
constexpr int kBoardMargin = 8;

QLabel* textLabel(const QString& text, int px, bool bold, QWidget* parent) {
    return dialogLabel(text, px, bold, QStringLiteral("white"), parent);
}

NavigationButton* smallButton(Icon icon, const QString& tooltip, const char* name,
                              QWidget* parent) {
    auto* button = new NavigationButton(icon, tooltip, parent, 28, 20);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

// One board gets one column, more get two, and the row count is rounded up: 3 boards give (3 + 1)
// / 2 = 2 rows. The tighter direction decides the size. With 1000 x 800 available and a chrome of
// 120, the width allows (1000 - 32 - 16) / 2 = 476 and the height (800 - 16 - 16) / 2 - 120 = 264,
// so the size is 264. The result stays within 200 to 400, so in a small window the rows can be
// taller than the space. Zero boards still yield a 1 x 1 grid, which keeps the divisions valid.
CompareGrid compareGrid(int boards, int availableWidth, int availableHeight, int chrome) {
    CompareGrid grid;
    grid.columns = boards <= 1 ? 1 : 2;
    grid.rows = std::max(1, (boards + grid.columns - 1) / grid.columns);
    const int byWidth = (availableWidth - 32 - (grid.columns - 1) * kGap) / grid.columns;
    const int byHeight = (availableHeight - 16 - (grid.rows - 1) * kGap) / grid.rows - chrome;
    grid.size = std::clamp(std::min(byWidth, byHeight), 200, 400);
    return grid;
}

// Length is compared before position, so the FEN matters only when both games have equally many
// moves. 12 moves against 10 read "+2 moves"; 8 against 10 give a - b = -2, whose own minus sign
// makes "-2 moves", which is why that text has no sign of its own.
DifferenceNote differenceNote(const GameState& board, const GameState& main) {
    const int a = moveCount(board);
    const int b = moveCount(main);
    if (a == b && board.fen() == main.fen()) return {QStringLiteral("Same as main"), true};
    if (a > b) return {QStringLiteral("+%1 moves").arg(a - b), false};
    if (a < b) return {QStringLiteral("%1 moves").arg(a - b), false};
    return {QStringLiteral("Diverged"), false};
}

CompareButton::CompareButton(StateContainer& container, QWidget* parent)
    : ControlButton(Icon::compare, QStringLiteral("Compare Variations"), parent) {
    setFixedWidth(kSize);
    // The mode is read at the time of the click, not remembered by the button. The container is
    // captured by reference and must outlive the button.
    setOnClick([&container] {
        ComparisonNotifier& comparison = container.get(cells::comparison);
        if (comparison.state().isComparing) {
            comparison.exitCompareMode();
        } else {
            comparison.enterCompareMode();
        }
    });
    const auto refresh = [this](const ComparisonState& s) {
        setActive(s.isComparing);
        setTooltipText(s.isComparing ? QStringLiteral("Exit Compare Mode")
                                     : QStringLiteral("Compare Variations"));
    };
    watchWhileAlive(*this, container, cells::comparison, refresh);
    // Called once directly so that the button starts out matching the current mode, even if it is
    // built while comparing.
    refresh(container.read(cells::comparison));
}

// The board of one side board: squares in the theme's colours, highlights, pieces.
class ComparisonSurface final : public QWidget {
  public:
    // The owner is also the Qt parent, so the pointer stays valid for as long as the surface
    // exists.
    explicit ComparisonSurface(ComparisonBoard* owner) : QWidget(owner), owner_(owner) {
        setObjectName(QStringLiteral("ComparisonSurface"));
        setCursor(Qt::PointingHandCursor);
    }

    double squareSize() const { return width() / 8.0; }
    void paintCoordinates(QPainter& p, bool whiteAtBottom, const QColor& light, const QColor& dark);
    // Squares are numbered file + 8 * rank from a1 = 0. The square e4 has file 4 and rank 3: with
    // White at the bottom it lies in column 4, row 4, and with Black at the bottom in column 3,
    // row 3.
    QRectF rectOf(Square square, bool whiteAtBottom) const {
        const int column = whiteAtBottom ? square.file() : 7 - square.file();
        const int row = whiteAtBottom ? 7 - square.rank() : square.rank();
        const double s = squareSize();
        return {column * s, row * s, s, s};
    }
    // The inverse of rectOf. Negative coordinates are refused before the cast, because the cast
    // truncates towards zero and would turn a point just left of the board into column 0. A point
    // exactly on the right or bottom edge gives 8 and is refused as well. The test on s avoids
    // dividing by zero while the widget has no width.
    std::optional<Square> at(QPointF point, bool whiteAtBottom) const {
        const double s = squareSize();
        if (s <= 0 || point.x() < 0 || point.y() < 0) return std::nullopt;
        const int column = static_cast<int>(point.x() / s);
        const int row = static_cast<int>(point.y() / s);
        if (column > 7 || row > 7) return std::nullopt;
        const int file = whiteAtBottom ? column : 7 - column;
        const int rank = whiteAtBottom ? 7 - row : row;
        return Square(file + 8 * rank);
    }

    bool isDragging() const { return dragging_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        // The pressed square is empty when the press misses the board; mouseMoveEvent then starts
        // no drag. The exact point is kept to measure how far the pointer has travelled.
        pressed_ = at(event->position(), owner_->whiteAtBottom());
        pressPoint_ = event->position();
    }
    // A piece of the side to move follows the pointer once it has moved a little; dropped on
    // another square it moves as two clicks would.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!event->buttons().testFlag(Qt::LeftButton) || !pressed_) return;
        // Ownership and distance are checked only until the drag begins. After that each move just
        // records the pointer and repaints, even if the pointer comes back close to where it
        // started.
        if (!dragging_) {
            const std::optional<Piece> piece = owner_->game_.pieceAt(*pressed_);
            const bool own =
                piece && (piece->color == PieceColor::white) == owner_->game_.isWhiteTurn();
            if (!own || (event->position() - pressPoint_).manhattanLength() <
                            QApplication::startDragDistance())
                return;
            dragging_ = true;
        }
        dragPoint_ = event->position();
        update();
    }
    // A click is a press and a release on the same square, as on the main board. Clicking
    // anywhere on the board makes it active.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const auto square = at(event->position(), owner_->whiteAtBottom());
        // Both members are cleared before the owner is called, because its handlers change the
        // state and cause repaints, which must no longer see a lifted piece.
        const bool dropped = std::exchange(dragging_, false);
        const std::optional<Square> from = std::exchange(pressed_, std::nullopt);
        if (dropped) update();
        // A piece dropped back on its own square falls through to the second branch and counts as
        // a click. A release off the board, or a press and release on different squares without a
        // drag, only makes the board active.
        if (dropped && square && from && square != from) {
            owner_->dropPiece(*from, *square);
        } else if (square && square == from) {
            owner_->onSquareTap(*square);
        } else {
            owner_->comparison_.setActiveBoard(owner_->index_);
        }
    }

  private:
    ComparisonBoard* owner_;
    // Stays set throughout a drag, where it also tells paintEvent which piece to leave off its
    // square.
    std::optional<Square> pressed_;
    QPointF pressPoint_;
    QPointF dragPoint_;
    bool dragging_ = false;
};

void ComparisonSurface::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const GameState& game = owner_->game_;
    const bool whiteAtBottom = owner_->whiteAtBottom();
    const BoardTheme& theme = activeBoardTheme(owner_->container_);
    const QColor light = QColor::fromRgba(theme.light);
    const QColor dark = QColor::fromRgba(theme.dark);
    const QString set = QString::fromStdString(owner_->container_.read(cells::pieceSet));
    std::optional<Move> current;
    // The index is -1 before the first move; no last move is highlighted then.
    if (game.currentIndex() >= 0 && game.currentIndex() < moveCount(game))
        current = game.moves()[static_cast<std::size_t>(game.currentIndex())];
    // A lookup table by square index, so that the loop below need not search the target list for
    // each of the 64 squares.
    std::array<bool, 64> targets{};
    for (const Square s : owner_->targets_) targets[static_cast<std::size_t>(s.index())] = true;
    PieceRenderer& renderer = *owner_->container_.read(cells::pieceRenderer);
    const QRect dirty = dragging_ ? rect() : event->rect();
    const bool inCheck = game.isInCheck();
    const PieceColor toMove = game.isWhiteTurn() ? PieceColor::white : PieceColor::black;
    // The order inside the loop is the stacking order: square colour, last move, selection, check,
    // target mark, piece. Antialiasing is turned off again for each square because the target mark
    // turns it on, and smoothed fills would leave faint seams between neighbouring squares of
    // fractional width.
    for (int i = 0; i < 64; ++i) {
        const Square square(i);
        const QRectF r = rectOf(square, whiteAtBottom);
        if (!r.intersects(dirty)) continue;
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(r, square.isLight() ? light : dark);
        if (current && (current->from == square || current->to == square))
            p.fillRect(r, QColor::fromRgba(kLastMove));
        if (owner_->selected_ == square) p.fillRect(r, QColor::fromRgba(kSelected));
        const std::optional<Piece> piece = game.pieceAt(square);
        if (inCheck && piece && piece->type == PieceType::king && piece->color == toMove) {
            SquareFlags check;
            check.kingInCheck = true;
            SquareCell::paintOverlay(p, r, check);
        }
        if (targets[static_cast<std::size_t>(i)]) {
            p.setRenderHint(QPainter::Antialiasing, true);
            // Empty targets get a dot and occupied ones a ring. The ring's radius is reduced by
            // half its pen width, so both end at the same outer edge: on a 40 px square the dot
            // has radius 6, and the ring is drawn at 4.5 with a 3 px pen, reaching 6.
            const double radius = r.width() * 0.15;
            if (piece) {
                p.setPen(QPen(QColor::fromRgba(kTarget), 3.0));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(r.center(), radius - 1.5, radius - 1.5);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(kTarget));
                p.drawEllipse(r.center(), radius, radius);
            }
        }
        const bool lifted = dragging_ && pressed_ == square;
        if (piece && !lifted) renderer.draw(p, r, set, pieceCode(*piece));
    }
    paintCoordinates(p, whiteAtBottom, light, dark);
    // The lifted piece comes last, centred on the pointer, so that no square or coordinate covers
    // it.
    if (dragging_ && pressed_) {
        if (const std::optional<Piece> piece = game.pieceAt(*pressed_)) {
            const double s = squareSize();
            renderer.draw(p, QRectF(dragPoint_.x() - s / 2, dragPoint_.y() - s / 2, s, s), set,
                          pieceCode(*piece));
        }
    }
}

// Small letters and numbers inside the edge squares, each in the other square colour.
void ComparisonSurface::paintCoordinates(QPainter& p, bool whiteAtBottom, const QColor& light,
                                         const QColor& dark) {
    if (!owner_->container_.read(cells::showCoordinates)) return;
    const double s = squareSize();
    QFont font = p.font();
    // A fifth of the square, but at least 8 px to stay legible: a 47 px square gives 9, a 22 px
    // square would give 4 and gets 8.
    font.setPixelSize(std::max(8, static_cast<int>(s * 0.2)));
    font.setBold(true);
    p.setFont(font);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 8; ++i) {
        // Only the file of this square is used; the next line moves it to the rank at the bottom.
        // With Black at the bottom, i = 0 gives file 7 and square 7 + 56 = 63, which is h8, the
        // bottom left corner.
        const Square fileSquare(whiteAtBottom ? i : 7 - i);  // along the bottom row
        const Square onRow(fileSquare.file() + 8 * (whiteAtBottom ? 0 : 7));
        const QRectF bottom = rectOf(onRow, whiteAtBottom).adjusted(2, 1, -3, -1);
        p.setPen(onRow.isLight() ? dark : light);
        p.drawText(bottom, Qt::AlignRight | Qt::AlignBottom,
                   QString(QChar(static_cast<char16_t>(u'a' + onRow.file()))));
        // The corner square at the bottom left carries both marks. They stay apart because numbers
        // sit at the top left of a square and letters at the bottom right.
        const int rank = whiteAtBottom ? 7 - i : i;  // down the left column, top first
        const Square onColumn((whiteAtBottom ? 0 : 7) + 8 * rank);
        const QRectF left = rectOf(onColumn, whiteAtBottom).adjusted(3, 1, -2, -1);
        p.setPen(onColumn.isLight() ? dark : light);
        p.drawText(left, Qt::AlignLeft | Qt::AlignTop, QString::number(rank + 1));
    }
}

ComparisonBoard::ComparisonBoard(StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      comparison_(container.get(cells::comparison)),
      title_(textLabel(QString(), 13, false, this)),
      reset_(
          smallButton(Icon::refresh, QStringLiteral("Reset to main position"), "ResetBoard", this)),
      remove_(smallButton(Icon::close, QStringLiteral("Remove board"), "RemoveBoard", this)),
      surface_(new ComparisonSurface(this)),
      note_(textLabel(QString(), 12, true, this)),
      start_(smallButton(Icon::skipPrevious, QString(), "BoardStart", this)),
      back_(smallButton(Icon::chevronLeft, QString(), "BoardBack", this)),
      counter_(textLabel(QString(), 12, false, this)),
      forward_(smallButton(Icon::chevronRight, QString(), "BoardForward", this)),
      end_(smallButton(Icon::skipNext, QString(), "BoardEnd", this)) {
    setObjectName(QStringLiteral("ComparisonBoard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 4, 6, 4);
    header->addWidget(title_);
    header->addStretch();
    header->addWidget(reset_);
    header->addWidget(remove_);
    column->addLayout(header);
    column->addSpacing(kBoardMargin);
    column->addWidget(surface_, 0, Qt::AlignHCenter);
    column->addSpacing(kBoardMargin);
    note_->setAlignment(Qt::AlignCenter);
    note_->setObjectName(QStringLiteral("DifferenceNote"));
    column->addWidget(note_, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    auto* navigation = new QHBoxLayout;
    navigation->setSpacing(2);
    navigation->addStretch();
    navigation->addWidget(start_);
    navigation->addWidget(back_);
    counter_->setObjectName(QStringLiteral("BoardCounter"));
    counter_->setFont(QFont(QStringLiteral("monospace"), 10));
    navigation->addWidget(counter_);
    navigation->addWidget(forward_);
    navigation->addWidget(end_);
    navigation->addStretch();
    column->addLayout(navigation);

    reset_->setAction([this] {
        clearSelection();
        comparison_.resetBoard(index_);
    });
    // The index is read when the button is clicked. Board widgets are reused for other boards
    // after a removal, so a value captured here could point at the wrong one.
    remove_->setAction([this] { comparison_.removeBoard(index_); });
    // Index -1 is the position before the first move. For a game without moves the end button also
    // asks for 0 - 1 = -1, so both lead to the start.
    start_->setAction([this] { navigate(-1); });
    end_->setAction([this] { navigate(moveCount(game_) - 1); });
    // The main game decides the note.
    watchWhileAlive(*this, container_, cells::gameState, [this](const auto&) { refreshNote(); });
    // These settings alter only how the squares look, so a repaint is enough. Changes of the
    // comparison state are not watched here; they arrive through setBoard.
    const auto repaint = [this](const auto&) { surface_->update(); };
    watchWhileAlive(*this, container_, cells::boardOrientation, repaint);
    watchWhileAlive(*this, container_, cells::boardTheme, repaint);
    watchWhileAlive(*this, container_, cells::pieceSet, repaint);
    watchWhileAlive(*this, container_, cells::showCoordinates, repaint);
}

QWidget* ComparisonBoard::surface() const {
    return surface_;
}

bool ComparisonBoard::whiteAtBottom() const {
    return container_.read(cells::boardOrientation);
}

QRectF ComparisonBoard::squareRect(Square square) const {
    return surface_->rectOf(square, whiteAtBottom());
}

QPoint ComparisonBoard::squareCentre(Square square) const {
    return squareRect(square).center().toPoint();
}

std::optional<Square> ComparisonBoard::squareAt(QPointF point) const {
    return surface_->at(point, whiteAtBottom());
}

QString ComparisonBoard::note() const {
    return note_->text();
}

void ComparisonBoard::setBoard(int index, const GameState& game, bool active, int boardCount,
                               int size) {
    // Compared before index_ and game_ are overwritten. The selection and its targets belong to
    // one position, so they are dropped when the board, the move count, the current move or the
    // FEN differs. They survive a refresh that leaves this board alone, such as a change of the
    // active board, which onSquareTap itself triggers. The index starts at -1, so the first call
    // counts as a new position.
    const bool samePosition = index == index_ && moveCount(game) == moveCount(game_) &&
                              game.currentIndex() == game_.currentIndex() &&
                              game.fen() == game_.fen();
    index_ = index;
    game_ = game;
    if (!samePosition) clearSelection();
    if (active != active_) {
        active_ = active;
        update();
    }
    title_->setText(QStringLiteral("Board %1").arg(index + 1));
    QFont font = title_->font();
    font.setBold(active);
    title_->setFont(font);
    remove_->setVisible(boardCount >= 2);
    if (size != size_) {
        size_ = size;
        setFixedWidth(size);
        // Leaves 12 px on either side of the squares: a size of 200 gives a 176 px surface with
        // squares of 22 px.
        surface_->setFixedSize(size - 24, size - 24);
    }
    refreshNote();
    refreshNavigation();
    surface_->update();
}

void ComparisonBoard::refreshNote() {
    const DifferenceNote note = differenceNote(game_, container_.read(cells::gameState));
    note_->setText(note.text);
    // Style sheets are costly to apply: only when the colour changes.
    if (noteSame_ == note.same) return;
    // Empty until the first call, so the first comparison above cannot match and the style is
    // applied at least once.
    noteSame_ = note.same;
    const QColor colour = QColor::fromRgba(note.same ? kGreen : colors::kAccent);
    QColor tint = colour;
    tint.setAlphaF(0.15f);
    note_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; "
                                        "padding: 2px 10px;")
                             .arg(colour.name(QColor::HexArgb), tint.name(QColor::HexArgb)));
}

void ComparisonBoard::refreshNavigation() {
    // A button without an action is drawn grey and takes no clicks.
    back_->setAction(game_.currentIndex() >= 0
                         ? std::function<void()>([this] { navigate(game_.currentIndex() - 1); })
                         : std::function<void()>());
    forward_->setAction(game_.canGoForward()
                            ? std::function<void()>([this] { navigate(game_.currentIndex() + 1); })
                            : std::function<void()>());
    // The index counts from 0 and is -1 at the start, so adding 1 gives the number of moves
    // played: " 0/12 " at the start and " 12/12 " at the end.
    counter_->setText(
        QStringLiteral(" %1/%2 ").arg(game_.currentIndex() + 1).arg(moveCount(game_)));
}

void ComparisonBoard::navigate(int moveIndex) {
    clearSelection();
    comparison_.navigateBoard(index_, moveIndex);
}

void ComparisonBoard::clearSelection() {
    // Returning early when nothing is selected saves a repaint, as several callers clear without
    // checking first.
    if (!selected_ && targets_.empty()) return;
    selected_.reset();
    targets_.clear();
    surface_->update();
}

void ComparisonBoard::dropPiece(Square from, Square to) {
    // The first tap is skipped if the piece is already selected, since a second tap on it is not a
    // request to select it. The target is tapped only if the piece really is selected by then;
    // otherwise that tap would act on some other selection.
    if (selected_ != from) onSquareTap(from);
    if (selected_ == from) onSquareTap(to);
}

bool ComparisonBoard::isDragging() const {
    return surface_->isDragging();
}

void ComparisonBoard::onSquareTap(Square square) {
    // Take what is needed before the state changes under us (the view is refreshed by it).
    const int index = index_;
    comparison_.setActiveBoard(index);
    // A copy, because a move refreshes the view and setBoard then overwrites game_, while the
    // select helper below still refers to this game.
    const GameState game = game_;
    const std::optional<Piece> piece = game.pieceAt(square);
    const BoardTap tap{selected_, square, selected_ ? game.pieceAt(*selected_) : std::nullopt,
                       piece && (piece->color == PieceColor::white) == game.isWhiteTurn(),
                       std::ranges::find(targets_, square) != targets_.end()};
    const auto select = [this, &game](Square s) {
        selected_ = s;
        targets_ = game.legalMovesFrom(s);
        surface_->update();
    };
    const TapOutcome outcome = tapOnSideBoard(tap);
    switch (outcome.step) {
        case TapStep::nothing:
            return;
        case TapStep::select:
            select(square);
            return;
        case TapStep::clear:
            clearSelection();
            return;
        case TapStep::promote: {
            clearSelection();
            // Taken from the tap, which holds its own copy; selected_ has just been emptied by
            // clearSelection.
            const Square from = *tap.selected;
            ComparisonNotifier* comparison = &comparison_;
            // The move is made only when the dialog reports a piece; an empty answer leaves the
            // game as it is. The callback captures the notifier, the index and both squares rather
            // than this widget, so it uses no member that a refresh may have changed while the
            // dialog was open.
            promotion_ =
                PromotionDialog::show(this, tap.selectedPiece->color == PieceColor::white,
                                      QString::fromStdString(container_.read(cells::pieceSet)),
                                      container_.read(cells::pieceRenderer),
                                      [comparison, index, from, square](std::optional<char> type) {
                                          if (type)
                                              comparison->makeMoveOnBoard(
                                                  index, from, square, pieceTypeFromLetter(*type));
                                      });
            return;
        }
        case TapStep::move:
            // Cleared before the move, because a successful move refreshes this widget from inside
            // the call. If the move is refused and the outcome asks for it, the tapped square
            // becomes the new selection, using the game copied above.
            clearSelection();
            // A refused move changes nothing, so this board is still the one tapped.
            if (!comparison_.makeMoveOnBoard(index, *tap.selected, square) &&
                outcome.selectTargetIfRefused)
                select(square);
            return;
    }
}

void ComparisonBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = active_ ? 2.0 : 1.0;
    // A pen is centred on its path, so the frame is inset by half the border. The 2 px line of an
    // active board then lies fully inside the widget instead of being cut off at its edge.
    const QRectF frame = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath shape;
    shape.addRoundedRect(frame, 12, 12);
    p.fillPath(shape, QColor::fromRgba(colors::kCard).darker(115));
    // Header strip.
    p.save();
    // Clipping to the rounded shape keeps the rectangular strip out of the top corners. The
    // restore below removes the clip again, so the shadow and the border are not limited by it.
    p.setClipPath(shape);
    QColor strip = QColor::fromRgba(colors::kAccent);
    strip.setAlphaF(0.10f);
    p.fillRect(QRectF(0, 0, width(), kHeaderStrip),
               active_ ? strip : QColor::fromRgba(colors::kCard));
    p.restore();
    // A soft shadow under the board.
    const QRectF board = QRectF(surface_->geometry());
    // Four faint layers, each smaller than the one before, overlap most near the board and so fade
    // outwards. The shift of 2 px makes the shadow heavier below: the widest layer reaches 6 px
    // under the board but 2 px above it. The surface is a child widget and is painted over the
    // middle.
    for (int i = 4; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(board.adjusted(-i, -i + 2, i, i + 2), 2 + i, 2 + i);
        p.fillPath(shadow, QColor(0, 0, 0, 16));
    }
    p.setPen(QPen(QColor::fromRgba(active_ ? colors::kAccent : kBorder), border));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

MultiBoardCompareView::MultiBoardCompareView(StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      count_(textLabel(QString(), 14, false, this)),
      add_(new TextButton(QStringLiteral("Add Board"), std::nullopt, Qt::white, this)),
      exit_(new TextButton(QStringLiteral("Exit Compare"), std::nullopt, QColor::fromRgba(kRed),
                           this)),
      scroll_(new QScrollArea(this)),
      content_(new QWidget) {
    setObjectName(QStringLiteral("MultiBoardCompareView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 6);
    header->setSpacing(8);
    header->addSpacing(28);  // the compare symbol, painted
    header->addWidget(textLabel(QStringLiteral("Compare Variations"), 16, true, this));
    count_->setStyleSheet(QStringLiteral("color: #FF9E9E9E; background: transparent;"));
    header->addWidget(count_);
    header->addStretch();
    add_->setIcon(Icon::add);
    add_->setMinimumWidth(add_->sizeHint().width());
    exit_->setIcon(Icon::close);
    exit_->setMinimumWidth(exit_->sizeHint().width());
    header->addWidget(add_);
    header->addWidget(exit_);
    column->addLayout(header);
    scroll_->setFrameShape(QFrame::NoFrame);
    // layoutBoards sets the size of the content itself, so the scroll area must not resize it.
    // With the horizontal bar off, scrolling is vertical only.
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->verticalScrollBar()->setStyleSheet(AppTheme::scrollBarStyleSheet());
    QPalette dark = scroll_->viewport()->palette();
    dark.setColor(QPalette::Window, QColor::fromRgba(kBackground));
    scroll_->viewport()->setPalette(dark);
    scroll_->viewport()->setAutoFillBackground(true);
    content_->setAutoFillBackground(false);
    // The scroll area takes ownership of the content widget, which was created without a parent.
    scroll_->setWidget(content_);
    column->addWidget(scroll_, 1);

    add_->setOnClick([&container] { container.get(cells::comparison).addBoard(); });
    exit_->setOnClick([&container] { container.get(cells::comparison).exitCompareMode(); });
    watchWhileAlive(*this, container_, cells::comparison, [this](const auto&) { refresh(); });
    refresh();
}

QString MultiBoardCompareView::countText() const {
    return count_->text();
}

void MultiBoardCompareView::refresh() {
    const ComparisonState s = container_.read(cells::comparison);
    // Outside compare mode the count is 0, so the loops below remove the board widgets.
    const int n = s.isComparing ? s.boardCount() : 0;
    count_->setText(QStringLiteral("(%1 board%2)").arg(n).arg(n == 1 ? "" : "s"));
    add_->setVisible(n < kMax);
    // Widgets are matched to boards by position, not identity. If the first of three boards is
    // removed, the third widget goes and the other two are given the remaining games by
    // layoutBoards.
    while (static_cast<int>(boards_.size()) > n) {
        boards_.back()->hide();
        boards_.back()->deleteLater();  // it may be the one whose button was clicked
        boards_.pop_back();
    }
    while (static_cast<int>(boards_.size()) < n) {
        auto* board = new ComparisonBoard(container_, content_);
        board->show();
        boards_.push_back(board);
    }
    // Must follow the two loops: layoutBoards takes one entry of the state for each widget, so
    // both lists need the same length.
    layoutBoards();
}

void MultiBoardCompareView::layoutBoards() {
    const ComparisonState& s = container_.read(cells::comparison);
    const int n = static_cast<int>(boards_.size());
    const QSize available = scroll_->viewport()->size();
    // A first pass without chrome, because that height is known only after a board has been given
    // a size. The first board is set to this provisional size and measured, and the second pass
    // uses the result. The difference does not depend on the provisional size, since the squares
    // grow by the same amount as the board.
    grid_ = compareGrid(n, available.width(), available.height());
    if (n > 0) {
        // A board view is taller than wide by its header, note and navigation: the rows fit
        // the height with them.
        ComparisonBoard* first = boards_.front();
        first->setBoard(0, s.boards.front(), s.activeBoard == 0, n, grid_.size);
        const int chrome = first->sizeHint().height() - grid_.size;
        grid_ = compareGrid(n, available.width(), available.height(), chrome);
    }
    for (int i = 0; i < n; ++i) {
        boards_[static_cast<std::size_t>(i)]->setBoard(i, s.boards[static_cast<std::size_t>(i)],
                                                       i == s.activeBoard, n, grid_.size);
    }
    // Reading order, centred as a block.
    const int rowHeight = n > 0 ? boards_.front()->sizeHint().height() : 0;
    const int blockWidth = grid_.columns * grid_.size + (grid_.columns - 1) * kGap;
    // With two columns of 264 px in a width of 1000, the block is 2 * 264 + 16 = 544 wide and
    // starts at (1000 - 544) / 2 = 228. When the space is too narrow, the block keeps a margin of
    // 16 on the left instead of starting at a negative position.
    const int left = std::max(kGap, (available.width() - blockWidth) / 2);
    for (int i = 0; i < n; ++i) {
        ComparisonBoard* board = boards_[static_cast<std::size_t>(i)];
        // Board 2 of a two-column grid lands in row 1, column 0. A last row that is not full stays
        // aligned to the left of the block.
        const int row = i / grid_.columns;
        const int col = i % grid_.columns;
        board->setGeometry(left + col * (grid_.size + kGap), kGap + row * (rowHeight + kGap),
                           grid_.size, rowHeight);
    }
    const int rows = n > 0 ? (n + grid_.columns - 1) / grid_.columns : 0;
    content_->resize(std::max(available.width(), left + blockWidth + kGap),
                     kGap + rows * (rowHeight + kGap));
}

void MultiBoardCompareView::resizeEvent(QResizeEvent*) {
    layoutBoards();
}

void MultiBoardCompareView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(kBackground));
    // The symbol has no widget of its own, so it takes its height from the count label beside the
    // title. Its 22 px fit in the 28 px that the header layout leaves free after its left margin
    // of 16.
    const double middle = count_->geometry().center().y() + 0.5;
    drawIcon(p, Icon::compare, QRectF(16, middle - 11, 22, 22), QColor::fromRgba(colors::kAccent));
}

}  // namespace corvina
