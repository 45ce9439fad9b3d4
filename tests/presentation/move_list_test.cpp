/*
 * Checks the move list panel and its two free functions, moveListFooter and moveNumberWidth. The
 * panel tests drive a Harness: moves or a PGN text go into the game, settle() lets the panel catch
 * up, and the result is read from the panel or, after a click, from the board. Clicks take their
 * point from cellRect() or currentRect(), which are in panel coordinates, and are mapped to the
 * child widget that receives them. The footer and number tests need no panel and call the
 * functions with values built by hand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "domain/pgn/pgn_service.h"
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
    // The panel is built from the harness's container, so h_ must be declared first: it is then
    // constructed before panel_ and destroyed after it.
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

    // Moves are indexed from 0 and two share a row, so the last move, index 2, is in row 2 / 2 =
    // 1.
    EXPECT_EQ(panel_.lastScrolledRow(), 1);

    // The mouse event goes straight to the child under the cell, so the point has to be in that
    // child's coordinates, not the panel's.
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
    // Three moves fill cells 0 to 2, so cell 3 is Black's missing reply in the second row. The
    // receiving widget is looked up through the filled cell 2, and the board stands at -1
    // beforehand so that a wrongly accepted click would show.
    const QPoint empty = panel_.cellRect(3).center();
    QWidget* rows = panel_.childAt(panel_.cellRect(2).center());
    ASSERT_NE(rows, nullptr);
    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->mapFrom(&panel_, empty));
    settle(h_);
    EXPECT_EQ(h_.board().currentIndex(), -1);
}

// Comments, glyphs and variations under the move they follow; a click on a variation's move
// goes into it.
TEST_F(MoveListTest, AnnotatedGameShowsVariationsAndComments) {
    // The clock command is dropped from the comment, $2 appears as "?", and the nested (2. Nc3)
    // gets a row of its own instead of staying inside its parent.
    ASSERT_TRUE(h_.game().loadPgn(
        "[White \"A\"]\n\n1. e4 {[%clk 0:05:00] Best by test} e5 $2 (1... c5 2. Nf3 (2. Nc3)) "
        "2. Nf3 *"));
    settle(h_);
    EXPECT_EQ(panel_.rowCount(), 2);
    QStringList rows;
    // rowCount() counts the numbered move pairs, here 2, while displayRowCount() also counts
    // comment and variation rows, here 5.
    for (int r = 0; r < panel_.displayRowCount(); ++r) rows << panel_.rowText(r);
    EXPECT_EQ(rows, (QStringList{"e4 e5?", "Best by test", "(1... c5 2. Nf3)", "(2. Nc3)", "Nf3"}));
    h_.game().goToLine({{1, 0}}, 2);  // 2. Nf3 of the variation
    settle(h_);
    const QRect inVariation = panel_.currentRect();
    ASSERT_FALSE(inVariation.isNull());
    EXPECT_GT(inVariation.top(), panel_.cellRect(1).bottom());
    // Back on the main line, so that the click alone has to enter the variation. The rectangle
    // measured above is used again, which relies on the rows staying where they were.
    h_.game().goToMove(0);
    h_.game().leaveVariation();
    settle(h_);
    EXPECT_TRUE(h_.board().branches().empty());
    QWidget* target = panel_.childAt(inVariation.center());
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&panel_, inVariation.center()));
    settle(h_);
    EXPECT_EQ(h_.board().branches(), (std::vector<Branch>{{1, 0}}));
    EXPECT_EQ(h_.board().currentIndex(), 2);
    // moves() holds the line being followed, so index 1 is now c5 and no longer e5.
    EXPECT_EQ(h_.board().moves()[1].san, "c5");
}

// A right click at a point of the list, and the menu that opens there: its entries' texts and
// whether each is enabled, with the entry `path` names chosen (a submenu's name first). A text
// asked for by "Edit comment…" is answered with `answer`. Empty when no menu opened.
QStringList rightClick(MoveListPanel& panel, QPoint at, const QStringList& path,
                       const QString& answer = {}) {
    QStringList entries;
    QWidget* rows = panel.childAt(at);
    if (rows == nullptr) return entries;
    // Queued before the event is sent, because the menu is expected to run its own event loop
    // inside sendEvent: the callback runs there, while the locals it captures by reference still
    // exist.
    QTimer::singleShot(0, rows, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QMenu* in = menu;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            entries << action->text() + (action->isEnabled() ? "" : " (off)");
        }
        QAction* chosen = nullptr;
        // Goes down one menu level per step. For {"Glyph", "!!"} the first step finds "Glyph" and
        // enters its submenu, the second finds "!!" there. An empty path or an unknown name leaves
        // chosen null, and nothing is triggered.
        for (const QString& step : path) {
            chosen = nullptr;
            for (QAction* action : in->actions()) {
                if (action->text() == step) chosen = action;
            }
            if (chosen == nullptr || chosen->menu() == nullptr) break;
            in = chosen->menu();
        }
        // A default QString is null, so an answer that is empty but not null is still typed in.
        // The timer is set before the entry is triggered, since the modal dialog would block the
        // code after it.
        if (!answer.isNull()) {
            QTimer::singleShot(0, rows, [answer] {
                if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                    dialog->setTextValue(answer);
                    dialog->accept();
                }
            });
        }
        menu->close();
        if (chosen != nullptr && chosen->isEnabled()) chosen->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, rows->mapFrom(&panel, at),
                            panel.mapToGlobal(at));
    QApplication::sendEvent(rows, &event);
    return entries;
}

// The menu opens on the move under the pointer, which is shown first; its entries change the
// record (read back as the text the game is saved as).
TEST_F(MoveListTest, ContextMenuOpensOnAMoveAndItsEntriesAct) {
    ASSERT_TRUE(h_.game().loadPgn("[White \"A\"]\n\n1. e4 e5 (1... c5 2. Nf3) 2. Nf3 Nc6 *"));
    h_.game().goToLine({{1, 0}}, 2);
    settle(h_);
    // currentRect() follows the current move, so the point is taken while the variation's Nf3 is
    // current, before going back to the main line.
    const QPoint variationNf3 = panel_.currentRect().center();
    h_.game().goToMove(0);
    h_.game().leaveVariation();
    settle(h_);
    // Drops the PGN tags by cutting after the first blank line, so the expected texts hold moves
    // only.
    const auto moveText = [this] {
        const std::string pgn = PgnService::generate(h_.board());
        return pgn.substr(pgn.find("\n\n") + 2);
    };

    // On the main line the variation entries are off.
    const QStringList entries = rightClick(panel_, panel_.cellRect(2).center(), {});
    EXPECT_EQ(entries, (QStringList{"Promote variation (off)", "Make main line (off)",
                                    "Delete variation (off)", "Delete from here", "Edit comment…",
                                    "Glyph"}));
    // No entry was chosen, yet the board went from index 0 to 2: opening the menu is enough to
    // show the move.
    EXPECT_EQ(h_.board().currentIndex(), 2);

    rightClick(panel_, panel_.cellRect(2).center(), {"Glyph", "!!"});
    settle(h_);
    EXPECT_EQ(moveText(), "1. e4 e5 (1... c5 2. Nf3) 2. Nf3 $3 Nc6 *");
    rightClick(panel_, panel_.cellRect(2).center(), {"Edit comment…"}, "a fine move");
    settle(h_);
    // The comment interrupts the move pair, so the saved text repeats the number before Black's
    // move, as "2... Nc6".
    EXPECT_EQ(moveText(), "1. e4 e5 (1... c5 2. Nf3) 2. Nf3 $3 {a fine move} 2... Nc6 *");

    // In the variation: shown first, then promoted to the main line.
    rightClick(panel_, variationNf3, {"Make main line"});
    settle(h_);
    EXPECT_TRUE(h_.board().branches().empty());
    // The old main line becomes the variation and keeps its glyph and comment.
    EXPECT_EQ(moveText(), "1. e4 c5 (1... e5 2. Nf3 $3 {a fine move} 2... Nc6) 2. Nf3 *");

    // Cell 2 is now Nf3 of the c5 line. Only that move goes; the variation branches off earlier,
    // at Black's first move, and stays.
    rightClick(panel_, panel_.cellRect(2).center(), {"Delete from here"});
    settle(h_);
    EXPECT_EQ(moveText(), "1. e4 c5 (1... e5 2. Nf3 $3 {a fine move} 2... Nc6) *");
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
    // Each round brings the knights out and back, so after 2 x 4 = 8 half-moves the initial
    // position stands for the third time.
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
    // The two timeouts differ in the clocks alone: the side with 4000 ms left wins, whichever
    // colour the user has.
    EXPECT_EQ(moveListFooter(GameState::initial(), play), "1-0 White wins on time");
    play.blackClockMs = 4000;
    play.whiteClockMs = 0;
    EXPECT_EQ(moveListFooter(GameState::initial(), play), "0-1 Black wins on time");
    play.flagFall = false;
    play.resigned = true;
    // The user plays Black, so resigning gives White the win, although the clocks still hold the
    // values with which Black won on time.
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
        // The last number and its dot must fit in the column's width less 8 pixels.
        EXPECT_GE(moveNumberWidth(rows) - 8,
                  metrics.horizontalAdvance(QString::number(rows) + '.'));
    }
    EXPECT_EQ(moveNumberWidth(12), 40);
}

}  // namespace
}  // namespace corvina::testing
