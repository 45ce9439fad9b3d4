// A reviewed game on the page: the evaluation graph (its mapping, its picture, clicks and
// drags), the judged chips of the timeline, the better move on the board, the summary card
// and where the page puts them, and the keys for each side's mistakes.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "application/game_state_notifier.h"
#include "application/review_cells.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/chess_board.h"
#include "presentation/views/engine_info_panel.h"
#include "presentation/views/evaluation_graph.h"
#include "presentation/views/retro_analysis_timeline.h"
#include "presentation/views/review_summary_card.h"

namespace corvina::testing {
namespace {

// Every position evaluated; 2... Qh4?? (index 3) with the engine's 2... Nc6, and 4. Be2?!
// (index 6) with 4. d3.
const char* const kReviewed =
    "{[%eval 0.2]} 1. e4 {[%eval 0.3]} e5 {[%eval 0.3]} 2. Nf3 {[%eval 0.3]} Qh4?? "
    "{[%eval 9.1]} (2... Nc6 {[%eval 0.3]}) 3. Nxh4 {[%eval 9.0]} Nf6 {[%eval 9.2]} 4. Be2?! "
    "{[%eval 7.0]} (4. d3) Nxe4 {[%eval 7.1]} *";
constexpr QRgb kWhiteArea = 0xFFE6E6E6;
constexpr QRgb kPlot = 0xFF2E3350;
constexpr QRgb kBlackArea = 0xFF0B0B12;

Evaluation cp(int value) {
    return {false, value, std::nullopt};
}
Evaluation mate(int value) {
    return {true, value, std::nullopt};
}

TEST(EvaluationGraphScale, PawnsPlacesAndPliesAsATable) {
    const struct {
        Evaluation e;
        bool whiteToMove;
        double pawns;
    } pawns[] = {
        {cp(0), true, 0.0},      {cp(150), true, 1.5},
        {cp(-320), false, -3.2}, {cp(1000), true, 10.0},
        {cp(1500), true, 10.0},  {cp(-2500), true, -10.0},
        {mate(3), false, 10.0},  {mate(-2), true, -10.0},
        {mate(0), true, -10.0},  // White to move is mated
        {mate(0), false, 10.0},  // Black to move is mated
    };
    for (const auto& c : pawns) {
        EXPECT_DOUBLE_EQ(graphPawns(c.e, c.whiteToMove), c.pawns)
            << evaluationText(c.e).toStdString() << (c.whiteToMove ? " w" : " b");
    }

    // A plot 100 wide from x = 10, 60 high: the middle at 30, ten pawns at either edge.
    const EvaluationGraphScale scale{QRectF(10, 0, 100, 60), 10};
    const std::pair<double, double> ys[] = {{0, 30},      {10, 0}, {-10, 60}, {5, 15},
                                            {-2.5, 37.5}, {12, 0}, {-40, 60}};
    for (const auto& [p, y] : ys) EXPECT_DOUBLE_EQ(scale.yOf(p), y) << p;
    EXPECT_DOUBLE_EQ(scale.xOf(0), 10);  // the start
    EXPECT_DOUBLE_EQ(scale.xOf(5), 60);
    EXPECT_DOUBLE_EQ(scale.xOf(10), 110);  // after the last move
    // A click goes to the nearest ply; the move shown is the ply before it.
    const std::pair<double, int> plies[] = {{10, 0}, {14.9, 0}, {15.1, 1}, {64, 5},
                                            {66, 6}, {110, 10}, {-50, 0},  {500, 10}};
    for (const auto& [x, ply] : plies) EXPECT_EQ(scale.plyAt(x), ply) << x;
    EXPECT_EQ((EvaluationGraphScale{QRectF(10, 0, 100, 60), 0}.plyAt(80)), 0);

    EXPECT_EQ(evaluationText(cp(125)), QStringLiteral("+1.25"));
    EXPECT_EQ(evaluationText(cp(-40)), QStringLiteral("-0.40"));
    EXPECT_EQ(evaluationText(mate(-2)), QStringLiteral("#-2"));
}

class ReviewViewsTest : public ::testing::Test, public WithApplication {
  protected:
    void load(const char* pgn) {
        ASSERT_TRUE(h_.game().loadPgn(pgn));
        settle(h_);
    }
    static QImage picture(QWidget& w) { return w.grab().toImage(); }
    Harness h_;
};

TEST_F(ReviewViewsTest, TheGraphIsWantedOnlyForAnEvaluatedLineAndFollowsTheRecord) {
    EvaluationGraph graph(h_.c());
    EXPECT_FALSE(graph.wanted());
    load("1. e4 e5 2. Nf3 *");
    EXPECT_FALSE(graph.wanted());
    load(kReviewed);
    EXPECT_TRUE(graph.wanted());
    EXPECT_EQ(graph.line().moveCount(), 8);
    EXPECT_EQ(graph.currentIndex(), 7);
    EXPECT_EQ(graph.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(graph.accessibleName(), QStringLiteral("Evaluation graph"));
    EXPECT_EQ(graph.accessibleDescription(), QStringLiteral("Evaluation at the move shown: +7.10"));
    // What a pointer resting on the graph is told.
    EXPECT_EQ(graph.pointText(0), QStringLiteral("Start +0.20"));
    EXPECT_EQ(graph.pointText(4), QStringLiteral("2... Qh4?? +9.10"));
    EXPECT_EQ(graph.pointText(7), QStringLiteral("4. Be2?! +7.00"));
    load(
        "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 30\"]\n[SetUp \"1\"]\n\n"
        "30... Kd7 {[%eval #-1]} 31. e4 *");
    EXPECT_EQ(graph.pointText(1), QStringLiteral("30... Kd7 #-1"));
    EXPECT_EQ(graph.pointText(2), QStringLiteral("31. e4"));
}

TEST_F(ReviewViewsTest, TheGraphDrawsWhitesShareAboveAndBlacksBelow) {
    EvaluationGraph graph(h_.c());
    graph.resize(400, EvaluationGraph::kHeight);
    // White far ahead after move 4 (ply 4 onwards), Black ahead in the other game.
    load(kReviewed);
    EvaluationGraphScale s = graph.scale();
    QImage image = picture(graph);
    const int x = static_cast<int>(s.xOf(5)) + 3;
    const int mid = static_cast<int>(s.area.center().y());
    EXPECT_EQ(image.pixel(x, mid - 4), kWhiteArea);
    EXPECT_EQ(image.pixel(x, mid + 4), kPlot);
    load("{[%eval -0.5]} 1. e4 {[%eval -6.0]} e5 {[%eval -6.0]} 2. Nf3 {[%eval -6.0]} *");
    s = graph.scale();
    image = picture(graph);
    const int xb = static_cast<int>(s.xOf(1)) + 5;
    EXPECT_EQ(image.pixel(xb, mid - 4), kPlot);
    EXPECT_EQ(image.pixel(xb, mid + 4), kBlackArea);
}

TEST_F(ReviewViewsTest, AClickOrADragOnTheGraphGoesToTheMove) {
    EvaluationGraph graph(h_.c());
    graph.resize(400, EvaluationGraph::kHeight);
    graph.show();
    load(kReviewed);
    const auto at = [&](int ply) {
        return QPoint(static_cast<int>(std::lround(graph.scale().xOf(ply))), 20);
    };
    QTest::mouseClick(&graph, Qt::LeftButton, {}, at(4));
    EXPECT_EQ(h_.board().currentIndex(), 3);
    QTest::mouseClick(&graph, Qt::LeftButton, {}, at(0));
    EXPECT_EQ(h_.board().currentIndex(), -1);
    // A drag shows each move it passes over, and ends where it is let go.
    QTest::mousePress(&graph, Qt::LeftButton, {}, at(1));
    EXPECT_EQ(h_.board().currentIndex(), 0);
    QTest::mouseMove(&graph, at(6));
    EXPECT_EQ(h_.board().currentIndex(), 5);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, at(6));
    QTest::mouseMove(&graph, at(8));  // no button held: nothing
    EXPECT_EQ(h_.board().currentIndex(), 5);
}

TEST_F(ReviewViewsTest, JudgedChipsCarryTheirColourAndFollowNewGlyphs) {
    RetroAnalysisTimeline timeline(h_.c());
    timeline.resize(700, RetroAnalysisTimeline::kHeight);
    load(kReviewed);
    h_.game().goToMove(3);
    settle(h_);
    h_.clock->advance(300);  // the chips' change has run its course
    EXPECT_EQ(timeline.chipMarkColor(3), QColor::fromRgba(colors::kBlunder));
    EXPECT_EQ(timeline.chipMarkColor(6), QColor::fromRgba(colors::kInaccuracy));
    EXPECT_EQ(timeline.chipMarkColor(2), std::nullopt);
    // The band at the chip's foot, on the current chip (3) and on another (6).
    const QImage image = picture(timeline);
    for (const auto& [index, colour] : {std::pair{3, colors::kBlunder}, {6, colors::kInaccuracy}}) {
        const QRect chip = timeline.chipRect(index);
        EXPECT_EQ(image.pixel(chip.center().x(), chip.bottom() - 1), colour) << index;
    }
    EXPECT_NE(image.pixel(timeline.chipRect(2).center().x(), timeline.chipRect(2).bottom() - 1),
              colors::kBlunder);
    // A glyph given now is a colour at once.
    h_.game().goToMove(2);
    h_.game().toggleNag(2);
    settle(h_);
    EXPECT_EQ(timeline.chipMarkColor(2), QColor::fromRgba(colors::kMistake));
}

TEST_F(ReviewViewsTest, TheBetterMoveArrowOnlyAtAJudgedMove) {
    ChessBoard board(h_.c(), 400);
    load(kReviewed);
    const struct {
        int index;
        std::optional<ChessBoard::Arrow> arrow;
    } cases[] = {
        {7, std::nullopt},
        {3, ChessBoard::Arrow{Square::fromAlgebraic("b8"), Square::fromAlgebraic("c6")}},
        {2, std::nullopt},
        {6, ChessBoard::Arrow{Square::fromAlgebraic("d2"), Square::fromAlgebraic("d3")}},
        {-1, std::nullopt},
    };
    for (const auto& c : cases) {
        h_.game().goToMove(c.index);
        settle(h_);
        EXPECT_EQ(board.betterMoveArrow(), c.arrow) << c.index;
    }
    // Not the analysis arrows' business: those stay empty without analysis.
    h_.game().goToMove(3);
    settle(h_);
    EXPECT_TRUE(board.arrows().empty());
}

TEST_F(ReviewViewsTest, TheSummaryCardOnlyForAFullyEvaluatedLine) {
    ReviewSummaryCard card(h_.c());
    EXPECT_FALSE(card.wanted());
    load("1. e4 {[%eval 0.3]} e5 2. Nf3 {[%eval 0.3]} *");
    EXPECT_FALSE(card.wanted());
    load(kReviewed);
    ASSERT_TRUE(card.wanted());
    EXPECT_EQ(card.summary()->black.blunders, 1);
    EXPECT_TRUE(card.accessibleDescription().startsWith(QStringLiteral("White: accuracy ")));
    EXPECT_TRUE(card.accessibleDescription().contains(QStringLiteral("1 blunders")));
    // A click on a side's row shows its next judged move, around to the first after the last.
    card.resize(280, ReviewSummaryCard::kHeight);
    h_.game().goToStart();
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.rowRect(false).center());
    EXPECT_EQ(h_.board().currentIndex(), 3);
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.rowRect(false).center());
    EXPECT_EQ(h_.board().currentIndex(), 3);  // Black's only one
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.rowRect(true).center());
    EXPECT_EQ(h_.board().currentIndex(), 6);
    h_.game().goToEnd();
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.rowRect(true).center());
    EXPECT_EQ(h_.board().currentIndex(), 6);
    EXPECT_EQ(accuracyText(86.6), QStringLiteral("87%"));
    EXPECT_EQ(cpLossText(23.4), QStringLiteral("23"));
}

class ReviewPageTest : public ReviewViewsTest {
  protected:
    void SetUp() override {
        page_ = std::make_unique<GamePage>(h_.c(), window_);
        page_->resize(1200, 768);
        page_->show();
        settle(h_);
    }
    QRect placed(QWidget* w) const { return {w->mapTo(page_.get(), QPoint()), w->size()}; }
    RecordingWindow window_;
    std::unique_ptr<GamePage> page_;
};

TEST_F(ReviewPageTest, TheGraphStandsUnderTheBoardAndTheCardOverTheMovesOnlyWhenEvaluated) {
    load("1. e4 e5 2. Nf3 *");
    EXPECT_FALSE(page_->evaluationGraph()->isVisible());
    EXPECT_FALSE(page_->reviewSummary()->isVisible());
    const int plainBoard = page_->board()->boardSize();
    EXPECT_EQ(plainBoard, wideBoardSize(1200, 768 - 36));

    load(kReviewed);
    ASSERT_TRUE(page_->evaluationGraph()->isVisible());
    ASSERT_TRUE(page_->reviewSummary()->isVisible());
    // The board gives the graph its room, and the column still fits the window.
    const int b = page_->board()->boardSize();
    EXPECT_EQ(b, wideBoardSize(1200, 768 - 36, 0, EvaluationGraph::kHeight));
    EXPECT_LT(b, plainBoard);
    const QRect graph = placed(page_->evaluationGraph());
    const QRect board = placed(page_->board());
    const QRect timeline = placed(page_->timeline());
    EXPECT_EQ(graph.width(), board.width());
    EXPECT_GT(graph.top(), board.bottom());
    EXPECT_LT(graph.bottom(), timeline.top());
    EXPECT_LE(timeline.bottom(), 768);
    // The card in the side panel, between the engine panel and the moves.
    const QRect card = placed(page_->reviewSummary());
    EXPECT_GT(card.left(), board.right());
    EXPECT_GT(card.top(), placed(page_->enginePanel()).bottom());

    // Narrow: the card closes the column under the engine panel.
    page_->resize(800, 900);
    settle(h_);
    EXPECT_TRUE(page_->evaluationGraph()->isVisible());
    EXPECT_GT(placed(page_->reviewSummary()).top(), placed(page_->enginePanel()).bottom());
    EXPECT_GT(placed(page_->evaluationGraph()).top(), placed(page_->board()).bottom());
}

TEST_F(ReviewPageTest, AltWithTheArrowsGoesToEachSidesMistakes) {
    load(kReviewed);
    h_.game().goToStart();
    settle(h_);
    const auto key = [&](int k, Qt::KeyboardModifiers m) {
        EXPECT_TRUE(pressKey(*page_, k, m, false, h_));
        return h_.board().currentIndex();
    };
    EXPECT_EQ(key(Qt::Key_Right, Qt::AltModifier), 6);                     // White's 4. Be2?!
    EXPECT_EQ(key(Qt::Key_Right, Qt::AltModifier), 6);                     // none after it
    EXPECT_EQ(key(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier), 3);  // Black's Qh4??
    EXPECT_EQ(key(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier), 3);
    EXPECT_EQ(key(Qt::Key_Left, Qt::AltModifier), 3);  // no White mistake before it
    // The plain arrows still step.
    EXPECT_EQ(key(Qt::Key_Right, Qt::NoModifier), 4);
}

}  // namespace
}  // namespace corvina::testing
