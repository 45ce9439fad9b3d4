/*
 * Tells whether a game has ended and turns its ending into headline, reason, score and colour. The
 * tests run from the engine-play flags through the clocks to the board, and the first match is the
 * answer, so their order decides which ending is named when several hold.
 */
#include "presentation/views/game_result.h"

namespace corvina {

bool isGameFinished(const GameState& game, const EnginePlayState& play) {
    return game.isGameOver() || play.flagFall || play.resigned || play.drawAgreed;
}

GameResult GameResult::fromGameState(const GameState& game, const EnginePlayState& play) {
    const bool engineGame = play.mode != EnginePlayMode::off;
    const bool userWhite = play.mode == EnginePlayMode::playAsWhite;
    const bool userBlack = play.mode == EnginePlayMode::playAsBlack;
    const auto draw = [](std::string reason) {
        return GameResult{"Draw", std::move(reason), "1/2-1/2", kDraw};
    };

    if (play.resigned) return {"You Lost", "by Resignation", userBlack ? "1-0" : "0-1", kLoss};
    if (play.drawAgreed) return draw("by Agreement");
    if (engineGame) {
        // A clock below 1 ms has run out. The user's own clock is tested before the engine's, so
        // if both are at zero the user has lost.
        if (userWhite && play.whiteClockMs < 1) return {"You Lost", "on Time", "0-1", kLoss};
        if (userBlack && play.blackClockMs < 1) return {"You Lost", "on Time", "1-0", kLoss};
        if (userWhite && play.blackClockMs < 1) return {"You Won!", "on Time", "1-0", kWin};
        if (userBlack && play.whiteClockMs < 1) return {"You Won!", "on Time", "0-1", kWin};
    }
    if (game.isCheckmate()) {
        // The mated side is the side to move.
        const bool blackMated = !game.isWhiteTurn();
        const std::string score = blackMated ? "1-0" : "0-1";
        if (!engineGame) {
            return {blackMated ? "White Wins" : "Black Wins", "by Checkmate", score, kCheckmate};
        }
        // With the user as White and Black mated, true == true is a win; with the user as Black
        // and White mated, false == false is a win too.
        const bool engineMated = blackMated == userWhite;
        return {engineMated ? "You Won!" : "You Lost", "by Checkmate", score,
                engineMated ? kWin : kLoss};
    }
    if (game.isStalemate()) return draw("by Stalemate");
    if (game.isThreefoldRepetition()) return draw("by Threefold Repetition");
    if (game.position().isFiftyMoves()) return draw("by 50-Move Rule");
    if (game.isInsufficientMaterial()) return draw("Insufficient Material");
    if (game.isDraw()) return draw("by Agreement");
    // Reached when no test above matches; "*" is PGN's mark for a game without a result.
    return {"Game Over", "", "*", kUnclassified};
}

}  // namespace corvina
