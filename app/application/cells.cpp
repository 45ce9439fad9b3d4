#include "application/cells.h"

#include "application/qt_clock.h"
#include "infrastructure/engine/chess_engine.h"

namespace corvina {

std::shared_ptr<EngineClient> makeDefaultEngine() {
    return std::make_shared<ChessEngine>();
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
