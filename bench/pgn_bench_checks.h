// Parts of bench_pgn: linear-time checks on hostile texts, and the npm packages' test files
// read by PgnService beside chess.js.
#pragma once

#include <filesystem>

namespace corvina::bench {

// Times listing and loading of texts that were slow or large before (long runs of digits, deep
// parentheses, many distinct tags) at two sizes and prints how the time grows: about 2 x for
// twice the text when the reading is linear.
void printLinearChecks();

// Reads every game of the PGN files in the named npm packages under nodeModules with
// PgnService and with chess.js (via node and bench/js/read_games.mjs) and prints a table of
// where they agree, with each difference.
void printCorpusTable(const std::filesystem::path& nodeModules,
                      const std::filesystem::path& script);

}  // namespace corvina::bench
