// The trainer's overlay and button, the side boards and glass mode, on the offscreen platform
// with the fake engine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>
#include <climits>

#include "application/candidate_moves.h"
#include "application/cells.h"
#include "application/comparison_notifier.h"
#include "application/guess_notifier.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/views/chess_board.h"
#include "presentation/views/compare_view.h"
#include "presentation/views/game_controls.h"
#include "presentation/views/glass_mode.h"
#include "presentation/views/guess_the_move.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/player_info_bar.h"
#include "presentation/views/text_button.h"
#include "presentation/views/title_bar.h"

namespace corvina::testing {
namespace {

Square sq(std::string_view name) {
    return Square::fromAlgebraic(name);
}

// Every text shown in `root`, joined, for checks on what the user reads.
QString shownText(const QWidget* root) {
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if `root` did, so a hidden `root` still
        // yields its texts while labels hidden inside it are left out.
        if (label->isVisibleTo(root)) texts << label->text();
    }
    // The texts follow the order of findChildren, and the expected strings depend on it: the
    // prompt comes before the counters in "Make your move! What's the best move?|0/0 (0%)".
    return texts.join(QLatin1Char('|'));
}

// Returns the first match that is not hidden within `root`, or null. Tests also use the null as a
// result, to show that a button is not offered.
template <class T = HoverButton>
T* child(const QWidget* root, const char* name) {
    for (T* widget : root->findChildren<T*>()) {
        if (widget->objectName() == QLatin1String(name) && widget->isVisibleTo(root)) return widget;
    }
    return nullptr;
}

// Builds the board, the overlay on it and the button in a bare window, without the game page. The
// engine has two kinds of request here: candidate searches are answered by the hook in SetUp, and
// the others wait until a test calls answer() or answerNone().
class TrainerTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        // Candidate searches answer "no result": every guess is correct or incorrect.
        h_.engine->autoAnswer = [](const FakeEngine::Request& r) -> std::optional<EngineResultPtr> {
            // An empty result pointer is an answer that says "nothing found"; nullopt means no
            // answer yet and leaves the request open for the test.
            if (r.depth == CandidateSearch::kDepth) return EngineResultPtr{};
            return std::nullopt;
        };
        settle(h_);
        window_.resize(700, 700);
        board_ = new ChessBoard(h_.c(), 580, &window_);
        // The overlay is a child of the board, so its coordinates in the tests are relative to the
        // board. Parents own these widgets, and the raw pointers below are just for access.
        overlay_ = new GuessTheMoveOverlay(h_.c(), board_);
        button_ = new GuessTheMoveButton(h_.c(), &window_);
        window_.show();
        settle(h_);
    }
    // A missing button is reported as a failure instead of a crash, but the ASSERT leaves this
    // helper alone and the calling test continues.
    void press(HoverButton* button) {
        ASSERT_NE(button, nullptr);
        button->click();
        settle(h_);
    }
    GuessState st() { return h_.c().read(cells::guess); }

    // Declared before window_, so the window and the widgets in it are destroyed while the harness
    // they were built on still exists.
    Harness h_;
    QWidget window_;
    ChessBoard* board_ = nullptr;
    GuessTheMoveOverlay* overlay_ = nullptr;
    GuessTheMoveButton* button_ = nullptr;
};

TEST_F(TrainerTest, OverlayGoesThroughItsStatesInOrder) {
    using Content = GuessTheMoveOverlay::Content;
    EXPECT_FALSE(overlay_->isVisible());
    EXPECT_EQ(button_->toolTip(), "Guess the Move");
    EXPECT_FALSE(button_->isActive());

    press(button_);
    EXPECT_TRUE(overlay_->isVisible());
    EXPECT_EQ(overlay_->content(), Content::analysing);
    EXPECT_EQ(shownText(overlay_), "Analyzing position...");
    EXPECT_EQ(button_->toolTip(), "Exit Guess Mode");
    EXPECT_TRUE(button_->isActive());
    // Centred over the board, 8 pixels below its top edge.
    EXPECT_EQ(overlay_->y(), 8);
    // Both halves are integer divisions, so odd widths can put the two centres one pixel apart.
    EXPECT_NEAR(overlay_->x() + overlay_->width() / 2, board_->width() / 2, 1);

    // This is the best move the trainer waits for; its arrival turns "analysing" into the prompt.
    // The same move played by the user is then graded correct, giving 1/1.
    h_.engine->answer("e2e4");
    settle(h_);
    EXPECT_EQ(overlay_->content(), Content::prompt);
    EXPECT_EQ(shownText(overlay_), "Make your move! What's the best move?|0/0 (0%)");

    ASSERT_TRUE(h_.userMove("e2e4"));
    settle(h_);
    EXPECT_EQ(overlay_->content(), Content::result);
    EXPECT_EQ(shownText(overlay_), QString::fromUtf8("Correct!|You found the best move!|"
                                                     "Your move: e4  \u2022  Best: e4|1/1 (100%)"));

    press(child(overlay_, "GuessNext"));
    EXPECT_EQ(overlay_->content(), Content::analysing);
    // After e4 it is Black's turn, so the second round is played for Black. The engine prefers e5
    // and the user plays d5, which makes one correct guess in two, 50%.
    h_.engine->answer("e7e5");
    settle(h_);
    ASSERT_TRUE(h_.userMove("d7d5"));
    settle(h_);
    EXPECT_TRUE(
        shownText(overlay_).startsWith("Not quite|The engine found a better move|"
                                       "Your move: d5  \u2022  Best: e5|1/2 (50%)"));

    // "Exit" hides the overlay and keeps the counters; the prompt's close button does the same.
    press(child(overlay_, "GuessExit"));
    EXPECT_FALSE(overlay_->isVisible());
    EXPECT_EQ(st().totalGuesses, 2);
    EXPECT_EQ(st().correctGuesses, 1);
    // Starts a new session after the exit. The counters still stand at 1/2 although the new prompt
    // has had no guess yet.
    press(button_);
    h_.engine->answer("g1f3");
    settle(h_);
    EXPECT_TRUE(shownText(overlay_).endsWith("1/2 (50%)"));
    press(child(overlay_, "GuessClose"));
    EXPECT_FALSE(overlay_->isVisible());
    EXPECT_FALSE(st().isActive);
}

TEST_F(TrainerTest, WithoutAnEngineThePromptStaysAndNothingIsGraded) {
    press(button_);
    // The search ends without a best move. The prompt appears all the same, but there is nothing
    // to compare a guess with, so the move is played and the counters stay at 0/0.
    h_.engine->answerNone();
    settle(h_);
    EXPECT_EQ(overlay_->content(), GuessTheMoveOverlay::Content::prompt);
    ASSERT_TRUE(h_.userMove("e2e4"));
    settle(h_);
    EXPECT_EQ(overlay_->content(), GuessTheMoveOverlay::Content::prompt);
    EXPECT_TRUE(shownText(overlay_).endsWith("0/0 (0%)"));
}

TEST(GuessStats, PercentageRoundsHalvesUp) {
    // 1/8 is 12.5% and 1/200 is 0.5%, both exact halves that go up to 13 and 1, while 1/201 is
    // just under a half and gives 0. With no guesses the text shows 0% instead of dividing by
    // zero. The INT_MAX row needs arithmetic wider than int, since the count times 100 does not
    // fit.
    const std::tuple<int, int, const char*> cases[] = {
        {3, 4, "3/4 (75%)"},    {2, 3, "2/3 (67%)"},
        {1, 8, "1/8 (13%)"},    {0, 0, "0/0 (0%)"},
        {1, 3, "1/3 (33%)"},    {1, 200, "1/200 (1%)"},
        {1, 201, "1/201 (0%)"}, {INT_MAX, INT_MAX, "2147483647/2147483647 (100%)"}};
    for (const auto& [correct, total, text] : cases) {
        EXPECT_EQ(guessStatsText(correct, total), text) << correct << "/" << total;
    }
}

TEST(CompareGridRule, ColumnsRowsAndClamp) {
    struct Case {
        int boards, width, height, columns, rows, size;
    };
    // The size is the smaller of the width's and the height's share, held between 200 and 400.
    // Gaps cost 32 pixels of width for one column and 48 for two, and 16 of height for one row and
    // 32 for two. For the third row that is min(568, 184) = 184, raised to 200; for three boards
    // min(576, 366) = 366.
    const Case cases[] = {
        {1, 1200, 764, 1, 1, 400},  // min(1168, 748) clamped to 400
        {1, 600, 300, 1, 1, 284},   // min(568, 284)
        {1, 300, 200, 1, 1, 200},   // clamped up
        {2, 800, 764, 2, 1, 376},   // (800 - 48) / 2
        {3, 1200, 764, 2, 2, 366},  // (764 - 32) / 2
        {4, 700, 500, 2, 2, 234},   // (500 - 32) / 2 against (700 - 48) / 2
    };
    for (const Case& c : cases) {
        const CompareGrid g = compareGrid(c.boards, c.width, c.height);
        EXPECT_EQ(g.columns, c.columns) << c.boards << " " << c.width;
        EXPECT_EQ(g.rows, c.rows) << c.boards << " " << c.width;
        EXPECT_EQ(g.size, c.size) << c.boards << " " << c.width;
    }
}

class CompareTest : public ::testing::Test, public WithApplication {
  protected:
    // The three plies are played before compare mode is entered, so the first side board starts
    // with them and with Black to move. The tests count on both.
    void SetUp() override {
        h_.playMoves({"e2e4", "e7e5", "g1f3"});
        view_ = std::make_unique<MultiBoardCompareView>(h_.c());
        view_->resize(1200, 764);
        view_->show();
        comparison().enterCompareMode();
        settle(h_);
    }
    ComparisonNotifier& comparison() { return h_.c().get(cells::comparison); }
    ComparisonState st() { return h_.c().read(cells::comparison); }
    // Looked up anew on every call because adding and removing boards changes the list; at()
    // throws on an index beyond it.
    ComparisonBoard* board(int i) { return view_->boards().at(static_cast<std::size_t>(i)); }
    // Sends a real mouse click to the drawing surface, so the board's own mapping from point to
    // square is tested along with the move logic.
    void tap(int i, std::string_view square) {
        QTest::mouseClick(board(i)->surface(), Qt::LeftButton, {},
                          board(i)->squareCentre(sq(square)));
        settle(h_);
    }
    void press(HoverButton* button) {
        ASSERT_NE(button, nullptr);
        button->click();
        settle(h_);
    }

    // Declared before view_, so the view goes first and the container it was built on is still
    // there.
    Harness h_;
    std::unique_ptr<MultiBoardCompareView> view_;
};

TEST_F(CompareTest, OneBoardAndFourBoards) {
    ASSERT_EQ(view_->boards().size(), 1u);
    EXPECT_EQ(view_->countText(), "(1 board)");
    EXPECT_EQ(view_->grid().columns, 1);
    EXPECT_TRUE(view_->addButton()->isVisibleTo(view_.get()));
    // The last board left cannot be removed, so its remove button is not shown; resetting it
    // remains possible.
    EXPECT_EQ(child(board(0), "RemoveBoard"), nullptr);
    EXPECT_NE(child(board(0), "ResetBoard"), nullptr);
    EXPECT_EQ(board(0)->width(), view_->grid().size);

    press(view_->addButton());
    press(view_->addButton());
    EXPECT_EQ(view_->countText(), "(3 boards)");
    press(view_->addButton());
    ASSERT_EQ(view_->boards().size(), 4u);
    EXPECT_EQ(view_->grid().columns, 2);
    EXPECT_EQ(view_->grid().rows, 2);
    // Four boards are the limit: the add button disappears, and returns below once a board is
    // removed.
    EXPECT_FALSE(view_->addButton()->isVisibleTo(view_.get()));
    for (int i = 0; i < 4; ++i) EXPECT_NE(child(board(i), "RemoveBoard"), nullptr) << i;
    // Reading order: the second board right of the first, the third below it.
    EXPECT_GT(board(1)->x(), board(0)->x());
    EXPECT_EQ(board(1)->y(), board(0)->y());
    EXPECT_GT(board(2)->y(), board(0)->y());
    // The board added last becomes the active one.
    EXPECT_TRUE(board(3)->isActive());

    press(child(board(3), "RemoveBoard"));
    EXPECT_EQ(view_->boards().size(), 3u);
    EXPECT_TRUE(view_->addButton()->isVisibleTo(view_.get()));
    press(view_->exitButton());
    EXPECT_FALSE(st().isComparing);
    EXPECT_TRUE(view_->boards().empty());
}

TEST_F(CompareTest, DifferenceNoteAndNavigation) {
    EXPECT_EQ(board(0)->note(), "Same as main");
    EXPECT_EQ(shownText(board(0)).count("3/3"), 1);
    tap(0, "b8");
    tap(0, "c6");
    // The note compares the lengths of the histories: 4 plies here against 3 in the main game.
    EXPECT_EQ(board(0)->note(), "+1 moves");
    EXPECT_EQ(h_.board().moves().size(), 3u);  // the main game is untouched

    // Back two moves: as long a history as the main game's (after its next move), another
    // position.
    h_.playMoves({"b8c6"});
    settle(h_);
    EXPECT_EQ(board(0)->note(), "Same as main");
    press(child(board(0), "BoardBack"));
    press(child(board(0), "BoardBack"));
    // Stepping back shortens no history, so both games still count 4 plies and the difference is
    // 0. The board shows ply 2 of 4, though, and equal lengths with different positions read
    // "Diverged".
    EXPECT_EQ(board(0)->note(), "Diverged");
    EXPECT_TRUE(shownText(board(0)).contains("2/4"));

    press(child(board(0), "BoardStart"));
    EXPECT_FALSE(child(board(0), "BoardBack")->isEnabled());
    EXPECT_TRUE(child(board(0), "BoardForward")->isEnabled());
    press(child(board(0), "BoardEnd"));
    EXPECT_FALSE(child(board(0), "BoardForward")->isEnabled());

    h_.playMoves({"f1c4", "g8f6"});
    settle(h_);
    // The main game now has 3 + 1 + 2 = 6 plies and the side board 4, so the note gives 4 - 6 =
    // -2.
    EXPECT_EQ(board(0)->note(), "-2 moves");
    press(child(board(0), "ResetBoard"));
    EXPECT_EQ(board(0)->note(), "Same as main");
}

TEST_F(CompareTest, SquareTapsSelectMoveAndPromote) {
    // The added board takes over as the active one, which gives the first tap on board 0 something
    // to change.
    press(view_->addButton());
    ASSERT_TRUE(board(1)->isActive());
    // Black to move. A click on an opponent's piece with nothing selected only activates.
    tap(0, "e4");
    EXPECT_TRUE(board(0)->isActive());
    EXPECT_FALSE(board(0)->selected());
    tap(0, "d7");
    EXPECT_EQ(board(0)->selected(), sq("d7"));
    // An opponent's piece that is no legal capture clears the selection.
    tap(0, "f3");
    EXPECT_FALSE(board(0)->selected());
    // The pawn has to be selected again, because the tap on f3 cleared the selection.
    tap(0, "d7");
    tap(0, "d5");
    EXPECT_EQ(st().boards[0].moves().back().san, "d5");
    // White to move now: a legal capture plays; the other board keeps its own position.
    tap(0, "e4");
    EXPECT_EQ(board(0)->selected(), sq("e4"));
    tap(0, "d5");
    EXPECT_FALSE(board(0)->selected());
    EXPECT_EQ(st().boards[0].moves().back().san, "exd5");
    EXPECT_EQ(st().boards[1].moves().size(), 3u);

    // Promotion: the dialog is not closed by a click outside, and the choice plays.
    h_.game().loadFen("8/4P1k1/8/8/8/8/8/4K3 w - - 0 1");
    // loadFen changed the main game; the reset is what copies the new position to this side board,
    // with White to move and a pawn on e7.
    press(child(board(1), "ResetBoard"));
    tap(1, "e7");
    tap(1, "e8");
    // The selection is gone as soon as e8 is tapped, while the move itself waits for the choice of
    // piece.
    EXPECT_FALSE(board(1)->selected());
    ModalOverlay* dialog = board(1)->promotionDialog();
    ASSERT_NE(dialog, nullptr);
    // The point (5, 5) is in the corner of the overlay, away from the card in which the tiles lie.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    settle(h_);
    ASSERT_NE(board(1)->promotionDialog(), nullptr);
    for (HoverButton* tile : dialog->card()->findChildren<HoverButton*>()) {
        if (tile->objectName() == QLatin1String("wN")) tile->click();
    }
    settle(h_);
    // The plus sign is right: a knight on e8 attacks g7, where the black king stands.
    EXPECT_EQ(st().boards[1].moves().back().san, "e8=N+");
}

TEST_F(CompareTest, FlippedBoardDrawsA1TopRight) {
    const int size = board(0)->surface()->width();
    // Squares are an eighth of the surface, as a fraction and not rounded to whole pixels. With
    // White at the bottom a1 starts one square above the lower edge.
    EXPECT_EQ(board(0)->squareRect(sq("a1")).topLeft(), QPointF(0, size - size / 8.0));
    h_.c().replace(cells::boardOrientation, false);
    settle(h_);
    const QRectF a1 = board(0)->squareRect(sq("a1"));
    EXPECT_EQ(a1.top(), 0);
    // QRectF::right() is left plus width, without the minus one of QRect, so the last file ends
    // exactly at `size`.
    EXPECT_DOUBLE_EQ(a1.right(), size);
    // Taps follow the drawing: the square at the top right is a1.
    EXPECT_EQ(board(0)->squareAt(QPointF(size - 2, 2)), sq("a1"));
}

// Three boards at the default size: every one is wholly in view, the third as well.
TEST_F(CompareTest, ThreeBoardsFitTheView) {
    press(view_->addButton());
    press(view_->addButton());
    ASSERT_EQ(view_->boards().size(), 3u);
    const QWidget* viewport = board(0)->parentWidget()->parentWidget();  // the scroll area's
    for (int i = 0; i < 3; ++i) {
        // Maps the board into the viewport, so a scroll offset counts: a board partly scrolled out
        // of view would reach beyond the viewport's rectangle and fail.
        const QRect r(board(i)->mapTo(viewport, QPoint()), board(i)->size());
        EXPECT_TRUE(viewport->rect().contains(r))
            << i << ": " << r.bottom() << " below " << viewport->height();
    }
}

// A piece dragged on a side board moves as two clicks would; an opponent's piece does not move.
TEST_F(CompareTest, DraggingAPieceMovesIt) {
    QWidget* surface = board(0)->surface();
    const auto drag = [&](std::string_view from, std::string_view to) {
        const QPointF a = board(0)->squareCentre(sq(from));
        const QPointF b = board(0)->squareCentre(sq(to));
        // The events are built by hand to carry the button state of a real drag: a move has no
        // causing button but the left one held, and a release has none held any more.
        QMouseEvent press(QEvent::MouseButtonPress, a, surface->mapToGlobal(a), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(surface, &press);
        // Moves in quarters of the way, so the pointer passes through points in between and the
        // last move event is already over the target.
        for (int step = 1; step <= 4; ++step) {
            const QPointF p = a + (b - a) * step / 4.0;
            QMouseEvent move(QEvent::MouseMove, p, surface->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(surface, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, b, surface->mapToGlobal(b), Qt::LeftButton,
                            Qt::NoButton, {});
        QApplication::sendEvent(surface, &release);
        settle(h_);
    };
    // The square e2 is empty since e2e4, so the king's step would be legal for White; the side to
    // move is what forbids it.
    drag("e1", "e2");  // White's king, but Black is to move
    EXPECT_EQ(st().boards[0].moves().size(), 3u);
    drag("b8", "c6");
    ASSERT_EQ(st().boards[0].moves().size(), 4u);
    EXPECT_EQ(st().boards[0].moves().back().san, "Nc6");
    EXPECT_FALSE(board(0)->isDragging());
}

// Side boards draw coordinates while the setting is on, and a king in check glows red.
TEST_F(CompareTest, CoordinatesAndCheckAreDrawn) {
    QWidget* surface = board(0)->surface();
    const auto image = [surface] {
        QImage shot(surface->size(), QImage::Format_ARGB32);
        surface->render(&shot);
        return shot;
    };
    const QRect a1 = board(0)->squareRect(sq("a1")).toRect();
    h_.c().replace(cells::showCoordinates, false);
    settle(h_);
    // Compares the same square before and after, with the setting as the one thing changed, so a
    // difference has to come from the coordinates.
    const QImage without = image().copy(a1);
    h_.c().replace(cells::showCoordinates, true);
    settle(h_);
    EXPECT_NE(image().copy(a1), without) << "no coordinates on a1";

    // Black starts, as three plies are already played: f6, Nxe5, fxe5, Qh5+. The f-pawn has left
    // f7, which opens the diagonal from h5 to e8.
    for (const auto& [from, to] :
         {std::pair{"f7", "f6"}, {"f3", "e5"}, {"f6", "e5"}, {"d1", "h5"}}) {
        tap(0, from);
        tap(0, to);
    }
    ASSERT_TRUE(st().boards[0].isInCheck());
    const QRect e8 = board(0)->squareRect(sq("e8")).toRect();
    // Samples a fifth of the way in from the corner, 10 pixels on a square of 50, to meet the glow
    // beside the king rather than the figure itself.
    const QRgb near = image().pixel(e8.left() + e8.width() / 5, e8.top() + e8.height() / 5);
    EXPECT_GT(qRed(near), qGreen(near) + 40) << "no red glow around the king";
}

class GlassTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        h_.engine->autoAnswer = [](const FakeEngine::Request& r) -> std::optional<EngineResultPtr> {
            if (r.depth == CandidateSearch::kDepth) return EngineResultPtr{};
            return std::nullopt;
        };
        // The page gets the recording window in place of a real one, so the tests can read back
        // what glass mode asked of it.
        page_ = std::make_unique<GamePage>(h_.c(), window_);
        page_->resize(1200, 800);
        // The toolbar's own buttons: the page hands them to its hooks.
        button_ =
            dynamic_cast<GlassModeButton*>(page_->controls()->item(GameControls::Item::glassMode));
        // A fatal failure in SetUp keeps the test body from running, so the tests use button_
        // without checking it.
        ASSERT_NE(button_, nullptr);
        page_->show();
        settle(h_);
    }
    GlassModeOverlayControls* controls() { return page_->glassMode()->controls(); }
    bool glass() { return h_.c().read(cells::glassMode); }
    double opacityCell() { return h_.c().read(cells::windowOpacity); }
    void press(HoverButton* button) {
        button->click();
        settle(h_);
    }
    void click(std::string_view square) {
        QTest::mouseClick(page_->board(), Qt::LeftButton, {},
                          page_->board()->squareCentre(sq(square)));
        settle(h_);
    }

    // The harness and the window come before page_ and are destroyed after it, since the page is
    // built on both.
    Harness h_;
    RecordingWindow window_;
    std::unique_ptr<GamePage> page_;
    GlassModeButton* button_ = nullptr;
};

TEST_F(GlassTest, EnterSlideLeaveAndEnterAgain) {
    EXPECT_FALSE(controls()->isVisible());
    EXPECT_EQ(button_->toolTip(), "Enter Glass Mode");
    press(button_);
    EXPECT_TRUE(glass());
    EXPECT_TRUE(window_.onTop);
    EXPECT_DOUBLE_EQ(window_.windowOpacity, 0.85);
    EXPECT_DOUBLE_EQ(opacityCell(), 0.85);
    EXPECT_EQ(button_->toolTip(), "Exit Glass Mode");
    // Only the board is left; the strip sits in the top right corner, under the title bar.
    EXPECT_FALSE(page_->topBar()->isVisible());
    EXPECT_FALSE(page_->bottomBar()->isVisible());
    EXPECT_TRUE(page_->board()->isVisible());
    ASSERT_TRUE(controls()->isVisible());
    // QRect::right() is the last pixel inside, left plus width minus one. With a margin of 8 on a
    // page 1200 wide that is 1191.
    EXPECT_EQ(controls()->geometry().right(), page_->width() - 8 - 1);
    EXPECT_DOUBLE_EQ(controls()->slider()->value(), 0.85);

    // The slider's left end is 0.3, and each step reaches the window.
    OpacitySlider* slider = controls()->slider();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, 12));
    const double middle = window_.windowOpacity;
    // Halfway between 0.3 and 1.0 is 0.65; the tolerance covers the pixel geometry of the slider.
    // The value is read before any settle, so the press itself has to reach the window.
    EXPECT_NEAR(middle, 0.65, 0.02);
    // Drags 40 pixels past the left end: the opacity stops at 0.3, so the window cannot fade out
    // completely.
    QTest::mouseMove(slider, QPoint(-40, 12));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(-40, 12));
    settle(h_);
    EXPECT_DOUBLE_EQ(window_.windowOpacity, 0.3);
    EXPECT_DOUBLE_EQ(opacityCell(), 0.3);

    press(controls()->exitButton());
    EXPECT_FALSE(glass());
    EXPECT_FALSE(window_.onTop);
    EXPECT_DOUBLE_EQ(window_.windowOpacity, 1.0);
    EXPECT_FALSE(controls()->isVisible());
    EXPECT_TRUE(page_->topBar()->isVisible());

    press(button_);
    // Entering again begins at 0.85, not at the 0.3 that was set before leaving.
    EXPECT_DOUBLE_EQ(window_.windowOpacity, 0.85);
    EXPECT_DOUBLE_EQ(controls()->slider()->value(), 0.85);
}

TEST_F(GlassTest, MovesAndTheTrainerStillWorkInGlassMode) {
    press(button_);
    // Started through the notifier, as the bars around the board are hidden in glass mode. The two
    // clicks on the board below then play the very move the engine named.
    h_.c().get(cells::guess).startGuessing();
    h_.engine->answer("e2e4");
    settle(h_);
    auto* overlay = page_->trainerPanel();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    click("e2");
    click("e4");
    ASSERT_EQ(h_.board().moves().size(), 1u);
    EXPECT_EQ(h_.c().read(cells::guess).result, GuessResult::correct);
}

// The trainer's panel covers no square: beside the board when wide, above it when narrow or in
// glass mode, whatever it shows.
TEST_F(GlassTest, TheTrainersPanelHidesNoSquare) {
    h_.c().get(cells::guess).startGuessing();
    settle(h_);
    GuessTheMoveOverlay* panel = page_->trainerPanel();
    // Settles first, because new content or a new page size takes effect in the layout through
    // queued events. The board and the panel are then both mapped to the page, as they need not
    // share a parent.
    const auto apart = [this, panel](const char* where) {
        settle(h_);
        ASSERT_TRUE(panel->isVisible()) << where;
        const QRect board(page_->board()->mapTo(page_.get(), QPoint()), page_->board()->size());
        const QRect shown(panel->mapTo(page_.get(), QPoint()), panel->size());
        EXPECT_FALSE(board.intersects(shown)) << where;
        EXPECT_GE(shown.top(), TitleBar::kHeight) << where;
        EXPECT_TRUE(page_->rect().contains(shown)) << where;
        // The whole content is in the panel, not cut.
        EXPECT_GE(shown.height(), panel->layout()->totalMinimumSize().height()) << where;
        // A floor of its own: the check against the layout's minimum would pass for an empty panel
        // too.
        EXPECT_GE(shown.height(), 40) << where;
    };
    apart("wide, analysing");
    h_.engine->answer("e2e4");
    apart("wide, prompt");
    click("e2");
    click("e4");
    // Makes sure the guess was graded; otherwise the next call would measure the prompt a second
    // time.
    ASSERT_TRUE(h_.c().read(cells::guess).result.has_value());
    apart("wide, result");
    page_->resize(700, 800);
    apart("narrow");
    // The page is still 700 wide and the result still showing, so glass mode is tested with the
    // tallest demands carried over from the steps before.
    press(button_);
    apart("glass");
}

TEST_F(GlassTest, CompareModeTakesThePlaceOfTheBody) {
    auto* compare =
        dynamic_cast<CompareButton*>(page_->controls()->item(GameControls::Item::compare));
    ASSERT_NE(compare, nullptr);
    ASSERT_NE(dynamic_cast<GuessTheMoveButton*>(
                  page_->controls()->item(GameControls::Item::guessTheMove)),
              nullptr);
    press(compare);
    EXPECT_EQ(compare->toolTip(), "Exit Compare Mode");
    EXPECT_TRUE(compare->isActive());
    EXPECT_TRUE(page_->compareView()->isVisible());
    EXPECT_FALSE(page_->board()->isVisible());
    EXPECT_TRUE(page_->titleBar()->isVisible());
    // The same button leaves compare mode again, and the board returns to the place the side
    // boards had taken.
    press(compare);
    EXPECT_FALSE(page_->compareView()->isVisible());
    EXPECT_TRUE(page_->board()->isVisible());
}

}  // namespace
}  // namespace corvina::testing
