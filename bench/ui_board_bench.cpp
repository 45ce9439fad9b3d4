// One repaint of the 580-pixel board with pieces and highlights, and a move from the mouse
// release to the repainted board, on the offscreen platform at device pixel ratios 1 and 2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "application/fakes.h"
#include "bench_pieces.h"
#include "infrastructure/services/asset_loader.h"
#include "presentation/views/chess_board.h"

namespace {

using corvina::Square;

QImage target(int ratio) {
    QImage image(580 * ratio, 580 * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void release(corvina::ChessBoard& board, QPoint at, QEvent::Type type) {
    QMouseEvent event(type, at, board.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&board, &event);
}

void BoardRepaint(benchmark::State& state) {
    const int ratio = static_cast<int>(state.range(0));
    corvina::testing::Harness h;
    corvina::bench::drawPiecesFromAssets(h);
    corvina::ChessBoard board(h.c(), 580);
    // A middlegame with a last move, a selection with its targets, and a check.
    h.game().loadFen("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    h.userMove("c4f7");
    h.c().replace(corvina::cells::selectedSquare, Square::fromAlgebraic("e8"));
    QImage image = target(ratio);
    for (auto _ : state) {
        board.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BoardRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void MoveReleaseToRepaint(benchmark::State& state) {
    corvina::testing::Harness h;
    corvina::bench::drawPiecesFromAssets(h);
    corvina::ChessBoard board(h.c(), 580);
    QImage image = target(1);
    board.render(&image);
    bool forward = true;
    for (auto _ : state) {
        // Select, then release on the target: the move is made and the board repainted.
        const Square from = Square::fromAlgebraic(forward ? "g1" : "f3");
        const Square to = Square::fromAlgebraic(forward ? "f3" : "g1");
        state.PauseTiming();
        if (!forward) h.playMoves({"g8f6"});
        if (forward && h.board().moves().size() > 0) h.playMoves({"f6g8"});
        release(board, board.squareCentre(from), QEvent::MouseButtonPress);
        release(board, board.squareCentre(from), QEvent::MouseButtonRelease);
        release(board, board.squareCentre(to), QEvent::MouseButtonPress);
        state.ResumeTiming();
        release(board, board.squareCentre(to), QEvent::MouseButtonRelease);
        board.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        forward = !forward;
    }
}
BENCHMARK(MoveReleaseToRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
