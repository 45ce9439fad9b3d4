// The published state of the guess-the-move trainer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvina {

enum class GuessResult { correct, close, incorrect };

struct GuessState {
    bool isActive = false;
    bool isCalculating = false;
    std::optional<std::string> bestMove;  // UCI
    std::optional<std::string> bestMoveSan;
    std::optional<std::string> userGuess;  // SAN
    std::optional<GuessResult> result;
    int totalGuesses = 0;
    int correctGuesses = 0;
    std::optional<std::vector<std::string>> topMoves;  // UCI, best first

    // isActive is always carried over; nothing can be cleared through copyWith.
    struct Changes {
        std::optional<bool> isCalculating = {};
        std::optional<std::string> bestMove = {};
        std::optional<std::string> bestMoveSan = {};
        std::optional<std::string> userGuess = {};
        std::optional<GuessResult> result = {};
        std::optional<int> totalGuesses = {};
        std::optional<int> correctGuesses = {};
        std::optional<std::vector<std::string>> topMoves = {};
    };
    GuessState copyWith(Changes c) const {
        GuessState next = *this;
        if (c.isCalculating) next.isCalculating = *c.isCalculating;
        if (c.bestMove) next.bestMove = std::move(c.bestMove);
        if (c.bestMoveSan) next.bestMoveSan = std::move(c.bestMoveSan);
        if (c.userGuess) next.userGuess = std::move(c.userGuess);
        if (c.result) next.result = c.result;
        if (c.totalGuesses) next.totalGuesses = *c.totalGuesses;
        if (c.correctGuesses) next.correctGuesses = *c.correctGuesses;
        if (c.topMoves) next.topMoves = std::move(c.topMoves);
        return next;
    }

    // Switched off (or about to search afresh): the counters stay, everything else is none.
    static GuessState inactive(int total, int correct) {
        GuessState s;
        s.totalGuesses = total;
        s.correctGuesses = correct;
        return s;
    }
    static GuessState searching(int total, int correct) {
        GuessState s = inactive(total, correct);
        s.isActive = true;
        s.isCalculating = true;
        return s;
    }
};

}  // namespace corvina
