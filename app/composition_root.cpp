#include "composition_root.h"

#include <memory>

#include "application/cells.h"
#include "application/persistence_service_adapter.h"
#include "application/sound_service_adapter.h"
#include "infrastructure/engine/chess_engine.h"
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

    // Created on first use, so the engine program starts only when a game or analysis needs it.
    container.overrideWith(cells::engine, [clock](StateContainer&) {
        return std::shared_ptr<EngineClient>(
            std::make_shared<ChessEngine>(standardEngineConfig(clock)));
    });

    container.overrideValue(
        cells::persistence,
        std::shared_ptr<Persistence>(
            std::make_shared<PersistenceServiceAdapter>(PersistenceService::openDefault())));

    container.overrideValue(cells::collectionIndex, GameIndex::defaultPath());

    // The sound service's Qt objects go with the container, before the application object.
    auto sound = SoundService::createDefault();
    sound->init();
    container.overrideValue(
        cells::sound,
        std::shared_ptr<SoundEffects>(std::make_shared<SoundServiceAdapter>(std::move(sound))));

    container.overrideValue(cells::ecoLoader,
                            std::shared_ptr<EcoVolumeLoader>(std::make_shared<ThreadedEcoLoader>(
                                std::make_shared<EcoService>(AssetLoader::besideExecutable()))));

    container.overrideValue(cells::pieceRenderer,
                            std::make_shared<PieceRenderer>(AssetLoader::defaultRoot()));
}

}  // namespace corvina
