// What each reader of bench_pgn_side_by_side gives back, so the two sides can be compared.
#pragma once

#include <cstddef>

namespace corvina::bench {

struct SideResult {
    std::size_t games = 0;
    std::size_t halfMoves = 0;
};

// chess-library's reader over the file at `path`: every game's tags kept (list), or every game's
// moves played on a board as well (load).
SideResult readWithChessLibrary(const char* path, bool load);

}  // namespace corvina::bench
