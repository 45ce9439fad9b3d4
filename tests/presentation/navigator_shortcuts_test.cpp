/*
 * Checks the game navigator bar, the shortcuts dialog, the page's dialogs and the opening tree
 * panel. Most navigator tests load the same two games through loadTwo(), act on the bar, let the
 * harness settle, and then compare the bar with the board and the collection's state. The page
 * tests go through real key handling and temporary PGN files instead. Dialogs and menus are
 * deleted later through the event queue, so tests that check for their removal first deliver the
 * pending DeferredDelete events.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableView>
#include <QTest>

#include "application/game_state_notifier.h"
#include "application/multi_game_notifier.h"
#include "infrastructure/services/pgn_service.h"
#include "presentation/pages/game_page.h"
#include "presentation/pgn_dialog_support.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/game_navigator_bar.h"
#include "presentation/views/keyboard_shortcuts_dialog.h"
#include "presentation/views/opening_tree_panel.h"

namespace corvina::testing {
namespace {

class NavigatorTest : public ::testing::Test, public WithApplication {
  protected:
    // The bar sits in a shown parent, so that whether it shows is its own choice.
    void SetUp() override {
        host_.resize(500, 2 * GameNavigatorBar::kHeight);
        // The parent owns the bar, so bar_ is a plain pointer. host_ is declared after h_ and
        // therefore destroyed, bar included, while the harness still exists.
        bar_ = new GameNavigatorBar(h_.c(), &host_);
        bar_->resize(500, GameNavigatorBar::kHeight);
        host_.show();
    }
    // Opens a collection of two games at the given index. The first has full tags, the second
    // lacks Date and Result; their different first moves, e4 and d4, tell which one is on the
    // board.
    void loadTwo(int index) {
        h_.c()
            .get(cells::multiGame)
            .loadCollection(PgnService::parseMultiple(
                                "[Event \"E1\"]\n[White \"A\"]\n[Black \"B\"]\n"
                                "[Date \"2001.01.01\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
                                "[Event \"E2\"]\n[White \"C\"]\n[Black \"D\"]\n\n1. d4 *\n"),
                            index);
        settle(h_);
    }
    MultiGameNotifier& multi() { return h_.c().get(cells::multiGame); }

    Harness h_;
    QWidget host_;
    GameNavigatorBar* bar_ = nullptr;
};

TEST_F(NavigatorTest, NoCollectionTakesNoSpace) {
    EXPECT_EQ(bar_->sizeHint(), QSize(0, 0));
    EXPECT_FALSE(bar_->isVisible());
    loadTwo(0);
    EXPECT_TRUE(bar_->isVisible());
}

TEST_F(NavigatorTest, StepsThroughTwoGames) {
    loadTwo(0);
    EXPECT_GT(bar_->sizeHint().height(), 0);
    EXPECT_EQ(bar_->selector()->label(), "1 / 2");
    // At the first of two games there is nothing before it, so only the next button works; after
    // one step the two swap.
    EXPECT_FALSE(bar_->previousButton()->isButtonEnabled());
    EXPECT_TRUE(bar_->nextButton()->isButtonEnabled());
    EXPECT_EQ(bar_->info()->title(), "A vs B");
    EXPECT_EQ(bar_->info()->detail(), QString::fromUtf8("1-0 \u2022 E1 (2001.01.01)"));
    EXPECT_EQ(bar_->previousButton()->toolTip(), "Previous Game");
    EXPECT_EQ(bar_->selector()->toolTip(), "Jump to game");

    bar_->nextButton()->click();
    settle(h_);
    EXPECT_EQ(bar_->selector()->label(), "2 / 2");
    EXPECT_TRUE(bar_->previousButton()->isButtonEnabled());
    EXPECT_FALSE(bar_->nextButton()->isButtonEnabled());
    EXPECT_EQ(h_.board().moves().front().san, "d4");
    EXPECT_EQ(bar_->info()->title(), "C vs D");
}

TEST_F(NavigatorTest, JumpMenuReloadsEvenTheCurrentGame) {
    loadTwo(0);
    bar_->show();
    // Moves off the start, to index 1, so that a reload of the same game can be seen as a return
    // to -1.
    h_.game().goToEnd();
    ASSERT_EQ(h_.board().currentIndex(), 1);
    bar_->openJumpMenu();
    ASSERT_NE(bar_->jumpMenu(), nullptr);
    EXPECT_EQ(bar_->jumpMenu()->list()->model()->rowCount(), 2);
    bar_->jumpMenu()->choose(0);
    settle(h_);
    EXPECT_EQ(h_.board().currentIndex(), -1);  // loaded again, at its first move
    // Choosing an entry closes the menu, and jumpMenu() is null while none is open.
    EXPECT_EQ(bar_->jumpMenu(), nullptr);
    bar_->openJumpMenu();
    bar_->jumpMenu()->choose(1);
    settle(h_);
    EXPECT_EQ(h_.c().read(cells::multiGame).currentIndex, 1);
}

// Opened again, the menu is the one already made; a closed collection takes it along, so that
// it does not keep the games alive.
TEST_F(NavigatorTest, JumpMenuIsMadeOncePerCollection) {
    loadTwo(0);
    bar_->show();
    bar_->openJumpMenu();
    JumpMenu* first = bar_->jumpMenu();
    ASSERT_NE(first, nullptr);
    first->choose(1);
    settle(h_);
    bar_->openJumpMenu();
    EXPECT_EQ(bar_->jumpMenu(), first);
    bar_->closeButton()->click();
    settle(h_);
    // deleteLater() only posts an event, which processEvents() does not deliver here, so it is
    // sent by hand. The search then goes through the bar's children, because jumpMenu() would also
    // be null for a menu that is merely closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bar_->findChildren<JumpMenu*>().isEmpty());
}

TEST_F(NavigatorTest, ClosingTheCollectionKeepsTheBoard) {
    loadTwo(1);
    const std::string fen = h_.board().fen();
    bar_->closeButton()->click();
    settle(h_);
    EXPECT_FALSE(h_.c().read(cells::multiGame).hasGames());
    EXPECT_EQ(bar_->sizeHint(), QSize(0, 0));
    EXPECT_FALSE(bar_->isVisible());
    EXPECT_EQ(h_.board().fen(), fen);
}

TEST_F(NavigatorTest, DisabledButtonsIgnoreTaps) {
    loadTwo(0);
    bar_->show();
    // A real mouse event, unlike a call to click(), takes the path a user's tap takes. The first
    // game is open, so the previous button is the disabled one.
    QTest::mouseClick(bar_->previousButton(), Qt::LeftButton);
    settle(h_);
    EXPECT_EQ(h_.c().read(cells::multiGame).currentIndex, 0);
}

TEST(ShortcutsDialog, SectionsOfKeyCaps) {
    ensureApplication();
    QWidget window;
    window.resize(900, 700);
    window.show();
    ModalOverlay* dialog = KeyboardShortcutsDialog::show(&window);
    QApplication::processEvents();
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
    // filter() matches substrings, so a size of 1 also means that no other label contains the
    // word.
    EXPECT_EQ(texts.filter("Navigation").size(), 1);
    EXPECT_EQ(texts.filter("Actions").size(), 1);
    EXPECT_TRUE(texts.contains("Import / Export PGN"));
    // findChildren() returns siblings in the order they were added, so comparing positions in
    // texts checks the order of the sections. A missing "Previous move" gives -1 and fails here.
    EXPECT_TRUE(texts.indexOf("Navigation") < texts.indexOf("Previous move"));
    EXPECT_TRUE(texts.indexOf("Go to end") < texts.indexOf("Actions"));
    EXPECT_EQ(texts.filter("Keyboard play").size(), 1);
    EXPECT_TRUE(texts.contains("Describe position"));
    EXPECT_TRUE(texts.contains("Read clocks"));
    EXPECT_TRUE(texts.indexOf("Show this help") < texts.indexOf("Keyboard play"));
    int caps = 0;
    for (auto* w : dialog->findChildren<QWidget*>()) {
        if (w->objectName() != "KeyCap") continue;
        ++caps;
        EXPECT_GE(w->width(), KeyboardShortcutsDialog::kKeyCapMinWidth);
    }
    // One key cap is expected for each entry of kShortcuts, so a shortcut added to the table needs
    // no change here.
    EXPECT_EQ(caps, static_cast<int>(KeyboardShortcutsDialog::kShortcuts.size()));
    EXPECT_TRUE(texts.contains("Next mistake by Black"));
    // QPointer becomes null when its object is destroyed, so it can be compared after the overlay
    // has gone, where the plain pointer would dangle.
    QPointer<ModalOverlay> alive(dialog);
    ASSERT_TRUE(clickNamed(dialog, "Close"));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(alive, nullptr);
}

class PageDialogsTest : public DialogFixture {
  protected:
    void SetUp() override {
        // The base fixture prepares what the page is given below, so it has to run first. The PGN
        // services are set before any test opens a dialog.
        DialogFixture::SetUp();
        page_ = std::make_unique<GamePage>(h_.c(), recording_);
        page_->resize(1200, 800);
        page_->show();
        page_->setPgnDialogServices(services_);
        settle(h_);
    }
    RecordingWindow recording_;
    // Declared after recording_, to which the page is bound, so that the page is destroyed first.
    std::unique_ptr<GamePage> page_;
};

TEST_F(PageDialogsTest, KeysOpenTheDialogsAndTheFileOpensLikeTheDialogs) {
    EXPECT_TRUE(pressKey(*page_, Qt::Key_P, Qt::ControlModifier, false, h_));
    settle(h_);
    ASSERT_NE(page_->pgnDialog(), nullptr);
    page_->pgnDialog()->close();
    settle(h_);
    EXPECT_TRUE(pressKey(*page_, Qt::Key_Question, Qt::ShiftModifier, false, h_));
    settle(h_);
    ASSERT_NE(page_->shortcutsDialog(), nullptr);
    page_->shortcutsDialog()->finish();
    settle(h_);

    // The navigator bar appears under the board once a collection is open.
    EXPECT_EQ(page_->navigatorBar()->height(), 0);
    page_->openPgnFile(
        writeFile("three.pgn", "[Event \"a\"]\n\n1. e4 *\n\n[Event \"b\"]\n\n1. d4 *\n"));
    settle(h_);
    ASSERT_NE(page_->pgnDialog(), nullptr);
    // A file with two games stops at the dialog's list, and nothing is loaded until one is picked;
    // the single game further down reaches the board without that step.
    EXPECT_EQ(page_->pgnDialog()->statusMessage(), "Found 2 games in file");
    page_->pgnDialog()->loadGameFromList(1);
    settle(h_);
    EXPECT_EQ(page_->navigatorBar()->height(), GameNavigatorBar::kHeight);
    EXPECT_TRUE(page_->navigatorBar()->isVisible());

    page_->openPgnFile(writeFile("one.pgn", "1. c4 *"));
    settle(h_);
    EXPECT_EQ(h_.board().moves().front().san, "c4");
}

// The opening tree under a loaded collection: the start position's moves once it is built, and
// a click on a row plays that move.
TEST_F(NavigatorTest, OpeningTreePanelShowsAndPlaysTheMovesOfThePosition) {
    // Runs the build task at once on the calling thread, so the test need not wait for a worker.
    // It must be set before loadTwo(), which starts the build.
    h_.c().get(cells::openingTree).setRunner([](std::function<void()> task) { task(); });
    OpeningTreePanel panel(h_.c());
    panel.resize(500, OpeningTreePanel::kHeight);
    EXPECT_FALSE(panel.wanted());
    loadTwo(0);  // settles: the built tree is taken on the event loop
    EXPECT_TRUE(panel.wanted());
    ASSERT_FALSE(panel.shown().building);
    // Both games begin at the start position, one with e4 and one with d4, so each move has been
    // played once.
    ASSERT_EQ(panel.shown().moves.size(), 2u);
    EXPECT_EQ(panel.shown().moves[0].san, "e4");  // the order of the text breaks the tie
    panel.show();
    // The title plus one full row plus 5 pixels lands just inside the second row, index 1. A y of
    // 5 is still in the title, where rowAt() gives -1.
    const QPoint secondRow(20, OpeningTreePanel::kTitleHeight + OpeningTreePanel::kRowHeight + 5);
    EXPECT_EQ(panel.rowAt(secondRow), 1);
    EXPECT_EQ(panel.rowAt(QPoint(20, 5)), -1);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, secondRow);
    // The loaded game, e4 e5, stood at its start, so playing d4 there replaces both moves and
    // leaves one.
    ASSERT_EQ(h_.board().moves().size(), 1u);
    EXPECT_EQ(h_.board().moves()[0].san, "d4");
}

}  // namespace
}  // namespace corvina::testing
