// The search's signature: the node count of fixed-depth searches of fixed positions, each from a
// fresh table and fresh histories. Speed work must leave it as it is; a change to what the search
// does changes it, and then the number here is updated on purpose in the same commit, saying why.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "chess/position.h"
#include "engine/search.h"
#include "engine/transposition_table.h"

namespace engine {
namespace {

constexpr std::uint64_t kSignature = 165243;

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

TEST(SearchSignature, NodeCountOfFixedDepthSearches) {
    std::uint64_t total = 0;
    for (const char* fen : kPositions) {
        TranspositionTable tt(16);
        Search search(tt);
        std::atomic<bool> stop{false};
        SearchRequest request{*chess::Position::fromFen(fen), {}, {}, 1};
        request.limits.depth = kDepth;
        total += search.run(request, stop, {}).nodes;
    }
    EXPECT_EQ(total, kSignature) << "the search changed what it does; if that was meant, set "
                                    "kSignature to "
                                 << total << " and say why in the commit";
}

}  // namespace
}  // namespace engine
