// bench_pgn_side_by_side WHO STEP FILE [PASSES]: one reader over one file, for
// bench/pgn_side_by_side.sh, which runs each in its own process under /usr/bin/time -v for the
// peak memory.
//   WHO:  ours | theirs (chess-library) | none (nothing read: the process's own baseline)
//   STEP: list | load
// list: every game's tags kept (the same nine on both sides, one block of text per game); ours
//       keeps each game's offset and token count too, theirs cannot give an offset and skips the
//       move text, its fastest header read.
// load: every move of every game played on a board (the FEN tag honoured); ours gives the game
//       record, theirs a board with the moves made.
// Prints one line: who, step, games, half-moves, and the wall and processor time of one pass
// (the mean of PASSES).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

#include "domain/pgn/game_table.h"
#include "domain/pgn/pgn_service.h"
#include "infrastructure/services/pgn_file.h"
#include "pgn_side_by_side.h"

namespace {

using corvina::bench::SideResult;

// Our listing is PgnFile's, as the program opens a collection; loading then cuts each game's
// text from the file held whole and loads it, as opening each game in turn would.
SideResult readWithOurs(const char* path, bool load) {
    SideResult result;
    const corvina::PgnFileListing listing = corvina::PgnFile::list(QString::fromLocal8Bit(path));
    if (!listing.error.isEmpty()) std::fprintf(stderr, "ours: %s\n", qPrintable(listing.error));
    result.games = listing.games.size();
    if (!load) return result;
    // Read in one go, as the program reads a game's bytes: a stream iterator's copy byte by
    // byte, the string growing as it went, took 0.7 s of the 5.2 s measured on a 400 MB file.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string all(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(all.data(), static_cast<std::streamsize>(all.size()));
    for (std::size_t i = 0; i < listing.games.size(); ++i) {
        if (const auto game =
                corvina::PgnService::loadFromPgn(corvina::cutGameText(all, listing.games, i)))
            result.halfMoves += game->moves().size();
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view who = argc > 1 ? argv[1] : "";
    const std::string_view step = argc > 2 ? argv[2] : "";
    if (argc < 4 || (who != "ours" && who != "theirs" && who != "none") ||
        (step != "list" && step != "load")) {
        std::fprintf(stderr,
                     "usage: bench_pgn_side_by_side ours|theirs|none list|load FILE [PASSES]\n");
        return 2;
    }
    if (!std::ifstream(argv[3], std::ios::binary)) {
        std::fprintf(stderr, "bench_pgn_side_by_side: cannot read %s\n", argv[3]);
        return 1;
    }
    const bool load = step == "load";
    const int passes = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    SideResult result;
    const auto wall0 = std::chrono::steady_clock::now();
    const std::clock_t cpu0 = std::clock();
    for (int i = 0; i < passes; ++i) {
        if (who == "ours")
            result = readWithOurs(argv[3], load);
        else if (who == "theirs")
            result = corvina::bench::readWithChessLibrary(argv[3], load);
    }
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    std::printf("%s %s games=%zu half_moves=%zu wall_ms=%.2f cpu_ms=%.2f passes=%d\n", argv[1],
                argv[2], result.games, result.halfMoves, wallMs / passes, cpuMs / passes, passes);
    return 0;
}
