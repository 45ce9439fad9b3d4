// Perft speed of the rules library beside stockfish's own perft (same positions, same run,
// one thread), then the SAN paths through Google Benchmark.
//
//   bench_chess [--stockfish PATH] [--no-stockfish] [google benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/game.h"
#include "chess/notation.h"
#include "chess/position.h"

#ifndef _WIN32
#include <unistd.h>

#include "uci_pipe.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Both sides hold both castling rights here, so the perft tree covers castling alongside ordinary
// moves and captures.
constexpr std::string_view kKiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr std::string_view kMiddlegame =
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8";

struct Measured {
    std::uint64_t nodes = 0;
    double seconds = 0;
    // A run too short for the clock to register gives 0 instead of a division by zero. With
    // 119060324 nodes in 0.5 s the result is about 238 million per second.
    double nps() const { return seconds > 0 ? static_cast<double>(nodes) / seconds : 0; }
};

// Each side's best of a few runs, so that a busy machine disturbs the ratio less.
constexpr int kRuns = 3;

// The FEN must be valid, because the parsed position is dereferenced without a check. The runs
// share one position object and search the same tree, so only the time decides which one is kept.
Measured ourPerft(std::string_view fen, int depth) {
    chess::Position pos = *chess::Position::fromFen(fen);
    Measured best;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        const std::uint64_t nodes = chess::perft(pos, depth);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The first run has to be taken unconditionally: best.seconds starts at 0, and no measured
        // time could be lower.
        if (run == 0 || seconds < best.seconds) best = {nodes, seconds};
    }
    return best;
}

#ifndef _WIN32
// Stockfish as a child process; timing starts once it is ready, so its start-up and network
// loading are not counted.
class Stockfish {
  public:
    // Only the pipe is set up here; the UCI handshake waits for the first call of perft.
    explicit Stockfish(const std::string& path) : pipe_(path) {}

    // Returns nothing if the engine did not start or an expected answer did not come. One object
    // can serve many calls, since the handshake is done once and only the position is sent again.
    std::optional<Measured> perft(std::string_view fen, int depth) {
        if (!pipe_.started()) return std::nullopt;
        if (!ready_) {
            pipe_.send("uci");
            if (!pipe_.waitFor("uciok")) return std::nullopt;
            pipe_.send("setoption name Threads value 1");
            // Set only after "uciok" has arrived, so a call after a failed handshake would try it
            // again.
            ready_ = true;
        }
        pipe_.send("position fen " + std::string(fen));
        // The engine answers "isready" after it has dealt with the commands before it, so setting
        // the option and the position falls outside the measured time.
        pipe_.send("isready");
        if (!pipe_.waitFor("readyok")) return std::nullopt;
        const auto start = Clock::now();
        pipe_.send("go perft " + std::to_string(depth));
        // Deep perfts run for minutes on a slow machine.
        const auto line = pipe_.waitFor("Nodes searched:", std::chrono::minutes(30));
        if (!line) return std::nullopt;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // From "Nodes searched: 4865609" the text after the colon is " 4865609"; stoull skips the
        // leading space.
        return Measured{std::stoull(line->substr(line->find(':') + 1)), seconds};
    }

  private:
    corvina::tools::UciPipe pipe_;
    bool ready_ = false;
};
#endif

// A null stockfish pointer means that only our side is measured. Our count is checked twice,
// against the published number and against the one stockfish reports.
void comparePerft(const char* name, std::string_view fen, int depth, std::uint64_t published,
                  const std::string* stockfish) {
    const Measured ours = ourPerft(fen, depth);
    // A wrong count only puts a warning in front of the result line; the remaining measurements
    // still run.
    if (ours.nodes != published)
        std::printf("WRONG COUNT (published %llu) ", static_cast<unsigned long long>(published));
    std::printf("perft %-9s depth %d: %10llu nodes in %6.3f s = %6.1f Mnps", name, depth,
                static_cast<unsigned long long>(ours.nodes), ours.seconds, ours.nps() / 1e6);
    std::optional<Measured> theirs;
#ifndef _WIN32
    if (stockfish) {
        // One process serves all the runs, so its start-up and handshake happen once.
        Stockfish engine(*stockfish);
        for (int run = 0; run < kRuns; ++run) {
            const auto measured = engine.perft(fen, depth);
            // A failed run ends the attempts, but a figure from an earlier run is kept and still
            // printed.
            if (!measured) break;
            if (!theirs || measured->seconds < theirs->seconds) theirs = measured;
        }
    }
#else
    (void)stockfish;
#endif
    if (theirs) {
        // The ratio is our speed over theirs: 300 Mnps against 200 Mnps prints 1.50x, so values
        // above 1 mean that the library is faster.
        std::printf(" | stockfish %6.1f Mnps (%s) | ratio %.2fx\n", theirs->nps() / 1e6,
                    theirs->nodes == ours.nodes ? "same count" : "COUNT DIFFERS",
                    ours.nps() / theirs->nps());
    } else {
        std::printf(" | stockfish not measured\n");
    }
}

// One iteration writes the SAN of the whole move list, so the reported time is for all the moves
// together. The "moves" counter gives the number to divide by for the cost of one.
void BM_SanOfEveryLegalMove(benchmark::State& state) {
    const chess::Position pos = *chess::Position::fromFen(kMiddlegame);
    chess::MoveList moves;
    pos.legalMoves(moves);
    for (auto _ : state) {
        // Without DoNotOptimize the compiler could drop the conversion, as nothing else uses the
        // string.
        for (const chess::Move m : moves) benchmark::DoNotOptimize(chess::toSan(pos, m));
    }
    state.counters["moves"] = moves.size();
}
BENCHMARK(BM_SanOfEveryLegalMove)->Unit(benchmark::kMicrosecond);

// A fixed 200-ply game: the first legal move of a shuffled order, by a seeded generator,
// avoiding moves that end the game; replayed through SAN input each iteration.
std::vector<std::string> makeGame() {
    chess::Game game;
    std::vector<std::string> sans;
    // The fixed start value makes every run build the same game. It must not be zero, because the
    // three xorshift steps below would then yield zero for ever.
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    while (sans.size() < 200) {
        auto moves = game.moves();
        if (moves.empty()) break;
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        const auto& pick = moves[seed % moves.size()];
        game.makeMove(pick.move);
        if (game.isGameOver()) {
            // Taking the move back restores the position, while the seed has already moved on, so
            // the next pass can pick a different move.
            game.undo();
            continue;
        }
        sans.push_back(pick.san);
    }
    return sans;
}

// Each iteration starts from a new Game, because the recorded SANs only make sense in order from
// the initial position. The time therefore includes constructing the game and writing the final
// FEN.
void BM_PlayGameThroughSan(benchmark::State& state) {
    const auto sans = makeGame();
    for (auto _ : state) {
        chess::Game game;
        for (const auto& san : sans) {
            // A refused move marks the benchmark as failed, so that a partly replayed game is not
            // reported as a valid time.
            if (!game.moveSan(san)) state.SkipWithError("SAN refused");
        }
        benchmark::DoNotOptimize(game.fen());
    }
    state.counters["plies"] = static_cast<double>(sans.size());
}
BENCHMARK(BM_PlayGameThroughSan)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::string stockfish = "/usr/games/stockfish";
#ifndef _WIN32
    bool useStockfish = access(stockfish.c_str(), X_OK) == 0;
#else
    bool useStockfish = false;
#endif
    // The program name stays in front because Google Benchmark expects an ordinary argument
    // vector.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no-stockfish") {
            useStockfish = false;
        } else if (arg == "--stockfish" && i + 1 < argc) {
            stockfish = argv[++i];
            useStockfish = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    // The pointer carries both the path and the choice: null tells comparePerft to leave stockfish
    // out.
    const std::string* engine = useStockfish ? &stockfish : nullptr;
    comparePerft("start", chess::kStartFen, 6, 119060324, engine);
    comparePerft("kiwipete", kKiwipete, 5, 193690690, engine);

    // Deeper counts than the tests run, checked against the published ones.
    const struct {
        const char* name;
        std::string_view fen;
        int depth;
        std::uint64_t nodes;
    } deeper[] = {
        {"position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7, 178633661},
        {"position4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5,
         15833292},
        {"position5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5, 89941194},
        {"position6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5,
         164075551},
    };
    // These positions are run once each and without stockfish, since the node count matters more
    // here than the speed.
    for (const auto& d : deeper) {
        chess::Position pos = *chess::Position::fromFen(d.fen);
        const auto start = Clock::now();
        const std::uint64_t nodes = chess::perft(pos, d.depth);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("perft %-9s depth %d: %10llu nodes in %6.3f s = %6.1f Mnps | %s\n", d.name,
                    d.depth, static_cast<unsigned long long>(nodes), seconds,
                    static_cast<double>(nodes) / seconds / 1e6,
                    nodes == d.nodes ? "published count" : "WRONG COUNT");
    }
    std::fflush(stdout);

    // Initialize removes the flags it recognises and lowers the count through the pointer, so the
    // count needs a variable of its own.
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
