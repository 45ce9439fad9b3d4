#include "infrastructure/engine/uci_lines.h"

#include <gtest/gtest.h>

namespace corvina::uci {
namespace {

TEST(InfoLine, MateEncoding) {
    struct Case {
        const char* line;
        std::int64_t score;
        double sharpness;  // a mate is as sharp as it gets
    };
    const Case cases[] = {
        {"info depth 9 score mate 3", 9994, 1.0},
        {"info depth 9 score mate -2", -9996, 1.0},
        {"info depth 9 score mate 0", -10000, 1.0},
        {"info depth 9 score mate 1", 9998, 1.0},
        {"info depth 9 score mate x", -10000, 1.0},  // an unreadable value counts as 0
        // Absurd lengths are held at 5000 moves: the score stays in range and overflows nothing.
        {"info depth 9 score mate 99999999999", 0, 0.0},
        {"info depth 9 score mate -9223372036854775808", 0, 0.0},
    };
    for (const Case& c : cases) {
        SearchProgress p;
        parseInfoLine(c.line, p);
        EXPECT_EQ(p.score, c.score) << c.line;
        EXPECT_EQ(p.sharpness, c.sharpness) << c.line;
    }
}

TEST(InfoLine, FieldsAndSharpnessExample) {
    SearchProgress p;
    p.score = 20;
    parseInfoLine("info depth 12 seldepth 20 score cp 50 nodes 123456 time 800 pv e2e4 e7e5", p);
    EXPECT_EQ(p.depth, 12);
    EXPECT_EQ(p.score, 50);
    EXPECT_EQ(p.nodes, 123456);
    EXPECT_EQ(p.timeMs, 800);
    EXPECT_EQ(p.pv, (std::vector<std::string>{"e2e4", "e7e5"}));
    // 0.45 x 0.2 + 0.35 x 0.444... + 0.2 x 0.125
    EXPECT_NEAR(p.sharpness, 0.2706, 5e-5);

    // Never falls within a search; a calmer line leaves it.
    parseInfoLine("info depth 13 score cp 50 pv e2e4", p);
    EXPECT_NEAR(p.sharpness, 0.2706, 5e-5);
    // An explicit report replaces it, clamped.
    parseInfoLine("info string sharpness 0.125", p);
    EXPECT_EQ(p.sharpness, 0.125);
    parseInfoLine("info string sharpness   7  ", p);
    EXPECT_EQ(p.sharpness, 1.0);
    parseInfoLine("info string sharpness -1", p);
    EXPECT_EQ(p.sharpness, 0.0);
    for (const char* bad :
         {"info string sharpness nan", "info string sharpness 0.5x", "info string sharpness "}) {
        parseInfoLine(bad, p);
        EXPECT_EQ(p.sharpness, 0.0) << bad;
    }
    EXPECT_EQ(p.depth, 13);  // nothing else is read from those lines
}

TEST(InfoLine, PartialAndMalformedReports) {
    SearchProgress p;
    p.score = 77;
    p.pv = {"d2d4"};
    parseInfoLine("info depth 5 currmove e2e4 currmovenumber 1", p);
    EXPECT_EQ(p.depth, 5);
    EXPECT_EQ(p.score, 77);
    EXPECT_EQ(p.sharpness, 0.0);
    EXPECT_EQ(p.pv, std::vector<std::string>{"d2d4"});

    // Too large for 64 bits, or not a number: not reported. A trailing key reads nothing.
    parseInfoLine("info depth 99999999999999999999 nodes 12abc time", p);
    EXPECT_EQ(p.depth, 5);
    EXPECT_EQ(p.nodes, 0);
    EXPECT_EQ(p.timeMs, 0);

    // "score" needs a kind and a value; other kinds give nothing; bounds are skipped.
    parseInfoLine("info depth 6 score cp", p);
    EXPECT_EQ(p.score, 77);
    parseInfoLine("info depth 6 score wdl 100 nodes 5", p);
    EXPECT_EQ(p.score, 77);
    EXPECT_EQ(p.nodes, 5);
    parseInfoLine("info depth 7 score cp -30 lowerbound pv", p);
    EXPECT_EQ(p.score, -30);
    EXPECT_EQ(p.pv, std::vector<std::string>{"d2d4"});  // an empty variation is not stored

    // Extreme scores neither overflow the swing nor escape the ranges.
    parseInfoLine("info depth 1 seldepth 9223372036854775807 score cp -9223372036854775808", p);
    EXPECT_EQ(p.sharpness, 1.0);
}

TEST(BestMoveLine, MoveToken) {
    EXPECT_EQ(parseBestMove("bestmove e2e4 ponder e7e5"), "e2e4");
    EXPECT_EQ(parseBestMove("bestmove\t e7e8q"), "e7e8q");
    EXPECT_EQ(parseBestMove("bestmove"), "0000");
    EXPECT_EQ(parseBestMove("bestmove (none)"), "(none)");
}

TEST(Fen, SideToMove) {
    EXPECT_TRUE(isBlackToMove("  rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    EXPECT_FALSE(isBlackToMove("8/8/8/8/8/8/8/8 w - - 0 1"));
    EXPECT_FALSE(isBlackToMove("8/8/8/8/8/8/8/8"));
    EXPECT_FALSE(isBlackToMove(""));
}

TEST(OptionLine, NameTypeAndRange) {
    struct Case {
        const char* line;
        std::optional<std::string> name;  // nullopt: not an option
        std::string type = {};
        std::optional<std::int64_t> min = {};
        std::optional<std::int64_t> max = {};
    };
    const Case cases[] = {
        {"option name UCI_Elo type spin default 1350 min 1350 max 2850", "UCI_Elo", "spin", 1350,
         2850},
        {"option name UCI_LimitStrength type check default false", "UCI_LimitStrength", "check"},
        {"option  name  Clear   Hash  type button", "Clear Hash", "button"},
        {"option name Skill type spin default 5 max 20 min 0", "Skill", "spin", 0, 20},
        // A range that does not read, or runs backwards, is no range.
        {"option name A type spin min 10 max 1", "A", "spin"},
        {"option name A type spin min x max 1", "A", "spin"},
        {"option name A type spin min 1", "A", "spin"},
        {"option name Untyped", "Untyped", ""},
        {"option name type spin", std::nullopt},
        {"option type spin", std::nullopt},
        {"id name Corvina", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto option = parseOption(c.line);
        ASSERT_EQ(option.has_value(), c.name.has_value()) << c.line;
        if (!option) continue;
        EXPECT_EQ(option->name, *c.name) << c.line;
        EXPECT_EQ(option->type, c.type) << c.line;
        EXPECT_EQ(option->min, c.min) << c.line;
        EXPECT_EQ(option->max, c.max) << c.line;
    }
}

}  // namespace
}  // namespace corvina::uci
