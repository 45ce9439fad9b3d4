// FEN reading, writing and the reasons given for rejected texts.
#include <gtest/gtest.h>

#include "chess/game.h"
#include "chess/notation.h"
#include "chess/position.h"

namespace chess {
namespace {

TEST(Fen, ValidTextsLoadAndWriteBackUnchanged) {
    // The rows include an en passant square that the pawn on e5 can really use, castling rights
    // held in part by each side, and the highest move number accepted, 65535. All are in the form
    // fen() writes, or the comparison below would fail.
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 99 65535",
        // The ready positions of the FEN dialog.
        "8/8/8/8/8/4K3/4P3/4k3 w - - 0 1",
        "8/8/8/8/8/4K3/R7/4k3 w - - 0 1",
        "8/8/8/8/8/4K3/Q7/4k3 w - - 0 1",
        "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
        "4k3/R7/8/8/4PK2/8/8/4r3 b - - 0 1",
    };
    for (const char* fen : fens) {
        // The validator returns the reason for a rejection, so nullopt means the text is accepted.
        EXPECT_EQ(validateFen(fen), std::nullopt) << fen;
        const auto pos = Position::fromFen(fen);
        ASSERT_TRUE(pos) << fen;
        EXPECT_EQ(pos->fen(), fen);
    }
    EXPECT_EQ(Position::startpos().fen(), kStartFen);
}

TEST(Fen, RunsOfBlanksSeparateFieldsLikeOne) {
    // Blanks at the start, at the end and in runs make no empty fields, and the text is written
    // back with single blanks.
    const auto pos = Position::fromFen("  8/8/8/8/8/8/8/K6k   w - -  0 1 ");
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->fen(), "8/8/8/8/8/8/8/K6k w - - 0 1");
}

// Puzzle collections often number the first move 0.
TEST(Fen, MoveNumberZeroReadsAsOne) {
    const auto pos = Position::fromFen("8/8/8/8/8/8/8/K6k b - - 3 0");
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->fullmoveNumber(), 1);
    EXPECT_EQ(pos->fen(), "8/8/8/8/8/8/8/K6k b - - 3 1");
    // No reason is returned: the validator has to accept what fromFen accepts.
    EXPECT_FALSE(validateFen("8/8/8/8/8/8/8/K6k b - - 3 0"));
}

// What published files write and other readers accept: castling rights the pieces cannot
// have are dropped, and the two counters may be left out.
TEST(Fen, UnsupportedCastlingRightsAreDroppedAndCountersMayBeLeftOut) {
    // Row by row: K goes because h1 has no rook; k goes because h8 has none; Black loses both
    // rights without rooks. Four fields read as counters 0 and 1. In the last row only the move
    // number is missing, and e6 is dropped because no white pawn can capture there: the one on e4
    // is a rank too low.
    const struct {
        const char* fen;
        const char* read;
    } cases[] = {
        {"r3k3/8/8/8/8/8/8/4K3 b Kq - 0 1", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1"},
        {"rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQq - 0 1"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQkq - 5 9", "4k3/8/8/8/8/8/8/R3K2R w KQ - 5 9"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 3",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 3 1"},
    };
    for (const auto& c : cases) {
        const auto pos = Position::fromFen(c.fen);
        // If a row fails to load, the message shows the validator's reason.
        ASSERT_TRUE(pos) << c.fen << ": " << validateFen(c.fen).value_or("");
        EXPECT_EQ(pos->fen(), c.read);
    }
}

// Each rejected text names what to fix.
TEST(Fen, RejectedTextsGiveAReason) {
    // The rows go roughly field by field, then to the position as a whole. Castling letters must
    // come in the order KQkq without repeats. An en passant square must suit the side to move and
    // have the pawn that just passed it. 65536 is one above the highest move number. A queen on e7
    // checks the black king with White to move, and 24 queens are more than one original and eight
    // promoted pawns allow.
    const struct {
        const char* fen;
        // A fragment that the message must contain, not the whole text. Long input is quoted up to
        // 16 characters with dots after it, and a byte outside ASCII is shown as a question mark.
        const char* reason;
    } cases[] = {
        {"", "six fields"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 x", "this text has 7"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", "this text has 3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "7 ranks instead of 8"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1", "more than eight ranks"},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rank 7 of the placement has 7"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "holds \"9\""},
        {"rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "two digits in a row"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1", "more than 8 squares"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", "holds \"X\""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN\xC3 w KQkq - 0 1", "holds \"?\""},
        {"8/8/8/8/8/8/8/K6k w - - 0 1234567890123456789", "not \"1234567890123456...\""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1", "\"w\" or \"b\""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w QKkq - 0 1", "castling field"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KKkq - 0 1", "castling field"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w x - 0 1", "castling field"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w KQkq - 0 1", "exactly one king"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4 0 1", "rank 6 when White"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1", "en passant field"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1", "white pawn on e4"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1", "half-move clock"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", "half-move clock"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 65536", "move number"},
        {"8/8/8/8/8/8/8/K7 w - - 0 1", "Black must have exactly one king"},
        {"kk6/8/8/8/8/8/8/K7 w - - 0 1", "the placement has 2"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "first or the last rank"},
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", "first or the last rank"},
        {"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1", "Black is in check but it is White's turn"},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "9 pawns"},
        {"QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/8/8/k6K w - - 0 1", "more pieces than promotions"},
    };
    for (const auto& c : cases) {
        const auto reason = validateFen(c.fen);
        ASSERT_TRUE(reason) << c.fen;
        EXPECT_NE(reason->find(c.reason), std::string::npos) << c.fen << " -> " << *reason;
        // Both entry points must agree: a text with a reason never yields a position.
        EXPECT_FALSE(Position::fromFen(c.fen)) << c.fen;
    }
}

TEST(Fen, RejectedTextLeavesTheEmptyPosition) {
    Game game;
    // The game held the start position until now. A failed load does not keep it but leaves an
    // empty board.
    EXPECT_FALSE(game.load("not a fen"));
    EXPECT_EQ(game.fen(), "8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_TRUE(game.moves().empty());
    // There is no piece on e2 any more, so the move is refused.
    EXPECT_FALSE(game.move(E2, E4, std::nullopt));
    // A constructor cannot return false, so the empty board is how a caller sees that the text was
    // rejected. Here the side to move is the bad field.
    EXPECT_EQ(Game("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1").fen(),
              "8/8/8/8/8/8/8/8 w - - 0 1");
}

}  // namespace
}  // namespace chess
