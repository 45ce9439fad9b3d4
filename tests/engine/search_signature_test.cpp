// The search's signature: the node count of fixed-depth searches of fixed positions, each from a
// fresh table and fresh histories, for each parameter set. Speed work must leave both as they
// are; a change to what the search does changes one, and then its number here is updated on
// purpose in the same commit, saying why. The levels' number never moves: they were rated with
// that search.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "chess/position.h"
#include "engine/search.h"
#include "engine/transposition_table.h"

namespace engine {
namespace {

constexpr std::uint64_t kLevelsSignature = 165243;
constexpr std::uint64_t kFullSignature = 143706;

constexpr int kDepth = 10;

const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2nppp/2n1p3/3pP3/2pP4/P1P2N2/2P2PPP/R1BQKB1R w KQ - 0 9",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/pp3ppp/4p3/2P5/1P1r4/P3K3/5PPP/3R4 b - - 0 30",
    "8/8/8/8/3k4/8/1q6/4K3 w - - 0 1",
};

std::uint64_t signatureOf(const SearchParams& params) {
    std::uint64_t total = 0;
    for (const char* fen : kPositions) {
        TranspositionTable tt(16);
        Search search(tt);
        std::atomic<bool> stop{false};
        SearchRequest request{*chess::Position::fromFen(fen), {}, {}, 1, params};
        request.limits.depth = kDepth;
        total += search.run(request, stop, {}).nodes;
    }
    return total;
}

TEST(SearchSignature, NodeCountOfFixedDepthSearches) {
    const std::uint64_t levels = signatureOf(SearchParams::levels());
    EXPECT_EQ(levels, kLevelsSignature) << "the levels' search changed what it does: it must not";
    const std::uint64_t full = signatureOf(SearchParams::full());
    EXPECT_EQ(full, kFullSignature) << "the full-strength search changed what it does; if that "
                                       "was meant, set kFullSignature to "
                                    << full << " and say why in the commit";
}

}  // namespace
}  // namespace engine
