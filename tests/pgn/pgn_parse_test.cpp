/*
 * Feeds PGN texts to PgnService::parse and checks the move tokens and tag pairs that come back.
 * Hand-written cases come first and state the exact result, then nested and very large inputs, and
 * last come two tests that compare the parser with referenceParse on random and on chosen texts.
 * The tests share no state, and parse is called without any setup, so they can run in any order. A
 * change to the reading rules has to be made in the parser, in the expected values here and in the
 * reference alike, or the last two tests part ways.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "domain/pgn/pgn_service.h"
#include "pgn_reference.h"

namespace corvina {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the moves and drops the headers, so a test that goes through here says nothing about tags.
std::vector<std::string> tokens(std::string_view text) {
    return PgnService::parse(text).moves;
}

// Each case lists the tokens in order and in their exact spelling. Move numbers and the marks "!"
// and "?" are gone, while check signs, promotions and letter case are kept: "Nxe5!?" gives "Nxe5",
// but "axb8=N#" stays whole. Castling written with zeros comes back with capital letters, so
// "0-0-0#" gives "O-O-O#", whereas "o-o+!" keeps its small letters and gives "o-o+".
TEST(PgnParse, MoveTextCases) {
    struct Case {
        const char* text;
        std::vector<std::string> moves;
    };
    const std::vector<Case> cases{
        {"1.e4 e5 2.Nf3 {best} Nc6 (2...d6 3.d4) 3.Bb5 a6 $1 *",
         {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}},
        {"1.e4 (1.d4 (1.c4) d5) e5", {"e4", "e5"}},
        {"1. 0-0 0-0-0 2. O-O-O O-O", {"O-O", "O-O-O", "O-O-O", "O-O"}},
        // Castling keeps its check sign, or the library would refuse it.
        {"1. O-O+ 0-0-0# o-o+!", {"O-O+", "O-O-O#", "o-o+"}},
        {"1. e8=Q+ Nxe5!? 2. axb8=N# Rd1?? 3.Nbd7 R1e2 Qh4xe1",
         {"e8=Q+", "Nxe5", "axb8=N#", "Rd1", "Nbd7", "R1e2", "Qh4xe1"}},
        {"1...Qxf2+ 12.Kh1 7.. d4", {"Qxf2+", "Kh1", "d4"}},
        // Letter case is ignored: the library refuses these later.
        {"1. nf3 NF3 o-o E4 exD5", {"nf3", "NF3", "o-o", "E4", "exD5"}},
        // A ";" outside a brace comment comments out the rest of its line.
        {"1. e4 ; Sf3 is German and should be Nf3\ne5", {"e4", "e5"}},
        {"1. e4 {a ; b} Nf3 ; {c\nd4 } e5", {"e4", "Nf3", "d4", "e5"}},
        {"1. e4 { a ; Nc3\nd4", {"e4", "d4"}},  // an unclosed brace hides nothing
        // Long algebraic, promotion without "=", null moves.
        {"1. e2-e4 e7e5 2. g1f3 -- 3. Z0 b8Q c1=N+ Ng1-f3",
         {"e2-e4", "e7e5", "g1f3", "--", "Z0", "b8Q", "c1=N+", "Ng1-f3"}},
        // A run of digits is no move, whatever follows it.
        {"123456789e4 1234.Nf3 99999", {"e4", "Nf3"}},
        // An unclosed brace hides nothing; a nested one ends at the first close.
        {"1. e4 { Nf3", {"e4", "Nf3"}},
        {"1. e4 {a {b} Nc3} d5", {"e4", "Nc3", "d5"}},
        {"1. e4 e5) Nf3 (Nc3", {"e4", "e5", "Nf3", "Nc3"}},
        {"1. e4 $12 e5 $ 2. d4 1-0 d5 1/2-1/2", {"e4", "e5", "d4", "d5"}},
        {"e44 xe4 Ke", {"e4", "xe4"}},
        {"", {}},
        {"*", {}},
    };
    // EXPECT_EQ lets the remaining cases run after a failure, and the trace names the text that
    // failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens(c.text), c.moves);
    }
}

// Covers the header section line by line: indented lines, CRLF ends and a tab before the value are
// accepted, and a line that holds no proper pair is skipped without ending the section.
TEST(PgnParse, TagLines) {
    const auto r = PgnService::parse(
        "[Event \"One\"]\n"
        "  [Site \"Here\"]\r\n"
        "[White \"A\"] [Black \"B\"]\n"  // only the first pair of a line counts
        "[Annotator \"say \"hi\"\"]\n"   // a quote in the value: no tag
        "[Round\t\"2\"]\n"
        "[Bad tag]\n"
        "[Event \"Two\"]\n"  // keeps its first place, takes the last value
        "% a line for programs\n"
        "\n"
        "1. e4 [not a tag] e5\n");
    // Black, Annotator and "Bad tag" must be missing here. Event stands once although the text
    // gives it twice.
    EXPECT_EQ(r.headers,
              (HeaderMap{{"Event", "Two"}, {"Site", "Here"}, {"White", "A"}, {"Round", "2"}}));
    // The bracketed words between the moves yield no token and do not stop the reading: e5 after
    // them still counts.
    EXPECT_THAT(r.moves, ElementsAre("e4", "e5"));
}

TEST(PgnParse, UnicodeWhiteSpaceAndByteOrderMark) {
    // The literals are split before "e4" and "e5" on purpose. A hex escape takes in every hex
    // digit that follows, so "\x80" joined to "e4" would be read as one longer escape and the move
    // would be lost.
    const auto r = PgnService::parse(
        "\xEF\xBB\xBF[Event \"x\"]\n[Site\xC2\xA0\"y\"]\n\n1.\xE2\x80\x83"
        "e4\xE3\x80\x80"
        "e5 1-0\xC2\xA0");
    EXPECT_EQ(r.headers, (HeaderMap{{"Event", "x"}, {"Site", "y"}}));
    EXPECT_THAT(r.moves, ElementsAre("e4", "e5"));
}

// Pins the limit on nested variations from both sides: 64 levels vanish with all they hold, and
// with one more the outermost level leaves its own moves behind.
TEST(PgnParse, VariationsAreRemovedUpToSixtyFourLevels) {
    // Puts the text inside the given number of bracket pairs: nest(2, "d4") gives "((d4))".
    const auto nest = [](int depth, const std::string& inside) {
        return std::string(static_cast<std::size_t>(depth), '(') + inside +
               std::string(static_cast<std::size_t>(depth), ')');
    };
    // One outer pair and 63 inner ones make 64 levels, so d4 and c4 go together with Nf3.
    EXPECT_THAT(tokens("e4 " + nest(1, "d4 " + nest(63, "Nf3") + " c4") + " e5"),
                ElementsAre("e4", "e5"));
    // The outermost of 65 levels is only blanked: what it holds outside the inner 64 stays.
    EXPECT_THAT(tokens("e4 " + nest(1, "d4 " + nest(64, "Nf3") + " c4") + " e5"),
                ElementsAre("e4", "d4", "c4", "e5"));
}

// Guards against reading that recurses for each level or rescans the text for each bracket: inputs
// of this size would then exhaust the stack or take far too long.
TEST(PgnParse, HugeCommentsAndNestsAreHandled) {
    // 10u << 20 is 10,485,760 characters in a single comment.
    const std::string comment(10u << 20, 'N');
    EXPECT_THAT(tokens("1. e4 {" + comment + "} e5 *"), ElementsAre("e4", "e5"));

    // Far more than 64 levels, yet nothing of them is left: Nf3 sits in the innermost pair and
    // goes with it, and the outer pairs hold no moves of their own.
    const std::string deep =
        "1. e4 " + std::string(100000, '(') + "Nf3" + std::string(100000, ')') + " e5";
    EXPECT_THAT(tokens(deep), ElementsAre("e4", "e5"));
    // Brackets that are never closed hide nothing, so the move after them is found. In the brace
    // case below, a search for the closing brace begun anew at each of the million braces would
    // take quadratic time.
    EXPECT_THAT(tokens(std::string(100000, '(') + "e4"), ElementsAre("e4"));
    EXPECT_THAT(tokens(std::string(1000000, '{') + "e4"), ElementsAre("e4"));

    std::string longText;
    // Each round adds one move number and two moves, so 200,000 rounds must give 400,000 tokens.
    for (int i = 0; i < 200000; ++i) longText += std::to_string(i + 1) + ". Nf3 Nf6 ";
    EXPECT_EQ(tokens(longText).size(), 400000u);
}

TEST(PgnParse, AgreesWithTheRegularExpressionsOnRandomTexts) {
    // Many pieces are fragments, and they are joined without a separator, so tokens also arise
    // across the joints: "b" then "8" makes the square b8, and "=n" may land behind it as a
    // promotion. A piece listed twice, as ";" is, is drawn twice as often.
    const std::vector<std::string> pieces{"1.",
                                          "12...",
                                          " ",
                                          "  ",
                                          "\n",
                                          "\r\n",
                                          "\t",
                                          "e4",
                                          "Nf3",
                                          "bxc8=Q+",
                                          "exd6",
                                          "{",
                                          "}",
                                          "(",
                                          ")",
                                          "$",
                                          "$14",
                                          "1-0",
                                          "0-1",
                                          "1/2-1/2",
                                          "*",
                                          "O-O",
                                          "0-0",
                                          "-0",
                                          "o-O-o",
                                          "x",
                                          "=",
                                          "=n",
                                          "+",
                                          "#",
                                          "[Event \"a\"]",
                                          "[",
                                          "]",
                                          "\"",
                                          "%",
                                          ";",
                                          "K",
                                          "b",
                                          "B",
                                          "h",
                                          "8",
                                          "9",
                                          "Qh4xe1",
                                          "e",
                                          ".",
                                          "[Site \"b\" ]",
                                          "[White  \"c\"][Black \"d\"]",
                                          "R1e2",
                                          "a",
                                          "N",
                                          "12",
                                          ";",
                                          "; Nf3",
                                          "--",
                                          "Z0",
                                          "\r",
                                          "e2-e4",
                                          "g1f3",
                                          "b8Q",
                                          "[Black \"e\"]\n",
                                          "\n[Event \"f\"]\n",
                                          "[%clk 0:03:00]"};
    // The seed is fixed and the standard defines the sequence of mt19937, so each run builds the
    // same texts and a failure can be repeated.
    std::mt19937 random(20260307);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Between 0 and 29 pieces, so the empty text occurs too.
        const int count = static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        SCOPED_TRACE(text);
        const PgnParseResult expected = test::referenceParse(text);
        const PgnParseResult actual = PgnService::parse(text);
        // ASSERT ends the test at the first text that differs, with that text in the trace. Moves
        // and headers are compared apart so that the message shows which of them is wrong.
        ASSERT_EQ(actual.moves, expected.moves);
        ASSERT_EQ(actual.headers, expected.headers);
    }
}

TEST(PgnParse, AgreesWithTheRegularExpressionsOnTheCases) {
    // The outer pair with d4 and c4 adds one level to the given depth: nest(63) has 64 levels and
    // leaves e4 and e5, while nest(64) has 65 and also leaves d4 and c4.
    const auto nest = [](int depth) {
        return "e4 (d4 " + std::string(static_cast<std::size_t>(depth), '(') + "Nf3" +
               std::string(static_cast<std::size_t>(depth), ')') + " c4) e5";
    };
    // In the last text the pairs around e4 and c4 are closed and vanish. The other brackets stay
    // open, so d4 and d5 remain as moves.
    for (const std::string& text :
         {nest(62), nest(63), nest(64), nest(70), std::string("((e4) (d4 (c4) d5")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PgnService::parse(text), test::referenceParse(text));
    }
    // The list holds plain literals, so each pass builds its own string, which both parsers then
    // read.
    for (const std::string text :
         {"1.e4 e5 2.Nf3 {best} Nc6 (2...d6 3.d4) 3.Bb5 a6 $1 *", "1.e4 (1.d4 (1.c4) d5) e5",
          "1. 0-0 0-0-0", "0-0+ 0-0-0#", "e8=Q+ Nxe5!?",
          "[White \"A\"] [Black \"B\"]\n[C \"x\"y\"]", "1. e4 ; Nf3\n2. d4",
          "((((e4)))) (d4 ((c4) Nf3)", "[E \"\r\"]\n1. e4"}) {  // a lone CR ends a tag's line
        SCOPED_TRACE(text);
        EXPECT_EQ(PgnService::parse(text), test::referenceParse(text));
    }
}

}  // namespace
}  // namespace corvina
