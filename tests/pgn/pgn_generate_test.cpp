/*
 * Checks the PGN text that PgnService::generate writes: the tags and their order, the date, the
 * result marker at the end, and the wrapping of lines. The games come from played moves, from
 * ready-made parts through fromPgnParsed, or from text through load. The output is compared
 * literally, or read back and compared with the game it came from. All calls but one pass a fixed
 * day, so the expected texts do not depend on the clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "domain/entities/move_tree.h"
#include "domain/pgn/pgn_service.h"

namespace corvina {
namespace {

using namespace std::chrono;

// Month and day have one digit each, so the expected "2026.03.07" also shows that they are padded
// with zeros.
constexpr year_month_day kToday{year{2026}, month{3}, day{7}};

// A text that cannot be read fails the test but does not end it, so the initial game is returned
// to give the caller something valid to go on with.
GameState load(const std::string& text) {
    auto game = PgnService::loadFromPgn(text);
    EXPECT_TRUE(game) << text;
    return game ? *game : GameState::initial();
}

// The first blank line separates the tags from the moves, so the text passed in must have one.
std::string moveText(const std::string& pgn) {
    return pgn.substr(pgn.find("\n\n") + 2);
}

// Empty lines are kept, so the blank line between tags and moves is an entry of its own, and a
// text that ends in a newline would give an empty last entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? nl : nl - start));
        if (nl == std::string::npos) return out;
        start = nl + 1;
    }
}

TEST(PgnGenerate, WritesTheRosterTheDateAndTheMoves) {
    const GameState game =
        *GameState::initial()
             .makeMove(Square::fromAlgebraic("e2"), Square::fromAlgebraic("e4"))
             ->makeMove(Square::fromAlgebraic("e7"), Square::fromAlgebraic("e5"));
    // A new game's date is unknown, and the given day takes its place in the text.
    EXPECT_EQ(PgnService::generate(game, kToday),
              "[Event \"?\"]\n[Site \"?\"]\n[Date \"2026.03.07\"]\n[Round \"?\"]\n"
              "[White \"?\"]\n[Black \"?\"]\n[Result \"*\"]\n\n1. e4 e5 *");
    EXPECT_EQ(game.headers().valueOr("Date", std::string()), "????.??.??");  // not changed
    // Every move is written, also those after the position shown.
    EXPECT_EQ(moveText(PgnService::generate(game.goToStart(), kToday)), "1. e4 e5 *");
    // Without moves the marker stands alone, with no move number before it.
    EXPECT_EQ(moveText(PgnService::generate(GameState::initial(), kToday)), "*");

    // Called without a day, the date written depends on when the test runs, so it only checks that
    // no unknown date is left.
    const std::string today = PgnService::generate(GameState::initial());
    EXPECT_EQ(today.find("????"), std::string::npos);
}

TEST(PgnGenerate, RosterFirstThenTheOtherTagsInTheirOrder) {
    // The tags are given out of order on purpose of the check: Date, White and Result must move to
    // the front, while ECO and Annotator follow in the order they have here. Roster tags that are
    // absent are not added.
    const GameState game = GameState::fromPgnParsed(std::string(PgnService::kStandardStart),
                                                    HeaderMap{{"ECO", "C20"},
                                                              {"Result", "1-0"},
                                                              {"Date", "1999.01.20"},
                                                              {"White", "A"},
                                                              {"Annotator", "\"q\""}},
                                                    {}, std::string(PgnService::kStandardStart));
    EXPECT_EQ(PgnService::generate(game, kToday),
              "[Date \"1999.01.20\"]\n[White \"A\"]\n[Result \"1-0\"]\n[ECO \"C20\"]\n"
              "[Annotator \"\\\"q\\\"\"]\n\n1-0");  // quotes escaped, so it reads back

    // Date is the one tag that is added when missing, and it goes to its roster place before
    // Black. With no Result tag and an undecided position, the marker is "*".
    const GameState noDate =
        GameState::fromPgnParsed(std::string(PgnService::kStandardStart), HeaderMap{{"Black", "B"}},
                                 {}, std::string(PgnService::kStandardStart));
    EXPECT_EQ(PgnService::generate(noDate, kToday), "[Date \"2026.03.07\"]\n[Black \"B\"]\n\n*");
}

TEST(PgnGenerate, AGameFromAPositionWritesFenAndSetUpAndReadsBack) {
    // Black moves first here, which shows in the FEN but not in the move number written.
    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
    const GameState game =
        *GameState::fromFen(fen).makeMove(Square::fromAlgebraic("e8"), Square::fromAlgebraic("d7"));
    const std::string pgn = PgnService::generate(game, kToday);
    EXPECT_THAT(lines(pgn),
                ::testing::ElementsAre(
                    "[Event \"?\"]", "[Site \"?\"]", "[Date \"2026.03.07\"]", "[Round \"?\"]",
                    "[White \"?\"]", "[Black \"?\"]", "[Result \"*\"]", "[FEN \"" + fen + "\"]",
                    "[SetUp \"1\"]", "", "1. Kd7 *"));  // numbering starts at 1 whoever moves first
    const GameState read = load(pgn);
    // The start, the position after the last move and the move list are compared separately, since
    // each could be lost without the others.
    EXPECT_EQ(read.rootNode().fen, fen);
    EXPECT_EQ(read.fen(), game.fen());
    EXPECT_EQ(read.moves(), game.moves());
}

// A decided result ends the move text; otherwise the position shown decides.
TEST(PgnGenerate, TheMarkerComesFromTheResultTagOrThePositionShown) {
    struct Case {
        const char* text;
        const char* marker;
    };
    // A tag of "*", "?" or "1-0 (time)" is not a decided result, so the position is asked instead.
    // Qf7 leaves Black without a legal move and not in check, which is a draw. In the knight games
    // the start position stands at half-moves 0, 4 and 8, three times, and so draws. Without the
    // last Ng8 no position has occurred more than twice, and the game is still open.
    for (const Case c : {
             Case{"[Result \"*\"]\n1. f3 e5 2. g4 Qh4#", "0-1"},
             Case{"1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7#", "1-0"},
             Case{"[FEN \"7k/5Q2/5K2/8/8/8/8/8 w - - 0 1\"]\n1. Qg7#", "1-0"},
             Case{"[FEN \"7k/8/6K1/8/8/8/8/5Q2 w - - 0 1\"]\n1. Qf7", "1/2-1/2"},
             Case{"1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8", "1/2-1/2"},
             Case{"1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1", "*"},
             Case{"[Result \"1-0\"]\n1. e4", "1-0"},
             Case{"[Result \"0-1\"]\n1. e4", "0-1"},
             Case{"[Result \"1/2-1/2\"]\n1. e4", "1/2-1/2"},
             Case{"[Result \"?\"]\n1. f3 e5 2. g4 Qh4#", "0-1"},
             Case{"[Result \"1-0 (time)\"]\n1. e4", "*"},
         }) {
        SCOPED_TRACE(c.text);
        const GameState game = load(c.text);
        const std::string text = moveText(PgnService::generate(game, kToday));
        // The space in front requires the marker to be a token of its own, apart from the last
        // move.
        EXPECT_TRUE(text.ends_with(std::string(" ") + c.marker)) << text;
        // The Result tag is written as held, not brought into line.
        if (const std::string* result = game.headers().find("Result")) {
            EXPECT_NE(PgnService::generate(game, kToday).find("[Result \"" + *result + "\"]\n"),
                      std::string::npos);
        }
    }
}

TEST(PgnGenerate, MoveTextWrapsAtEightyBetweenTokens) {
    std::string dance;
    // Eight half-moves return to the start position, so twenty rounds give 160 legal half-moves,
    // or 80 numbered moves.
    for (int i = 0; i < 20; ++i) dance += "Nf3 Nf6 Nc3 Nc6 Nb1 Nb8 Ng1 Ng8 ";
    const GameState game = load(dance);
    // The position repeats early on, yet reading must go on to the last move.
    ASSERT_EQ(game.moves().size(), 160u);
    const auto laidOut = lines(moveText(PgnService::generate(game, kToday)));
    ASSERT_GT(laidOut.size(), 5u);
    std::string joined;
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
        EXPECT_LE(laidOut[i].size(), 80u);
        EXPECT_FALSE(laidOut[i].empty());
        EXPECT_NE(laidOut[i].back(), ' ');
        if (i + 1 < laidOut.size()) {
            // Greedy: the next line's first token would not have fitted.
            const std::string first = laidOut[i + 1].substr(0, laidOut[i + 1].find(' '));
            EXPECT_GT(laidOut[i].size() + 1 + first.size(), 80u);
        }
        // Joining with single spaces undoes the wrapping, so the checks below see the move text as
        // one line.
        joined += (i ? " " : "") + laidOut[i];
    }
    EXPECT_TRUE(joined.starts_with("1. Nf3 Nf6 2. Nc3 Nc6 3. Nb1"));
    EXPECT_TRUE(joined.ends_with("80. Ng1 Ng8 1/2-1/2"));  // repeated long ago

    // A token longer than a line keeps a line of its own.
    Move huge;
    // Only the text of the move is set. It is no real chess move, so it goes in through
    // fromPgnParsed, which is also given the position to show.
    huge.san = std::string(100, 'N');
    const GameState wide =
        GameState::fromPgnParsed(std::string(PgnService::kStandardStart), {}, {huge, huge},
                                 std::string(PgnService::kStandardStart));
    // "1." cannot share a line with 100 characters, nor can the marker, so all four tokens stand
    // alone.
    EXPECT_THAT(lines(moveText(PgnService::generate(wide, kToday))),
                ::testing::ElementsAre("1.", huge.san, huge.san, "*"));
}

// A line's ends are trimmed of wide spaces (U+2000 "\xe2\x80\x80", the no-break space) when
// read, which a word inside a line keeps: no line is broken beside one.
TEST(PgnGenerate, NoLineBreaksBesideAWideSpace) {
    for (const std::string space : {"\xe2\x80\x80", "\xc2\xa0"}) {
        std::string words;
        // The plain space in the middle has a wide one on both sides, and a break there would lose
        // them when the lines are trimmed. Only the space after "cd" is left for breaking. Thirty
        // repeats make at least 300 bytes, so the comment must wrap.
        for (int i = 0; i < 30; ++i) words += "ab" + space + " " + space + "cd ";
        const GameState game = load("1. e4 {" + words + "} e5 *");
        const std::string written = PgnService::generate(game, kToday);
        const GameState again = load(written);
        // Both sides need annotations before they can be compared, as the next check dereferences
        // them.
        ASSERT_TRUE(game.annotations() && again.annotations()) << written;
        EXPECT_TRUE(*game.annotations() == *again.annotations()) << written;
    }
}

}  // namespace
}  // namespace corvina
