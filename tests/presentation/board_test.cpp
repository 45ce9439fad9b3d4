#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "application/cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/view_settings.h"
#include "presentation/support.h"
#include "presentation/views/chess_board.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/piece_renderer.h"

namespace corvina::testing {
namespace {

Square sq(std::string_view name) {
    return Square::fromAlgebraic(name);
}

class BoardTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        // The window is 60 pixels larger than the board, which leaves room to the right where a
        // dragged piece can be seen past the edge.
        window_.resize(640, 640);
        board_ = new ChessBoard(h_.c(), 580, &window_);
    }

    void load(const char* fen) { h_.game().loadFen(fen); }
    GameState game() { return h_.board(); }
    std::optional<Square> selected() { return h_.c().read(cells::selectedSquare); }

    void click(std::string_view square) {
        QTest::mouseClick(board_, Qt::LeftButton, {}, board_->squareCentre(sq(square)));
        settle(h_);
    }
    void drag(std::string_view from, QPoint by) {
        const QPoint start = board_->squareCentre(sq(from));
        QTest::mousePress(board_, Qt::LeftButton, {}, start);
        QTest::mouseMove(board_, start + by / 2);
        QTest::mouseMove(board_, start + by);
        QTest::mouseRelease(board_, Qt::LeftButton, {}, start + by);
        settle(h_);
    }
    // A press of the right button on one square, moves to the other and a release there.
    void rightDrag(std::string_view from, std::string_view to, Qt::KeyboardModifiers mods = {}) {
        const QPoint start = board_->squareCentre(sq(from));
        const QPoint end = board_->squareCentre(sq(to));
        QTest::mousePress(board_, Qt::RightButton, mods, start);
        QTest::mouseMove(board_, (start + end) / 2);
        QTest::mouseMove(board_, end);
        QTest::mouseRelease(board_, Qt::RightButton, mods, end);
        settle(h_);
    }
    int s() const { return board_->boardGeometry().squareSize(); }
    ModalOverlay* promotion() { return board_->promotionDialog(); }
    void choose(const char* code) {
        ASSERT_NE(promotion(), nullptr);
        for (QObject* child : promotion()->card()->children()) {
            if (child->objectName() == QLatin1String(code))
                dynamic_cast<HoverButton*>(child)->click();
        }
        settle(h_);
    }

    // Declared before window_ and therefore destroyed after it: the board, a child of the window,
    // is gone before the state it was built on.
    Harness h_;
    QWidget window_;
    ChessBoard* board_ = nullptr;
};

TEST_F(BoardTest, ClickSelectsShowsTargetsAndPlays) {
    click("e2");
    EXPECT_EQ(selected(), sq("e2"));
    EXPECT_TRUE(board_->flagsOf(sq("e2")).selected);
    EXPECT_TRUE(board_->flagsOf(sq("e3")).legalTarget);
    EXPECT_TRUE(board_->flagsOf(sq("e4")).legalTarget);
    EXPECT_FALSE(board_->flagsOf(sq("e5")).legalTarget);

    click("e4");
    ASSERT_EQ(game().moves().size(), 1u);
    EXPECT_EQ(game().moves()[0].san, "e4");
    EXPECT_EQ(selected(), std::nullopt);
    EXPECT_TRUE(board_->flagsOf(sq("e2")).lastMoveFrom);
    EXPECT_TRUE(board_->flagsOf(sq("e4")).lastMoveTo);
}

// The highlights come from the selection and the game alone, however they were changed.
TEST_F(BoardTest, HighlightsFollowTheCellsNotTheClicks) {
    // The cell is written directly, without a click, and the flags are read without a settle, so
    // they must follow the change at once.
    h_.c().replace(cells::selectedSquare, sq("g1"));
    EXPECT_TRUE(board_->flagsOf(sq("g1")).selected);
    EXPECT_TRUE(board_->flagsOf(sq("f3")).legalTarget);
    EXPECT_TRUE(board_->flagsOf(sq("h3")).legalTarget);
    h_.c().replace(cells::selectedSquare, std::nullopt);
    EXPECT_FALSE(board_->flagsOf(sq("f3")).legalTarget);

    h_.playMoves({"e2e4", "e7e5"});
    // With e7e5 taken back, the last move on the board is e2e4 again, and its squares carry the
    // marks.
    h_.game().goBack();
    EXPECT_TRUE(board_->flagsOf(sq("e2")).lastMoveFrom);
    EXPECT_TRUE(board_->flagsOf(sq("e4")).lastMoveTo);
    EXPECT_FALSE(board_->flagsOf(sq("e5")).lastMoveTo);
    // At the start there is no last move to mark.
    h_.game().goToStart();
    EXPECT_FALSE(board_->flagsOf(sq("e4")).lastMoveTo);
}

TEST_F(BoardTest, SelectionRules) {
    // Pressing the selected piece keeps it selected.
    click("g1");
    click("g1");
    EXPECT_EQ(selected(), sq("g1"));
    // Pressing another own piece: the move fails and nothing stays selected.
    click("b1");
    EXPECT_EQ(selected(), std::nullopt);
    EXPECT_TRUE(game().moves().empty());
    // An empty square that is no target clears the selection.
    click("g1");
    click("g4");
    EXPECT_EQ(selected(), std::nullopt);
    // The other side's pieces are not selected.
    click("e7");
    EXPECT_EQ(selected(), std::nullopt);
}

TEST_F(BoardTest, DragToLastRankPromotesWithTheChosenPiece) {
    load("7k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    // One square up the screen, from e7 to e8. The move is not played at the drop: the dialog
    // opens and waits for a piece.
    drag("e7", QPoint(0, -s()));
    ASSERT_NE(promotion(), nullptr);
    choose("wN");
    ASSERT_EQ(game().moves().size(), 1u);
    EXPECT_EQ(game().moves()[0].promotion, PieceType::knight);
    // Compares four characters, so a sign after the piece letter would make no difference.
    EXPECT_EQ(game().moves()[0].san.substr(0, 4), "e8=N");
    EXPECT_EQ(selected(), std::nullopt);
}

TEST_F(BoardTest, ClosingThePromotionDialogPlaysNothing) {
    load("7k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    drag("e7", QPoint(0, -s()));
    ASSERT_NE(promotion(), nullptr);
    // Escape goes to the dialog itself. The pawn must stay on e7 and the selection must be
    // cleared, as if the drag had never begun.
    QTest::keyClick(promotion(), Qt::Key_Escape);
    settle(h_);
    EXPECT_TRUE(game().moves().empty());
    EXPECT_EQ(selected(), std::nullopt);
    EXPECT_FALSE(ModalOverlay::isOpenIn(board_));
}

// The dialog opens although no pawn can go from a2 to e8. The move is refused after the choice, so
// the game stays unchanged.
TEST_F(BoardTest, PromotionDialogOpensForAnImpossibleMoveAndPlaysNothing) {
    load("7k/8/8/8/8/8/P7/4K3 w - - 0 1");
    click("a2");
    click("e8");
    ASSERT_NE(promotion(), nullptr);
    choose("wQ");
    EXPECT_TRUE(game().moves().empty());
    EXPECT_EQ(selected(), std::nullopt);
}

TEST_F(BoardTest, DragOnFlippedBoardCountsFilesFromTheRight) {
    load("4k3/8/8/8/3R4/8/8/4K3 w - - 0 1");
    h_.c().replace(cells::boardOrientation, false);
    // Seen from Black's side the files run from h on the left to a on the right, so three squares
    // to the right lead from d over c and b to a.
    drag("d4", QPoint(3 * s(), 0));
    ASSERT_EQ(game().moves().size(), 1u);
    EXPECT_EQ(game().moves()[0].to, sq("a4"));
}

TEST_F(BoardTest, DropOffTheBoardPlaysNothing) {
    // The a-file is the leftmost one, so two squares further left lies outside the board.
    drag("a2", QPoint(-2 * s(), 0));
    EXPECT_TRUE(game().moves().empty());
    EXPECT_EQ(selected(), std::nullopt);
    // A drop back on its own square fails silently too.
    drag("e2", QPoint(s() / 3, 0));
    EXPECT_TRUE(game().moves().empty());
}

TEST_F(BoardTest, DraggedPieceFollowsThePointerPastTheBoardsEdge) {
    h_.c().replace(cells::pieceRenderer,
                   std::make_shared<PieceRenderer>(QStringLiteral(CORVINA_SOURCE_DIR)));
    window_.show();
    const QPoint start = board_->squareCentre(sq("h2"));
    const QPoint beyond(board_->width() + 30, start.y());
    QTest::mousePress(board_, Qt::LeftButton, {}, start);
    QTest::mouseMove(board_, (start + beyond) / 2);
    QTest::mouseMove(board_, beyond);
    ASSERT_NE(board_->dragOverlay(), nullptr);
    const QRectF drawn = board_->dragOverlay()->pieceRect();
    EXPECT_FALSE(board_->geometry().contains(drawn.center().toPoint()));
    EXPECT_EQ(drawn.center().toPoint(), beyond);
    const QRect piece = drawn.toAlignedRect();
    const QRect strip(board_->width(), piece.top(), window_.width() - board_->width(),
                      piece.height());
    const QImage during = window_.grab(strip).toImage();
    QTest::mouseRelease(board_, Qt::LeftButton, {}, beyond);
    settle(h_);
    EXPECT_EQ(board_->dragOverlay(), nullptr);
    EXPECT_NE(window_.grab(strip).toImage(), during);
}

TEST_F(BoardTest, DragTargetTable) {
    struct Case {
        bool whiteBottom;
        const char* from;
        double dx, dy;  // in squares
        std::optional<const char*> to;
    };
    // Offsets are rounded to the nearest square, with halves going away from the start: 0.49 to
    // the right stays on the e-file, while 0.5 right and 2.5 up lead from e2 to f5. On the flipped
    // board both directions are reversed, so 2 down from e2 is e4 and 3 right from e4 is b4. A
    // target beyond the edge gives no value.
    const Case cases[] = {
        {true, "e2", 0, -2, "e4"},         {true, "e2", 0.49, -2, "e4"},
        {true, "e2", 0.5, -2.5, "f5"},     {false, "e2", 0, 2, "e4"},
        {false, "e4", 3, 0, "b4"},         {true, "a1", -1, 0, std::nullopt},
        {true, "h8", 0, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        // The geometry is built directly, without a widget, so the rounding is tested apart from
        // the mouse handling.
        BoardGeometry g{580, c.whiteBottom};
        const auto target =
            g.dragTarget(sq(c.from).index(), QPointF(c.dx * g.squareSize(), c.dy * g.squareSize()));
        if (c.to) {
            ASSERT_TRUE(target) << c.from;
            EXPECT_EQ(Square(*target), sq(*c.to)) << c.from << " " << c.dx << "," << c.dy;
        } else {
            EXPECT_FALSE(target) << c.from;
        }
    }
}

TEST_F(BoardTest, CheckGlowFollowsTheCheck) {
    load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    click("a1");
    // From a8 the rook attacks along the eighth rank and gives check to the king on e8.
    click("a8");
    EXPECT_TRUE(board_->flagsOf(sq("e8")).kingInCheck);
    click("e8");
    // The king steps off that rank. The mark must leave e8 and must not move along to e7.
    click("e7");
    EXPECT_FALSE(board_->flagsOf(sq("e7")).kingInCheck);
    EXPECT_FALSE(board_->flagsOf(sq("e8")).kingInCheck);
}

// The squares are drawn once into a cached layer: it must follow the theme, the orientation
// and the target's pixel ratio.
TEST_F(BoardTest, CachedSquaresFollowThemeOrientationAndPixelRatio) {
    // Renders the board into an image with the given pixel ratio and reads one pixel. The corner
    // is in logical units, so it is multiplied by the ratio to reach the device pixel.
    const auto pixelAt = [this](Square square, int ratio) {
        QImage image(580 * ratio, 580 * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        board_->render(&image);
        // The top-left device pixel of the square: crisp, not blended with its neighbour.
        const QPointF corner = board_->boardGeometry().squareRect(square.index()).topLeft();
        return image.pixel((corner * ratio).toPoint());
    };
    EXPECT_EQ(pixelAt(sq("e4"), 1), 0xFFEADAB7u);  // tournament-slate
    // The second colour check would still find the old light square if the layer were not drawn
    // anew for the new theme.
    h_.c().get(cells::boardTheme).setTheme("sage-green");
    EXPECT_EQ(pixelAt(sq("e4"), 1), 0xFFEFEDD8u);
    EXPECT_EQ(pixelAt(sq("e4"), 2), 0xFFEFEDD8u);
    EXPECT_EQ(pixelAt(sq("d4"), 2), 0xFF7E8B6Cu);
    // Flipped, the square at e4's old place is d5, which is light too; d4's place holds e5.
    h_.c().replace(cells::boardOrientation, false);
    // Counted from 0, e4 lies in column 4 and row 4 from the top. Flipped, d5 has column 7 - 3 = 4
    // and row 4, hence the same corner.
    EXPECT_EQ(board_->boardGeometry().squareRect(sq("d5").index()).topLeft(),
              BoardGeometry({580, true}).squareRect(sq("e4").index()).topLeft());
    EXPECT_EQ(pixelAt(sq("d5"), 2), 0xFFEFEDD8u);
    EXPECT_EQ(pixelAt(sq("e5"), 1), 0xFF7E8B6Cu);
}

// The frame holds letters and digits only while showCoordinates is on.
TEST_F(BoardTest, CoordinatesFollowTheSetting) {
    // Counts pixels of exactly the coordinate colour in the top 22 rows, which belong to the
    // frame. Blended pixels at the edges of the characters are not counted.
    const auto coordinatePixels = [this] {
        const QImage image = board_->grab().toImage();
        int count = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == 0xFFD4B896) ++count;
        return count;
    };
    // Must hold first: it proves that the colour is found at all, without which the zero below
    // would mean nothing.
    EXPECT_GT(coordinatePixels(), 0);
    h_.c().replace(cells::showCoordinates, false);
    EXPECT_EQ(coordinatePixels(), 0);
}

// The analysis lines' first moves as arrows: the best on top, only for the position shown, not
// during a game against the engine, and gone with the switch.
TEST_F(BoardTest, AnalysisArrowsFollowTheLinesTheSwitchAndTheOrientation) {
    auto& analysis = h_.c().get(cells::engineAnalysis);
    analysis.toggleAnalysis();
    h_.engine->report({{.index = 1, .score = 30, .depth = 10, .pv = {"e2e4", "e7e5"}},
                       {.index = 2, .score = 25, .depth = 10, .pv = {"d2d4"}},
                       {.index = 3, .score = 20, .depth = 10, .pv = {"e2e4"}}});  // the same
    settle(h_);
    using Arrow = ChessBoard::Arrow;
    ASSERT_EQ(board_->arrows(), (std::vector<Arrow>{{sq("e2"), sq("e4")}, {sq("d2"), sq("d4")}}));
    // Painted: the accent tints the square between e2 and e4 (e3, empty) on either side.
    const auto tinted = [this](std::string_view square) {
        const QImage image = board_->grab().toImage();
        const QColor c = image.pixelColor(board_->squareCentre(sq(square)));
        return c.red() > c.green() + 40;
    };
    EXPECT_TRUE(tinted("e3"));
    EXPECT_FALSE(tinted("c3"));
    h_.c().replace(cells::boardOrientation, false);
    EXPECT_TRUE(tinted("e3"));

    analysis.setShowArrows(false);
    EXPECT_TRUE(board_->arrows().empty());
    EXPECT_FALSE(tinted("e3"));
    analysis.setShowArrows(true);
    EXPECT_FALSE(board_->arrows().empty());
    // Another position: gone at once, before its own lines come.
    h_.game().goToMove(-1);
    ASSERT_TRUE(h_.userMove("g1f3"));
    EXPECT_TRUE(board_->arrows().empty());
    h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    h_.engine->report({{.index = 1, .score = 0, .depth = 3, .pv = {"g8f6"}}});
    settle(h_);
    EXPECT_TRUE(board_->arrows().empty());
}

// The piece being dragged lies over the arrows: the e2 pawn held over e3, on the best line's
// arrow, shows its own white body there.
TEST_F(BoardTest, ArrowsNeverHideTheDraggedPiece) {
    h_.c().replace(cells::pieceRenderer,
                   std::make_shared<PieceRenderer>(QStringLiteral(CORVINA_SOURCE_DIR)));
    window_.show();
    h_.c().get(cells::engineAnalysis).toggleAnalysis();
    h_.engine->report({{.index = 1, .score = 30, .depth = 10, .pv = {"e2e4"}}});
    settle(h_);
    ASSERT_FALSE(board_->arrows().empty());
    const QPoint e3 = board_->squareCentre(sq("e3"));
    const QColor under = board_->grab().toImage().pixelColor(e3);
    ASSERT_GT(under.red(), under.green() + 40);  // the arrow's tint, with nothing over it
    const QPoint start = board_->squareCentre(sq("e2"));
    QTest::mousePress(board_, Qt::LeftButton, {}, start);
    QTest::mouseMove(board_, (start + e3) / 2);
    QTest::mouseMove(board_, e3);
    ASSERT_NE(board_->dragOverlay(), nullptr);
    // The pawn's body a little below its centre, in the window's picture of it all.
    const QPoint body = board_->mapTo(&window_, e3 + QPoint(0, s() / 5));
    const QColor held = window_.grab(QRect(body, QSize(1, 1))).toImage().pixelColor(0, 0);
    QTest::mouseRelease(board_, Qt::LeftButton, {}, e3);
    settle(h_);
    EXPECT_GT(held.green(), 200);
    EXPECT_LT(std::abs(held.red() - held.green()), 30) << qPrintable(held.name());
}

// The right button draws: a drag an arrow, a click a circle, in the modifiers' colour. Drawn
// again a shape goes, in another colour it changes; the shapes are the record's, at the move
// shown, and saved with it.
TEST_F(BoardTest, RightButtonDrawsArrowsAndCirclesKeptAtTheirMove) {
    using enum ShapeColour;
    h_.playMoves({"e2e4", "e7e5"});
    rightDrag("g1", "f3");
    rightDrag("f7", "f7", Qt::ShiftModifier);
    rightDrag("d2", "d4", Qt::AltModifier);
    rightDrag("c2", "c4", Qt::ControlModifier | Qt::AltModifier);
    const BoardShapes drawn{
        BoardShape::circle(sq("f7"), red), BoardShape::arrow(sq("g1"), sq("f3"), green),
        BoardShape::arrow(sq("d2"), sq("d4"), blue), BoardShape::arrow(sq("c2"), sq("c4"), yellow)};
    EXPECT_EQ(board_->shapes(), drawn);
    EXPECT_EQ(game().shapes(), drawn);
    EXPECT_EQ(game().moves().size(), 2u);  // the right button moves nothing
    EXPECT_EQ(selected(), std::nullopt);
    ASSERT_TRUE(h_.persistence->game);
    EXPECT_NE(h_.persistence->game->find("[%csl Rf7] [%cal Gg1f3,Bd2d4,Yc2c4]"), std::string::npos)
        << *h_.persistence->game;

    rightDrag("d2", "d4", Qt::AltModifier);    // again: gone
    rightDrag("g1", "f3", Qt::ShiftModifier);  // another colour: changed
    const BoardShapes changed{BoardShape::circle(sq("f7"), red),
                              BoardShape::arrow(sq("g1"), sq("f3"), red),
                              BoardShape::arrow(sq("c2"), sq("c4"), yellow)};
    EXPECT_EQ(board_->shapes(), changed);
    // Released off the board: nothing drawn.
    QTest::mousePress(board_, Qt::RightButton, {}, board_->squareCentre(sq("a1")));
    QTest::mouseMove(board_, QPoint(2, board_->height() - 2));
    QTest::mouseRelease(board_, Qt::RightButton, {}, QPoint(2, board_->height() - 2));
    settle(h_);
    EXPECT_EQ(board_->shapes(), changed);

    // Each position shows its own.
    h_.game().goBack();
    EXPECT_TRUE(board_->shapes().empty());
    rightDrag("e4", "e4");
    h_.game().goForward();
    EXPECT_EQ(board_->shapes(), changed);
    h_.game().goBack();
    EXPECT_EQ(board_->shapes(), (BoardShapes{BoardShape::circle(sq("e4"), green)}));
}

// A left click that neither takes up a piece nor plays one clears the position's shapes; a
// move made leaves them at the position they were drawn at.
TEST_F(BoardTest, ALeftClickClearsTheShapesUnlessItMoves) {
    rightDrag("e2", "e4");
    click("e2");  // takes up the pawn
    EXPECT_EQ(board_->shapes().size(), 1u);
    click("e4");  // plays it
    ASSERT_EQ(game().moves().size(), 1u);
    EXPECT_EQ(game().goToStart().shapes().size(), 1u);
    rightDrag("e7", "e5");
    rightDrag("d4", "d4");
    click("e2");  // an empty square, nothing in hand
    EXPECT_TRUE(board_->shapes().empty());
    EXPECT_TRUE(game().shapes().empty());
    EXPECT_EQ(game().goToStart().shapes().size(), 1u);
}

// Painted in this order: pieces, analysis arrows, the user's shapes, the piece in hand. Where
// a green arrow lies on the analysis arrow (accent red) the green shows.
TEST_F(BoardTest, DrawnShapesLieOverTheAnalysisArrows) {
    window_.show();
    h_.c().get(cells::engineAnalysis).toggleAnalysis();
    h_.engine->report({{.index = 1, .score = 30, .depth = 10, .pv = {"e2e4"}}});
    settle(h_);
    ASSERT_FALSE(board_->arrows().empty());
    const QPoint e3 = board_->squareCentre(sq("e3"));
    const QColor before = board_->grab().toImage().pixelColor(e3);
    ASSERT_GT(before.red(), before.green() + 40);
    rightDrag("e2", "e4");
    const QColor after = board_->grab().toImage().pixelColor(e3);
    EXPECT_GT(after.green(), after.red() + 20) << qPrintable(after.name());
    // A circle on c3, an empty square, shows its ring but leaves the square's middle alone.
    const QColor middle = board_->grab().toImage().pixelColor(board_->squareCentre(sq("c3")));
    rightDrag("c3", "c3", Qt::ShiftModifier);
    const QImage image = board_->grab().toImage();
    const QColor ring = image.pixelColor(board_->squareCentre(sq("c3")) + QPoint(s() * 2 / 5, 0));
    EXPECT_GT(ring.red(), ring.green() + 40) << qPrintable(ring.name());
    EXPECT_EQ(image.pixelColor(board_->squareCentre(sq("c3"))), middle);
}

}  // namespace
}  // namespace corvina::testing
