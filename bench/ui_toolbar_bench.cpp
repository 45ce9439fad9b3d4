// The evaluation bar: one repaint with glow and flame at device pixel ratios 1 and 2, one frame
// of its pulse, and the processor time the program spends while the bar pulses or stands still.
// A 2,000-ply game, bare and with a comment on every move: one step from the key press to the
// repainted page, and the page's widget count (the timeline and the move list paint their rows);
// the move list's own share of a step through the commented game.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <ctime>
#include <random>

#include "application/engine_analysis_notifier.h"
#include "application/fakes.h"
#include "application/game_state_notifier.h"
#include "chess/game.h"
#include "domain/pgn/pgn_service.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/views/move_list_panel.h"
#include "presentation/views/retro_analysis_timeline.h"
#include "presentation/views/thermic_evaluation_bar.h"

namespace {

using corvina::testing::Harness;

QImage target(QSize size, int ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Analysis answers with this score and sharpness.
void evaluate(Harness& h, std::int64_t score, double sharpness) {
    h.engine->autoAnswer = [score, sharpness](const corvina::testing::FakeEngine::Request&) {
        auto r = std::make_shared<corvina::EngineResult>(
            *corvina::testing::FakeEngine::result("e2e4", score));
        r->sharpness = sharpness;
        return std::optional<corvina::EngineResultPtr>(r);
    };
    auto& analysis = h.c().get(corvina::cells::engineAnalysis);
    if (h.c().read(corvina::cells::engineAnalysis).isEnabled) analysis.toggleAnalysis();
    analysis.toggleAnalysis();
    h.clock->runPending();
    QCoreApplication::processEvents();
}

// Everything the bar draws when its values change: frame, gradients, line, overlay glow, the
// score text and the flame.
void EvalBarRepaint(benchmark::State& state) {
    const int ratio = static_cast<int>(state.range(0));
    Harness h;
    corvina::ThermicEvaluationBar bar(h.c());
    bar.placeBar(QRect(0, 0, 40, 580));
    evaluate(h, 120, 0.65);
    QImage image = target(QSize(40, 580), ratio);
    corvina::ThermicBarPainter painter = bar.painterState();
    for (auto _ : state) {
        // A new value each time, as after a new result, so nothing painted is reused.
        painter.v = painter.v > 0.2 ? 0.1 : 0.3;
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, QRectF(0, 0, 40, 580));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        benchmark::DoNotOptimize(bar.render(ratio).constBits());
    }
}
BENCHMARK(EvalBarRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A new score that changes sides: the bar painted, and the text fitted and drawn again, on the
// light part and (with its blurred shadow) on the dark one in turn.
void EvalBarNewScore(benchmark::State& state) {
    const int ratio = static_cast<int>(state.range(0));
    Harness h;
    corvina::ThermicEvaluationBar bar(h.c());
    bar.placeBar(QRect(0, 0, 40, 580));
    std::int64_t score = 1235;
    for (auto _ : state) {
        state.PauseTiming();
        score = score > 0 ? -score - 1 : -score + 1;
        evaluate(h, score, 0.0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bar.render(ratio).constBits());
    }
}
BENCHMARK(EvalBarNewScore)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One frame of the pulse: the kept bar scaled, with the text and flame over it.
void EvalBarPulseFrame(benchmark::State& state) {
    const int ratio = static_cast<int>(state.range(0));
    Harness h;
    corvina::ThermicEvaluationBar bar(h.c());
    bar.placeBar(QRect(0, 0, 40, 580));
    bar.show();
    evaluate(h, 120, 0.9);
    int t = 0;
    for (auto _ : state) {
        bar.pulseAnimation().setCurrentTime(t = (t + 16) % 3000);
        benchmark::DoNotOptimize(bar.render(ratio).constBits());
    }
}
BENCHMARK(EvalBarPulseFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Processor time over wall time while the event loop runs for two seconds with the bar
// shown on a page, pulsing (sharpness 0.9) or still (sharpness 0.2).
void PageLoadWithBar(benchmark::State& state) {
    const double sharpness = static_cast<double>(state.range(0)) / 10.0;
    Harness h;
    corvina::testing::RecordingWindow window;
    corvina::GamePage page(h.c(), window);
    page.resize(1200, 800);
    page.show();
    evaluate(h, 120, sharpness);
    double load = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const std::clock_t cpu = std::clock();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        load = 100.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC /
               (static_cast<double>(wall.elapsed()) / 1000.0);
    }
    state.counters["cpu_percent"] = load;
}
BENCHMARK(PageLoadWithBar)->Arg(9)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// A long game that never ends: random legal moves that neither finish the game nor let the
// fifty-move count run out.
std::string longGamePgn(int plies) {
    std::mt19937 random(2000);
    corvina::GameState game;
    int quiet = 0;
    while (static_cast<int>(game.moves().size()) < plies) {
        const chess::Game position(game.fen());
        std::vector<corvina::GameState> next;
        std::vector<corvina::GameState> resetting;
        for (const auto& m : position.moves()) {
            const auto parsed = corvina::parseUciMove(
                m.from + m.to + (m.promotion ? std::string(1, *m.promotion) : ""));
            auto after = game.makeMove(parsed->from, parsed->to, parsed->promotion);
            if (!after || after->isGameOver()) continue;
            const std::string& san = after->moves().back().san;
            const bool resets = std::islower(static_cast<unsigned char>(san[0])) ||
                                san.find('x') != std::string::npos;
            (resets ? resetting : next).push_back(*after);
        }
        // Pawn moves and captures while the count is high, quiet moves otherwise (so the
        // pawns last).
        auto& pool = (quiet > 80 && !resetting.empty()) || next.empty() ? resetting : next;
        if (pool.empty()) break;
        game = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
        const std::string& san = game.moves().back().san;
        quiet =
            std::islower(static_cast<unsigned char>(san[0])) || san.find('x') != std::string::npos
                ? 0
                : quiet + 1;
    }
    return corvina::PgnService::generate(game);
}

// The same game with a comment of a dozen words and a clock time on every move, and a short
// variation every tenth move: an annotated game as long as a long game gets.
std::string commentedLongGamePgn(int plies) {
    const auto game = corvina::PgnService::loadFromPgn(longGamePgn(plies));
    std::string text = "[Event \"Commented\"]\n[Result \"*\"]\n\n{The game starts.}\n";
    const auto& moves = game->moves();
    for (std::size_t i = 0; i < moves.size(); ++i) {
        text += std::to_string(i / 2 + 1) + (i % 2 == 0 ? ". " : "... ") + moves[i].san;
        text += " {[%clk 0:" + std::to_string(10 + i % 50) + ":00] Move " + std::to_string(i + 1) +
                ": a comment of a dozen words that wraps over its own row.}";
        if (i % 10 == 5) {
            // The move itself as its own variation: legal wherever the line is.
            text += " (" + std::to_string(i / 2 + 1) + (i % 2 == 0 ? ". " : "... ") + moves[i].san +
                    " {the same}) ";
        }
        text += '\n';
    }
    return text + "*\n";
}

// A key press stepping back or forward through a 2,000-ply game, until the page is repainted;
// the game bare (0) or commented on every move (1).
void StepThroughLongGame(benchmark::State& state) {
    Harness h;
    corvina::testing::RecordingWindow window;
    corvina::GamePage page(h.c(), window);
    page.resize(1200, 800);
    page.show();
    h.game().loadPgn(state.range(0) == 1 ? commentedLongGamePgn(2000) : longGamePgn(2000));
    h.clock->runPending();
    QCoreApplication::processEvents();
    QImage image = target(page.size(), 1);
    // The keys' actions on the page, as a key press reaches them.
    const auto action = [&page](int key) -> QAction* {
        for (QAction* a : page.findChildren<QAction*>())
            if (a->shortcuts().contains(QKeySequence(key))) return a;
        return nullptr;
    };
    QAction* const left = action(Qt::Key_Left);
    QAction* const right = action(Qt::Key_Right);
    bool back = true;
    for (auto _ : state) {
        (back ? left : right)->trigger();
        h.clock->runPending();
        QCoreApplication::processEvents();
        page.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        back = !back;
    }
    state.counters["moves"] = static_cast<double>(h.board().moves().size());
    state.counters["page_widgets"] = static_cast<double>(page.findChildren<QWidget*>().size());
}
BENCHMARK(StepThroughLongGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The move list's own share of a step through the commented game: the record steps, the list
// finds the move shown among its laid-out rows and repaints (the frame's budget is 16 ms).
void MoveListStepInCommentedGame(benchmark::State& state) {
    Harness h;
    corvina::MoveListPanel list(h.c());
    list.resize(320, 760);
    list.show();
    h.game().loadPgn(commentedLongGamePgn(2000));
    h.game().goToMove(1000);
    QCoreApplication::processEvents();
    QImage image = target(list.size(), 1);
    bool back = true;
    for (auto _ : state) {
        if (back) {
            h.game().goBack();
        } else {
            h.game().goForward();
        }
        QCoreApplication::processEvents();
        list.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        back = !back;
    }
    state.counters["rows"] = list.displayRowCount();
}
BENCHMARK(MoveListStepInCommentedGame)->Unit(benchmark::kMillisecond);

// The timeline's own share of such a step: the record steps back, the strip repaints.
void TimelineStepInLongGame(benchmark::State& state) {
    Harness h;
    corvina::RetroAnalysisTimeline timeline(h.c());
    timeline.resize(580, corvina::RetroAnalysisTimeline::kHeight);
    timeline.show();
    h.game().loadPgn(longGamePgn(2000));
    QImage image = target(timeline.size(), 1);
    bool back = true;
    for (auto _ : state) {
        if (back) {
            h.game().goBack();
        } else {
            h.game().goForward();
        }
        timeline.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        back = !back;
    }
}
BENCHMARK(TimelineStepInLongGame)->Unit(benchmark::kMillisecond);

}  // namespace
