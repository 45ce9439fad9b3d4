// Keeps the engine cells on the engines the user chose: a new choice, or new option values
// for a chosen engine, replaces the client (the old one is disposed); controllers read the
// client through the container and so use the new one from their next request. A review's
// workers are made afresh from the choice of the moment (cells::reviewEngines).
#pragma once

#include <functional>
#include <memory>

#include "application/engine_roster.h"
#include "application/state_container.h"

namespace corvina {

using MakeEngineClient = std::function<std::shared_ptr<EngineClient>(const EngineEntry&)>;

// Before the engine cells' first use. The watch lasts as long as the container.
void followEngineChoice(StateContainer& container, std::shared_ptr<EngineRoster> roster,
                        MakeEngineClient make);

// Presses a button option (not a stored value) of the listed engine `id` in the clients that
// run it now: the one analysing, the one playing, once for a client they share. Starts none.
// `done` gets, from the loop, how many running engines took it (0: none runs it).
void pressEngineButton(StateContainer& container, const std::string& id, const std::string& option,
                       std::function<void(int pressed)> done);

}  // namespace corvina
