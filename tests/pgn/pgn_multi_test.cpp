/*
 * Checks how a text of several games is cut into single ones, and how these are listed with title,
 * subtitle and move count. Fixed texts pin down where one game ends and the next begins, and which
 * defaults stand in for absent tags. Random texts then hold the quick listing against parse, run
 * on the games that splitting gives, so that the two paths cannot drift apart unseen. Last, a long
 * text drives the progress callback, whose return value decides whether reading goes on, through
 * both PgnService and GameTable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "domain/pgn/game_table.h"
#include "domain/pgn/pgn_service.h"

namespace corvina {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PgnSplit, ATagSectionAfterMoveTextStartsANewGame) {
    // The blanks around a game are trimmed off, while line ends inside it stay as written: the
    // second game keeps its "\r\n" pairs but loses the last one.
    EXPECT_THAT(
        PgnService::splitMultipleGames(
            "[Event \"a\"]\n[Site \"x\"]\n\n1. e4 *\n\n[Event \"b\"]\r\n\r\n1. d4 *\r\n"),
        ElementsAre("[Event \"a\"]\n[Site \"x\"]\n\n1. e4 *", "[Event \"b\"]\r\n\r\n1. d4 *"));
    // Whatever its first tag, and also when a brace comment was left open.
    EXPECT_THAT(PgnService::splitMultipleGames("[Event \"a\"]\n1. e4 *\n[Site \"b\"]\n1. d4 *"),
                ElementsAre("[Event \"a\"]\n1. e4 *", "[Site \"b\"]\n1. d4 *"));
    EXPECT_THAT(PgnService::splitMultipleGames("1. e4 {open\n[White \"w\"]\n1. d4"),
                ElementsAre("1. e4 {open", "[White \"w\"]\n1. d4"));
    // A lone "\r" ends a line too; otherwise the tag would sit in the middle of the move text and
    // start nothing.
    EXPECT_THAT(PgnService::splitMultipleGames("1. e4\r[Event \"y\"]\r1. d4"),
                ElementsAre("1. e4", "[Event \"y\"]\r1. d4"));
    // A bracketed line that is no tag pair is move text there, as "[%clk]" lines of a wrapped
    // comment are; "[Event" needs its blank to be taken for a tag without a pair.
    EXPECT_THAT(PgnService::splitMultipleGames("1. e4 {\n[%clk 0:03:00]\n} e5\n[Eventful]\n"),
                ElementsAre("1. e4 {\n[%clk 0:03:00]\n} e5\n[Eventful]"));
    // Without tags the whole text is one game, but a text of nothing but blanks holds none, not
    // one empty game.
    EXPECT_THAT(PgnService::splitMultipleGames("1. e4 e5"), ElementsAre("1. e4 e5"));
    EXPECT_THAT(PgnService::splitMultipleGames(""), IsEmpty());
    EXPECT_THAT(PgnService::splitMultipleGames(" \n\r\n\t"), IsEmpty());
    // Tag lines alone never end a game, nor do ";" and "%" lines before the tags.
    EXPECT_THAT(PgnService::splitMultipleGames("[Event \"a\"]\n[Event \"b\"]\n"),
                ElementsAre("[Event \"a\"]\n[Event \"b\"]"));
    EXPECT_THAT(PgnService::splitMultipleGames("; made by hand\n% x\n[Event \"a\"]\n1. e4"),
                ElementsAre("; made by hand\n% x\n[Event \"a\"]\n1. e4"));
}

TEST(PgnSplit, ManyGames) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "[Event \"" + std::to_string(i) + "\"]\n\n1. e4 *\n\n";
    const auto games = PgnService::splitMultipleGames(text);
    // Must stop the test on failure, since the next line indexes the last game.
    ASSERT_EQ(games.size(), 10000u);
    EXPECT_EQ(games[9999], "[Event \"9999\"]\n\n1. e4 *");
}

TEST(PgnMultiple, ListsEachGameWithDefaults) {
    // The first game has two White tags and the later one wins, so the title says "Anna". Its move
    // text has a "2. Nf4" that no knight can play and an "xx" that has not the form of a move.
    const auto infos = PgnService::parseMultiple(
        "[Event \"Ch\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n[Date \"2001.02.03\"]\n"
        "[Result \"1-0\"]\n[White \"Anna\"]\n\n1. e4 e5 2. Nf4 xx Nc6 1-0\n"
        "[Event \"Second\"]\n\n1. d4\n");
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].index, 0);
    EXPECT_EQ(infos[0].displayTitle(), "Anna vs Bob");
    EXPECT_EQ(infos[0].displaySubtitle(), "Ch (2001.02.03) - 1-0");
    // e4, e5, Nf4 and Nc6 make four: the unplayable Nf4 counts, "xx" does not, nor do the numbers
    // and the result.
    EXPECT_EQ(infos[0].moveCount, 4);  // tokens, legal or not
    EXPECT_EQ(infos[1].index, 1);
    EXPECT_EQ(infos[1].pgn, "[Event \"Second\"]\n\n1. d4");
    EXPECT_EQ(infos[1].displayTitle(), "Second");  // no players: the event names it
    // With no Date and no Result tag the subtitle falls back to "?" and "*", though the Event is
    // there.
    EXPECT_EQ(infos[1].displaySubtitle(), "Second (?) - *");
    EXPECT_EQ(infos[1].moveCount, 1);

    const auto untagged = PgnService::parseMultiple("1. e4 e5");
    ASSERT_EQ(untagged.size(), 1u);
    EXPECT_EQ(untagged[0].displayTitle(), "Unknown vs Unknown");
    EXPECT_EQ(untagged[0].displaySubtitle(), "Unknown Event (?) - *");
    EXPECT_THAT(PgnService::parseMultiple(""), IsEmpty());
}

// An opening collection names no players: its entries are titled by what they hold.
TEST(PgnMultiple, EntriesWithoutPlayersAreTitledByTheirOpening) {
    // Four entries for four ways to a title: code, opening and variation together; a code beside
    // players given as "?"; an opening alone; and one named player, who outweighs both the opening
    // and the event.
    const auto infos = PgnService::parseMultiple(
        "[ECO \"B90\"]\n[Opening \"Sicilian\"]\n[Variation \"Najdorf\"]\n\n1. e4 c5 *\n\n"
        "[White \"?\"]\n[Black \"?\"]\n[ECO \"A00\"]\n\n1. a3 *\n\n"
        "[Opening \"Bird\"]\n\n1. f4 *\n\n"
        "[Event \"Rapid\"]\n[White \"Ann\"]\n[Opening \"Bird\"]\n\n1. f4 *\n");
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(infos[0].displayTitle(), "B90 Sicilian: Najdorf");
    // A "?" as a player's name counts as no name, so the title comes from the ECO tag.
    EXPECT_EQ(infos[1].displayTitle(), "A00");
    EXPECT_EQ(infos[2].displayTitle(), "Bird");
    EXPECT_EQ(infos[3].displayTitle(), "Ann vs Unknown");  // a player named: the players
}

// The listing reads tag lines and counts tokens by quicker paths than parse: on random texts
// it must give what parse gives for each game it splits off.
TEST(PgnMultiple, AgreesWithParseOnRandomTexts) {
    // Tag lines with different line ends, with a tab, a stray quote or no closing bracket, then
    // single brackets and quotes, blanks of one byte and of several (U+00A0, U+0085, U+2003), and
    // scraps of moves and results that can join into new words.
    const std::vector<std::string> pieces{"[Event \"a\"]\n",
                                          "[White \"w\"]\r\n",
                                          "[Black \"b\"]",
                                          "[Date \"d\"]\r",
                                          "[Result \"1-0\"] \n",
                                          "[Event\t\"x\"y\"]\n",
                                          "[Event \"e\n",
                                          "\n[Event \"z\"]",
                                          "[A \"1\"][White \"q\"]\n",
                                          "[VeryLongTagName \"v\"]\n",
                                          "[ \"v\"]\n",
                                          "[",
                                          "]",
                                          "\"",
                                          "\n",
                                          "\r\n",
                                          " ",
                                          "\t",
                                          "\xc2\xa0",
                                          "\xc2\x85",
                                          "\xe2\x80\x83",
                                          "1.",
                                          "e4",
                                          "Nf3",
                                          "{",
                                          "}",
                                          "(",
                                          ")",
                                          "$",
                                          "$1",
                                          "1-0",
                                          "0-1",
                                          "1/2-1/2",
                                          "*",
                                          "0-0",
                                          "O-O",
                                          "-0",
                                          "x",
                                          "=Q",
                                          "+",
                                          "9",
                                          "8",
                                          "a",
                                          "R",
                                          "%"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated; SCOPED_TRACE
    // prints the text that caused it.
    std::mt19937 random(20260308);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // From 0 to 39 pieces, so the empty text comes up as well.
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        SCOPED_TRACE(text);
        const auto games = PgnService::splitMultipleGames(text);
        const auto infos = PgnService::parseMultiple(text);
        // Both calls must find the same number of games before infos is indexed by a position in
        // games.
        ASSERT_EQ(infos.size(), games.size());
        for (std::size_t i = 0; i < games.size(); ++i) {
            const PgnParseResult parsed = PgnService::parse(games[i]);
            EXPECT_EQ(infos[i].pgn, games[i]);
            EXPECT_EQ(infos[i].moveCount, static_cast<int>(parsed.moves.size()));
            // The fallbacks given here are the listing's own defaults, so an absent tag must
            // compare equal too, not just a present one.
            EXPECT_EQ(infos[i].event, parsed.headers.valueOr("Event", "Unknown Event"));
            EXPECT_EQ(infos[i].white, parsed.headers.valueOr("White", "Unknown"));
            EXPECT_EQ(infos[i].black, parsed.headers.valueOr("Black", "Unknown"));
            EXPECT_EQ(infos[i].date, parsed.headers.valueOr("Date", "?"));
            EXPECT_EQ(infos[i].result, parsed.headers.valueOr("Result", "*"));
        }
    }
}

TEST(PgnListing, ReportsProgressAndCanBeStopped) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "[Event \"" + std::to_string(i) + "\"]\n[White \"A\"]\n\n1. e4 e5 2. Nf3 *\n\n";
    }
    std::vector<std::size_t> seen;
    // The callback gets the bytes read so far and the size of the text, and returns true to go on.
    const auto listed = PgnService::parseMultiple(text, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, text.size());
        seen.push_back(done);
        return true;
    });
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, PgnService::parseMultiple(text));
    // Reports come at least once for each full kProgressStep bytes; more of them are allowed.
    ASSERT_GE(seen.size(), text.size() / PgnService::kProgressStep);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The last report gives the full size, so a progress bar reaches its end.
    EXPECT_EQ(seen.back(), text.size());

    int calls = 0;
    // The first call makes calls 1 and returns true, the second makes it 2 and returns false,
    // which stops the listing with an empty result rather than a partial one.
    const auto stopped =
        PgnService::parseMultiple(text, [&](std::size_t, std::size_t) { return ++calls < 2; });
    EXPECT_FALSE(stopped);
    EXPECT_EQ(calls, 2);  // nothing read after the stop

    // The table's own listing tells the same, and stops the same.
    std::vector<std::size_t> seenByTable;
    GameTable table;
    EXPECT_TRUE(table.list(text, 0, nullptr, [&](std::size_t done, std::size_t) {
        seenByTable.push_back(done);
        return true;
    }));
    // Equal offsets in equal order: both listings report at the same places in the text.
    EXPECT_EQ(seenByTable, seen);
    EXPECT_EQ(table.size(), listed->size());
    // The counter is shared with the stopped run above and must start from zero for the same limit
    // to apply.
    calls = 0;
    GameTable cut;
    EXPECT_FALSE(cut.list(text, 0, nullptr, [&](std::size_t, std::size_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace corvina
