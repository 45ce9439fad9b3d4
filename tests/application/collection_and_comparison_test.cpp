/*
 * Covers two controllers beside the main game: one loads games from a collection onto the main
 * board, the other keeps side boards that start as copies of the main game. The main board's move
 * count tells which collection game is loaded, and the number of saves tells whether a load took
 * place. Side boards must leave the main game, its saves and its sounds as they were.
 */
#include <gtest/gtest.h>

#include "application/comparison_notifier.h"
#include "application/multi_game_notifier.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::Harness;

// The games have one, two and three half-moves, so the move count alone identifies the one on the
// board.
std::vector<PgnGameInfo> threeGames() {
    std::vector<PgnGameInfo> games(3);
    const char* texts[] = {"1. e4 *", "1. d4 d5 *", "1. c4 e5 2. Nc3 *"};
    for (int i = 0; i < 3; ++i) {
        games[static_cast<std::size_t>(i)].index = i;
        games[static_cast<std::size_t>(i)].pgn = texts[i];
    }
    return games;
}

TEST(MultiGameTest, StepsThroughTheCollectionLoadingEachGame) {
    Harness h;
    auto& multi = h.c().get(cells::multiGame);
    multi.loadCollection(threeGames(), 2);
    EXPECT_EQ(multi.state().currentIndex, 2);
    EXPECT_FALSE(multi.state().hasNext());
    EXPECT_EQ(h.board().moves().size(), 3u);

    // Loading a game saves it, so an unchanged count shows that the step past the end did not
    // reload the last game.
    const auto saves = h.persistence->gameSaves;
    multi.nextGame();  // already the last: nothing is loaded
    EXPECT_EQ(h.persistence->gameSaves, saves);
    multi.previousGame();
    EXPECT_EQ(multi.state().currentIndex, 1);
    EXPECT_EQ(h.board().moves().size(), 2u);
    multi.goToGame(0);
    multi.previousGame();  // already the first
    // Both indices are just outside the range 0 to 2 and are ignored, not clamped: clamping 3
    // would have loaded the last game.
    multi.goToGame(-1);
    multi.goToGame(3);
    EXPECT_EQ(multi.state().currentIndex, 0);
    EXPECT_EQ(h.board().moves().size(), 1u);

    multi.clearCollection();
    EXPECT_FALSE(multi.state().hasGames());
    EXPECT_FALSE(multi.state().currentGame().has_value());
    EXPECT_EQ(h.board().moves().size(), 1u);  // the board keeps its game
}

TEST(MultiGameTest, UnreadableGameStillBecomesCurrentAndAnEmptyListLoadsNothing) {
    Harness h;
    auto& multi = h.c().get(cells::multiGame);
    auto games = threeGames();
    // No white pawn can reach e5 on the first move, so this text fails to load. The collection's
    // index moves on even so, and from then on it can differ from the game on the board.
    games[1].pgn = "1. e5 *";
    multi.loadCollection(games, 0);
    multi.nextGame();
    EXPECT_EQ(multi.state().currentIndex, 1);
    EXPECT_EQ(h.board().moves().size(), 1u);  // still the first game
    // A text that can no longer be read (its file changed) does not empty the board either.
    games[2].pgn.clear();
    multi.loadCollection(games, 2);
    EXPECT_EQ(multi.state().currentIndex, 2);
    EXPECT_EQ(h.board().moves().size(), 1u);

    Harness empty;
    empty.c().get(cells::multiGame).loadCollection({}, 0);
    EXPECT_EQ(empty.c().read(cells::multiGame).currentIndex, 0);
    EXPECT_EQ(empty.persistence->gameSaves, 0);
}

class ComparisonTest : public ::testing::Test {
  protected:
    ComparisonNotifier& cmp() { return h.c().get(cells::comparison); }
    // Returns a copy, so it has to be called again after each action to see the new state.
    ComparisonState st() { return h.c().read(cells::comparison); }
    Harness h;
};

TEST_F(ComparisonTest, BoardsBranchFromTheMainGameAndStayIndependent) {
    h.playMoves({"e2e4", "e7e5", "g1f3"});
    // Steps back to the position after 1... e5 with Nf3 still ahead. The side board copies the
    // whole line and this index, which is why it holds three moves and can go forward.
    h.game().goToMove(1);
    cmp().addBoard();  // compare mode is off
    EXPECT_TRUE(st().boards.empty());

    cmp().enterCompareMode();
    ASSERT_EQ(st().boardCount(), 1);
    EXPECT_EQ(st().activeBoard, 0);
    EXPECT_EQ(st().boards[0].fen(), h.board().fen());
    EXPECT_EQ(st().boards[0].moves().size(), 3u);
    EXPECT_TRUE(st().boards[0].canGoForward());

    EXPECT_TRUE(cmp().makeMoveOnBoard(0, Square::fromAlgebraic("b1"), Square::fromAlgebraic("c3")));
    // A move made before the end of the line replaces what followed, so the count stays at three
    // while the last move differs.
    EXPECT_EQ(st().boards[0].moves().size(), 3u);  // Nf3 dropped, Nc3 played
    EXPECT_EQ(h.board().moves().size(), 3u);
    EXPECT_EQ(h.board().moves()[2].san, "Nf3");
    EXPECT_TRUE(h.sound->played.size() == 3u);  // side boards are silent

    const ComparisonState before = st();
    // The knight has left b1 and Black is to move, so the first try fails on the board itself; the
    // second names a board that does not exist.
    EXPECT_FALSE(
        cmp().makeMoveOnBoard(0, Square::fromAlgebraic("b1"), Square::fromAlgebraic("b3")));
    EXPECT_FALSE(
        cmp().makeMoveOnBoard(5, Square::fromAlgebraic("b1"), Square::fromAlgebraic("c3")));
    EXPECT_EQ(st().boards[0].fen(), before.boards[0].fen());

    cmp().navigateBoard(0, -1);
    EXPECT_EQ(st().boards[0].currentIndex(), -1);

    h.game().goToEnd();
    cmp().resetBoard(0);
    EXPECT_EQ(st().boards[0].fen(), h.board().fen());
    // One save for each of the three moves played on the main board; navigation and side boards
    // add none.
    EXPECT_EQ(h.persistence->gameSaves, 3);
}

TEST_F(ComparisonTest, RemovingBoardsKeepsTheActiveOne) {
    struct Case {
        int removed;
        int expectedActive;
    };
    // Three boards with number 1 active. Removing 0 shifts the active board down to 0, removing 2
    // leaves it at 1, and removing the active board itself hands over to the one before it, 0.
    for (const Case& tc : {Case{0, 0}, Case{1, 0}, Case{2, 1}}) {
        Harness fresh;
        auto& c = fresh.c().get(cells::comparison);
        c.enterCompareMode();
        c.addBoard();
        c.addBoard();
        c.setActiveBoard(1);
        c.setActiveBoard(7);  // ignored
        ASSERT_EQ(c.state().activeBoard, 1);
        c.removeBoard(tc.removed);
        EXPECT_EQ(c.state().boardCount(), 2);
        EXPECT_EQ(c.state().activeBoard, tc.expectedActive) << tc.removed;
    }
    cmp().enterCompareMode();
    // Compare mode starts with a single board, and removing the last one ends the mode.
    cmp().removeBoard(0);
    EXPECT_FALSE(st().isComparing);
}

}  // namespace
}  // namespace corvina
