// A loaded collection of games: step to the previous or next game or jump to any, each loaded
// into the main game from its own PGN text.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "application/cell.h"
#include "application/state_container.h"
#include "domain/pgn/pgn_service.h"

namespace corvina {

// The games of a collection, shared between states: a step to another game copies a pointer,
// not a list that may hold a hundred thousand games. A list may be a selection of another one
// (the games found by a search, in the order sorted): then it shares the other's games and
// holds only their indices.
class GameList {
  public:
    GameList() = default;
    // Implicit: a list of games is a collection.
    GameList(std::vector<PgnGameInfo> games)  // NOLINT(google-explicit-constructor)
        : games_(std::make_shared<const std::vector<PgnGameInfo>>(std::move(games))) {}
    // The games of `from` (all of them, whatever it selects) at these indices.
    GameList(const GameList& from, std::vector<int> rows)
        : games_(from.games_), rows_(std::make_shared<const std::vector<int>>(std::move(rows))) {}

    std::size_t size() const { return rows_ ? rows_->size() : games_ ? games_->size() : 0; }
    bool empty() const { return size() == 0; }
    const PgnGameInfo& operator[](std::size_t i) const {
        return (*games_)[rows_ ? static_cast<std::size_t>((*rows_)[i]) : i];
    }
    // Every game of the collection, also those a selection leaves out.
    const std::vector<PgnGameInfo>& all() const { return games_ ? *games_ : kNone; }
    bool isSelection() const { return rows_ != nullptr; }
    // The same shared list, not merely equal games.
    bool isSameListAs(const GameList& other) const {
        return games_ == other.games_ && rows_ == other.rows_;
    }

  private:
    static inline const std::vector<PgnGameInfo> kNone;
    std::shared_ptr<const std::vector<PgnGameInfo>> games_;
    std::shared_ptr<const std::vector<int>> rows_;
};

struct MultiGameState {
    GameList games;
    int currentIndex = -1;  // -1: none chosen

    bool hasGames() const { return !games.empty(); }
    bool hasNext() const { return currentIndex < static_cast<int>(games.size()) - 1; }
    bool hasPrevious() const { return currentIndex > 0; }
    const PgnGameInfo* currentGame() const {
        return currentIndex >= 0 && currentIndex < static_cast<int>(games.size())
                   ? &games[static_cast<std::size_t>(currentIndex)]
                   : nullptr;
    }

    MultiGameState copyWith(int index) const {
        MultiGameState next = *this;
        next.currentIndex = index;
        return next;
    }
};

class MultiGameNotifier : public Notifier<MultiGameState> {
  public:
    explicit MultiGameNotifier(StateContainer& container);

    // Each operation publishes first, then loads the chosen game; a game that cannot be read
    // still becomes the current entry.
    void loadCollection(GameList games, int index);
    void nextGame();
    void previousGame();
    void goToGame(int index);
    // The game on the board stays.
    void clearCollection();

  private:
    void loadGameAtIndex(int index);

    StateContainer& container_;
};

namespace cells {
inline const ControllerKey<MultiGameNotifier> multiGame{
    "multiGame", [](StateContainer& c) { return std::make_unique<MultiGameNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
