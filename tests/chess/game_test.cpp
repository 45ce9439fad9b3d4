// The game object: verbose listings, move input by squares and SAN, undo and the draw tests.
#include <gtest/gtest.h>

#include <vector>

#include "chess/game.h"

namespace chess {
namespace {

// Keeps the order of the listing, so comparisons check the order of moves as well.
std::vector<std::string> sans(const std::vector<VerboseMove>& moves) {
    std::vector<std::string> out;
    for (const auto& m : moves) out.push_back(m.san);
    return out;
}

// A failed ASSERT leaves only this helper, not the test that called it. The moves after the bad
// one are skipped, and the message shows the position where play stopped.
void playSan(Game& game, std::initializer_list<const char*> moves) {
    for (const char* san : moves) ASSERT_TRUE(game.moveSan(san)) << san << " in " << game.fen();
}

TEST(Game, VerboseListingForOneSquare) {
    const Game game;
    const auto e2 = game.moves(E2);
    ASSERT_EQ(e2.size(), 2u);
    EXPECT_EQ(e2[0].from, "e2");
    EXPECT_EQ(e2[0].to, "e3");
    // "n" marks a quiet move and "b" a pawn's double step.
    EXPECT_EQ(e2[0].flags, "n");
    EXPECT_EQ(e2[1].to, "e4");
    EXPECT_EQ(e2[1].flags, "b");
    EXPECT_EQ(e2[1].san, "e4");
    // Piece letters are lower case for both colours.
    EXPECT_EQ(e2[1].piece, 'p');
    EXPECT_FALSE(e2[1].promotion);
    EXPECT_TRUE(game.moves(E4).empty());
    // Sixteen pawn moves and four knight moves.
    EXPECT_EQ(game.moves().size(), 20u);
}

TEST(Game, FlagsAndCapturedPieces) {
    Game ep("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2");
    const auto e5 = ep.moves(E5);
    ASSERT_EQ(e5.size(), 2u);
    EXPECT_EQ(e5[1].flags, "e");
    // The captured pawn stands on d5, not on the target square d6, which is empty.
    EXPECT_EQ(e5[1].captured, 'p');

    const Game castle("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const auto king = castle.moves(E1);
    ASSERT_GE(king.size(), 2u);
    // Castling comes last among the king's moves, king side before queen side, so it is found by
    // counting from the end.
    EXPECT_EQ(king[king.size() - 2].flags, "k");
    EXPECT_EQ(king[king.size() - 2].san, "O-O");
    EXPECT_EQ(king.back().flags, "q");
    EXPECT_EQ(castle.moves(A1)[0].piece, 'r');

    const Game promo("1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    const auto pawn = promo.moves(A7);
    // Two target squares, a8 and b8, with four promotion pieces each.
    ASSERT_EQ(pawn.size(), 8u);
    // The knight on b8 shields the king from a8; taking it opens the rank.
    EXPECT_EQ(sans(pawn), (std::vector<std::string>{"a8=Q", "a8=R", "a8=B", "a8=N", "axb8=Q+",
                                                    "axb8=R+", "axb8=B", "axb8=N"}));
    EXPECT_EQ(pawn[0].promotion, 'q');
    // Flags add up: "np" is a quiet promotion, "cp" one that captures.
    EXPECT_EQ(pawn[0].flags, "np");
    EXPECT_EQ(pawn[4].flags, "cp");
    EXPECT_EQ(pawn[4].captured, 'n');
}

TEST(Game, MoveBySquaresFollowsThePromotionRule) {
    Game game("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    // Refused moves leave the game as it was, so the three failures here do not disturb the fourth
    // try.
    EXPECT_FALSE(game.move(A7, A8, std::nullopt));  // a promotion needs its letter
    EXPECT_FALSE(game.move(A7, A8, 'k'));
    EXPECT_FALSE(game.move(A7, A8, 'Q'));
    EXPECT_TRUE(game.move(A7, A8, 'n'));
    EXPECT_EQ(game.get(A8)->type, 'n');
    EXPECT_EQ(game.get(A8)->color, White);

    Game start;
    EXPECT_TRUE(start.move(E2, E4, 'q'));  // the letter is ignored for an ordinary move
    EXPECT_EQ(start.fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_FALSE(start.move(E2, E4, std::nullopt));
    EXPECT_FALSE(start.move(D2, D4, std::nullopt));  // not White's turn
    EXPECT_EQ(start.turn(), Black);
}

TEST(Game, SanInputAndUndo) {
    Game game;
    const auto e4 = game.moveSan("e4");
    ASSERT_TRUE(e4);
    EXPECT_EQ(e4->flags, "b");
    EXPECT_FALSE(game.moveSan("e4"));
    // Squares written as from and to are not accepted as SAN.
    EXPECT_FALSE(game.moveSan("e7e5"));
    playSan(game, {"e5", "Qh5", "Nc6", "Bc4", "Nf6"});
    const auto mate = game.moveSan("Qxf7#");
    ASSERT_TRUE(mate);
    EXPECT_EQ(mate->captured, 'p');
    EXPECT_TRUE(game.isCheckmate());
    EXPECT_TRUE(game.inCheck());
    EXPECT_TRUE(game.kingAttacked(Black));
    EXPECT_FALSE(game.kingAttacked(White));
    EXPECT_TRUE(game.isGameOver());
    // Mate ends the game without making it a draw.
    EXPECT_FALSE(game.isDraw());

    EXPECT_TRUE(game.undo());
    EXPECT_FALSE(game.isCheckmate());
    // Undo brings back the counters too: four half-moves since the last pawn move, at move 4.
    EXPECT_EQ(game.fen(), "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    // Seven half-moves were played and the mate is already undone. Six remain, and one more undo
    // has nothing to take back.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(game.undo());
    EXPECT_FALSE(game.undo());
    EXPECT_EQ(game.fen(), kStartFen);
}

TEST(Game, ThreefoldRepetition) {
    Game game;
    // The start position counts as the first occurrence. It returns after four half-moves and
    // again after eight, so seven are not enough.
    playSan(game, {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"});
    EXPECT_FALSE(game.isThreefoldRepetition());
    playSan(game, {"Ng8"});
    EXPECT_TRUE(game.isThreefoldRepetition());
    EXPECT_TRUE(game.isDraw());
    EXPECT_TRUE(game.isGameOver());
    game.undo();
    EXPECT_FALSE(game.isThreefoldRepetition());
    // A fresh load forgets the moves before it.
    game.load(kStartFen);
    EXPECT_FALSE(game.isThreefoldRepetition());
}

TEST(Game, RepetitionNeedsTheSameCastlingRights) {
    // The first king trip loses the rights: the start position never comes back.
    Game game("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Kf1 and Kf8 give up the rights of both sides. The kings at home without rights appear after
    // 4 half-moves and again after 8, which makes two; the third comes after 12.
    playSan(game, {"Kf1", "Kf8", "Ke1", "Ke8", "Kf1", "Kf8", "Ke1", "Ke8"});
    EXPECT_FALSE(game.isThreefoldRepetition());
    playSan(game, {"Kf1", "Kf8", "Ke1", "Ke8"});
    EXPECT_TRUE(game.isThreefoldRepetition());
}

TEST(Game, RepetitionCountsAnUsableEnPassantSquare) {
    // After 1.e4 with a black pawn on d4 the en passant square counts, so that position is
    // not repeated when the knights later dance back to it.
    Game game("4k1n1/8/8/8/3p4/8/4P3/4K1N1 w - - 0 1");
    // Without the en passant square the position appears after half-moves 5 and 9. Counting the
    // one right after e4 as equal would already give three here; the true third comes at half-move
    // 13.
    playSan(game, {"e4", "Nf6", "Nf3", "Ng8", "Ng1", "Nf6", "Nf3", "Ng8", "Ng1"});
    EXPECT_FALSE(game.isThreefoldRepetition());
    playSan(game, {"Nf6", "Nf3", "Ng8", "Ng1"});
    EXPECT_TRUE(game.isThreefoldRepetition());
}

TEST(Game, FiftyMovesAndOtherDraws) {
    // The clock counts half-moves, so 100 means fifty moves by each side and 99 falls one short.
    EXPECT_TRUE(Game("4k3/8/8/8/8/8/8/R3K3 w - - 100 80").isFiftyMoves());
    EXPECT_TRUE(Game("4k3/8/8/8/8/8/8/R3K3 w - - 100 80").isDraw());
    EXPECT_FALSE(Game("4k3/8/8/8/8/8/8/R3K3 w - - 99 80").isFiftyMoves());
    // King and knight against a bare king cannot mate.
    EXPECT_TRUE(Game("8/8/8/8/8/8/8/KN5k w - - 0 1").isDraw());
    // Stalemate: the king on h8 is not in check but has no square to go to.
    EXPECT_TRUE(Game("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1").isDraw());
    EXPECT_FALSE(Game().isGameOver());
}

}  // namespace
}  // namespace chess
