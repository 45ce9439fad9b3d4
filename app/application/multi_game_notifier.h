// A loaded collection of games: step to the previous or next game or jump to any, each loaded
// into the main game from its own PGN text.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "application/cell.h"
#include "application/state_container.h"
#include "domain/pgn/game_table.h"
#include "domain/pgn/pgn_service.h"
#include "infrastructure/services/game_index.h"

namespace corvina {

// The file a collection was listed from, with the index that keeps its games (and its tree).
struct CollectionFile {
    QString path;
    FileStamp stamp;
    QString indexPath;
};

// The games of a collection, shared between states: a step to another game copies a pointer,
// not a list that may hold a million games. A list may be a selection of another one (the games
// found by a search, in the order sorted): then it shares the other's collection and holds only
// their numbers. A game's tags come from the collection's table, its text is read when asked for.
class GameList {
  public:
    GameList() = default;
    // Implicit: a list of games is a collection.
    GameList(std::vector<PgnGameInfo> games)  // NOLINT(google-explicit-constructor)
        : collection_(GameCollection::of(std::move(games))) {}
    explicit GameList(std::shared_ptr<const GameCollection> collection,
                      std::shared_ptr<const CollectionFile> file = {})
        : collection_(std::move(collection)), file_(std::move(file)) {}
    // The games of `from`'s collection (all of them, whatever it selects) at these numbers.
    GameList(const GameList& from, std::vector<int> rows)
        : collection_(from.collection_),
          file_(from.file_),
          rows_(std::make_shared<const std::vector<int>>(std::move(rows))) {}

    std::size_t size() const {
        return rows_ ? rows_->size() : collection_ ? collection_->size() : 0;
    }
    bool empty() const { return size() == 0; }
    // The game's number in its collection.
    std::size_t number(std::size_t i) const {
        return rows_ ? static_cast<std::size_t>((*rows_)[i]) : i;
    }
    // Its tags, with `index` its number in the collection; the text is read by text().
    PgnGameInfo operator[](std::size_t i) const { return collection_->table().info(number(i)); }
    std::string text(std::size_t i) const { return collection_->text(number(i)); }
    // Every game of the collection, also those a selection leaves out.
    GameList whole() const { return GameList(collection_, file_); }
    const std::shared_ptr<const GameCollection>& collection() const { return collection_; }
    // None for a text that is no indexed file.
    const CollectionFile* file() const { return file_.get(); }
    bool isSelection() const { return rows_ != nullptr; }
    // The same shared list, not merely equal games.
    bool isSameListAs(const GameList& other) const {
        return collection_ == other.collection_ && rows_ == other.rows_;
    }

  private:
    std::shared_ptr<const GameCollection> collection_;
    std::shared_ptr<const CollectionFile> file_;
    std::shared_ptr<const std::vector<int>> rows_;
};

struct MultiGameState {
    GameList games;
    int currentIndex = -1;  // -1: none chosen

    bool hasGames() const { return !games.empty(); }
    bool hasNext() const { return currentIndex < static_cast<int>(games.size()) - 1; }
    bool hasPrevious() const { return currentIndex > 0; }
    std::optional<PgnGameInfo> currentGame() const {
        if (currentIndex < 0 || currentIndex >= static_cast<int>(games.size())) return {};
        return games[static_cast<std::size_t>(currentIndex)];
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
