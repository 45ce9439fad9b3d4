// Playing by keys alone and what assistive technology reads: the board's cursor, the move field,
// the spoken moves and the keys that read the game, and the accessible tree of the page.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "application/view_settings.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/views/accessibility.h"
#include "presentation/views/accessible_play.h"
#include "presentation/views/chess_board.h"
#include "presentation/views/confirm_dialog.h"
#include "presentation/views/game_controls.h"
#include "presentation/views/game_over_dialog.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/keyboard_shortcuts_dialog.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/move_entry.h"
#include "presentation/views/move_list_panel.h"
#include "presentation/views/piece_renderer.h"
#include "presentation/views/promotion_dialog.h"
#include "presentation/views/setup_dialogs.h"

namespace corvina::testing {
namespace {

class KeyboardPlayTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        accessibility::install();
        page_ = std::make_unique<GamePage>(h_.c(), window_);
        page_->resize(1200, 800);
        page_->show();
        page_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page_.get()));
        page_->setFocus();
        settle(h_);
    }
    ChessBoard& board() { return *page_->board(); }
    // A key as the window system hands it over to the focus widget (shortcuts first).
    void press(int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
        settle(h_);
    }
    void type(const QString& text) {
        for (const QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClicks(focus, QString(c));
            settle(h_);
        }
    }
    // Arrow keys from the cursor to the square, as a player at the board would press them.
    void cursorTo(std::string_view name) {
        const Square target = Square::fromAlgebraic(name);
        const int up = board().whiteAtBottom() ? Qt::Key_Up : Qt::Key_Down;
        const int down = board().whiteAtBottom() ? Qt::Key_Down : Qt::Key_Up;
        const int right = board().whiteAtBottom() ? Qt::Key_Right : Qt::Key_Left;
        const int left = board().whiteAtBottom() ? Qt::Key_Left : Qt::Key_Right;
        while (board().cursor().rank() < target.rank()) press(up);
        while (board().cursor().rank() > target.rank()) press(down);
        while (board().cursor().file() < target.file()) press(right);
        while (board().cursor().file() > target.file()) press(left);
    }
    void keyMove(std::string_view from, std::string_view to) {
        cursorTo(from);
        press(Qt::Key_Space);
        cursorTo(to);
        press(Qt::Key_Return);
    }
    std::string sans() {
        std::string out;
        for (const Move& m : h_.board().moves()) out += (out.empty() ? "" : " ") + m.san;
        return out;
    }
    QString spoken() { return page_->accessiblePlay()->announcer()->text(); }

    Harness h_;
    RecordingWindow window_;
    std::unique_ptr<GamePage> page_;
};

TEST_F(KeyboardPlayTest, AGameByTheBoardsCursorAlone) {
    // Tab brings the focus from the page to the board; the cursor starts on e2.
    press(Qt::Key_Tab);
    ASSERT_TRUE(board().hasFocus());
    EXPECT_EQ(board().cursor(), Square::fromAlgebraic("e2"));

    // Picking up shows the same targets as a click.
    press(Qt::Key_Space);
    EXPECT_EQ(h_.c().read(cells::selectedSquare), Square::fromAlgebraic("e2"));
    EXPECT_TRUE(board().flagsOf(Square::fromAlgebraic("e4")).legalTarget);
    // Escape puts it down again; the arrows stay the board's and do not step through the game.
    press(Qt::Key_Escape);
    EXPECT_EQ(h_.c().read(cells::selectedSquare), std::nullopt);

    keyMove("e2", "e4");
    EXPECT_EQ(spoken(), QStringLiteral("White: pawn to e4"));
    keyMove("e7", "e5");
    keyMove("g1", "f3");
    keyMove("b8", "c6");
    keyMove("f1", "c4");
    keyMove("f8", "c5");
    // Another own piece taken instead of the one held; then castling by the king's two steps.
    cursorTo("d2");
    press(Qt::Key_Space);
    keyMove("e1", "g1");
    EXPECT_EQ(sans(), "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O");
    EXPECT_EQ(spoken(), QStringLiteral("White: castles king side"));
    // An illegal target puts the piece down and plays nothing.
    keyMove("c6", "c3");
    EXPECT_EQ(h_.c().read(cells::selectedSquare), std::nullopt);
    EXPECT_EQ(h_.board().moves().size(), 7u);
    keyMove("c5", "f2");
    EXPECT_EQ(spoken(), QStringLiteral("Black: bishop takes f2, check"));

    // With Black at the bottom the arrows turn with the board.
    h_.c().replace(cells::boardOrientation, false);
    settle(h_);
    EXPECT_EQ(board().cursor(), Square::fromAlgebraic("e7"));
    press(Qt::Key_Up);
    EXPECT_EQ(board().cursor(), Square::fromAlgebraic("e6"));
    keyMove("g1", "h1");
    EXPECT_EQ(h_.board().moves().back().san, "Kh1");
}

TEST_F(KeyboardPlayTest, TypedMovesPlayCompleteAndSayWhy) {
    // A letter typed on the page opens the field with it and lists what it can become.
    press(Qt::Key_N);
    MoveEntry* entry = page_->accessiblePlay()->moveEntry();
    ASSERT_TRUE(entry->isOpen());
    EXPECT_EQ(entry->field()->text(), QStringLiteral("n"));
    EXPECT_EQ(entry->field()->placeholderText(), QStringLiteral("Type a move"));
    EXPECT_EQ(entry->hint(), QStringLiteral("Na3, Nc3, Nf3 or Nh3"));
    type(QStringLiteral("f3"));
    EXPECT_EQ(entry->hint(), QStringLiteral("Enter plays Nf3"));
    press(Qt::Key_Return);
    EXPECT_FALSE(entry->isOpen());
    EXPECT_EQ(sans(), "Nf3");

    // Tab completes the only move the text can become; Enter plays it.
    press(Qt::Key_D);
    type(QStringLiteral("7d"));
    press(Qt::Key_Tab);
    EXPECT_EQ(entry->field()->text(), QStringLiteral("d7d"));
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(sans(), "Nf3 d5");

    // The shortcut opens it empty; an illegal text is refused with its reason, then Escape.
    press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(entry->isOpen());
    type(QStringLiteral("Nf5"));
    press(Qt::Key_Return);
    EXPECT_EQ(entry->hint(), QStringLiteral("No white knight can go to f5"));
    EXPECT_EQ(spoken(), QStringLiteral("No white knight can go to f5"));
    EXPECT_EQ(sans(), "Nf3 d5");
    press(Qt::Key_Escape);
    EXPECT_FALSE(entry->isOpen());

    // Ambiguity is told, and castling typed with zeros plays.
    h_.game().loadFen("4k3/8/8/8/8/5N2/8/1N2K2R w K - 0 1");
    settle(h_);
    press(Qt::Key_N);
    type(QStringLiteral("d2"));
    press(Qt::Key_Return);
    EXPECT_EQ(entry->hint(), QStringLiteral("Ambiguous: Nbd2 or Nfd2"));
    press(Qt::Key_Escape);
    press(Qt::Key_0);
    type(QStringLiteral("-0"));
    press(Qt::Key_Return);
    EXPECT_EQ(h_.board().moves().back().san, "O-O");
}

TEST_F(KeyboardPlayTest, KeysReadThePositionAndTheClocks) {
    h_.userMove("e2e4");
    settle(h_);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(spoken().startsWith(QStringLiteral("White: king e1; queen d1; rooks a1 and h1;")))
        << spoken().toStdString();
    EXPECT_TRUE(spoken().endsWith(QStringLiteral("Black to move."))) << spoken().toStdString();
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringLiteral("No clocks in free play"));
    h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 0));
    settle(h_);
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringLiteral("White 5:00, Black 5:00"));
}

TEST_F(KeyboardPlayTest, LargerTextGrowsTheTextsAndTurnsBack) {
    const auto widestKeyCap = [this] {
        ModalOverlay* dialog = KeyboardShortcutsDialog::show(page_.get());
        settle(h_);
        int widest = 0;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (w->objectName() == QLatin1String("KeyCap")) widest = std::max(widest, w->width());
        }
        dialog->dismiss();
        settle(h_);
        page_->setFocus();
        return widest;
    };
    const int normal = widestKeyCap();
    ModalOverlay* dialog = KeyboardShortcutsDialog::show(page_.get());
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(dialog);
    EXPECT_EQ(named->role(), QAccessible::Dialog);
    EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("Keyboard Shortcuts"));
    dialog->dismiss();
    settle(h_);
    page_->setFocus();
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(h_.c().read(cells::largerText));
    EXPECT_EQ(spoken(), QStringLiteral("Larger text on"));
    EXPECT_GT(widestKeyCap(), normal);
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(h_.c().read(cells::largerText));
    EXPECT_EQ(widestKeyCap(), normal);
}

TEST_F(KeyboardPlayTest, LargerTextReachesOpenDialogsAndTheEnginePanelsRows) {
    QWidget* engine = page_->findChild<QWidget*>(QStringLiteral("EngineInfoPanel"));
    ASSERT_NE(engine, nullptr);
    const int engineHeight = engine->heightForWidth(320);
    ModalOverlay* dialog = ConfirmDialog::show(
        page_.get(),
        {QStringLiteral("Resign?"), QStringLiteral("Sure?"), QStringLiteral("Resign"), Qt::red},
        true, [] {});
    settle(h_);
    const auto textSizes = [dialog] {
        std::vector<int> sizes;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            sizes.push_back(label->font().pixelSize());
        return sizes;
    };
    const std::vector<int> normal = textSizes();
    const int cardHeight = dialog->card()->height();
    ASSERT_FALSE(normal.empty());

    // While the dialog is open: its texts and card grow at once, and so do the panel's rows.
    h_.c().get(cells::largerText).set(true);
    settle(h_);
    const std::vector<int> larger = textSizes();
    ASSERT_EQ(larger.size(), normal.size());
    for (std::size_t i = 0; i < normal.size(); ++i) EXPECT_GT(larger[i], normal[i]);
    EXPECT_GT(dialog->card()->height(), cardHeight);
    EXPECT_GT(engine->heightForWidth(320), engineHeight);

    h_.c().get(cells::largerText).set(false);
    settle(h_);
    EXPECT_EQ(textSizes(), normal);
    EXPECT_EQ(engine->heightForWidth(320), engineHeight);
    dialog->dismiss();
    settle(h_);
}

TEST_F(KeyboardPlayTest, TheAccessibleTreeNamesTheBoardTheButtonsAndTheMoves) {
    h_.userMove("g1f3");
    settle(h_);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(page_->board());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Chess board"));
    ASSERT_EQ(table->childCount(), 64);
    QAccessibleTableInterface* grid = table->tableInterface();
    ASSERT_NE(grid, nullptr);
    // Rows from the top with White at the bottom: a8 first, h1 last.
    EXPECT_EQ(grid->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("a8, black rook"));
    EXPECT_EQ(grid->cellAt(5, 5)->text(QAccessible::Name), QStringLiteral("f3, white knight"));
    EXPECT_EQ(grid->cellAt(7, 6)->text(QAccessible::Name), QStringLiteral("g1, empty"));
    EXPECT_EQ(table->child(63)->role(), QAccessible::Cell);
    EXPECT_EQ(table->indexOfChild(table->child(20)), 20);

    // A press on a square acts as Space on it.
    QAccessibleInterface* e7 = grid->cellAt(1, 4);
    ASSERT_NE(e7->actionInterface(), nullptr);
    e7->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle(h_);
    grid->cellAt(3, 4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle(h_);
    EXPECT_EQ(sans(), "Nf3 e5");

    // Every toolbar button is a named push button with a press action.
    int buttons = 0;
    for (QWidget* button : page_->controls()->findChildren<QWidget*>()) {
        if (dynamic_cast<HoverButton*>(button) == nullptr || !button->isVisibleTo(page_.get()))
            continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(button);
        EXPECT_EQ(i->role(), QAccessible::Button);
        EXPECT_FALSE(i->text(QAccessible::Name).isEmpty()) << button->metaObject()->className();
        ASSERT_NE(i->actionInterface(), nullptr);
        EXPECT_TRUE(i->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        ++buttons;
    }
    EXPECT_GE(buttons, 14);

    // The move list reads the moves in words.
    QAccessibleInterface* list = nullptr;
    for (QWidget* w : page_->findChildren<QWidget*>()) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        if (i != nullptr && i->role() == QAccessible::List &&
            i->text(QAccessible::Name) == QStringLiteral("Moves"))
            list = i;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("1. White: knight to f3"));
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("1. Black: pawn to e5"));
    EXPECT_TRUE(list->child(1)->state().selected);
}

TEST_F(KeyboardPlayTest, TabReachesTheMoveListWhoseMovesTheArrowsWalkAndEnterShows) {
    h_.playMoves({"e2e4", "e7e5", "g1f3"});
    settle(h_);
    MoveListPanel* list = nullptr;
    for (int i = 0; i < 80 && list == nullptr; ++i) {
        press(Qt::Key_Tab);
        list = dynamic_cast<MoveListPanel*>(QApplication::focusWidget());
    }
    ASSERT_NE(list, nullptr) << "Tab never reached the move list";
    EXPECT_EQ(list->keyboardMove(), 2);  // on the move shown

    // What a reader is told as the ring moves: the item with the focus (the focus events, sent
    // only with a reader listening, are read in the e2e test of the accessibility bus).
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(list);
    press(Qt::Key_Up);  // a row up: White's move before
    EXPECT_EQ(list->keyboardMove(), 0);
    press(Qt::Key_Right);
    EXPECT_EQ(list->keyboardMove(), 1);
    EXPECT_TRUE(named->focusChild()->state().focused);
    EXPECT_EQ(named->focusChild()->text(QAccessible::Name), QStringLiteral("1. Black: pawn to e5"));
    // The arrows are the list's while it has the focus: the game still shows its last move.
    EXPECT_EQ(h_.board().currentIndex(), 2);
    press(Qt::Key_Return);
    EXPECT_EQ(h_.board().currentIndex(), 1);
    press(Qt::Key_End);
    press(Qt::Key_Down);  // stays on the last move
    EXPECT_EQ(list->keyboardMove(), 2);
    press(Qt::Key_Home);
    press(Qt::Key_Left);  // stays on the first
    press(Qt::Key_Space);
    EXPECT_EQ(h_.board().currentIndex(), 0);
    EXPECT_EQ(named->focusChild()->text(QAccessible::Name), QStringLiteral("1. White: pawn to e4"));

    // Away from the list the ring is gone and the arrows step through the game again.
    page_->setFocus();
    settle(h_);
    EXPECT_EQ(list->keyboardMove(), -1);
    EXPECT_EQ(named->focusChild(), nullptr);
    press(Qt::Key_Right);
    EXPECT_EQ(h_.board().currentIndex(), 1);
}

TEST_F(KeyboardPlayTest, EveryDialogShowsItsMainActionWhichEnterRuns) {
    // Each dialog with what its main action leaves behind.
    std::string done;
    const auto renderer = std::make_shared<PieceRenderer>(QString());
    const std::vector<std::pair<std::function<ModalOverlay*()>, std::string>> dialogs = {
        {[&] {
             return ConfirmDialog::show(page_.get(),
                                        {QStringLiteral("Resign?"), QStringLiteral("Sure?"),
                                         QStringLiteral("Resign"), QColor(Qt::red)},
                                        true, [&] { done = "confirmed"; });
         },
         "confirmed"},
        {[&] {
             return GameOverDialog::show(page_.get(), GameResult{"You won", "", "1-0", 0},
                                         [&] { done = "new game"; });
         },
         "new game"},
        {[&] {
             return PromotionDialog::show(
                 page_.get(), true, QStringLiteral("staunton"), renderer,
                 [&](std::optional<char> type) { done = type ? std::string(1, *type) : "none"; });
         },
         "q"},
        {[&] {
             return ColorPickerDialog::show(
                 page_.get(), [&](bool white) { done = white ? "white" : "black"; }, [] {});
         },
         "white"},
        {[&] {
             return NewGameDialog::show(page_.get(), true, [&](std::optional<NewGameResult> r) {
                 done = r ? "started" : "none";
             });
         },
         "started"},
    };
    for (const auto& [open, expected] : dialogs) {
        done.clear();
        page_->setFocus();
        QPointer<ModalOverlay> dialog = open();
        settle(h_);
        // The dialog holds the focus; the ring is on the button Enter runs.
        ASSERT_NE(dialog->enterTarget(), nullptr) << expected;
        EXPECT_TRUE(dialog->hasFocus()) << expected;
        EXPECT_TRUE(ModalOverlay::ringsForEnter(dialog->enterTarget())) << expected;
        press(Qt::Key_Return);
        EXPECT_EQ(done, expected);
        if (dialog != nullptr) dialog->finish();  // the colour picker leaves closing to its owner
        settle(h_);
    }
    // Escape still closes, without the main action.
    done.clear();
    page_->setFocus();
    PromotionDialog::show(page_.get(), true, QStringLiteral("staunton"), renderer,
                          [&](std::optional<char> type) { done = type ? "chosen" : "none"; });
    settle(h_);
    press(Qt::Key_Escape);
    EXPECT_EQ(done, "none");
    EXPECT_FALSE(ModalOverlay::isOpenIn(page_.get()));
}

}  // namespace
}  // namespace corvina::testing
