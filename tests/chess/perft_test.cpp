// Node counts of the usual perft test positions: the move generator's truth.
#include <gtest/gtest.h>

#include <cctype>

#include "chess/position.h"

namespace chess {
namespace {

struct PerftCase {
    const char* name;
    // Stable test names: gtest would print the raw bytes.
    friend void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.name; }
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

// Published counts; depths chosen so the whole table runs in a few seconds in a debug build.
const PerftCase kCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4,
     4085603},
    {"position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"position4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"position4 mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4,
     422333},
    {"position5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"position6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4,
     3894594},
    // Promotions, en passant and pins, from the well-known collection of tricky positions.
    {"en passant discovers check", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
    {"en passant pinned on rank", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
    {"en passant capture gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
    {"short castling gives check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
    {"long castling gives check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
    {"castling rights", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"castling prevented", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
    {"promote out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
    {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
    {"promote to give check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
    {"underpromote to check", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"stalemate and checkmate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
    {"double check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};

class PerftTest : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, MatchesPublishedCount) {
    const PerftCase& c = GetParam();
    auto pos = Position::fromFen(c.fen);
    ASSERT_TRUE(pos) << c.fen;
    const Position before = *pos;
    EXPECT_EQ(perft(*pos, c.depth), c.nodes);
    // Make and unmake leave everything as it was, the key included.
    EXPECT_EQ(*pos, before);
    EXPECT_EQ(pos->key(), before.key());
}

INSTANTIATE_TEST_SUITE_P(Positions, PerftTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PerftCase>& p) {
                             std::string name = p.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// Each depth of the start position, so a fault shows at the shallowest depth it appears.
TEST(Perft, StartPositionByDepth) {
    Position pos = Position::startpos();
    const std::uint64_t expected[] = {1, 20, 400, 8902, 197281};
    for (int depth = 0; depth < 5; ++depth) {
        EXPECT_EQ(perft(pos, depth), expected[depth]) << "depth " << depth;
    }
}

}  // namespace
}  // namespace chess
