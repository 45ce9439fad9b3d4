// The trainer's running statistics as stored in guess_stats.json.
#pragma once

namespace corvina {

struct GuessStats {
    int totalGuesses = 0;
    int correctGuesses = 0;
    friend bool operator==(const GuessStats&, const GuessStats&) = default;
};

}  // namespace corvina
