// Compare mode with four side boards: one repaint of the whole view, and a move on a side board
// from the mouse release to the repainted view; and one step of the glass-mode opacity slider,
// from the pointer's move to the window's new opacity. Offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "application/cells.h"
#include "application/comparison_notifier.h"
#include "application/fakes.h"
#include "bench_pieces.h"
#include "infrastructure/window/qt_screen_info.h"
#include "infrastructure/window/qt_window_control.h"
#include "presentation/views/compare_view.h"
#include "presentation/views/glass_mode.h"

namespace {

using corvina::Square;

void mouse(QWidget* widget, QPointF at, QEvent::Type type) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Four side boards in a 1200 x 764 view, a middlegame on each.
struct FourBoards {
    corvina::testing::Harness h;
    bool pieces = (corvina::bench::drawPiecesFromAssets(h), true);  // before the view draws
    corvina::MultiBoardCompareView view{h.c()};
    QImage image{1200, 764, QImage::Format_ARGB32_Premultiplied};

    FourBoards() {
        h.playMoves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"});
        auto& comparison = h.c().get(corvina::cells::comparison);
        comparison.enterCompareMode();
        for (int i = 0; i < 3; ++i) comparison.addBoard();
        view.resize(1200, 764);
        view.show();
        QApplication::processEvents();
        view.render(&image);
    }
};

void CompareFourBoardsRepaint(benchmark::State& state) {
    FourBoards f;
    for (auto _ : state) {
        f.view.render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(CompareFourBoardsRepaint)->Unit(benchmark::kMillisecond);

void SideBoardMoveReleaseToRepaint(benchmark::State& state) {
    FourBoards f;
    corvina::ComparisonBoard* board = f.view.boards().front();
    QWidget* surface = board->surface();
    for (auto _ : state) {
        // Select, then release on the target: the move is made and the view repainted.
        state.PauseTiming();
        f.h.c().get(corvina::cells::comparison).navigateBoard(0, 5);
        const QPointF from = board->squareCentre(Square::fromAlgebraic("f3"));
        const QPointF to = board->squareCentre(Square::fromAlgebraic("g5"));
        mouse(surface, from, QEvent::MouseButtonPress);
        mouse(surface, from, QEvent::MouseButtonRelease);
        mouse(surface, to, QEvent::MouseButtonPress);
        state.ResumeTiming();
        mouse(surface, to, QEvent::MouseButtonRelease);
        f.view.render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(SideBoardMoveReleaseToRepaint)->Unit(benchmark::kMillisecond);

// One pointer move on the slider: the cell, the strip and the window's opacity follow.
void OpacitySliderStep(benchmark::State& state) {
    corvina::testing::Harness h;
    QWidget window;
    window.resize(800, 600);
    const corvina::QtScreenInfo screens;
    corvina::QtWindowControl control(&window, screens);
    corvina::GlassModeOverlayControls strip(h.c(), control, &window);
    window.show();
    corvina::enterGlassMode(h.c(), control);
    corvina::OpacitySlider* slider = strip.slider();
    mouse(slider, QPointF(slider->width() / 2.0, 10), QEvent::MouseButtonPress);
    int x = 0;
    for (auto _ : state) {
        x = (x + 7) % slider->width();
        mouse(slider, QPointF(x, 10), QEvent::MouseMove);
        benchmark::DoNotOptimize(window.windowOpacity());
    }
    mouse(slider, QPointF(x, 10), QEvent::MouseButtonRelease);
}
BENCHMARK(OpacitySliderStep)->Unit(benchmark::kMicrosecond);

}  // namespace
