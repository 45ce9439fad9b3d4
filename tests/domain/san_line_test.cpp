#include "domain/entities/san_line.h"

#include <gtest/gtest.h>

namespace corvina {
namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(SanLine, VariationsReadAsPlayersWriteThem) {
    struct Case {
        const char* fen;
        std::vector<std::string> uci;
        const char* line;
    };
    const Case cases[] = {
        {kStart, {"e2e4", "e7e5", "g1f3"}, "1. e4 e5 2. Nf3"},
        // Black first: the number with an ellipsis, once.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         {"c7c5", "g1f3"},
         "1... c5 2. Nf3"},
        // Castling in SAN, not as the king's two-square move.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 12", {"e1g1", "e8c8"}, "12. O-O O-O-O"},
        // Promotion, with check.
        {"8/4P2k/8/8/8/8/8/K7 w - - 0 40", {"e7e8q"}, "40. e8=Q"},
        {"4k3/1P6/8/8/8/8/8/K7 w - - 0 40", {"b7b8r"}, "40. b8=R+"},
        // Cut at the first move that is not legal: the rest is not shown.
        {kStart, {"e2e4", "e7e5", "e4e5", "g8f6"}, "1. e4 e5"},
        {kStart, {"a1a1"}, ""},
        {kStart, {}, ""},
        // Mate sign.
        {"6k1/5ppp/8/8/8/8/8/K2R4 w - - 0 30", {"d1d8"}, "30. Rd8#"},
    };
    for (const Case& c : cases) EXPECT_EQ(sanLine(c.fen, c.uci), c.line) << c.line;
    EXPECT_EQ(sanLine("not a fen", {"e2e4"}), "");
    EXPECT_EQ(sanLine(kStart, {"e2e4", "e7e5", "g1f3"}, 2), "1. e4 e5");
}

}  // namespace
}  // namespace corvina
