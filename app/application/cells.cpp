#include "application/cells.h"

#include "application/persistence_service_adapter.h"
#include "application/sound_service_adapter.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/engine_setup.h"
#include "infrastructure/time/qt_clock.h"

namespace corvina {

std::shared_ptr<EngineClient> makeDefaultEngine(std::shared_ptr<Clock> clock) {
    return std::make_shared<ChessEngine>(standardEngineConfig(std::move(clock)));
}

std::shared_ptr<Persistence> makeDefaultPersistence() {
    return std::make_shared<PersistenceServiceAdapter>(PersistenceService::instance());
}

std::shared_ptr<SoundEffects> makeDefaultSound() {
    return std::make_shared<SoundServiceAdapter>();
}

std::shared_ptr<Clock> makeDefaultClock() {
    return std::make_shared<QtClock>();
}

}  // namespace corvina
