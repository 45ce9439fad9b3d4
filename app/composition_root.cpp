/*
 * Builds the real services and puts them into the container as overrides, so the cells give these
 * when first read. It must run before the overridden cells are used, since the container throws
 * for a key already in use. The services are made here at once, while engine clients are made
 * later by the function given to followEngineChoice. Clock and persistence are shared pointers, so
 * the cells and the roster use the same objects.
 */
#include "composition_root.h"

#include <memory>

#include "application/cells.h"
#include "application/engine_choice.h"
#include "application/persistence_service_adapter.h"
#include "application/sound_service_adapter.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/engine_catalog.h"
#include "infrastructure/engine/engine_setup.h"
#include "infrastructure/services/asset_loader.h"
#include "infrastructure/services/eco_service.h"
#include "infrastructure/services/eco_volume_loader.h"
#include "infrastructure/services/game_index.h"
#include "infrastructure/services/persistence_service.h"
#include "infrastructure/services/sound_service.h"
#include "infrastructure/time/qt_clock.h"
#include "presentation/views/piece_renderer.h"

namespace corvina {

void provideServices(StateContainer& container) {
    auto clock = std::make_shared<QtClock>();
    container.overrideValue(cells::clock, std::shared_ptr<Clock>(clock));

    auto persistence = std::shared_ptr<Persistence>(
        std::make_shared<PersistenceServiceAdapter>(PersistenceService::openDefault()));
    // The container keeps its overrides until the cells have been destroyed, so the persistence
    // object is still there for controllers that save while being released.
    container.overrideValue(cells::persistence, persistence);

    EngineRoster::Services engines;
    // Owned by the roster's services: handshakes under way end with it.
    auto probes = std::make_shared<EngineProbes>(clock);
    engines.probe = [probes](const std::string& path, std::function<void(ProbeResult)> done) {
        probes->probe(QString::fromStdString(path), std::move(done));
    };
    // The roster speaks in std::string paths and the setup code in QString, so these functions
    // convert between them.
    engines.runnable = [](const std::string& path) {
        return isRunnableProgram(QString::fromStdString(path));
    };
    engines.installed = [] {
        std::vector<std::string> paths;
        for (const QString& p : installedEngineCandidates(usualEngineFolders()))
            paths.push_back(p.toStdString());
        return paths;
    };
    engines.persistence = persistence;
    engines.watchFiles = [](const std::vector<std::string>& paths, std::function<void()> changed) {
        QStringList programs;
        for (const auto& p : paths) programs << QString::fromStdString(p);
        return watchPrograms(programs, std::move(changed));
    };
    engines.clock = clock;
    // engines is moved from here, so its fields must be filled in above.
    auto roster = std::make_shared<EngineRoster>(std::move(engines));
    container.overrideValue(cells::engineRoster, roster);
    // Created on first use, so the engine program starts only when a game or analysis needs it.
    followEngineChoice(container, roster, [clock](const EngineEntry& e) {
        return std::shared_ptr<EngineClient>(std::make_shared<ChessEngine>(
            engineConfigFor(QString::fromStdString(e.path), e.values, clock)));
    });
    // At the first start, a moment after it, the installed engines are checked and listed;
    // CORVINA_DISCOVER_ENGINES=0 leaves them alone (the tests' runs).
    const bool discover = qEnvironmentVariable("CORVINA_DISCOVER_ENGINES") != QLatin1String("0");
    // Discovery is asked for in restore's callback, and the pointer captured there keeps the
    // roster alive until then. Any value of the variable but 0, or none at all, leaves discovery
    // on.
    roster->restore([roster, discover] {
        if (discover) roster->discoverAtFirstStart(3000);
    });

    container.overrideValue(cells::collectionIndex, GameIndex::defaultPath());

    // The sound service's Qt objects go with the container, before the application object.
    auto sound = SoundService::createDefault();
    // Called while sound still owns the service; the adapter takes it over below and offers only
    // play.
    sound->init();
    container.overrideValue(
        cells::sound,
        std::shared_ptr<SoundEffects>(std::make_shared<SoundServiceAdapter>(std::move(sound))));

    // Readers of the cell see just an EcoVolumeLoader, so the threaded loader over EcoService can
    // be replaced without touching them.
    container.overrideValue(cells::ecoLoader,
                            std::shared_ptr<EcoVolumeLoader>(std::make_shared<ThreadedEcoLoader>(
                                std::make_shared<EcoService>(AssetLoader::besideExecutable()))));

    container.overrideValue(cells::pieceRenderer,
                            std::make_shared<PieceRenderer>(AssetLoader::defaultRoot()));
}

}  // namespace corvina
