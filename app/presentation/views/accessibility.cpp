/*
 * Gives screen readers a view of the widgets that paint their own content. install() registers a
 * factory with Qt, which calls it when an interface for an object is first wanted; the board and
 * the move list then make child interfaces for their squares and moves on demand and keep them by
 * id until they are destroyed themselves. Names and states are read from the live widget at each
 * query, so the change functions at the end send just an event and the client asks again. Presses
 * go the other way, queued on the event loop before they reach the widget.
 */
#include "presentation/views/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <array>
#include <vector>

#include "domain/entities/spoken.h"
#include "presentation/views/chess_board.h"
#include "presentation/views/engine_info_panel.h"
#include "presentation/views/game_controls.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/move_list_panel.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

// A painted button: its accessible name, else its tooltip, else the text it shows, else its
// object's name.
class ButtonInterface final : public QAccessibleWidget {
  public:
    // Takes a HoverButton, which is what makes the static_cast in doAction valid.
    explicit ButtonInterface(HoverButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        const QWidget* w = widget();
        if (t == QAccessible::Name) {
            if (!w->accessibleName().isEmpty()) return w->accessibleName();
            if (!w->toolTip().isEmpty()) return w->toolTip();
            // Not every HoverButton carries text, so the cast may fail; an empty text is passed
            // over too, and the object's name is the last resort.
            if (const auto* button = dynamic_cast<const TextButton*>(w);
                button != nullptr && !button->text().isEmpty())
                return button->text();
            return w->objectName();
        }
        if (t == QAccessible::Description && !w->accessibleDescription().isEmpty())
            return w->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction()) return;
        // Later, on the event loop: the click may delete the button (and this interface).
        QPointer<QWidget> button(widget());
        // The button is also the timer's context object, so the call is dropped if the button is
        // destroyed before the event loop gets to it.
        QTimer::singleShot(0, button, [button] {
            if (button != nullptr) static_cast<HoverButton*>(button.data())->click();
        });
    }
};

class BoardInterface;

// One square: a table cell named by its square and content; "press" acts as Space on it.
class SquareInterface final : public QAccessibleInterface,
                              public QAccessibleTableCellInterface,
                              public QAccessibleActionInterface {
  public:
    // Keeps a place on the screen, not a board square. When the board is turned the same cell
    // stands for another square: the top left one is a8 with White at the bottom and h1 with Black
    // there.
    SquareInterface(ChessBoard* board, int row, int column)
        : board_(board), row_(row), column_(column) {}

    // Worked out afresh at each call from the board's present orientation. It dereferences board_,
    // so callers test the pointer first.
    Square square() const { return Square(board_->boardGeometry().squareAt(row_, column_)); }

    // A client can hold this interface after the board is gone. The QPointer turns null then, and
    // the queries below answer with empty values.
    bool isValid() const override { return board_ != nullptr; }
    // A square is no QObject. Qt therefore can't tie this interface to an object's lifetime, and
    // BoardInterface has to register and delete it by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return board_ != nullptr ? board_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(board_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (board_ == nullptr || t != QAccessible::Name) return {};
        return QString::fromStdString(squareInWords(square(), board_->pieceOn(square())));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (board_ == nullptr) return {};
        // The square's rectangle can have fractional edges; toAlignedRect grows it to whole pixels
        // so that it covers the square completely. Accessibility rectangles are in screen
        // coordinates, hence mapToGlobal.
        const QRect r = board_->boardGeometry().squareRect(square().index()).toAlignedRect();
        return QRect(board_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (board_ == nullptr) return s;
        s.focusable = true;
        s.selectable = true;
        s.selected = isSelected();
        // The board widget holds the real keyboard focus, and its cursor tells which square has
        // it. Without the focus on the board no square reports itself focused, even though the
        // cursor stays where it was.
        s.focused = board_->hasFocus() && board_->cursor() == square();
        s.invisible = !board_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The result travels as void*, so the cast to the exact base is needed: with several bases
        // each one lies at its own address, and returning plain this would hand out the wrong one.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Table cell.
    bool isSelected() const override {
        // The test for null comes first because square() reads the board's geometry.
        return board_ != nullptr && board_->flagsOf(square()).selected;
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Action.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction() || board_ == nullptr) return;
        QPointer<ChessBoard> board = board_;
        // The square is fixed now, at the time of the press. If the board is turned before the
        // timer fires, the press still goes to the square the user meant.
        const Square target = square();
        // The lambda captures the board and the square but not this, since the interface may be
        // deleted before it runs.
        QTimer::singleShot(0, board, [board, target] {
            if (board != nullptr) board->activate(target);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override {
        return {QStringLiteral("Space")};
    }

  private:
    QPointer<ChessBoard> board_;
    int row_;
    int column_;
};

// The board: an 8 x 8 table in screen order, rows from the top and columns from the left.
class BoardInterface final : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit BoardInterface(ChessBoard* board) : QAccessibleWidget(board, QAccessible::Table) {}
    ~BoardInterface() override {
        // The cells have no QObject behind them, so Qt would keep them registered after the board
        // has gone. An id of 0 marks a cell that was never made.
        for (const QAccessible::Id id : ids_) {
            if (id != 0) QAccessible::deleteAccessibleInterface(id);
        }
    }

    ChessBoard* board() const { return static_cast<ChessBoard*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QStringLiteral("Chess board");
        if (t == QAccessible::Description) {
            return board()->whiteAtBottom() ? QStringLiteral("White at the bottom")
                                            : QStringLiteral("Black at the bottom");
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 64; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= 64) return nullptr;
        // Children are numbered row by row from the top left: index 52 is row 6, column 4, as 52 /
        // 8 = 6 and 52 % 8 = 4.
        return cellAt(index / 8, index % 8);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < 64; ++i) {
            // Looks among the cells made so far and makes none: an interface that was never handed
            // out can't be the one asked about.
            if (ids_[static_cast<std::size_t>(i)] != 0 &&
                QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(i)]) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The client gives screen coordinates, while the board's geometry works in the widget's
        // own.
        const QPoint local = board()->mapFromGlobal(QPoint(x, y));
        const auto index = board()->boardGeometry().squareAtPoint(local);
        // The point may lie on the board widget but on no square.
        if (!index) return nullptr;
        for (int i = 0; i < 64; ++i) {
            // Goes through the screen places to find the one showing this square, which undoes
            // squareAt in either orientation.
            if (board()->boardGeometry().squareAt(i / 8, i % 8) == *index) return child(i);
        }
        return nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The table offers no action of its own, in place of those QAccessibleWidget would list;
    // pressing belongs to the squares.
    QStringList actionNames() const override { return {}; }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row > 7 || column < 0 || column > 7) return nullptr;
        // A reference, so that the assignment below stores the new id in the array. Row 6, column
        // 4 uses slot 6 * 8 + 4 = 52.
        QAccessible::Id& id = ids_[static_cast<std::size_t>(row * 8 + column)];
        // Made at the first request and reused afterwards, so a client sees the same object for
        // the same place each time. Qt's registry holds the interface and the array keeps just its
        // id.
        if (id == 0) {
            id =
                QAccessible::registerAccessibleInterface(new SquareInterface(board(), row, column));
        }
        return QAccessible::accessibleInterface(id);
    }
    // The square in screen order that holds the board square.
    QAccessibleInterface* cellOf(Square square) const {
        for (int i = 0; i < 64; ++i) {
            if (board()->boardGeometry().squareAt(i / 8, i % 8) == square.index()) return child(i);
        }
        return nullptr;
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (int i = 0; i < 64; ++i) {
            // Here i is a board square and not a screen place, so cellOf has to translate it;
            // child(i) would give the wrong cell.
            if (board()->flagsOf(Square(i)).selected) cells.push_back(cellOf(Square(i)));
        }
        return cells;
    }
    QString columnDescription(int column) const override {
        // Any square of the column has the same file letter, so the top row serves. Reading it
        // through the geometry keeps the letter right when the board is turned. The column must be
        // 0 to 7.
        return QStringLiteral("file ") +
               QString::fromStdString(
                   Square(board()->boardGeometry().squareAt(0, column)).fileLetter());
    }
    QString rowDescription(int row) const override {
        return QStringLiteral("rank ") +
               QString::fromStdString(
                   Square(board()->boardGeometry().squareAt(row, 0)).rankNumber());
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return 8; }
    int rowCount() const override { return 8; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Selection on the board is by square, so whole rows and columns can be neither selected nor
    // cleared; false tells the client that nothing was done.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to update: the table stays 8 by 8, and the cells read their content from the board
    // when asked.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    // Mutable because the const queries of the Qt interface fill it on demand. The braces set the
    // ids to 0, the mark for a cell not made yet.
    mutable std::array<QAccessible::Id, 64> ids_{};
};

class MoveListInterface;

// One move of the list: "1. White: pawn to e4"; "press" shows the position after it.
class MoveItemInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    // Holds the index and not the move, so the item describes whatever move stands at that place
    // when it is asked.
    MoveItemInterface(MoveListPanel* panel, int index) : panel_(panel), index_(index) {}

    bool isValid() const override { return panel_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return panel_ != nullptr ? panel_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(panel_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (panel_ == nullptr || t != QAccessible::Name) return {};
        const GameState game = panel_->game();
        // The game may have become shorter since this item was made, for example after a new game;
        // the item then has no name.
        if (index_ >= static_cast<int>(game.moves().size())) return {};
        const Move& move = game.moves()[static_cast<std::size_t>(index_)];
        const bool whiteMoved = moverIsWhite(game, index_);
        return QString::number(index_ / 2 + 1) + QStringLiteral(". ") +
               QString::fromStdString(announcement(move, whiteMoved));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (panel_ == nullptr) return {};
        const QRect r = panel_->cellRect(index_);
        return QRect(panel_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (panel_ == nullptr) return s;
        s.selectable = true;
        // Selected and focused differ: the first is the move whose position is shown, the second
        // the move the keyboard has reached in the list, which need not be the same.
        s.selected = panel_->game().currentIndex() == index_;
        s.focusable = true;
        s.focused = panel_->keyboardMove() == index_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction() || panel_ == nullptr) return;
        QPointer<MoveListPanel> panel = panel_;
        const int index = index_;
        // Waits for the event loop, as a square's press does, and captures the index by value so
        // that it doesn't depend on this interface still existing.
        QTimer::singleShot(0, panel, [panel, index] {
            if (panel != nullptr) panel->showMove(index);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Whether the move at `index` was White's: the side to move alternates from the start
    // (which is Black's in a game begun from such a position).
    static bool moverIsWhite(const GameState& game, int index) {
        // The root position tells who began, since the moves alone can't.
        const bool whiteStarts = GameState::fromFen(game.rootNode().fen).isWhiteTurn();
        // Even indexes belong to the side that began. With White to start, index 0 gives true ==
        // true, White; with Black to start, index 0 gives true == false, Black, and index 1 gives
        // false == false, White.
        return (index % 2 == 0) == whiteStarts;
    }

  private:
    QPointer<MoveListPanel> panel_;
    int index_;
};

// The move list: a list named "Moves" whose items are the moves in words.
class MoveListInterface final : public QAccessibleWidget {
  public:
    explicit MoveListInterface(MoveListPanel* panel)
        : QAccessibleWidget(panel, QAccessible::List) {}
    ~MoveListInterface() override {
        // The items have no QObject either, so they are unregistered here. No test for 0 is
        // needed, as the vector holds just ids that were registered.
        for (const QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }
    MoveListPanel* panel() const { return static_cast<MoveListPanel*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QStringLiteral("Moves");
        if (t == QAccessible::Description) return panel()->footerText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(panel()->game().moves().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Fills the gap up to the index asked for, so that position i in ids_ is the item of move
        // i: with two entries, asking for index 5 makes 2, 3, 4 and 5. Entries are kept when the
        // game gets shorter; the range check above hides them until the list is long enough again.
        while (static_cast<int>(ids_.size()) <= index) {
            ids_.push_back(QAccessible::registerAccessibleInterface(
                new MoveItemInterface(panel(), static_cast<int>(ids_.size()))));
        }
        return QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            if (QAccessible::accessibleInterface(ids_[i]) == child) return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override {
        const int index = panel()->keyboardMove();
        // A negative index means the keyboard is on no move; child() turns away one past the end.
        return index >= 0 ? child(index) : nullptr;
    }

  private:
    mutable std::vector<QAccessible::Id> ids_;
};

// The announcer: a status line whose name is the last text announced.
class AnnouncerInterface final : public QAccessibleWidget {
  public:
    explicit AnnouncerInterface(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::StatusBar) {}
    QString text(QAccessible::Text t) const override {
        // Read from the widget at the time of the query, which is why announce() stores the text
        // before it sends its event.
        if (t == QAccessible::Name) return static_cast<Announcer*>(widget())->text();
        if (t == QAccessible::Description) return QStringLiteral("Announcements");
        return QAccessibleWidget::text(t);
    }
};

// The engine panel, painted: named by the engine analysing, its result (or why there is none)
// as the description. Read when asked, never announced: it changes many times a second.
class EnginePanelInterface final : public QAccessibleWidget {
  public:
    explicit EnginePanelInterface(EngineInfoPanel* panel)
        : QAccessibleWidget(panel, QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override {
        const auto* panel = static_cast<const EngineInfoPanel*>(widget());
        if (t == QAccessible::Name) return QStringLiteral("Engine: ") + panel->engineLabel();
        if (t != QAccessible::Description) return QAccessibleWidget::text(t);
        // No result lines means there is no analysis to report, and the idle text gives the reason
        // instead.
        const auto lines = panel->resultLines();
        if (!lines) return panel->idleText();
        // The three values go in with one arg call, which replaces the markers in a single pass,
        // so a percent sign inside a value is not taken for a marker.
        QString text = QStringLiteral("Best: %1, Depth: %2, Eval: %3")
                           .arg(lines->best, lines->depth, lines->eval);
        if (!lines->line.isEmpty()) text += QStringLiteral(", Line: ") + lines->line;
        return text;
    }
};

// A dialog: named by its title, the first named or labelled control inside it.
class DialogInterface final : public QAccessibleWidget {
  public:
    explicit DialogInterface(ModalOverlay* overlay)
        : QAccessibleWidget(overlay, QAccessible::Dialog) {}
    QString text(QAccessible::Text t) const override {
        // A name set on the overlay itself wins, and the base class returns it. The search below
        // is for dialogs without one.
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        for (QWidget* w : widget()->findChildren<QWidget*>()) {
            // Buttons are skipped because one of them, such as a close button placed before the
            // title, would otherwise name the dialog.
            if (dynamic_cast<HoverButton*>(w) != nullptr) continue;
            // The first match in child order is taken, so a dialog's title has to be created
            // before its other labels and named controls.
            if (!w->accessibleName().isEmpty()) return w->accessibleName();
            if (auto* label = qobject_cast<QLabel*>(w);
                label != nullptr && !label->text().isEmpty())
                return label->text();
        }
        return {};
    }
};

// Tells the types apart by dynamic_cast and ignores the class name Qt passes. Where a class
// derives from another one tested here, the more specific test must come first. Qt takes over the
// interface that is returned.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* board = dynamic_cast<ChessBoard*>(object)) return new BoardInterface(board);
    if (auto* button = dynamic_cast<HoverButton*>(object)) return new ButtonInterface(button);
    if (auto* list = dynamic_cast<MoveListPanel*>(object)) return new MoveListInterface(list);
    if (auto* announcer = dynamic_cast<Announcer*>(object))
        return new AnnouncerInterface(announcer);
    if (auto* dialog = dynamic_cast<ModalOverlay*>(object)) return new DialogInterface(dialog);
    if (auto* panel = dynamic_cast<EngineInfoPanel*>(object))
        return new EnginePanelInterface(panel);
    // The toolbar needs just its role; its buttons get their own interfaces through the
    // HoverButton test.
    if (auto* toolbar = dynamic_cast<GameControls*>(object))
        return new QAccessibleWidget(toolbar, QAccessible::ToolBar);
    // Null leaves the object to Qt's other factories and its built-in interfaces, so ordinary
    // widgets keep their usual behaviour.
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Announcer"));
    // Without this the widget would take the mouse events of the pixel it covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One pixel in the corner: shown, so the accessibility tree keeps it, but never seen.
    setGeometry(0, 0, 1, 1);
}

void Announcer::announce(const QString& text) {
    // Stored even when no client is listening, so one that connects later can still read the last
    // announcement.
    text_ = text;
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

namespace accessibility {

void install() {
    // The static makes repeated calls harmless: the factory is registered once. Call it before a
    // client first asks about a widget, since Qt keeps the interface it made first for an object.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void squareChanged(ChessBoard& board, Square square) {
    // Returns early when no assistive client is active, so ordinary play doesn't pay for building
    // interfaces at each change.
    if (!QAccessible::isActive()) return;
    // The cast gives null if there is no interface or if the board got another one than this
    // factory makes, and the event is then dropped.
    auto* table = dynamic_cast<BoardInterface*>(QAccessible::queryAccessibleInterface(&board));
    if (table == nullptr) return;
    if (QAccessibleInterface* cell = table->cellOf(square)) {
        // The piece is part of the cell's name, so a change of content is reported as a change of
        // name.
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void squareFocused(ChessBoard& board, Square square) {
    if (!QAccessible::isActive()) return;
    auto* table = dynamic_cast<BoardInterface*>(QAccessible::queryAccessibleInterface(&board));
    if (table == nullptr) return;
    if (QAccessibleInterface* cell = table->cellOf(square)) {
        // Sent for the cell because Qt's own focus handling sees just the board widget, which
        // keeps the focus while the cursor moves from square to square.
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void moveFocused(MoveListPanel& list, int moveIndex) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    if (iface == nullptr) return;
    // Going through child() makes the item if it doesn't exist yet; an index outside the list
    // gives null and sends nothing.
    if (QAccessibleInterface* item = iface->child(moveIndex)) {
        QAccessibleEvent event(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace accessibility
}  // namespace corvina
