// Square names, UCI and SAN, written and read.
#include <gtest/gtest.h>

#include "chess/notation.h"
#include "chess/position.h"

namespace chess {
namespace {

// Checks the text forms of squares and moves against literal expectations, on the start position
// and on small boards read from FEN. load() feeds the tests: when a FEN does not parse, it records
// a failure naming it and returns a default Position, so the test runs on without dereferencing an
// empty optional. Refused text shows as std::nullopt, while accepted text is compared with a Move
// that names its kind. The SAN table goes through parseUci first, then toSan and parseSan, so a
// case whose UCI is refused ends that test before its SAN is looked at.
Position load(std::string_view fen) {
    auto pos = Position::fromFen(fen);
    EXPECT_TRUE(pos) << fen;
    return pos ? *pos : Position();
}

TEST(Notation, SquareNames) {
    EXPECT_EQ(squareName(A1), "a1");
    EXPECT_EQ(squareName(H8), "h8");
    EXPECT_EQ(parseSquare("e4"), E4);
    for (const char* bad : {"E4", "i1", "a0", "a9", "e44", "", "4e"}) {
        EXPECT_EQ(parseSquare(bad), std::nullopt) << bad;
    }
}

TEST(Notation, UciWritesAndReadsOnlyLegalMoves) {
    const Position start = Position::startpos();
    EXPECT_EQ(toUci(Move::none()), "0000");
    EXPECT_EQ(parseUci(start, "e2e4"), Move(E2, E4, Move::DoublePush));
    EXPECT_EQ(toUci(*parseUci(start, "g1f3")), "g1f3");
    // e7e5 is Black's move on White's turn, and e2e4q adds a promotion letter where nothing
    // promotes. "0000" is what toUci writes for Move::none(), yet it does not read back as a move.
    for (const char* bad : {"e2e5", "e7e5", "e2e4q", "E2E4", "e2", "0000", "e2e4 "}) {
        EXPECT_EQ(parseUci(start, bad), std::nullopt) << bad;
    }
    const Position promo = load("1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(parseUci(promo, "a7b8n"), Move(A7, B8, Move::PromoCaptureKnight));
    // toUci gets no position, so the letter r can only come from the move's kind.
    EXPECT_EQ(toUci(Move(A7, A8, Move::PromoRook)), "a7a8r");
    EXPECT_EQ(parseUci(promo, "a7a8"), std::nullopt);  // a promotion needs its letter
    EXPECT_EQ(parseUci(promo, "a7a8k"), std::nullopt);
    const Position castle = load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Castling is written as the king's own two-square step, e1c1.
    EXPECT_EQ(parseUci(castle, "e1c1"), Move(E1, C1, Move::QueenCastle));
}

// SAN of one move in a position, with the move given in UCI.
struct SanCase {
    const char* fen;
    const char* uci;
    const char* san;
};

// Three queens reach b2: a1 shares its file with a3 and its rank with c1, so it needs the whole
// square (Qa1b2). a3 shares only a file and gives its rank (Q3b2); c1 shares only a rank and gives
// its file (Qcb2).
const SanCase kSanCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", "exd5"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "exd6"},
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3b2", "Q3b2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
    {"4k3/8/8/8/1b6/2N5/8/4K1N1 w - - 0 1", "g1e2", "Ne2"},  // the c3 knight is pinned
    {"4k3/8/8/8/8/2N5/8/4K1N1 w - - 0 1", "g1e2", "Nge2"},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
    {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "O-O-O"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", "a8=Q+"},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", "axb8=N"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", "a8=N"},
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#"},
    {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8#"},
    {"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", "e1e2", "Kxe2"},
};

TEST(Notation, SanWrittenAndReadBack) {
    for (const SanCase& c : kSanCases) {
        const Position pos = load(c.fen);
        const auto m = parseUci(pos, c.uci);
        // Must be an ASSERT, because *m is dereferenced next.
        ASSERT_TRUE(m) << c.uci << " in " << c.fen;
        EXPECT_EQ(toSan(pos, *m), c.san) << c.fen;
        EXPECT_EQ(parseSan(pos, c.san), m) << c.san << " in " << c.fen;
    }
}

// Only the library's own SAN is accepted: no other spelling of a legal move.
TEST(Notation, SanInputMustBeExactlyTheLibrarysOwn) {
    const Position start = Position::startpos();
    const char* refused[] = {"",     "e2e4", "Ng1f3", "Ngf3", "nf3",  "Nf3+", "Nf3#", "e4+",
                             "Pe4",  "e4!",  "e 4",   "E4",   "Nf3 ", " Nf3", "0-0",  "O-O",
                             "Nxf3", "e5",   "Ke2",   "=Q",   "+",    "e4e4", "N",    "xf3"};
    for (const char* san : refused) EXPECT_EQ(parseSan(start, san), std::nullopt) << san;

    const Position promo = load("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    // The new queen checks e8 along the empty eighth rank, so only "a8=Q+" is accepted and even a
    // missing sign is refused.
    for (const char* san : {"a8=Q", "a8Q", "a8=q", "a8", "a8=K", "a8=Q#"}) {
        EXPECT_EQ(parseSan(promo, san), std::nullopt) << san;
    }
    const Position twoKnights = load("4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1");
    // Both knights stand on rank 1 and reach d2: Nd2 and N1d2 fit either one, and Nb1d2 says more
    // than the needed Nbd2.
    for (const char* san : {"Nd2", "N1d2", "Nb1d2"}) {
        EXPECT_EQ(parseSan(twoKnights, san), std::nullopt) << san;
    }
    const Position castle = load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_EQ(parseSan(castle, "O-O"), Move(E1, G1, Move::KingCastle));
    EXPECT_EQ(parseSan(castle, "0-0"), std::nullopt);
    EXPECT_EQ(parseSan(castle, "Kg1"), std::nullopt);
}

}  // namespace
}  // namespace chess
