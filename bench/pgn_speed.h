// Listing and loading speed of PgnService over one multi-game text. Uses only calls that older
// revisions of PgnService have too, so that bench/pgn_before_after.sh can build it against them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::bench {

// Processor time of the fastest of some runs: other work on the machine counts little.
template <class F>
double bestSeconds(int rounds, F&& f) {
    double best = 1e100;
    for (int i = 0; i < rounds; ++i) {
        const std::clock_t start = std::clock();
        f();
        best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

struct PgnSpeed {
    double listMegabytesPerSecond = 0;  // PgnService::parseMultiple
    // The program's own listing of a text: the list of games until the compact table listed a
    // text itself (GameTable::list), that since.
    double programListMegabytesPerSecond = 0;
    std::size_t listed = 0;
    double loadGamesPerSecond = 0;
    std::size_t games = 0;        // the games of the text, every one loaded
    std::size_t loaded = 0;       // those that gave a game
    std::size_t halfMoves = 0;    // of the lines loaded
    std::size_t movesPlayed = 0;  // variations' moves too, where the reader keeps them
    double loadSeconds = 0;
};

// Processor time of the fastest of `rounds` runs of each, so other work on the machine
// counts little.
PgnSpeed measurePgnSpeed(std::string_view text, int rounds);

}  // namespace corvina::bench
