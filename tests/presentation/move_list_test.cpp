#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

#include "presentation/support.h"
#include "presentation/views/move_list_panel.h"

namespace corvina::testing {
namespace {

class MoveListTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        panel_.resize(280, 400);
        panel_.show();
        settle(h_);
    }
    Harness h_;
    MoveListPanel panel_{h_.c()};
};

TEST_F(MoveListTest, EmptyGame) {
    EXPECT_EQ(panel_.rowCount(), 0);
    EXPECT_EQ(panel_.headerCount(), "0 moves");
    EXPECT_TRUE(panel_.footerText().isEmpty());
    h_.playMoves({"e2e4"});
    settle(h_);
    EXPECT_EQ(panel_.headerCount(), "1 move");
}

TEST_F(MoveListTest, RowsClicksAndScrolling) {
    h_.playMoves({"e2e4", "e7e5", "g1f3"});
    settle(h_);
    EXPECT_EQ(panel_.rowCount(), 2);
    EXPECT_EQ(panel_.headerCount(), "3 moves");

    EXPECT_EQ(panel_.lastScrolledRow(), 1);

    QTest::mouseClick(
        panel_.childAt(panel_.cellRect(1).center()), Qt::LeftButton, {},
        panel_.childAt(panel_.cellRect(1).center())->mapFrom(&panel_, panel_.cellRect(1).center()));
    settle(h_);
    EXPECT_EQ(h_.board().currentIndex(), 1);
    EXPECT_EQ(panel_.lastScrolledRow(), 0);

    h_.game().goToMove(0);  // same row: no new scroll
    settle(h_);
    EXPECT_EQ(panel_.lastScrolledRow(), 0);
    h_.game().goToStart();  // nothing to scroll to
    settle(h_);
    EXPECT_EQ(panel_.lastScrolledRow(), 0);
}

TEST_F(MoveListTest, EmptyBlackCellTakesNoClick) {
    h_.playMoves({"e2e4", "e7e5", "g1f3"});
    h_.game().goToStart();
    settle(h_);
    const QPoint empty = panel_.cellRect(3).center();
    QWidget* rows = panel_.childAt(panel_.cellRect(2).center());
    ASSERT_NE(rows, nullptr);
    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->mapFrom(&panel_, empty));
    settle(h_);
    EXPECT_EQ(h_.board().currentIndex(), -1);
}

TEST(MoveListFooter, Results) {
    const EnginePlayState noGame;
    EXPECT_EQ(moveListFooter(GameState::fromFen(
                                 "rnbqkbnr/ppppp2p/5p2/6pQ/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 3"),
                             noGame),
              "1-0 White wins");
    EXPECT_EQ(moveListFooter(GameState::fromFen(
                                 "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"),
                             noGame),
              "0-1 Black wins");
    EXPECT_EQ(moveListFooter(GameState::fromFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"), noGame),
              "½-½ Stalemate");
    auto game = GameState::initial();
    for (int i = 0; i < 2; ++i) {
        for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
            const std::string t(m);
            game = *game.makeMove(Square::fromAlgebraic(t.substr(0, 2)),
                                  Square::fromAlgebraic(t.substr(2, 2)));
        }
    }
    EXPECT_EQ(moveListFooter(game, noGame), "½-½ Draw");
}

// The endings the board does not show are results too.
TEST(MoveListFooter, EngineGameEndings) {
    EnginePlayState play;
    play.mode = EnginePlayMode::playAsBlack;
    play.flagFall = true;
    play.whiteClockMs = 4000;
    EXPECT_EQ(moveListFooter(GameState::initial(), play), "1-0 White wins on time");
    play.blackClockMs = 4000;
    play.whiteClockMs = 0;
    EXPECT_EQ(moveListFooter(GameState::initial(), play), "0-1 Black wins on time");
    play.flagFall = false;
    play.resigned = true;
    EXPECT_EQ(moveListFooter(GameState::initial(), play), "1-0 White wins by resignation");
}

// In a long game the numbers stay whole: the column grows with the last number.
TEST(MoveListNumbers, ColumnFitsTheLastNumber) {
    const QFontMetrics metrics([] {
        QFont f(QStringLiteral("monospace"));
        f.setStyleHint(QFont::Monospace);
        f.setPixelSize(12);
        return f;
    }());
    for (int rows : {1, 99, 1000, 120000}) {
        SCOPED_TRACE(rows);
        EXPECT_GE(moveNumberWidth(rows) - 8,
                  metrics.horizontalAdvance(QString::number(rows) + '.'));
    }
    EXPECT_EQ(moveNumberWidth(12), 40);
}

}  // namespace
}  // namespace corvina::testing
