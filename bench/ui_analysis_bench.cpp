// Analysis as the user meets it, on the real page with a real engine process (ours, and
// Debian's stockfish when installed): from the navigation key to the new position's first line
// painted; the program's own processor load while five lines deepen, and its longest stall (a
// frame that would be late); and one engine line turned into SAN and laid out in the panel.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <vector>

#include "application/engine_analysis_notifier.h"
#include "application/fakes.h"
#include "application/game_state_notifier.h"
#include "bench_pieces.h"
#include "domain/entities/san_line.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/engine_process.h"
#include "infrastructure/time/qt_clock.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/views/engine_info_panel.h"

namespace {

using corvina::testing::Harness;

// The Breyer line of the Ruy Lopez: castling, twenty plies, a middlegame to analyse.
const std::vector<std::string> kLine = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4",
                                        "g8f6", "e1g1", "f8e7", "f1e1", "b7b5", "a4b3", "d7d6",
                                        "c2c3", "e8g8", "h2h3", "c6b8", "d2d4", "b8d7"};
const char* kGame =
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 "
    "Nb8 10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 14. Ng3 g6 15. a4 c5 16. d5 c4 *";

QString engineProgram(int which) {
    return which == 0 ? QStringLiteral(CORVINA_BIN_DIR "/corvina_engine")
                      : QStringLiteral("/usr/games/stockfish");
}

// The page with analysis on a real engine and the event loop's clock; the rest is the test
// doubles'.
struct RealAnalysis {
    Harness h;
    corvina::testing::RecordingWindow window;
    std::unique_ptr<corvina::GamePage> page;

    explicit RealAnalysis(const QString& program) {
        auto clock = std::make_shared<corvina::QtClock>();
        h.c().overrideValue(corvina::cells::clock, std::shared_ptr<corvina::Clock>(clock));
        corvina::bench::drawPiecesFromAssets(h);
        corvina::ChessEngineConfig config;
        config.clock = clock;
        config.transportFactory = [program] {
            return std::make_unique<corvina::EngineProcess>(corvina::EngineCommand{program, {}});
        };
        h.c().overrideValue(corvina::cells::engine,
                            std::shared_ptr<corvina::EngineClient>(
                                std::make_shared<corvina::ChessEngine>(std::move(config))));
        page = std::make_unique<corvina::GamePage>(h.c(), window);
        page->resize(1400, 900);
        page->show();
        h.game().loadPgn(kGame);
        h.clock->runPending();
    }
    ~RealAnalysis() {
        page.reset();
        h.c().read(corvina::cells::engine)->dispose();
    }

    corvina::EngineAnalysisNotifier& analysis() {
        return h.c().get(corvina::cells::engineAnalysis);
    }
    corvina::EngineAnalysisState state() { return h.c().read(corvina::cells::engineAnalysis); }
    bool lineShown() {
        const auto s = state();
        return !s.lines.empty() && s.fen == h.board().fen();
    }
    // Runs the loop until `done` or the time is out; false on time-out.
    template <class F>
    bool runUntil(F done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return true;
    }
    void runFor(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QAction* key(int k) {
        for (QAction* a : page->findChildren<QAction*>())
            if (a->shortcuts().contains(QKeySequence(k))) return a;
        return nullptr;
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A navigation key (back and forth through the game's last plies, each a position new to the
// engine) until the new position's first line is painted; the engine searches the old one for
// a quarter of a second before each key, as a user reading the lines would let it.
void NavigationToFirstLine(benchmark::State& state) {
    const QString program = engineProgram(static_cast<int>(state.range(0)));
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError("engine not installed");
        return;
    }
    RealAnalysis r(program);
    r.analysis().toggleAnalysis();
    if (!r.runUntil([&] { return r.lineShown(); }, 20000)) {
        state.SkipWithError("no analysis");
        return;
    }
    QAction* back = r.key(Qt::Key_Left);
    QAction* forward = r.key(Qt::Key_Right);
    std::vector<double> times;
    int timeouts = 0;
    for (auto _ : state) {
        for (int i = 0; i < 31; ++i) {
            r.runFor(250);
            QElapsedTimer t;
            t.start();
            // Five back, five forward: each step a position other than the one analysed.
            ((i / 5) % 2 == 0 ? back : forward)->trigger();
            if (!r.runUntil([&] { return r.lineShown(); }, 5000)) {
                ++timeouts;
                continue;
            }
            r.page->enginePanel()->repaint();
            times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["median_ms"] = median(times);
    state.counters["max_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    state.counters["timeouts"] = timeouts;
}
BENCHMARK(NavigationToFirstLine)
    ->ArgName("stockfish")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Counts the engine panel's paints.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Five lines deepening for three seconds: the program's processor time over wall time (the
// engine is another process), the panel's paints; then, for three seconds more, the longest
// the event loop was kept from a 1 ms timer (the worst frame's work).
void FiveLinesDeepen(benchmark::State& state) {
    const QString program = engineProgram(static_cast<int>(state.range(0)));
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError("engine not installed");
        return;
    }
    RealAnalysis r(program);
    r.analysis().setLineCount(5);
    r.analysis().toggleAnalysis();
    if (!r.runUntil([&] { return r.state().lines.size() == 5; }, 20000)) {
        state.SkipWithError("no five lines");
        return;
    }
    PaintCounter counter;
    r.page->enginePanel()->installEventFilter(&counter);
    double load = 0;
    double worst = 0;
    std::int64_t depthBefore = 0;
    std::int64_t depthAfter = 0;
    for (auto _ : state) {
        depthBefore = r.state().lines.front().depth;
        QElapsedTimer wall;
        wall.start();
        const std::clock_t cpu = std::clock();
        r.runFor(3000);
        load = 100.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC /
               (static_cast<double>(wall.elapsed()) / 1000.0);
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QElapsedTimer gap;
        gap.start();
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, static_cast<double>(gap.nsecsElapsed()) / 1e6 - 1.0);
            gap.restart();
        });
        tick.start();
        r.runFor(3000);
        depthAfter = r.state().lines.front().depth;
    }
    state.counters["cpu_percent"] = load;
    state.counters["panel_paints_per_s"] = counter.paints / 6.0;
    state.counters["worst_stall_ms"] = worst;
    state.counters["depth_from"] = static_cast<double>(depthBefore);
    state.counters["depth_to"] = static_cast<double>(depthAfter);
}
BENCHMARK(FiveLinesDeepen)
    ->ArgName("stockfish")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One engine line of twenty plies (castling among them) into numbered SAN.
void PvToSan(benchmark::State& state) {
    const std::string fen = corvina::GameState().fen();
    for (auto _ : state) benchmark::DoNotOptimize(corvina::sanLine(fen, kLine));
}
BENCHMARK(PvToSan)->Unit(benchmark::kMicrosecond);

// The engine panel painted with 1 or 5 such lines: each line converted, measured token by token
// and cut to the width. A line's share is the difference over the four extra lines.
void PanelPaint(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    Harness h;
    corvina::EngineInfoPanel panel(h.c());
    panel.resize(360, panel.heightForWidth(360));
    h.c().get(corvina::cells::engineAnalysis).setLineCount(lines);
    h.c().get(corvina::cells::engineAnalysis).toggleAnalysis();
    h.clock->runPending();
    std::vector<corvina::AnalysisLine> report;
    for (int i = 1; i <= lines; ++i)
        report.push_back({.index = i, .score = 30 - i, .depth = 22, .pv = kLine});
    h.engine->report(report, 12'000'000, 3000);
    panel.resize(360, panel.heightForWidth(360));
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        panel.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = static_cast<double>(panel.lineTexts().size());
}
BENCHMARK(PanelPaint)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
