// Perft divides against Debian's stockfish on positions reached by seeded random games, which
// also checks that another program reads the FEN we write the same way.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "chess/notation.h"
#include "chess/position.h"

#ifndef _WIN32
#include <unistd.h>

#include "uci_pipe.h"

namespace chess {
namespace {

// Compares the library's perft, split by root move, with the split that an installed stockfish
// prints for the same position. Both divide() overloads return a map from UCI move to node count,
// so one comparison covers the move list and the counts. The engine sees only the FEN text, which
// means a mismatch can come from writing the FEN as well as from generating moves. One engine
// process serves the whole test, and each request sets the position before asking for the count.
constexpr const char* kStockfish = "/usr/games/stockfish";

// Moves in UCI with their node counts, as the other program divides them.
std::map<std::string, std::uint64_t> divide(corvina::tools::UciPipe& engine, const std::string& fen,
                                            int depth) {
    std::map<std::string, std::uint64_t> result;
    engine.send("position fen " + fen);
    engine.send("go perft " + std::to_string(depth));
    for (const std::string& line : engine.until("Nodes searched")) {
        const auto colon = line.find(": ");
        // Keeps lines such as "e2e4: 20" or "a7a8q: 5", whose colon follows a four- or
        // five-character move. In "Nodes searched: 8902" the colon is at index 14, so a total is
        // not taken for a move.
        if (colon == 4 || colon == 5)
            result[line.substr(0, colon)] = std::stoull(line.substr(colon + 2));
    }
    return result;
}

// Works on its own copy of the position. The root move uses up one ply, so depth 3 stores
// perft(pos, 2) for each move, and depth must be at least 1.
std::map<std::string, std::uint64_t> divide(Position pos, int depth) {
    std::map<std::string, std::uint64_t> result;
    MoveList moves;
    pos.legalMoves(moves);
    for (const Move m : moves) {
        Undo undo;
        pos.makeMove(m, undo);
        result[toUci(m)] = perft(pos, depth - 1);
        pos.unmakeMove(m, undo);
    }
    return result;
}

TEST(StockfishIntegration, PerftDividesAgreeAlongRandomGames) {
    if (access(kStockfish, X_OK) != 0) GTEST_SKIP() << "stockfish is not installed";
    corvina::tools::UciPipe engine(kStockfish);
    ASSERT_TRUE(engine.started());
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    };
    std::mt19937 random(7);
    int compared = 0;
    for (const char* start : starts) {
        Position pos = *Position::fromFen(start);
        for (int ply = 0; ply < 100; ++ply) {
            MoveList moves;
            pos.legalMoves(moves);
            if (moves.empty()) break;
            // Plies 0, 4 and so on up to 96 are compared: at most 25 per game, or 150 over the six
            // starts.
            if (ply % 4 == 0) {
                const std::string fen = pos.fen();
                ASSERT_EQ(divide(pos, 3), divide(engine, fen, 3)) << fen;
                ++compared;
            }
            Undo undo;
            pos.makeMove(moves[static_cast<int>(random() % static_cast<unsigned>(moves.size()))],
                         undo);
        }
    }
    // Games may end early, so this floor makes sure enough positions were really compared.
    EXPECT_GT(compared, 60);
}

}  // namespace
}  // namespace chess
#endif
