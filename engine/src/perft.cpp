/*
 * Counts the leaves of the legal move tree to a given depth, listed by root move. The divide
 * routine works on its own copy of the position and leaves each subtree to the recursive counter.
 * Both poll the stop flag before each move, so a halted run reports a partial total.
 */
#include "engine/perft.h"

#include <string>

#include "chess/notation.h"

namespace engine {

std::uint64_t countLeaves(chess::Position& pos, int depth, const std::atomic<bool>& stop) {
    chess::MoveList moves;
    pos.legalMoves(moves);
    // The length of the list is already the leaf count, so the last ply is never played out.
    if (depth <= 1) return static_cast<std::uint64_t>(moves.size());
    std::uint64_t total = 0;
    for (chess::Move m : moves) {
        if (stop.load(std::memory_order_relaxed)) break;
        chess::Undo undo;
        pos.makeMove(m, undo);
        total += countLeaves(pos, depth - 1, stop);
        pos.unmakeMove(m, undo);
    }
    return total;
}

void perftDivide(const chess::Position& root, int depth, const std::atomic<bool>& stop,
                 const std::function<void(std::string_view)>& line) {
    chess::Position pos = root;
    chess::MoveList moves;
    pos.legalMoves(moves);
    std::uint64_t total = 0;
    for (chess::Move m : moves) {
        if (stop.load(std::memory_order_relaxed)) break;
        chess::Undo undo;
        pos.makeMove(m, undo);
        // At depth 1 the root move is itself the leaf; the counter would count the replies
        // instead.
        const std::uint64_t n = depth <= 1 ? 1 : countLeaves(pos, depth - 1, stop);
        pos.unmakeMove(m, undo);
        total += n;
        line(chess::toUci(m) + ": " + std::to_string(n));
    }
    line("");
    line("Nodes searched: " + std::to_string(total));
}

}  // namespace engine
