// Perft for "go perft": leaf counts per root move, stoppable between nodes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "chess/position.h"

namespace engine {

// Counts the leaves depth plies below pos (depth >= 1), with bulk counting at the last ply.
// Returns what it had counted when stop became true.
std::uint64_t countLeaves(chess::Position& pos, int depth, const std::atomic<bool>& stop);

// Writes "e2e4: 20" per legal move, an empty line and "Nodes searched: N".
void perftDivide(const chess::Position& root, int depth, const std::atomic<bool>& stop,
                 const std::function<void(std::string_view)>& line);

}  // namespace engine
