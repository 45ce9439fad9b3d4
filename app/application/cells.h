// The small state cells and the service cells. Each small cell is created with its default on
// first use; the service cells hold what the composition root (or a test) put in.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string_view>

#include "application/engine_roster.h"
#include "application/persistence.h"
#include "application/sound_effects.h"
#include "application/state_container.h"
#include "domain/entities/square.h"
#include "infrastructure/engine/engine_client.h"
#include "infrastructure/services/eco_volume_loader.h"
#include "infrastructure/time/clock.h"

namespace corvina {

// The outside collaborators have no default: the program's composition root provides them
// (app/composition_root.h) and a test container its fakes. Reading one that nobody provided
// throws std::logic_error.
[[noreturn]] void missingService(std::string_view name);

template <class T>
std::shared_ptr<T> provided(StateContainer&, std::string_view name) {
    missingService(name);
}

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
// The database that indexes the PGN files opened; empty: files are listed afresh each time.
inline const StateKey<QString> collectionIndex{"collectionIndex",
                                               [](StateContainer&) { return QString(); }};

inline const StateKey<std::shared_ptr<Clock>> clock{
    "clock", [](StateContainer& c) { return provided<Clock>(c, "clock"); }};
// The one engine client, not started until first needed; disposed when the container goes.
inline const StateKey<std::shared_ptr<EngineClient>> engine{
    "engine", [](StateContainer& c) { return provided<EngineClient>(c, "engine"); },
    [](const std::shared_ptr<EngineClient>& client) {
        if (client) client->dispose();
    }};
// The client that plays games against the user: the analysis client unless another engine was
// chosen for games. Disposed when the container goes (a second dispose of a shared one is
// harmless).
inline const StateKey<std::shared_ptr<EngineClient>> gameEngine{
    "gameEngine", [](StateContainer& c) { return c.read(engine); },
    [](const std::shared_ptr<EngineClient>& client) {
        if (client) client->dispose();
    }};
// The engines the user can choose from. Without the program's services (a test's container),
// ours alone, nothing stored.
inline const StateKey<std::shared_ptr<EngineRoster>> engineRoster{
    "engineRoster",
    [](StateContainer&) { return std::make_shared<EngineRoster>(EngineRoster::Services{}); }};
inline const StateKey<std::shared_ptr<Persistence>> persistence{
    "persistence", [](StateContainer& c) { return provided<Persistence>(c, "persistence"); }};
inline const StateKey<std::shared_ptr<SoundEffects>> sound{
    "sound", [](StateContainer& c) { return provided<SoundEffects>(c, "sound"); }};
// The opening tables, read off the UI thread.
inline const StateKey<std::shared_ptr<EcoVolumeLoader>> ecoLoader{
    "ecoLoader", [](StateContainer& c) { return provided<EcoVolumeLoader>(c, "ecoLoader"); }};

}  // namespace cells
}  // namespace corvina
