#include "application/game_session.h"

#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "chess/notation.h"

namespace corvina {

// Engine play first: a fresh board under a resigned or mated game would be a finished game
// again, and its announcement would come back.
void GameSession::newGame() {
    container_.get(cells::enginePlay).stopPlaying();
    container_.get(cells::gameState).newGame();
}

bool GameSession::loadPgn(std::string_view text) {
    container_.get(cells::enginePlay).stopPlaying();
    return container_.get(cells::gameState).loadPgn(text);
}

PgnLoadResult GameSession::loadPgnWithReport(std::string_view text) {
    container_.get(cells::enginePlay).stopPlaying();
    return container_.get(cells::gameState).loadPgnWithReport(text);
}

bool GameSession::loadFen(std::string_view fen) {
    if (chess::validateFen(fen)) return false;
    container_.get(cells::enginePlay).stopPlaying();
    container_.get(cells::gameState).loadFen(fen);
    return true;
}

void GameSession::study(std::string_view pgn) {
    container_.get(cells::enginePlay).stopPlaying();
    container_.get(cells::gameState).loadPgn(pgn);
}

void GameSession::playFrom(std::string_view pgn, bool userPlaysWhite, DifficultyLevel difficulty,
                           TimeControl timeControl) {
    GameStateNotifier& game = container_.get(cells::gameState);
    game.loadPgn(pgn);
    game.goToEnd();
    container_.get(cells::enginePlay).startFromPosition(userPlaysWhite, difficulty, timeControl);
}

}  // namespace corvina
