// What the move field does with its text: the move Enter plays, the line shown under the text
// (the moves it can still become, or why it names none), and what Tab completes it to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "application/game_state_notifier.h"
#include "domain/entities/game_state.h"

namespace corvina {

struct TypedEntry {
    std::optional<UciMove> move;  // played by Enter
    std::string hint;             // "Nf3, Nc3 or Nh3", or the reason none is meant
    std::string completion;       // the text Tab puts in the field; empty: nothing to add
};

TypedEntry readEntry(const GameState& game, std::string_view text);

}  // namespace corvina
