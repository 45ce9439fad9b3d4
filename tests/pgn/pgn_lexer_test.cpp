#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "domain/pgn/pgn_reader.h"
#include "domain/pgn/pgn_service.h"
#include "pgn_reference.h"

namespace corvina {
namespace {

using ::testing::ElementsAre;

// Writes down every token it is told, one word each.
class Recorder final : public pgn::PgnVisitor {
  public:
    std::vector<std::string> events;

    void header(std::string_view name, std::string_view value) override {
        add("[" + std::string(name) + "=" + std::string(value) + "]");
    }
    void escape(std::string_view line) override { add("%" + std::string(line.substr(1))); }
    void moveNumber(std::string_view digits) override { add(std::string(digits) + "."); }
    void move(std::string_view san) override { add(std::string(san)); }
    void comment(std::string_view text) override { add("{" + std::string(text) + "}"); }
    void nag(int code) override { add("$" + std::to_string(code)); }
    void beginVariation() override { add("("); }
    void endVariation() override { add(")"); }
    void result(std::string_view result) override { add("=" + std::string(result)); }
    bool endGame(std::string_view) override {
        add("end");
        return true;
    }

  private:
    void add(std::string event) { events.push_back(std::move(event)); }
};

std::vector<std::string> eventsOf(std::string_view text) {
    Recorder recorder;
    pgn::readPgn(text, recorder);
    return recorder.events;
}

TEST(PgnLexer, TellsTokensInTheOrderWritten) {
    struct Case {
        const char* text;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {"[Event \"E\"]\n% ignore\n1. e4 {best} e5 $1 2. Nf3!? *",
         {"[Event=E]", "% ignore", "1.", "e4", "{best}", "e5", "$1", "2.", "Nf3", "$5", "=*",
          "end"}},
        // Nested variations, each with its own end, and the line going on after them.
        {"1. e4 (1. d4 (1. c4 c5) d5) (1. Nf3) e5",
         {"1.", "e4", "(", "1.", "d4", "(", "1.", "c4", "c5", ")", "d5", ")", "(", "1.", "Nf3", ")",
          "e5", "end"}},
        // Parentheses and semicolons inside a brace comment are its text; the comment ends at
        // its first "}", and a stray "}" after it is no token.
        {"e4 {a (b; c)} e5 {x}y} d4", {"e4", "{a (b; c)}", "e5", "{x}", "d4", "end"}},
        {"e4 {one\ntwo} e5", {"e4", "{one\ntwo}", "e5", "end"}},
        // A ";" comment takes the rest of its line, braces and parentheses included.
        {"e4 ; e5 { (\nd4", {"e4", "{ e5 { (}", "d4", "end"}},
        // A brace that never closes opens no comment: what follows it is read, in order.
        {"e4 { e5 (d4) Nf3", {"e4", "e5", "(", "d4", ")", "Nf3", "end"}},
        // A ")" with nothing open is told nothing; a "(" left open is told no end.
        {"e4 ) e5 (d4", {"e4", "e5", "(", "d4", "end"}},
        // The glyphs two at a time, NAG numbers as written, a NAG between parts of a word.
        {"e4!!! d5?? Nc3 $300 N$1f3",
         {"e4", "$3", "$1", "d5", "$4", "Nc3", "$300", "Nf3", "$1", "end"}},
        {"e4 $99999999999", {"e4", "$2147483647", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(eventsOf(c.text), c.events);
    }
}

// A second user of the lexer: counts what each game holds, and skips the move text of games
// whose header asks it to, as an index of headers would.
TEST(PgnLexer, AVisitorCanCountTokensAndSkipMoveText) {
    class Counter final : public pgn::PgnVisitor {
      public:
        std::vector<std::map<std::string, int>> games{{}};
        std::vector<std::size_t> offsets;
        std::string_view text;
        bool skip = false;

        void header(std::string_view name, std::string_view value) override {
            if (name == "Skip") skip = value == "yes";
        }
        bool endHeaders() override { return !skip; }
        void move(std::string_view) override { ++games.back()["moves"]; }
        void comment(std::string_view) override { ++games.back()["comments"]; }
        void nag(int) override { ++games.back()["nags"]; }
        void beginVariation() override { ++games.back()["variations"]; }
        bool endGame(std::string_view game) override {
            offsets.push_back(static_cast<std::size_t>(game.data() - text.data()));
            games.emplace_back();
            skip = false;
            return true;
        }
    } counter;
    const std::string text =
        "[Event \"a\"]\n\n1. e4 {c} e5 (1... c5 $2) 2. Nf3 *\n\n"
        "[Event \"b\"]\n[Skip \"yes\"]\n\n1. d4 {c} d5 (1... f5) *\n\n"
        "[Event \"c\"]\n\n1. c4 c5 *\n";
    counter.text = text;
    pgn::readPgn(text, counter);
    ASSERT_EQ(counter.offsets.size(), 3u);
    EXPECT_EQ(counter.offsets[1], text.find("[Event \"b\"]"));
    EXPECT_EQ(counter.offsets[2], text.find("[Event \"c\"]"));
    EXPECT_EQ(counter.games[0],
              (std::map<std::string, int>{
                  {"moves", 4}, {"comments", 1}, {"nags", 1}, {"variations", 1}}));
    EXPECT_TRUE(counter.games[1].empty());
    EXPECT_EQ(counter.games[2], (std::map<std::string, int>{{"moves", 2}}));
}

// Where the reading rules take comments, variations and NAGs out of the text, the words on
// both sides of a NAG join and a result is cut off the last word: the lexer reads straight
// from the lines and must give the same moves. Few blanks, so that words touch.
TEST(PgnLexer, JoinsWordsAsTheRegularExpressionsDoOnRandomTexts) {
    const std::vector<std::string> pieces{
        "Q", "e", "a",  "b", "1",  "2",    "0",   "8",   "-",   "/",
        "=", "x", "O",  "Z", "+",  "N",    "f3",  "$1",  "$",   "(",
        ")", "{", "}",  ";", " ",  "\n",   "1-0", "0-1", "*",   "1/2-1/2",
        "!", ".", "\r", "%", "e4", "Qa1b", "a1-", "-0",  "{c}", "(d4)"};
    std::mt19937 random(20270101);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        SCOPED_TRACE(text);
        const PgnParseResult expected = test::referenceParse(text);
        ASSERT_EQ(PgnService::parse(text).moves, expected.moves);
        // Listing counts by its own visitor, and reads the text's end in place.
        const auto infos = PgnService::parseMultiple(text);
        if (infos.size() == 1) {
            ASSERT_EQ(infos[0].moveCount, static_cast<int>(expected.moves.size()));
        }
    }
}

TEST(PgnLexer, ResultCutOffTheLastWord) {
    struct Case {
        const char* text;
        std::vector<std::string> moves;
    };
    const std::vector<Case> cases{
        {"e4 Qe1-0", {"e4"}},            // "Qe" is no move
        {"e4 Qa1b1-0", {"e4", "Qa1b"}},  // read again without the result: "b" promotes
        {"Qe1-0 e4", {"Qe1", "e4"}},     // only at the end
        {"Qe1-0 (d4) {c} $1", {}},       // what the rules take out stands after it
        {"Qe1-0 (d4", {"Qe1", "d4"}},    // an unclosed variation stays in the line
        {"Qe1$1-0", {}},                 // the NAG's parts join first
        {"a1$5/2-1/2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PgnService::parse(c.text).moves, c.moves);
        EXPECT_EQ(PgnService::parse(c.text), test::referenceParse(c.text));
    }
    // A line is trimmed of U+0085 too, which the move text's rules count as no blank: lines
    // read together must not keep it between them.
    for (const std::string text :
         {"Qe1-0\xC2\x85\n{c}", "Qe1-0\n\xC2\x85{c}", "Qe1-0\xC2\x85\r\n(d4)"}) {
        SCOPED_TRACE(text);
        EXPECT_THAT(PgnService::parse(text).moves, ::testing::IsEmpty());
    }
}

}  // namespace
}  // namespace corvina
