// The guess-the-move trainer: the engine analyses the position on the board, the user plays
// the move they think best, the trainer grades it and keeps running statistics.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "application/candidate_moves.h"
#include "application/cell.h"
#include "application/guess_state.h"
#include "application/latest_search.h"
#include "application/liveness.h"
#include "application/state_container.h"
#include "domain/entities/game_state.h"

namespace corvina {

class GuessNotifier : public Notifier<GuessState> {
  public:
    static constexpr int kDepth = 8;

    // Starts reading the stored statistics.
    explicit GuessNotifier(StateContainer& container);

    // Not during a game against the engine.
    void startGuessing();
    // The user's move as UCI text, before the board shows it (called by the game controller).
    void submitGuess(std::string_view guess);
    // Plays the engine's best move when it is legal on the board, then analyses afresh.
    void nextPosition();
    // Keeps the counters; a running search is not stopped.
    void stopGuessing();
    void dispose();

  private:
    void analyzeCurrentPosition();
    void saveStats();

    StateContainer& container_;
    bool disposed_ = false;
    LatestSearch searches_;
    std::string analysedFen_;  // the position bestMove belongs to
    bool lineAhead_ = false;   // the guess was made where the record goes on
    std::unique_ptr<CandidateSearch> candidates_;
    Liveness liveness_;
};

// The SAN of a UCI move on the record, or the text unchanged when it is not a legal move there.
std::string uciToSan(std::string_view uci, const GameState& game);
// Equal after lower-casing and trimming surrounding white space.
bool movesMatch(std::string_view a, std::string_view b);

namespace cells {
inline const ControllerKey<GuessNotifier> guess{
    "guess", [](StateContainer& c) { return std::make_unique<GuessNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
