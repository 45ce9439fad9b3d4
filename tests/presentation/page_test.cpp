#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "application/engine_play_notifier.h"
#include "application/multi_game_notifier.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/views/chess_board.h"
#include "presentation/views/chess_clock.h"
#include "presentation/views/engine_info_panel.h"
#include "presentation/views/game_controls.h"
#include "presentation/views/game_navigator_bar.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/player_info_bar.h"
#include "presentation/views/retro_analysis_timeline.h"
#include "presentation/views/title_bar.h"

namespace corvina::testing {
namespace {

class PageTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        page_ = std::make_unique<GamePage>(h_.c(), window_);
        page_->resize(1200, 800);
        page_->show();
        settle(h_);
    }
    void playAsWhite() {
        h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 0));
        settle(h_);
    }
    // A key pressed as the window system hands it over, with the focus on a widget of the page:
    // true when the page took it, so that the focused widget never saw it.
    bool key(int k, Qt::KeyboardModifiers m = {}, bool repeat = false) {
        return pressKey(*page_, k, m, repeat, h_);
    }
    int index() { return h_.board().currentIndex(); }
    void clickButton(QWidget* dialog, const char* name) {
        for (QObject* o : dialog->findChildren<QObject*>()) {
            if (o->objectName() == QLatin1String(name)) {
                if (auto* b = dynamic_cast<HoverButton*>(o)) b->click();
            }
        }
        settle(h_);
    }

    Harness h_;
    RecordingWindow window_;
    std::unique_ptr<GamePage> page_;
};

TEST_F(PageTest, NarrowUpToNineHundredPixels) {
    page_->resize(900, 800);
    EXPECT_FALSE(page_->isWide());
    EXPECT_EQ(page_->board()->boardSize(), 500);
    // One pixel more switches to the wide layout, where the board here gets the width less 400:
    // 901 - 400 = 501.
    page_->resize(901, 800);
    EXPECT_TRUE(page_->isWide());
    EXPECT_EQ(page_->board()->boardSize(), 501);
    page_->resize(1400, 900);
    EXPECT_EQ(page_->board()->boardSize(), 580);
}

// The board with its player bars (and, when wide, every view of the column) fits the window.
TEST_F(PageTest, TheBoardFitsTheHeight) {
    const QSize sizes[] = {{700, 650}, {600, 500}, {1200, 768}, {1200, 800}, {1366, 732}};
    for (const QSize size : sizes) {
        page_->resize(size);
        settle(h_);
        const QRect board(page_->board()->mapTo(page_.get(), QPoint()), page_->board()->size());
        const QWidget* lowest = page_->isWide() ? static_cast<QWidget*>(page_->timeline())
                                                : static_cast<QWidget*>(page_->bottomBar());
        const int bottom = lowest->mapTo(page_.get(), QPoint(0, lowest->height())).y();
        EXPECT_GE(board.top(), TitleBar::kHeight) << size.width() << "x" << size.height();
        EXPECT_LE(bottom, size.height())
            << size.width() << "x" << size.height() << " b=" << board.height()
            << " top=" << board.top() << " ctl=" << page_->controls()->height();
        EXPECT_FALSE(page_->columnScrollBar()->isVisible() && page_->isWide()) << size.width();
    }
}

// With a collection open the navigator bar, under the timeline, is in view too.
TEST_F(PageTest, TheNavigatorFitsUnderTheTimeline) {
    h_.c()
        .get(cells::multiGame)
        .loadCollection(
            PgnService::parseMultiple("[White \"A\"]\n\n1. e4 *\n\n[White \"B\"]\n\n1. d4 *\n"), 0);
    page_->resize(1200, 768);
    settle(h_);
    const QWidget* bar = page_->navigatorBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_LE(bar->mapTo(page_.get(), QPoint(0, bar->height())).y(), page_->height());
    EXPECT_FALSE(page_->columnScrollBar()->isVisible());
}

TEST(PageLayout, BoardSizes) {
    // Wide: the width, or the height less the column's other views (261, and the navigator).
    EXPECT_EQ(wideBoardSize(1400, 864), 580);
    EXPECT_EQ(wideBoardSize(950, 864), 550);
    EXPECT_EQ(wideBoardSize(1200, 764), 503);
    EXPECT_EQ(wideBoardSize(1200, 764, 52), 443);
    EXPECT_EQ(wideBoardSize(950, 400), kMinBoard);
    // Narrow: the width, or the height less the toolbar and both player bars.
    EXPECT_EQ(narrowBoardSize(600), 500);
    EXPECT_EQ(narrowBoardSize(320), 280);
    EXPECT_EQ(narrowBoardSize(600, 464, 76), 244);
    EXPECT_EQ(narrowBoardSize(100), kMinBoard);
}

// A positive balance counts for White and a negative one for Black, in whole hundreds: 500 gives
// White 5, -300 gives Black 3, and 99 or -99 is cut to 0 for both sides.
TEST(PageLayout, CapturedValue) {
    const std::tuple<int, int, int> cases[] = {
        {500, 5, 0}, {99, 0, 0}, {-300, 0, 3}, {0, 0, 0}, {-99, 0, 0}};
    for (const auto& [balance, white, black] : cases) {
        EXPECT_EQ(capturedValue(balance, true), white) << balance;
        EXPECT_EQ(capturedValue(balance, false), black) << balance;
    }
}

TEST_F(PageTest, PlayerBarsFollowOrientationAndTurn) {
    EXPECT_FALSE(page_->topBar()->isWhite());
    EXPECT_TRUE(page_->bottomBar()->isActive());
    // False puts Black at the bottom. White is still to move, so the bottom bar is inactive until
    // e2e4 passes the turn.
    h_.c().replace(cells::boardOrientation, false);
    settle(h_);
    EXPECT_FALSE(page_->bottomBar()->isWhite());
    EXPECT_FALSE(page_->bottomBar()->isActive());
    h_.userMove("e2e4");
    settle(h_);
    EXPECT_TRUE(page_->bottomBar()->isActive());
    EXPECT_EQ(page_->bottomBar()->label(), "Black");
    playAsWhite();  // the user has White: White goes to the bottom again
    EXPECT_EQ(page_->bottomBar()->label(), "You");
    EXPECT_EQ(page_->topBar()->label(), "Corvina Engine");
}

TEST_F(PageTest, Shortcuts) {
    h_.playMoves({"e2e4", "e7e5", "g1f3"});
    EXPECT_TRUE(key(Qt::Key_Left));
    EXPECT_EQ(index(), 1);
    EXPECT_TRUE(key(Qt::Key_Home));
    EXPECT_EQ(index(), -1);
    EXPECT_TRUE(key(Qt::Key_End));
    EXPECT_EQ(index(), 2);
    key(Qt::Key_Left, {}, /*repeat=*/true);  // a held key steps once
    EXPECT_EQ(index(), 2);
    EXPECT_TRUE(key(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(index(), 1);
    EXPECT_TRUE(key(Qt::Key_Y, Qt::ControlModifier));
    EXPECT_EQ(index(), 2);
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_FALSE(key(Qt::Key_Z));
    EXPECT_FALSE(key(Qt::Key_F));
    EXPECT_FALSE(key(Qt::Key_Slash));
    EXPECT_TRUE(key(Qt::Key_F, Qt::ControlModifier));
    EXPECT_FALSE(h_.c().read(cells::boardOrientation));
    // The dialogs' keys go to their hooks.
    int opened = 0;
    page_->setOnOpenPgnDialog([&opened] { ++opened; });
    page_->setOnOpenShortcuts([&opened] { opened += 10; });
    EXPECT_TRUE(key(Qt::Key_P, Qt::ControlModifier));
    EXPECT_TRUE(key(Qt::Key_Question, Qt::ShiftModifier));
    EXPECT_EQ(opened, 11);
    EXPECT_TRUE(key(Qt::Key_N, Qt::ControlModifier));
    EXPECT_TRUE(h_.board().moves().empty());
}

TEST_F(PageTest, UndoKeysRestDuringAnEngineGame) {
    playAsWhite();
    h_.userMove("e2e4");
    h_.engine->answer("e7e5");
    settle(h_);
    ASSERT_EQ(index(), 1);
    // Undo and redo are refused against the engine, while stepping back with the arrow stays
    // possible and does not end the engine game.
    EXPECT_FALSE(key(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_FALSE(key(Qt::Key_Y, Qt::ControlModifier));
    EXPECT_EQ(index(), 1);
    EXPECT_TRUE(key(Qt::Key_Left));
    EXPECT_EQ(index(), 0);
    EXPECT_NE(h_.c().read(cells::enginePlay).mode, EnginePlayMode::off);
}

TEST_F(PageTest, KeysReachThePageThroughTheApplication) {
    h_.playMoves({"e2e4"});
    // Unlike key(), this sends a key event to the widget, so the way from Qt to the page's handler
    // is covered too.
    QTest::keyClick(page_.get(), Qt::Key_Left);
    settle(h_);
    EXPECT_EQ(index(), -1);
}

// As in the program, the page is a child of the window and a dialog lies over both: the
// dialog keeps its keys, and once it closes the page's keys work again at once.
TEST(PageKeys, ADialogKeepsItsKeysAndTheFocusComesBack) {
    ensureApplication();
    Harness h;
    RecordingWindow control;
    QWidget window;
    window.resize(1200, 800);
    auto* page = new GamePage(h.c(), control, &window);
    page->setGeometry(window.rect());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    page->setFocus();
    h.playMoves({"e2e4", "e7e5"});
    settle(h);

    page->openShortcuts();
    settle(h);
    ASSERT_NE(page->shortcutsDialog(), nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(page->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Left);
    QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier);
    settle(h);
    EXPECT_EQ(h.board().currentIndex(), 1);
    EXPECT_EQ(h.board().moves().size(), 2u);

    QTest::keyClick(focus, Qt::Key_Escape);
    settle(h);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ModalOverlay::isOpenIn(page));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    settle(h);
    EXPECT_EQ(h.board().currentIndex(), 0);
}

TEST_F(PageTest, QuitAsksOnlyDuringARunningEngineGame) {
    EXPECT_TRUE(window_.preventClose);
    // The page has set the window to hold back closing, so close() is a request and the page
    // decides whether the window is destroyed. With no engine game that happens at once.
    window_.close();
    settle(h_);
    EXPECT_EQ(window_.destroys, 1);
    EXPECT_EQ(page_->quitDialog(), nullptr);

    playAsWhite();
    window_.close();
    settle(h_);
    ASSERT_NE(page_->quitDialog(), nullptr);
    EXPECT_EQ(window_.destroys, 1);
    window_.close();  // a second request while asking is ignored
    settle(h_);
    clickButton(page_->quitDialog(), "Cancel");
    EXPECT_EQ(window_.destroys, 1);
    window_.close();
    settle(h_);
    ASSERT_NE(page_->quitDialog(), nullptr);
    clickButton(page_->quitDialog(), "Quit");
    EXPECT_EQ(window_.destroys, 2);
}

TEST_F(PageTest, NoQuestionAfterCheckmate) {
    playAsWhite();
    h_.playMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
    settle(h_);
    // The engine game was started, but mate has ended it, so closing goes through without a
    // question.
    window_.close();
    settle(h_);
    EXPECT_EQ(window_.destroys, 1);
}

TEST_F(PageTest, GameOverDialogOncePerEnd) {
    h_.playMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
    settle(h_);
    ASSERT_NE(page_->gameOverDialog(), nullptr);
    QPointer<ModalOverlay> first = page_->gameOverDialog();
    h_.c().replace(cells::showCoordinates, false);
    h_.c().replace(cells::boardOrientation, false);
    settle(h_);
    EXPECT_EQ(page_->gameOverDialog(), first);
    clickButton(first, "Review");
    EXPECT_TRUE(page_->gameOverShown());
    // Stepping back and forward to the end shows it without the dialog; the mating move made
    // again announces it again.
    key(Qt::Key_Left);
    EXPECT_FALSE(page_->gameOverShown());
    key(Qt::Key_Right);
    EXPECT_FALSE(ModalOverlay::isOpenIn(page_.get()));
    key(Qt::Key_Left);
    h_.userMove("d8h4");
    settle(h_);
    ASSERT_NE(page_->gameOverDialog(), nullptr);
    EXPECT_NE(page_->gameOverDialog(), first);
    clickButton(page_->gameOverDialog(), "New Game");
    EXPECT_TRUE(h_.board().moves().empty());
    EXPECT_FALSE(page_->gameOverShown());
}

// "New Game" passes through the mated board once engine play stops: no second dialog follows.
TEST_F(PageTest, NewGameAfterCheckmateShowsNoStaleDialog) {
    for (const bool engine : {false, true}) {
        if (engine) playAsWhite();
        h_.playMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
        settle(h_);
        ASSERT_NE(page_->gameOverDialog(), nullptr) << engine;
        clickButton(page_->gameOverDialog(), "New Game");
        EXPECT_TRUE(h_.board().moves().empty());
        EXPECT_FALSE(ModalOverlay::isOpenIn(page_.get())) << engine;
    }
}

// Loading or stepping through a collection lands on finished games without announcing them.
TEST_F(PageTest, LoadedOrNavigatedEndsAreNotAnnounced) {
    const std::string mate =
        "[White \"A\"]\n[Black \"B\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n\n"
        "[White \"C\"]\n[Black \"D\"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n";
    ASSERT_TRUE(h_.c().get(cells::gameState).loadPgn(mate));
    settle(h_);
    EXPECT_TRUE(h_.board().isCheckmate());
    EXPECT_FALSE(ModalOverlay::isOpenIn(page_.get()));
    h_.c().get(cells::multiGame).loadCollection(PgnService::parseMultiple(mate), 0);
    settle(h_);
    h_.c().get(cells::multiGame).nextGame();
    settle(h_);
    // A game of a collection opens at its first move; its end is a step away.
    h_.c().get(cells::gameState).goToEnd();
    settle(h_);
    EXPECT_TRUE(h_.board().isCheckmate());
    EXPECT_FALSE(ModalOverlay::isOpenIn(page_.get()));
}

TEST_F(PageTest, NewGameAfterAResignationDoesNotAnnounceItAgain) {
    playAsWhite();
    h_.c().get(cells::enginePlay).resign();
    settle(h_);
    ASSERT_NE(page_->gameOverDialog(), nullptr);
    // The resignation lives in the engine-game state, not on the board, so clearing the moves
    // alone would leave the game over and bring the dialog back.
    clickButton(page_->gameOverDialog(), "New Game");
    EXPECT_FALSE(ModalOverlay::isOpenIn(page_.get()));
    EXPECT_FALSE(page_->gameOverShown());
    EXPECT_FALSE(h_.c().read(cells::enginePlay).isPlaying());
}

TEST_F(PageTest, TitleBarButtons) {
    TitleBar* bar = page_->titleBar();
    bar->maximizeButton()->click();
    EXPECT_TRUE(window_.maximized);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(200, 18));
    EXPECT_FALSE(window_.maximized);
    bar->minimizeButton()->click();
    EXPECT_EQ(window_.minimizes, 1);
    // Without a window manager the bar moves the window itself.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(200, 18));
    QTest::mouseMove(bar, QPoint(260, 48));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(260, 48));
    // The window moves by the distance dragged: 260 - 200 = 60 and 48 - 18 = 30.
    EXPECT_EQ(window_.pos, QPoint(60, 30));
    bar->closeButton()->click();
    EXPECT_EQ(window_.closeRequests, 1);
}

// A system move started on the press would take the pointer and swallow the double click: the
// move starts only once the pointer has moved a few pixels.
TEST_F(PageTest, TitleBarStartsTheMoveOnlyWhenThePointerMoves) {
    TitleBar* bar = page_->titleBar();
    window_.systemMoves = true;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(200, 18));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(200, 18));
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(200, 18));
    EXPECT_EQ(window_.dragStarts, 0);
    EXPECT_TRUE(window_.maximized);

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(200, 18));
    // Two pixels are too few to count as a drag; the move to x = 212, twelve pixels from the
    // press, starts it, and the one after that does not start another.
    QTest::mouseMove(bar, QPoint(202, 18));
    EXPECT_EQ(window_.dragStarts, 0);
    QTest::mouseMove(bar, QPoint(212, 20));
    QTest::mouseMove(bar, QPoint(230, 24));
    EXPECT_EQ(window_.dragStarts, 1);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(230, 24));
    EXPECT_EQ(window_.pos, QPoint());  // the window system moved it, not we
}

// Wholly visible below the title bar.
bool inViewOf(const GamePage& page, const QWidget* w) {
    const QRect r(w->mapTo(&page, QPoint(0, 0)), w->size());
    // QRect::bottom() is the last row inside the rectangle, so it has to be less than the height.
    // The horizontal position plays no part.
    return r.top() >= TitleBar::kHeight && r.bottom() < page.height();
}

// Sends one wheel notch, 120 units, in the direction that scrolls down. The event is delivered
// before the call returns, so the caller can test the new position right away.
void wheelDown(GamePage& page) {
    QWheelEvent wheel(QPointF(300, 300), page.mapToGlobal(QPointF(300, 300)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&page, &wheel);
}

// At the smallest window the board shrinks until it and both clocks are in view; the rest of
// the narrow column (timeline, engine panel) scrolls into view.
TEST(NarrowPage, ScrollsSoTheBoardAndTheUsersClockAreReachable) {
    Harness h;
    RecordingWindow window;
    GamePage page(h.c(), window);
    page.resize(600, 500);
    page.show();
    h.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 0));
    settle(h);
    const auto inView = [&page](const QWidget* w) { return inViewOf(page, w); };
    EXPECT_TRUE(inView(page.bottomBar()->clock()));
    EXPECT_TRUE(inView(page.board()));
    const QWidget* panel = page.enginePanel();
    ASSERT_FALSE(inView(panel));
    QScrollBar* bar = page.columnScrollBar();
    ASSERT_TRUE(bar->isVisible());
    for (int i = 0; i < 40 && !inView(panel); ++i) wheelDown(page);
    EXPECT_TRUE(inView(panel));
    EXPECT_GT(bar->value(), 0);
    // Wide and tall enough for the whole column, nothing is scrolled.
    page.resize(1600, 1000);
    settle(h);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
}

// Lower than the centre column (board at its smallest, bars, timeline), the wide column scrolls
// on its own, and the side panel beside it stays where it is.
TEST(WidePage, TheCentreColumnScrollsSoTheTimelineIsReachable) {
    Harness h;
    RecordingWindow window;
    GamePage page(h.c(), window);
    page.resize(1200, 420);
    page.show();
    settle(h);
    ASSERT_TRUE(page.isWide());
    RetroAnalysisTimeline* timeline = page.timeline();
    ASSERT_FALSE(inViewOf(page, timeline));
    QScrollBar* bar = page.columnScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QPoint controlsAt = page.controls()->mapTo(&page, QPoint(0, 0));
    for (int i = 0; i < 40 && !inViewOf(page, timeline); ++i) wheelDown(page);
    EXPECT_TRUE(inViewOf(page, timeline));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(page.controls()->mapTo(&page, QPoint(0, 0)), controlsAt);
    // The bar sits between the column and the side panel, covering neither.
    const QRect barRect = bar->geometry();
    EXPECT_GE(barRect.left(), page.board()->geometry().right());
    EXPECT_LT(barRect.right(), controlsAt.x());
}

}  // namespace
}  // namespace corvina::testing
