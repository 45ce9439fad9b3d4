// The rules of a position being set up, and reading and writing one as FEN.
#include <gtest/gtest.h>

#include "chess/notation.h"
#include "chess/setup.h"

namespace chess {
namespace {

Setup setupOf(const char* fen) {
    const SetupReading reading = readSetup(fen);
    EXPECT_TRUE(reading.setup) << fen << ": " << reading.error;
    return reading.setup.value_or(Setup{});
}

TEST(PositionSetup, EachRuleIsReportedWithItsReason) {
    const struct {
        const char* fen;
        const char* reason;  // a part of the reason; null: legal
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", nullptr},
        {"8/8/8/8/8/4K3/Q7/4k3 w - - 0 1", nullptr},
        {"8/8/8/8/8/4K3/Q7/8 w - - 0 1", "Black must have exactly one king; the placement has 0"},
        {"8/8/8/8/8/8/8/8 w - - 0 1", "White must have exactly one king"},
        {"4k3/8/8/8/8/8/8/2K1K3 w - - 0 1",
         "White must have exactly one king; the placement has 2"},
        {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "pawns cannot stand on the first or the last rank"},
        {"4k3/8/8/8/8/8/8/p3K3 b - - 0 1", "pawns cannot stand on the first or the last rank"},
        {"4k3/pppppppp/pppppppp/8/8/8/8/4K3 w - - 0 1", "Black has 16 pawns; at most 8"},
        // Ten queens: nine promoted, but only eight pawns to promote.
        {"QQQQQQQQ/QQ6/8/8/8/8/8/k1K5 w - - 0 1",
         "White has more pieces than promotions of its missing pawns can give"},
        // Nine queens and no pawns is what eight promotions give.
        {"QQQQQQQQ/Q7/8/8/8/8/8/k1K5 b - - 0 1", nullptr},
        // Two queens beside seven pawns: one promotion too many.
        {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", "White has more pieces than promotions"},
        {"4k3/8/8/8/8/8/PPPPPPP1/Q3K2Q w - - 0 1", nullptr},
        {"4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1", "Black is in check but it is White's turn"},
        {"4k3/8/8/8/8/8/4Q3/4K3 b - - 0 1", nullptr},
        {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1",
         "White king side castling needs the white king on e1 and the rook on h1"},
        {"r3k3/8/8/8/8/8/8/R3K3 b Qk - 0 1",
         "Black king side castling needs the black king on e8 and the rook on h8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", nullptr},
        // After 1.e4 no black pawn stands beside e4 to take.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "no black pawn can take en passant on e3"},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", nullptr},
        // The pawn beside it is pinned against its king along the rank.
        {"8/8/8/8/k2pP2Q/8/8/4K3 b - e3 0 1", "no black pawn can take en passant on e3"},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 2", nullptr},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - d6 0 2",
         "no black pawn can have just moved two squares past d6"},
        {"4k3/8/3p4/4P3/8/8/8/4K3 w - d6 0 2", "no black pawn can have just moved two squares"},
    };
    for (const auto& c : cases) {
        const auto problem = setupProblem(setupOf(c.fen));
        if (c.reason == nullptr) {
            EXPECT_EQ(problem, std::nullopt) << c.fen;
            // What the set-up rules let through, the FEN reader loads unchanged.
            EXPECT_EQ(validateFen(c.fen), std::nullopt) << c.fen;
        } else {
            ASSERT_TRUE(problem) << c.fen;
            EXPECT_NE(problem->find(c.reason), std::string::npos) << c.fen << ": " << *problem;
        }
    }
}

TEST(PositionSetup, OffersOnlyTheCastlingAndEnPassantThePiecesAllow) {
    const struct {
        const char* fen;
        std::uint8_t castling;
        std::vector<Square> targets;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", AllCastling, {}},
        {"r3k3/8/8/8/8/8/8/4K2R w - - 0 1", WhiteKingSide | BlackQueenSide, {}},
        {"4k3/8/8/8/8/8/8/R2K3R w - - 0 1", NoCastling, {}},
        // Pawns on d5 and f5 beside e5: both were able to have just moved two squares.
        {"4k3/8/8/3pPp2/8/8/8/4K3 w - - 0 1", NoCastling, {D6, F6}},
        // Each square needs its capturer: the pawn on e5 reaches d6 and f6, not b6.
        {"4k3/8/8/1p1pPp2/8/8/8/4K3 w - - 0 1", NoCastling, {D6, F6}},
        // No kings: no square is offered.
        {"8/8/8/3pP3/8/8/8/8 w - - 0 1", NoCastling, {}},
    };
    for (const auto& c : cases) {
        const chess::Setup setup = setupOf(c.fen);
        EXPECT_EQ(supportedCastling(setup), c.castling) << c.fen;
        EXPECT_EQ(enPassantTargets(setup), c.targets) << c.fen;
    }
}

TEST(PositionSetup, ReadsAnyPlacementAndWritesWhatItRead) {
    for (const char* fen :
         {"8/8/8/8/8/8/8/8 w - - 0 1", "PPPPPPPP/8/8/8/8/8/8/kkkkkkkk b KQkq e3 7 30",
          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}) {
        EXPECT_EQ(setupOf(fen).fen(), fen);
    }
    EXPECT_EQ(chess::Setup::start().fen(), kStartFen);
    EXPECT_EQ(setupOf("4k3/8/8/8/8/8/8/4K3 w - -").fen(), "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // The form of each field is still checked, with the reader's reasons.
    for (const char* bad :
         {"", "8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 x - - 0 1", "4k3/8/8/8/8/8/8/4K3 w KX - 0 1",
          "4k3/8/8/8/8/8/8/4K3 w - e4 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 one"}) {
        const SetupReading reading = readSetup(bad);
        EXPECT_FALSE(reading.setup) << bad;
        EXPECT_EQ(reading.error, validateFen(bad).value_or("")) << bad;
    }
}

}  // namespace
}  // namespace chess
