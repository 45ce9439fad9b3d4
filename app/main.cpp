// The application module's entry: prepares the window, then the one state container with the
// program's services (the data directory and the sounds among them), then the root view.
#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include "application/cells.h"
#include "composition_root.h"
#include "corvina_app.h"
#include "infrastructure/window/qt_screen_info.h"
#include "infrastructure/window/qt_window_control.h"
#include "module_abi.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/resize_borders.h"

namespace {

corvina::WindowOptions startOptions() {
    corvina::WindowOptions options;
    options.hideTitleBar = true;
    options.size = QSize(1200, 800);
    options.centre = true;
    options.minimumSize = QSize(600, 500);
    options.transparentBackground = true;
    options.showInTaskbar = true;
    options.title = QStringLiteral("Corvina Chess");
    return options;
}

// Start-up figures for the benchmark (CORVINA_PROBE=1): the monotonic time of the first frame,
// then, on the game page after a moment of idling, the resident memory; then the window closes.
void installProbe(corvina::CorvinaApp& app, QWidget* window) {
    if (qEnvironmentVariableIsEmpty("CORVINA_PROBE")) return;
    app.setOnFirstFrame([&app, window] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("probe first-frame-ns %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        app.container().replace(corvina::cells::showWelcome, false);
        QTimer::singleShot(2000, window, [window] {
            QFile status(QStringLiteral("/proc/self/status"));
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : status.readAll().split('\n')) {
                    if (line.startsWith("VmRSS:"))
                        std::printf("probe idle-rss %s\n", line.mid(6).trimmed().constData());
                }
            }
            std::fflush(stdout);
            window->close();
        });
    });
}

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* corvina_module_main(QWidget* window, int argc,
                                                      const char* const* argv) {
    using namespace corvina;
    if (window == nullptr) return nullptr;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(AppTheme::darkTheme().palette());

    static const QtScreenInfo screens;
    auto control = std::make_unique<QtWindowControl>(window, screens);
    QtWindowControl* shown = control.get();
    control->waitUntilReadyToShow(startOptions(), [shown] {
        shown->show();
        shown->focus();
    });

    // The data folder and the sounds are ready before the first frame.
    auto container = std::make_unique<StateContainer>();
    provideServices(*container);

    // A PGN file given on the command line (a file manager's "Open with") goes straight to the
    // game page, which opens it as the PGN dialog does.
    const QString file = CorvinaApp::fileArgument(argc, argv);
    if (!file.isEmpty()) container->replace(cells::showWelcome, false);
    auto* app = new CorvinaApp(std::move(container), std::move(control), window);
    if (!file.isEmpty()) app->openFileOnStart(file);
    // The window has no frame of its own: its edges take the resizing.
    new ResizeBorders(*shown, *window, app);
    installProbe(*app, window);
    // The module ends with its root view, which the host destroys before QApplication: by then
    // the view has released the container (the engine and the sound service with it) and the
    // piece cache.
    return app;
}
