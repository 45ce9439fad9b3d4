// Keys, make and undo, and the position queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "chess/notation.h"
#include "chess/position.h"

namespace chess {
namespace {

// Drives Position through its public calls and compares the results with literal values or with a
// second route to the same answer. Keys updated move by move are held against published keys and
// against keys of freshly parsed FENs, isLegal against the full move list, and undoing against a
// copy saved beforehand. load() turns a FEN into a Position, recording a failure and returning a
// default one if it does not parse; play() advances the caller's position by UCI moves. makeMove
// fills an Undo, and unmakeMove needs that same record together with the same move.
Position load(std::string_view fen) {
    auto pos = Position::fromFen(fen);
    EXPECT_TRUE(pos) << fen;
    return pos ? *pos : Position();
}

// Plays UCI moves, checking each is legal.
void play(Position& pos, std::initializer_list<std::string_view> moves) {
    for (const auto text : moves) {
        const auto m = parseUci(pos, text);
        // A failed ASSERT returns from play() only: the caller carries on with the position as it
        // stood before the refused move.
        ASSERT_TRUE(m) << text << " in " << pos.fen();
        // Dropped after each move, since play() does not take moves back.
        Undo undo;
        pos.makeMove(*m, undo);
    }
}

// The published examples of the book format: keys after moves (incremental) and from FEN.
TEST(PositionKey, EqualsPolyglotBookKeys) {
    struct Case {
        // Played from the start position; an empty list stands for the start position itself.
        std::vector<std::string_view> moves;
        const char* fen;
        std::uint64_t key;
    };
    // Some FENs name a target square that no pawn can use, such as e3 after e2e4, and must still
    // give the key reached by playing the moves. After f7f5 the white pawn on e5 stands beside f5,
    // so there f6 does count.
    const Case cases[] = {
        {{}, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9c},
        {{"e2e4"},
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         0x823c9b50fd114196},
        {{"e2e4", "d7d5"},
         "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
         0x0756b94461c50fb0},
        {{"e2e4", "d7d5", "e4e5"},
         "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2",
         0x662fafb965db29d4},
        {{"e2e4", "d7d5", "e4e5", "f7f5"},
         "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
         0x22a48b5a8e47ff78},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2"},
         "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3",
         0x652a607ca3f242c1},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"},
         "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4",
         0x00fdd303c946bdd9},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"},
         "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
         0x3c8123ea7b067637},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"},
         "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4",
         0x5c3f9b829b279560},
    };
    for (const Case& c : cases) {
        Position pos = Position::startpos();
        // play() takes an initializer_list, which a vector does not convert to, so each move goes
        // in as a list of one.
        for (const auto m : c.moves) play(pos, {m});
        EXPECT_EQ(pos.key(), c.key) << c.fen;
        EXPECT_EQ(load(c.fen).key(), c.key) << c.fen;
    }
}

// The en passant file counts in the key (and the FEN) only when the capture is there to make.
TEST(PositionKey, EnPassantOnlyWhenACaptureIsPossible) {
    // No black pawn beside e4: same key as if the push had no target square.
    EXPECT_EQ(load("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1").key(),
              load("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1").key());
    EXPECT_EQ(load("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1").fen(), "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1");
    // A pinned capturer: the book key still counts the file, the FEN leaves it out.
    const Position pinned = load("8/8/8/8/k2Pp2Q/8/8/4K3 b - d3 0 1");
    // Taking on d3 would lift both the d4 and e4 pawns off the fourth rank and open the line from
    // the queen on h4 to the king on a4.
    EXPECT_NE(pinned.key(), load("8/8/8/8/k2Pp2Q/8/8/4K3 b - - 0 1").key());
    EXPECT_EQ(pinned.fen(), "8/8/8/8/k2Pp2Q/8/8/4K3 b - - 0 1");
}

TEST(PositionKey, IncrementalKeyEqualsAFreshOneAlongRandomGames) {
    // The fixed seed gives the same number sequence on each run, so a failing game can be repeated
    // as long as the order of the generated moves stays the same.
    std::mt19937 random(11);
    for (const char* start :
         {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
          "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}) {
        for (int game = 0; game < 20; ++game) {
            Position pos = load(start);
            for (int ply = 0; ply < 120; ++ply) {
                MoveList moves;
                pos.legalMoves(moves);
                // The game is over by mate or stalemate; stopping here also keeps the modulo below
                // from dividing by zero.
                if (moves.empty()) break;
                Undo undo;
                pos.makeMove(
                    moves[static_cast<int>(random() % static_cast<unsigned>(moves.size()))], undo);
                const std::string fen = pos.fen();
                // The FEN leaves out an en passant square whose capture is illegal; the key not.
                std::istringstream fields(fen);
                std::string placement, side, castling, ep;
                fields >> placement >> side >> castling >> ep;
                // Reloading such a FEN loses the en passant file that the running key still
                // counts, so the two keys would differ without either being wrong.
                if (pos.epSquare() != NoSquare && ep == "-") continue;
                ASSERT_EQ(pos.key(), load(fen).key()) << fen;
            }
        }
    }
}

TEST(Position, MakeAndUnmakeRestoreEverySpecialMove) {
    const struct {
        const char* fen;
        const char* uci;
        // The whole FEN is compared, rights and counters included. For a1a8 the rook leaves a1 and
        // takes the one on a8, so KQkq shrinks to Kk and the half-move clock goes from 3 to 0.
        // Black's e8c8 raises the move number from 10 to 11.
        const char* after;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 10", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 4 10"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 10", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 4 11"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 10", "a1a8", "R3k2r/8/8/8/8/8/8/4K2R b Kk - 0 10"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 2"},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 5 40", "a7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - - 0 40"},
        {"4k3/8/8/8/8/8/p7/4K3 b - - 0 40", "a2a1r", "4k3/8/8/8/8/8/8/r3K3 w - - 0 41"},
    };
    for (const auto& c : cases) {
        Position pos = load(c.fen);
        const Position before = pos;
        const auto m = parseUci(pos, c.uci);
        ASSERT_TRUE(m) << c.uci;
        Undo undo;
        pos.makeMove(*m, undo);
        EXPECT_EQ(pos.fen(), c.after);
        EXPECT_EQ(pos.key(), load(c.after).key()) << c.after;
        pos.unmakeMove(*m, undo);
        EXPECT_EQ(pos, before);
        // The key is compared separately, so the check does not depend on what operator== covers.
        EXPECT_EQ(pos.key(), before.key());
    }
}

TEST(Position, NullMovePassesTheTurnAndDropsEnPassant) {
    // Black's d4 pawn can take on e3, so there is a live en passant square for the null move to
    // clear.
    Position pos = load("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    const Position before = pos;
    Undo undo;
    pos.makeNullMove(undo);
    EXPECT_EQ(pos.sideToMove(), White);
    EXPECT_EQ(pos.epSquare(), NoSquare);
    EXPECT_EQ(pos.key(), load("4k3/8/8/8/3pP3/8/8/4K3 w - - 1 1").key());
    pos.unmakeNullMove(undo);
    EXPECT_EQ(pos, before);
    EXPECT_EQ(pos.key(), before.key());
}

TEST(Position, EmptyPositionHasNoMovesAndDoesNotCrash) {
    // This is also what load() returns after a failed parse, so the queries must cope with a board
    // that has no kings.
    const Position empty;
    EXPECT_EQ(empty.fen(), "8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(empty.kingSquare(White), NoSquare);
    EXPECT_FALSE(empty.inCheck());
    EXPECT_FALSE(empty.hasLegalMove());
    // Having no legal move is not enough for mate, as the side to move is not in check.
    EXPECT_FALSE(empty.isCheckmate());
}

TEST(Position, CheckmateAndStalemate) {
    const Position mate = load("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    EXPECT_TRUE(mate.inCheck());
    EXPECT_TRUE(mate.isCheckmate());
    EXPECT_FALSE(mate.isStalemate());
    // The queen on f7 covers g8, g7 and h7 but not h8 itself, so Black has no move and no check.
    const Position stalemate = load("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_TRUE(stalemate.isStalemate());
    EXPECT_FALSE(stalemate.isCheckmate());
    // Nothing guards the queen on e2, so the king can take it and the check is not mate.
    const Position check = load("4k3/8/8/8/8/8/4q3/4K3 w - - 0 1");
    EXPECT_TRUE(check.inCheck());
    EXPECT_FALSE(check.isCheckmate());
}

TEST(Position, InsufficientMaterial) {
    const struct {
        const char* fen;
        // Bishops all on one square colour stay insufficient whatever their number or owner: a3,
        // c1 and f8 are all dark. Two knights against a bare king, or one knight on each side,
        // count as sufficient.
        bool insufficient;
    } cases[] = {
        {"8/8/8/8/8/8/8/K6k w - - 0 1", true},
        {"8/8/8/8/8/8/8/KN5k w - - 0 1", true},
        {"8/8/8/8/8/8/8/K5bk w - - 0 1", true},
        {"5b2/8/8/8/8/B7/8/K1B4k w - - 0 1", true},  // every bishop on a dark square
        {"8/8/8/8/8/8/B7/K1B4k w - - 0 1", false},   // a2 light, c1 dark
        {"8/8/8/8/8/8/b7/K1B4k w - - 0 1", false},
        {"8/8/8/8/8/8/8/KNN4k w - - 0 1", false},
        {"8/8/8/8/8/8/8/KN4nk w - - 0 1", false},
        {"8/8/8/8/8/8/P7/K6k w - - 0 1", false},
        {"8/8/8/8/8/8/R7/K6k w - - 0 1", false},
        {"8/8/8/8/8/8/Q7/K6k w - - 0 1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.fen).isInsufficientMaterial(), c.insufficient) << c.fen;
    }
}

TEST(Position, AttacksAndCheckers) {
    const Position pos = load("4k3/8/8/8/1b6/8/3P4/4K2r w - - 0 1");
    // Only the rook gives check, along the empty f1 and g1; the bishop's line from b4 to e1 is
    // blocked by the d2 pawn.
    EXPECT_EQ(pos.checkers(), bit(H1));
    EXPECT_TRUE(pos.isAttacked(D2, Black));
    EXPECT_TRUE(pos.isAttacked(F1, Black));
    EXPECT_FALSE(pos.isAttacked(E1, White));
    // Attackers of both sides come back in one set: White's pawn on d2 and Black's bishop on b4.
    EXPECT_EQ(pos.attackersTo(C3, pos.occupied()), bit(D2) | bit(B4));
}

TEST(Position, LegalityOfArbitraryMoves) {
    const Position pos = Position::startpos();
    EXPECT_TRUE(pos.isLegal(Move(E2, E4, Move::DoublePush)));
    EXPECT_FALSE(pos.isLegal(Move(E2, E4, Move::Quiet)));       // wrong kind
    EXPECT_FALSE(pos.isLegal(Move(E7, E5, Move::DoublePush)));  // not the side to move
    EXPECT_FALSE(pos.isLegal(Move(E1, G1, Move::KingCastle)));
    EXPECT_FALSE(pos.isLegal(Move::none()));
}

// Every 16-bit move, in positions full of pins, checks, castling, en passant and promotions.
TEST(Position, IsLegalAgreesWithTheListForEveryMoveCode) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
        "8/8/8/8/k2Pp2Q/8/8/4K3 b - d3 0 1",
        "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    };
    for (const char* fen : fens) {
        const Position pos = load(fen);
        MoveList list;
        pos.legalMoves(list);
        int accepted = 0;
        for (unsigned code = 0; code < 65536; ++code) {
            const auto raw = static_cast<std::uint16_t>(code);
            // Bits 0-5 hold the origin, 6-11 the target and 12-15 the kind. Code 4161 (4096 + 64 +
            // 1) gives origin 1, target 1 and kind 1, so isLegal is also asked about moves that go
            // nowhere.
            const Move m(static_cast<Square>(raw & 63), static_cast<Square>((raw >> 6) & 63),
                         static_cast<Move::Kind>(raw >> 12));
            const bool listed = std::find(list.begin(), list.end(), m) != list.end();
            ASSERT_EQ(pos.isLegal(m), listed)
                << toUci(m) << " kind " << int(m.kind()) << " in " << fen;
            accepted += listed ? 1 : 0;
        }
        // Each code is counted at most once, so a move listed twice would make the list longer
        // than the count and fail here.
        EXPECT_EQ(accepted, list.size()) << fen;
    }
}

TEST(Position, CapturesAreTheCaptureSubsetPlusQueenPromotions) {
    const Position pos = load("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1");
    MoveList all;
    MoveList captures;
    pos.legalMoves(all);
    pos.legalCaptures(captures);
    int expected = 0;
    for (const Move m : all) {
        // A capture that promotes to a rook, bishop or knight is left out, and a quiet move counts
        // only if it promotes to a queen.
        if (m.isCapture() ? (!m.isPromotion() || m.promotion() == Queen) : m.promotion() == Queen) {
            ++expected;
            EXPECT_NE(std::find(captures.begin(), captures.end(), m), captures.end()) << toUci(m);
        }
    }
    // The loop shows only that nothing is missing; equal sizes also rule out extra moves.
    EXPECT_EQ(captures.size(), expected);
}

}  // namespace
}  // namespace chess
