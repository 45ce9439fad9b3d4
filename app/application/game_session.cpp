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
    // Even here: the line's board must not be shown under the last game's end.
    container_.get(cells::enginePlay).stopPlaying();
    GameStateNotifier& game = container_.get(cells::gameState);
    game.loadPgn(pgn);
    game.goToEnd();
    container_.get(cells::enginePlay).startFromPosition(userPlaysWhite, difficulty, timeControl);
}

bool GameSession::playFromFen(std::string_view fen, bool userPlaysWhite, DifficultyLevel difficulty,
                              TimeControl timeControl) {
    if (!loadFen(fen)) return false;
    container_.get(cells::enginePlay).startFromPosition(userPlaysWhite, difficulty, timeControl);
    return true;
}

// The engine play controller ends the old game before it sets up the new board.
void GameSession::playAgainstEngine(bool userPlaysWhite, DifficultyLevel difficulty,
                                    TimeControl timeControl) {
    EnginePlayNotifier& play = container_.get(cells::enginePlay);
    if (userPlaysWhite) {
        play.playAsWhite(difficulty, timeControl);
    } else {
        play.playAsBlack(difficulty, timeControl);
    }
}

void GameSession::continueSavedGame() {
    container_.get(cells::gameState).restoreGame();
}

}  // namespace corvina
