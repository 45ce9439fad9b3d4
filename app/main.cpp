// The application module's entry: prepares the window, the data directory and the sounds,
// then builds the root view with the one state container.
#include <QApplication>
#include <QStyleFactory>
#include <memory>

#include "corvina_app.h"
#include "infrastructure/services/asset_loader.h"
#include "infrastructure/services/persistence_service.h"
#include "infrastructure/services/sound_service.h"
#include "infrastructure/window/qt_screen_info.h"
#include "infrastructure/window/qt_window_control.h"
#include "module_abi.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/piece_renderer.h"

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

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* corvina_module_main(QWidget* window, int, const char* const*) {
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

    PersistenceService::init();
    SoundService::instance().init();
    PieceRenderer::setSharedRoot(AssetLoader::defaultRoot());

    return new CorvinaApp(std::make_unique<StateContainer>(), std::move(control), window);
}
