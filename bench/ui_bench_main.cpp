// The widget benchmarks' main: an offscreen application whose pieces come from the assets
// beside the programs, then Google Benchmark's runner.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "presentation/views/piece_renderer.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform keeps no opacity and size hints, and says so at every step.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (!text.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%d %s\n", static_cast<int>(type), qPrintable(text));
    });
    QApplication app(argc, argv);
    corvina::PieceRenderer::setSharedRoot(QStringLiteral(CORVINA_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The cached images need the application, so they go before it.
    corvina::PieceRenderer::releaseShared();
    return 0;
}
