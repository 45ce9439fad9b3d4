#include "application/multi_game_notifier.h"

#include "application/game_state_notifier.h"

namespace corvina {

MultiGameNotifier::MultiGameNotifier(StateContainer& container)
    : Notifier(MultiGameState{}), container_(container) {}

void MultiGameNotifier::loadCollection(GameList games, int index) {
    MultiGameState next;
    next.games = std::move(games);
    next.currentIndex = index;
    publish(std::move(next));
    // With an empty list or an index outside it nothing is loaded, and the board keeps its game.
    loadGameAtIndex(index);
}

void MultiGameNotifier::nextGame() {
    if (!state().hasNext()) return;
    goToGame(state().currentIndex + 1);
}

void MultiGameNotifier::previousGame() {
    if (!state().hasPrevious()) return;
    goToGame(state().currentIndex - 1);
}

void MultiGameNotifier::goToGame(int index) {
    if (index < 0 || index >= static_cast<int>(state().games.size())) return;
    publish(state().copyWith(index));
    loadGameAtIndex(index);
}

void MultiGameNotifier::clearCollection() {
    // Only the list is emptied; the game on the board stays.
    publish(MultiGameState{});
}

void MultiGameNotifier::loadGameAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(state().games.size())) return;
    // Copied: loading notifies watchers, which may replace this state.
    const std::string pgn = state().games.text(static_cast<std::size_t>(index));
    // A file changed since it was listed gives no text: the board keeps its game.
    if (pgn.empty()) return;
    // At its first move, as a game picked from a collection is looked at: "go to end" is a
    // key away.
    GameStateNotifier& game = container_.get(cells::gameState);
    if (game.loadPgn(pgn)) game.goToStart();
}

}  // namespace corvina
