// The fast paths that generate moves to one square only (the PGN reader's, and the legality
// check of a single move) against the full legal list, over many positions: the perft positions,
// positions chosen for disambiguation, pins, promotions, castling, en passant and mates, and seeded
// random games from all of them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chess/notation.h"
#include "chess/position.h"

namespace chess {
namespace {

const char* const kStarts[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",   // en passant that gives check
    "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1",    // en passant pinned after the push
    "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1",     // promotion out of check
    "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1",     // double check
    "N3N3/8/4k3/8/N3N3/8/8/K7 w - - 0 1",    // four knights on one square: file, rank, both
    "6k1/8/8/8/R6R/8/8/R5K1 w - - 0 1",      // three rooks: file and rank
    "Q6Q/8/8/8/8/8/8/Q3K1k1 w - - 0 1",      // three queens: the whole square
    "4k3/8/8/8/1b6/8/3N1N2/4K3 w - - 0 1",   // Nd2 pinned: Nf2 needs no letter
    "4k3/4r3/8/8/8/8/4R3/R3K3 w Q - 0 1",    // Re2 pinned on the file: Ra2 is plain
    "1n2k3/P1P5/8/8/8/8/8/4K3 w - - 0 1",    // promotions by push and by capture
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",  // castling both ways, rooks to tell apart
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",     // mate on the back rank
    "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1",        // castling that gives check
    "7k/6pp/8/8/8/8/1Q6/K2R4 w - - 0 1",     // mates and checks from several pieces
};

// SAN written from the full legal list: rivals of the same kind to the same square, and the
// sign from the replies after the move.
std::string referenceSan(const Position& pos, Move m) {
    std::string san;
    const PieceType type = typeOf(pos.pieceOn(m.from()));
    if (m.kind() == Move::KingCastle) {
        san = "O-O";
    } else if (m.kind() == Move::QueenCastle) {
        san = "O-O-O";
    } else if (type == Pawn) {
        if (m.isCapture()) san = std::string(1, squareName(m.from())[0]) + "x";
        san += squareName(m.to());
        if (m.isPromotion()) san += std::string("=") + "PNBRQK"[m.promotion()];
    } else {
        san = std::string(1, "PNBRQK"[type]);
        MoveList legal;
        pos.legalMoves(legal);
        bool rival = false, sameFile = false, sameRank = false;
        for (const Move other : legal) {
            if (other.to() != m.to() || other.from() == m.from() ||
                typeOf(pos.pieceOn(other.from())) != type || type == King) {
                continue;
            }
            rival = true;
            sameFile = sameFile || fileOf(other.from()) == fileOf(m.from());
            sameRank = sameRank || rankOf(other.from()) == rankOf(m.from());
        }
        const std::string from = squareName(m.from());
        if (rival) san += !sameFile ? from.substr(0, 1) : !sameRank ? from.substr(1) : from;
        if (m.isCapture()) san += 'x';
        san += squareName(m.to());
    }
    Position after = pos;
    Undo undo;
    after.makeMove(m, undo);
    MoveList replies;
    after.legalMoves(replies);
    if (after.inCheck()) san += replies.empty() ? '#' : '+';
    return san;
}

// Texts people write for the move: ours, without the sign, long algebraic (both forms), the
// whole origin square after the piece letter, a promotion without "=", and a piece's move
// with a letter after it (a mark, unless a pawn can promote on that square).
std::vector<std::string> textsFor(const Position& pos, Move m, const std::string& san) {
    std::vector<std::string> texts{san, toUci(m), squareName(m.from()) + "-" + squareName(m.to())};
    std::string bare = san;
    while (!bare.empty() && (bare.back() == '+' || bare.back() == '#')) bare.pop_back();
    texts.push_back(bare);
    const PieceType type = typeOf(pos.pieceOn(m.from()));
    if (type != Pawn && !m.isCastle()) {
        texts.push_back(std::string(1, "PNBRQK"[type]) + squareName(m.from()) +
                        (m.isCapture() ? "x" : "") + squareName(m.to()));
        texts.push_back(bare + "Q");
    }
    if (m.isPromotion()) {
        const auto sign = bare.find('=');
        texts.push_back(bare.substr(0, sign) + bare.substr(sign + 1));
    }
    return texts;
}

void checkPosition(const Position& pos, int& positions) {
    ++positions;
    const std::string where = pos.fen();
    MoveList legal;
    pos.legalMoves(legal);
    for (int s = A1; s <= H8; ++s) {
        MoveList expected;
        for (const Move m : legal) {
            if (m.to() == s) expected.push(m);
        }
        MoveList got;
        pos.legalMovesTo(static_cast<Square>(s), got);
        ASSERT_EQ(std::vector<Move>(got.begin(), got.end()),
                  std::vector<Move>(expected.begin(), expected.end()))
            << where << " to " << squareName(static_cast<Square>(s));
        for (int type = Pawn; type <= King; ++type) {
            std::vector<Move> ofType;
            for (const Move m : expected) {
                if (typeOf(pos.pieceOn(m.from())) == type) ofType.push_back(m);
            }
            pos.legalMovesTo(static_cast<Square>(s), static_cast<PieceType>(type), got);
            ASSERT_EQ(std::vector<Move>(got.begin(), got.end()), ofType)
                << where << " to " << squareName(static_cast<Square>(s)) << " of type " << type;
        }
    }
    MoveList toTarget;
    for (const Move m : legal) {
        ASSERT_TRUE(pos.isLegal(m)) << toUci(m) << " in " << where;
        const std::string san = toSan(pos, m);
        ASSERT_EQ(san, referenceSan(pos, m)) << where;
        for (const std::string& text : textsFor(pos, m, san)) {
            const SanReading full = readSan(pos, legal, text);
            const SanReading fast = readSan(pos, text, toTarget);
            ASSERT_EQ(fast.matches, full.matches) << text << " in " << where;
            ASSERT_EQ(fast.move, full.move) << text << " in " << where;
        }
        const SanReading own = readSan(pos, san, toTarget);
        ASSERT_EQ(own.matches, 1) << san << " in " << where;
        ASSERT_EQ(own.move, m) << san << " in " << where;
        ASSERT_EQ(parseSan(pos, san), m) << san << " in " << where;
    }
}

TEST(SanTargets, FastPathsAgreeWithTheFullLegalList) {
    std::mt19937 random(20261220);
    int positions = 0;
    for (const char* fen : kStarts) {
        const auto start = Position::fromFen(fen);
        ASSERT_TRUE(start) << fen;
        checkPosition(*start, positions);
        for (int game = 0; game < 12; ++game) {
            Position pos = *start;
            for (int ply = 0; ply < 60; ++ply) {
                MoveList legal;
                pos.legalMoves(legal);
                if (legal.empty()) break;
                Undo undo;
                pos.makeMove(
                    legal[static_cast<int>(random() % static_cast<unsigned>(legal.size()))], undo);
                checkPosition(pos, positions);
                if (HasFatalFailure()) return;
            }
        }
    }
    EXPECT_GT(positions, 10000);
}

}  // namespace
}  // namespace chess
