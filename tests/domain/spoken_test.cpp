// The game in words: moves as announced, squares, and a position by side.
#include <gtest/gtest.h>

#include "domain/entities/game_state.h"
#include "domain/entities/spoken.h"

namespace corvina {
namespace {

// Plays UCI moves from a FEN and answers the record after them.
GameState played(const std::string& fen, std::initializer_list<const char*> moves) {
    GameState game = GameState::fromFen(fen);
    for (const char* uci : moves) {
        const std::string text(uci);
        // A fifth letter names the promotion piece, so e7e8q passes a queen, while a four-letter
        // move such as e2e4 passes an empty optional.
        const auto promotion =
            text.size() > 4 ? pieceTypeFromLetter(text[4]) : std::optional<PieceType>();
        auto next = game.makeMove(Square::fromAlgebraic(text.substr(0, 2)),
                                  Square::fromAlgebraic(text.substr(2, 2)), promotion);
        EXPECT_TRUE(next) << uci;
        // The successful move comes back as a new state, which replaces the old one so that the
        // following move starts from it.
        game = *next;
    }
    return game;
}

// Each row is played out from its own FEN, but only its last move is announced; the earlier ones
// just build the position.
TEST(Spoken, MovesAsAnnounced) {
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    struct Row {
        std::string fen;
        std::vector<const char*> moves;
        std::string expected;  // the last move announced
    };
    // In the en passant row White's e2e4 lands beside the pawn on d4, so d4e3 ends on an empty
    // square and must still be announced as a capture. Castling is entered as the king's
    // two-square move, and a mating move says checkmate in place of check.
    const Row rows[] = {
        {start, {"e2e4"}, "White: pawn to e4"},
        {start,
         {"g1f3", "d7d5", "b1c3", "d5d4", "e2e4", "d4e3"},
         "Black: pawn takes e3 en passant"},
        {"4k3/8/8/8/4P3/8/8/4K1n1 b - - 0 1", {"g1f3"}, "Black: knight to f3, check"},
        {"rnbqkb1r/pppppppp/8/8/4n3/8/PPPPQPPP/RNB1KBNR w KQkq - 0 1",
         {"e2e4"},
         "White: queen takes e4"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1"}, "White: castles king side"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"e8c8"}, "Black: castles queen side"},
        {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1",
         {"e7e8q"},
         "White: pawn to e8, promotes to queen, check"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {"a1a8"}, "White: rook to a8, checkmate"},
    };
    for (const Row& row : rows) {
        GameState game = GameState::fromFen(row.fen);
        for (const char* uci : row.moves) {
            const std::string text(uci);
            const auto promotion =
                text.size() > 4 ? pieceTypeFromLetter(text[4]) : std::optional<PieceType>();
            // Read before the move is made, because afterwards the turn belongs to the other side
            // and the announcement would name the wrong colour.
            const bool white = game.isWhiteTurn();
            auto next = game.makeMove(Square::fromAlgebraic(text.substr(0, 2)),
                                      Square::fromAlgebraic(text.substr(2, 2)), promotion);
            ASSERT_TRUE(next) << uci << " in " << row.fen;
            game = *next;
            // This compares pointers, not text. Equal literals may share an address, so a row's
            // last move must not also occur earlier in that row.
            if (uci == row.moves.back()) {
                EXPECT_EQ(announcement(game.moves().back(), white), row.expected) << row.fen;
            }
        }
    }
}

TEST(Spoken, SquaresAndPositions) {
    const GameState start = GameState::initial();
    EXPECT_EQ(
        squareInWords(Square::fromAlgebraic("g1"), start.pieceAt(Square::fromAlgebraic("g1"))),
        "g1, white knight");
    // The wording follows the piece passed in, and no piece reads as empty.
    EXPECT_EQ(squareInWords(Square::fromAlgebraic("e4"), std::nullopt), "e4, empty");
    // Squares run from rank 1 upwards, so f1 comes before a8 although a is the earlier file. Kinds
    // of piece a side lacks are left out. The rook on a8 gives mate here, yet the text still ends
    // with the side to move and says nothing of the mate.
    EXPECT_EQ(positionInWords(played("6k1/5ppp/8/8/8/8/5PPP/R4RK1 w - - 0 1", {"a1a8"})),
              "White: king g1; rooks f1 and a8; pawns f2, g2 and h2. Black: king g8; pawns f7, g7 "
              "and h7. Black to move.");
}

}  // namespace
}  // namespace corvina
