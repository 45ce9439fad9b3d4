// The real corvina_engine program driven through pipes, as the application drives it.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "chess/game.h"
#include "chess/notation.h"

namespace {

class EngineProcess {
  public:
    EngineProcess() {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            const char* path = CORVINA_BIN_DIR "/corvina_engine";
            execl(path, path, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toEngine_ = in[1];
        fromEngine_ = out[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~EngineProcess() {
        if (toEngine_ >= 0) close(toEngine_);
        if (fromEngine_ >= 0) close(fromEngine_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool started() const { return pid_ > 0 && toEngine_ >= 0; }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(toEngine_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeInput() {
        close(toEngine_);
        toEngine_ = -1;
    }

    // The next line, or nullopt at the end of output. The limit only guards against a hang.
    std::optional<std::string> readLine() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fromEngine_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                ADD_FAILURE() << "engine did not answer";
                return std::nullopt;
            }
            char chunk[4096];
            const ssize_t n = read(fromEngine_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    std::optional<std::string> waitFor(const std::string& prefix) {
        while (auto line = readLine())
            if (line->starts_with(prefix)) return line;
        return std::nullopt;
    }
    // Reads to the end of output and reaps the process: its exit status.
    int waitExit() {
        while (readLine()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    bool exited_ = false;
    std::string buffer_;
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
    EXPECT_TRUE(chess::parseUci(*pos, best->substr(9))) << *best;
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(), 0);
}

TEST(EngineProcess, EndOfInputEndsASearchAndTheProgram) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("position startpos");
    engine.send("go infinite");
    ASSERT_TRUE(engine.waitFor("info depth 2 "));
    engine.closeInput();
    EXPECT_TRUE(engine.waitFor("bestmove "));
    EXPECT_EQ(engine.waitExit(), 0);
}

TEST(EngineProcess, TwoInstancesPlayALegalGame) {
    EngineProcess white;
    EngineProcess black;
    ASSERT_TRUE(white.started() && black.started());
    for (EngineProcess* e : {&white, &black}) {
        e->send("uci");
        ASSERT_TRUE(e->waitFor("uciok"));
        e->send("ucinewgame");
    }
    chess::Game game;
    std::string moves;
    for (int ply = 0; ply < 80 && !game.isGameOver(); ++ply) {
        EngineProcess& side = ply % 2 == 0 ? white : black;
        side.send("position startpos" + (moves.empty() ? std::string() : " moves" + moves));
        side.send("go nodes 4000");
        const auto line = side.waitFor("bestmove ");
        ASSERT_TRUE(line);
        const std::string text = line->substr(9, line->find(' ', 9) - 9);
        const auto move = chess::parseUci(game.position(), text);
        ASSERT_TRUE(move) << "illegal " << text << " after" << moves;
        game.makeMove(*move);
        moves += " " + text;
    }
    if (game.isCheckmate() || game.isStalemate()) {
        EngineProcess& side = game.turn() == chess::White ? white : black;
        side.send("position fen " + game.fen());
        side.send("go depth 5");
        EXPECT_EQ(side.waitFor("bestmove"), "bestmove (none)");
    }
}

}  // namespace
