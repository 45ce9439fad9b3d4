// bench_review [NODES [GAMES [FILE_NODES]]]: first a 40-move game, played by our engine against
// itself at a few thousand nodes a move so that every run reviews the same positions, reviewed
// at NODES (200,000) per position by 1, 2 and 4 engine processes at once; then GAMES (100)
// such games, each opened differently, annotated at FILE_NODES (50,000) with one process per
// core, the work corvina --annotate does. Wall-clock times of one run each, and the machine's
// load average before each, since the figures mean little on a busy machine.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "application/pgn_annotator.h"
#include "application/review_job.h"
#include "domain/entities/game_state.h"
#include "domain/pgn/pgn_service.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/engine_process.h"
#include "infrastructure/time/qt_clock.h"

namespace {

using namespace corvina;
using Wall = std::chrono::steady_clock;

double secondsSince(Wall::time_point start) {
    return std::chrono::duration<double>(Wall::now() - start).count();
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

std::vector<std::shared_ptr<EngineClient>> engines(int count, std::shared_ptr<Clock> clock) {
    std::vector<std::shared_ptr<EngineClient>> out;
    for (int i = 0; i < count; ++i) {
        ChessEngineConfig config;
        config.clock = clock;
        config.transportFactory = [] {
            return std::make_unique<EngineProcess>(
                EngineCommand{QStringLiteral(CORVINA_BIN_DIR "/corvina_engine"), {}});
        };
        out.push_back(std::make_shared<ChessEngine>(std::move(config)));
    }
    return out;
}

void waitUntil(const std::function<bool()>& done) {
    // Blocks between events: the overload with a time limit spins, which takes a core from
    // the engines being measured.
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A game of `plies` half-moves of our engine against itself, its first two moves the
// `variant`-th choice among the legal ones, so that games differ.
GameState selfPlay(EngineClient& engine, int plies, int variant) {
    GameState game = GameState::initial();
    for (int ply = 0; ply < plies && !game.isGameOver(); ++ply) {
        std::optional<GameState> next;
        if (ply < 2) {
            const chess::Game position(game.fen());
            const auto moves = position.moves();
            const auto& m = moves[static_cast<std::size_t>((ply == 0 ? variant : variant / 7) %
                                                           static_cast<int>(moves.size()))];
            next = game.makeMove(Square::fromAlgebraic(m.from), Square::fromAlgebraic(m.to));
        } else {
            SearchOptions options;
            options.nodes = 3000;
            options.untimed = true;
            EngineResultPtr answer;
            bool answered = false;
            engine.calculateBestMove(game.fen(), 0, options, [&](EngineResultPtr r) {
                answer = std::move(r);
                answered = true;
            });
            waitUntil([&] { return answered; });
            if (!answer) break;
            const std::string& uci = answer->bestMove;
            std::optional<PieceType> promotion;
            if (uci.size() > 4) promotion = pieceTypeFromLetter(uci[4]);
            next = game.makeMove(Square::fromAlgebraic(uci.substr(0, 2)),
                                 Square::fromAlgebraic(uci.substr(2, 2)), promotion);
        }
        if (!next) break;
        game = std::move(*next);
    }
    return game;
}

double review(const std::vector<std::string>& fens, int processes, std::int64_t nodes,
              std::shared_ptr<Clock> clock) {
    auto workers = engines(processes, clock);
    // Started and through the handshake before the clock runs.
    for (auto& w : workers) {
        bool ready = false;
        w->init([&](bool) { ready = true; });
        waitUntil([&] { return ready; });
    }
    bool ended = false;
    ReviewJob job(workers, fens, ReviewLimit{nodes, 0},
                  {[](const PositionResult&) {},
                   [&](ReviewEnd end, const std::string& message) {
                       if (end != ReviewEnd::finished)
                           std::fprintf(stderr, "%s\n", message.c_str());
                       ended = true;
                   }});
    const auto start = Wall::now();
    job.start();
    waitUntil([&] { return ended; });
    const double seconds = secondsSince(start);
    for (auto& w : workers) w->dispose();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::int64_t nodes = argc > 1 ? std::atoll(argv[1]) : 200000;
    const int games = argc > 2 ? std::atoi(argv[2]) : 100;
    const std::int64_t fileNodes = argc > 3 ? std::atoll(argv[3]) : 50000;
    auto clock = std::make_shared<QtClock>();
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    std::printf("cores %d\n", cores);

    // 1. The 40-move game, by 1, 2 and 4 processes.
    auto player = engines(1, clock);
    const GameState game = selfPlay(*player[0], 80, 0);
    std::vector<std::string> fens{game.goToStart().fen()};
    for (int i = 0; i < static_cast<int>(game.moves().size()); ++i)
        fens.push_back(game.goToMove(i).fen());
    std::printf("game of %zu half-moves, %zu positions, %lld nodes each\n", game.moves().size(),
                fens.size(), static_cast<long long>(nodes));
    double one = 0;
    for (const int processes : {1, 2, 4}) {
        const std::string load = loadAverage();
        const double seconds = review(fens, processes, nodes, clock);
        if (processes == 1) one = seconds;
        std::printf("  %d process%s: %7.2f s  (x%.2f)  load average before %s\n", processes,
                    processes == 1 ? "  " : "es", seconds, one / seconds, load.c_str());
        std::fflush(stdout);
    }

    // 2. A file of games, annotated with every core.
    std::string text;
    for (int g = 0; g < games; ++g) {
        GameState played = selfPlay(*player[0], 80, g);
        text += PgnService::generate(played) + "\n";
    }
    player[0]->dispose();
    auto workers = engines(cores, clock);
    std::optional<AnnotateTotals> totals;
    PgnAnnotator annotator(workers, ReviewLimit{fileNodes, 0}, clock,
                           {[](const std::string&) {}, [](const std::string&) {},
                            [&](const std::string&, const AnnotateTotals& t) { totals = t; }});
    const std::string load = loadAverage();
    const auto start = Wall::now();
    annotator.run(text);
    waitUntil([&] { return totals.has_value(); });
    const double seconds = secondsSince(start);
    for (auto& w : workers) w->dispose();
    std::printf(
        "%d games at %lld nodes, %d processes: %.1f s, %.1f games per minute "
        "(%d annotated, %d copied)  load average before %s\n",
        games, static_cast<long long>(fileNodes), cores, seconds, 60.0 * games / seconds,
        totals->annotated, totals->copied, load.c_str());
    return 0;
}
