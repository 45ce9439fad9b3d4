// bench_pgn_speed FILE [ROUNDS]: listing and loading speed over a PGN file, as one line of
// "name=value" figures for bench/pgn_before_after.sh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "pgn_speed.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_pgn_speed FILE [ROUNDS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bench_pgn_speed: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    // The whole file is in memory before measuring starts, so disk reads go untimed.
    text << in.rdbuf();
    // A ROUNDS that is no number gives 0, raised to 1: with no round bestSeconds would return its
    // starting 1e100.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // The temporary string outlives the call that views it, lasting until this statement ends.
    const auto speed = corvina::bench::measurePgnSpeed(text.str(), rounds);
    // The last figure counts variations' moves where the reader keeps them: 9,000 moves in 0.5 s
    // print 18000.
    std::printf(
        "list_mbps=%.1f program_list_mbps=%.1f listed=%zu load_games_per_s=%.0f games=%zu "
        "loaded=%zu half_moves=%zu moves_played=%zu load_moves_per_s=%.0f\n",
        speed.listMegabytesPerSecond, speed.programListMegabytesPerSecond, speed.listed,
        speed.loadGamesPerSecond, speed.games, speed.loaded, speed.halfMoves, speed.movesPlayed,
        static_cast<double>(speed.movesPlayed) / speed.loadSeconds);
    return 0;
}
