// What the user does to the main game as a whole: start afresh, load a game or a position,
// study or play on from a line. Each ends any game against the engine first, in the one order
// that keeps a finished game from being announced again over the new board. Views call these
// instead of driving the controllers themselves.
#pragma once

#include <string>
#include <string_view>

#include "application/state_container.h"
#include "domain/pgn/pgn_service.h"
#include "domain/values/difficulty.h"
#include "domain/values/time_control.h"

namespace corvina {

class GameSession {
  public:
    explicit GameSession(StateContainer& container) : container_(container) {}

    // A fresh board in free play.
    void newGame();
    // False, and the game stays, when the text holds no readable game (engine play still
    // ends: the user asked to leave it).
    bool loadPgn(std::string_view text);
    PgnLoadResult loadPgnWithReport(std::string_view text);
    // The FEN must be valid (chess::validateFen); an invalid one leaves the game as it is.
    bool loadFen(std::string_view fen);
    // A line to study: loaded in free play, shown from its last move.
    void study(std::string_view pgn);
    // A line played on against the engine from its last position.
    void playFrom(std::string_view pgn, bool userPlaysWhite, DifficultyLevel difficulty,
                  TimeControl timeControl);
    // A position played against the engine: the record starts there (with its FEN and SetUp
    // tags), and the engine moves first when the user takes the side not to move. False, and
    // nothing changes, when the FEN is not valid.
    bool playFromFen(std::string_view fen, bool userPlaysWhite, DifficultyLevel difficulty,
                     TimeControl timeControl);
    // A new game against the engine from the starting position.
    void playAgainstEngine(bool userPlaysWhite, DifficultyLevel difficulty,
                           TimeControl timeControl);
    // The game saved by the last run, as it was left; engine play is not touched (nothing plays
    // before the user enters the game).
    void continueSavedGame();

  private:
    StateContainer& container_;
};

}  // namespace corvina
