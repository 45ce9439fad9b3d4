/*
 * Runs the trainer as a loop of search, guess and next position. A search answers later through
 * callbacks, which are matched by search id, so an answer to a search that has been replaced is
 * dropped. The answer is published together with the FEN it was computed for, and submitGuess
 * grades a move just while the board still shows that FEN. The counters are carried by hand from
 * state to state, because the states for a fresh search and for switching off are built from
 * nothing else.
 */
#include "application/guess_notifier.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"

namespace corvina {

namespace {

std::string normalized(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    // Blank text must leave here: with first at npos, substr would throw. Two blank texts
    // therefore match each other.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    std::string out(text.substr(first, last - first + 1));
    // std::tolower is defined for unsigned char values and EOF, so the lambda takes unsigned char;
    // a plain char above 127 may be negative.
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The counters come from a file: one stored at the top of the range stays there.
int plusOne(int count) {
    return count == std::numeric_limits<int>::max() ? count : count + 1;
}

}  // namespace

bool movesMatch(std::string_view a, std::string_view b) {
    return normalized(a) == normalized(b);
}

std::string uciToSan(std::string_view uci, const GameState& game) {
    if (uci.size() <= 3) return std::string(uci);
    const auto move = parseUciMove(uci);
    if (!move) return std::string(uci);
    // The move is tried on a new record and the given one stays as it is; the SAN is then read
    // from the last move of the result.
    const auto next = game.makeMove(move->from, move->to, move->promotion);
    if (!next) return std::string(uci);
    return next->moves().back().san;
}

GuessNotifier::GuessNotifier(StateContainer& container)
    : Notifier(GuessState{}), container_(container) {
    container_.read(cells::persistence)
        ->loadGuessStats(liveness_.guard([this](std::optional<GuessStats> stats) {
            if (!stats) return;
            // Just the two counters are merged in, so a search begun before the statistics arrive
            // keeps its other fields.
            publish(state().copyWith(
                {.totalGuesses = stats->totalGuesses, .correctGuesses = stats->correctGuesses}));
        }));
}

void GuessNotifier::startGuessing() {
    if (disposed_ || state().isActive) return;
    if (container_.read(cells::enginePlay).isPlaying()) return;
    // Published before the analysis starts: the engine callback reads isActive to decide whether
    // to look for further candidates, and analyzeCurrentPosition does not set it.
    publish(GuessState::searching(state().totalGuesses, state().correctGuesses));
    analyzeCurrentPosition();
}

// Searches in two stages under one id: first the best move, then the other candidates. Nothing is
// published between them, so bestMove and topMoves appear together. The record is captured by
// value, which keeps the FEN and the SAN tied to the position searched even if the board moves on.
void GuessNotifier::analyzeCurrentPosition() {
    const GameState game = container_.read(cells::gameState);
    if (game.isGameOver()) {
        searches_.end();
        publish(GuessState::inactive(state().totalGuesses, state().correctGuesses));
        return;
    }
    const LatestSearch::Id search = searches_.begin();
    candidates_.reset();
    auto engine = container_.read(cells::engine);
    engine->calculateBestMove(
        game.fen(), kDepth, SearchOptions{},
        liveness_.guard([this, search, game, engine](EngineResultPtr result) {
            if (disposed_ || !searches_.isCurrent(search)) return;
            // No answer: the trainer stays active but without a bestMove, so submitGuess ignores
            // moves until the next search.
            if (!result) {
                searches_.end();
                publish(state().copyWith({.isCalculating = false}));
                return;
            }
            const std::string best = result->bestMove;
            auto publishResult = [this, search, game, best](std::vector<std::string> others) {
                if (disposed_ || !searches_.isCurrent(search)) return;
                searches_.end();
                analysedFen_ = game.fen();
                std::vector<std::string> top{best};
                top.insert(top.end(), others.begin(), others.end());
                publish(state().copyWith({.isCalculating = false,
                                          .bestMove = best,
                                          .bestMoveSan = uciToSan(best, game),
                                          .topMoves = std::move(top)}));
            };
            // Switched off meanwhile: store the answer, but spend no more engine time on it.
            if (!state().isActive) {
                publishResult({});
                return;
            }
            candidates_ = std::make_unique<CandidateSearch>(engine);
            candidates_->run(
                game.fen(), best,
                [this, search] { return searches_.isCurrent(search) && state().isActive; },
                publishResult);
        }));
}

// Must run before the move is published, as makeMove in the game controller does; afterwards the
// board's FEN would differ from analysedFen_ and the guess would be ignored. A second guess on the
// same position is not refused here: that caller checks for an earlier result.
void GuessNotifier::submitGuess(std::string_view guess) {
    const GuessState s = state();
    if (!s.isActive || !s.bestMove) return;
    // The board may show another position than the one analysed (after navigation or a new
    // game): the engine's answer says nothing about a move made there.
    const GameState game = container_.read(cells::gameState);
    if (game.fen() != analysedFen_) return;
    // On a loaded game the guess does not cut it: it goes into a variation (or is the game's
    // own move), and "next" goes on along the game.
    lineAhead_ = game.canGoForward();
    GuessResult grade = GuessResult::incorrect;
    // The best move is tested first because topMoves holds it too. With best e2e4 and top moves
    // e2e4 and d2d4, "E2E4" is correct, "d2d4" is close and "a2a3" is incorrect.
    if (movesMatch(guess, *s.bestMove)) {
        grade = GuessResult::correct;
    } else if (s.topMoves && std::ranges::any_of(*s.topMoves, [guess](const std::string& m) {
                   return movesMatch(guess, m);
               })) {
        grade = GuessResult::close;
    }
    publish(s.copyWith({.userGuess = uciToSan(normalized(guess), game),
                        .result = grade,
                        .totalGuesses = plusOne(s.totalGuesses),
                        .correctGuesses = grade == GuessResult::correct ? plusOne(s.correctGuesses)
                                                                        : s.correctGuesses}));
    saveStats();
}

void GuessNotifier::nextPosition() {
    if (disposed_) return;
    const GuessState s = state();
    auto& record = container_.get(cells::gameState);
    const GameState shown = record.state();
    const bool guessed = s.result.has_value() && lineAhead_;
    lineAhead_ = false;
    // A guess made inside a line goes on along that line. Otherwise the engine's move is played if
    // legal; after a guess at the end of the record the other side is to move, so it is not legal
    // and the guess stands.
    if (guessed) {
        // Back from the guess's variation to the game's own move; a guess that was the game's
        // move is already there.
        if (!shown.branches().empty() && shown.branches().back().ply == shown.currentIndex()) {
            record.leaveVariation();
            record.goForward();
        }
    } else if (s.bestMove && s.bestMove->size() >= 4) {
        if (const auto move = parseUciMove(*s.bestMove)) {
            auto& game = container_.get(cells::gameState);
            if (game.state().makeMove(move->from, move->to, move->promotion))
                game.makeMoveNoNotify(move->from, move->to, move->promotion);
        }
    }
    publish(GuessState::searching(state().totalGuesses, state().correctGuesses));
    analyzeCurrentPosition();
}

void GuessNotifier::stopGuessing() {
    publish(GuessState::inactive(state().totalGuesses, state().correctGuesses));
}

void GuessNotifier::saveStats() {
    container_.read(cells::persistence)
        ->saveGuessStats(state().totalGuesses, state().correctGuesses);
}

// The flag makes late engine callbacks return before they publish, which must not happen once the
// publication is closed.
void GuessNotifier::dispose() {
    disposed_ = true;
    searches_.end();
    candidates_.reset();
    closePublication();
}

}  // namespace corvina
