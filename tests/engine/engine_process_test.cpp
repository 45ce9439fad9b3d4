// The real corvina_engine program driven through pipes, as the application drives it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "chess/game.h"
#include "chess/notation.h"
#include "uci_pipe.h"

namespace {

using namespace std::chrono_literals;

// The limit on each read only guards against a hang.
class EngineProcess : public corvina::tools::UciPipe {
  public:
    // The two literals join at compile time, so CORVINA_BIN_DIR must be a string literal without a
    // trailing slash.
    EngineProcess() : UciPipe(CORVINA_BIN_DIR "/corvina_engine") {}
    // Hides the base overload so that tests need not pass a limit. The result is the whole
    // matching line, or empty if none came.
    std::optional<std::string> waitFor(std::string_view prefix) {
        return UciPipe::waitFor(prefix, 30s);
    }
    int waitExit() { return UciPipe::waitExit(30s); }
};

TEST(EngineProcess, HandshakeSearchAndQuit) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("uci");
    EXPECT_EQ(engine.waitFor("id name"), "id name Corvina Engine");
    ASSERT_TRUE(engine.waitFor("uciok"));
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok"));
    engine.send(
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    engine.send("go depth 64 movetime 300");
    const auto best = engine.waitFor("bestmove ");
    ASSERT_TRUE(best);
    const auto pos = chess::Position::fromFen(
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    // The prefix "bestmove " is nine characters long, so the move text starts at index 9.
    EXPECT_TRUE(chess::parseUci(*pos, best->substr(9))) << *best;
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(), 0);
}

TEST(EngineProcess, EndOfInputEndsASearchAndTheProgram) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("position startpos");
    engine.send("go infinite");
    // Waiting for depth 2 proves the search is under way before the input closes.
    ASSERT_TRUE(engine.waitFor("info depth 2 "));
    // An infinite search has no limit of its own and no stop is sent, so the end of input alone
    // must finish it.
    engine.closeInput();
    EXPECT_TRUE(engine.waitFor("bestmove "));
    EXPECT_EQ(engine.waitExit(), 0);
}

// The largest Hash is more than most machines give; the engine must go on either way.
TEST(EngineProcess, TheLargestHashLeavesTheEngineWorking) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok"));
    // Hash is given in megabytes, so this asks for 32 GB.
    engine.send("setoption name Hash value 32768");
    engine.send("isready");
    // The reply shows that the engine got through the resize, whether or not the memory was
    // granted.
    ASSERT_TRUE(engine.waitFor("readyok"));
    engine.send("position startpos");
    engine.send("go depth 5");
    const auto best = engine.waitFor("bestmove ");
    ASSERT_TRUE(best);
    EXPECT_TRUE(chess::parseUci(chess::Position::startpos(), best->substr(9))) << *best;
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(), 0);
}

TEST(EngineProcess, TwoInstancesPlayALegalGame) {
    EngineProcess white;
    EngineProcess black;
    ASSERT_TRUE(white.started() && black.started());
    for (EngineProcess* e : {&white, &black}) {
        ASSERT_TRUE(e->send("uci"));
        ASSERT_TRUE(e->waitFor("uciok"));
        e->send("ucinewgame");
    }
    chess::Game game;
    std::string moves;
    // The cap of 80 plies, 40 moves a side, bounds the test when the game doesn't finish.
    for (int ply = 0; ply < 80 && !game.isGameOver(); ++ply) {
        EngineProcess& side = ply % 2 == 0 ? white : black;
        // Each turn resends the whole game. moves begins with a space, giving "moves e2e4 e7e5",
        // and the word is left out while the list is empty.
        side.send("position startpos" + (moves.empty() ? std::string() : " moves" + moves));
        side.send("go nodes 4000");
        const auto line = side.waitFor("bestmove ");
        ASSERT_TRUE(line);
        // Cuts the move out of a line such as "bestmove e2e4 ponder e7e5": the next space is at
        // 13, so the length is 4. With no further space the length is huge and substr stops at the
        // end.
        const std::string text = line->substr(9, line->find(' ', 9) - 9);
        // The test's own game judges legality, so neither engine is trusted about the other's
        // moves.
        const auto move = chess::parseUci(game.position(), text);
        ASSERT_TRUE(move) << "illegal " << text << " after" << moves;
        game.makeMove(*move);
        moves += " " + text;
    }
    // Only these two endings leave no legal move. After a draw by another rule, or at the ply cap,
    // a move would still exist.
    if (game.isCheckmate() || game.isStalemate()) {
        EngineProcess& side = game.turn() == chess::White ? white : black;
        side.send("position fen " + game.fen());
        side.send("go depth 5");
        EXPECT_EQ(side.waitFor("bestmove"), "bestmove (none)");
    }
}

}  // namespace
