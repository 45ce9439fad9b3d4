// The small state cells and the service cells. Each is created with its default on first use;
// a test container overrides engine, persistence, sound and clock with fakes.
#pragma once

#include <memory>
#include <optional>

#include "application/persistence.h"
#include "application/sound_effects.h"
#include "application/state_container.h"
#include "domain/entities/square.h"
#include "infrastructure/engine/engine_client.h"
#include "infrastructure/time/clock.h"

namespace corvina {

std::shared_ptr<EngineClient> makeDefaultEngine(std::shared_ptr<Clock> clock);
std::shared_ptr<Persistence> makeDefaultPersistence();
std::shared_ptr<SoundEffects> makeDefaultSound();
std::shared_ptr<Clock> makeDefaultClock();

namespace cells {

inline const StateKey<std::optional<Square>> selectedSquare{
    "selectedSquare", [](StateContainer&) { return std::optional<Square>{}; }};
// true: White at the bottom.
inline const StateKey<bool> boardOrientation{"boardOrientation",
                                             [](StateContainer&) { return true; }};
inline const StateKey<bool> showCoordinates{"showCoordinates",
                                            [](StateContainer&) { return true; }};
inline const StateKey<bool> soundEnabled{"soundEnabled", [](StateContainer&) { return true; }};
inline const StateKey<bool> glassMode{"glassMode", [](StateContainer&) { return false; }};
inline const StateKey<double> windowOpacity{"windowOpacity", [](StateContainer&) { return 1.0; }};
inline const StateKey<bool> bookLoaded{"bookLoaded", [](StateContainer&) { return false; }};
inline const StateKey<bool> showWelcome{"showWelcome", [](StateContainer&) { return true; }};

inline const StateKey<std::shared_ptr<Clock>> clock{
    "clock", [](StateContainer&) { return makeDefaultClock(); }};
// The one engine client, not started until first needed; disposed when the container goes.
inline const StateKey<std::shared_ptr<EngineClient>> engine{
    "engine", [](StateContainer& c) { return makeDefaultEngine(c.read(clock)); },
    [](const std::shared_ptr<EngineClient>& client) {
        if (client) client->dispose();
    }};
inline const StateKey<std::shared_ptr<Persistence>> persistence{
    "persistence", [](StateContainer&) { return makeDefaultPersistence(); }};
inline const StateKey<std::shared_ptr<SoundEffects>> sound{
    "sound", [](StateContainer&) { return makeDefaultSound(); }};

}  // namespace cells
}  // namespace corvina
