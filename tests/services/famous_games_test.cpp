/*
 * Checks the built-in games in two ways: parsed through PgnService and compared with a table of
 * expected facts, and read as raw text line by line to hold the layout fixed. The expected facts
 * are paired with the games by position, and the last checks also pick games by index, so
 * reordering or adding games means updating both tests.
 */
#include "infrastructure/services/famous_games.h"

#include <gtest/gtest.h>

#include <sstream>

#include "domain/pgn/pgn_service.h"

namespace corvina {
namespace {

TEST(FamousGames, EveryGameLoadsToItsLengthWithAllTags) {
    const struct {
        const char* name;
        // Half-moves count both sides: 45 is 23 by White and 22 by Black, while 82 is 41 each.
        int halfMoves;
        const char* result;
        const char* generatedEnd;  // the termination marker generate() writes
    } expected[] = {
        {"The Immortal Game", 45, "1-0", "1-0"},
        {"The Opera Game", 33, "1-0", "1-0"},
        {"The Evergreen Game", 47, "1-0", "1-0"},
        // The last token's "#" is wrong (the move only checks): read as our "Ra1+".
        {"Game of the Century", 82, "0-1", "0-1"},
        {"Varnholt's Immortal", 87, "1-0", "1-0"},
    };
    const auto games = FamousGames::all();
    // Has to stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(games.size(), std::size(expected));
    for (std::size_t i = 0; i < games.size(); ++i) {
        const GameInfo& info = games[i];
        SCOPED_TRACE(info.name);
        EXPECT_EQ(info.name, expected[i].name);
        const auto game = PgnService::loadFromPgn(info.pgn);
        ASSERT_TRUE(game);
        EXPECT_EQ(static_cast<int>(game->moves().size()), expected[i].halfMoves);
        for (const char* tag :
             {"Event", "Site", "Date", "Round", "White", "Black", "Result", "ECO"})
            EXPECT_TRUE(game->headers().contains(std::string(tag))) << tag;
        EXPECT_EQ(game->headers().valueOr(std::string("Result"), ""), expected[i].result);
        // Writes the parsed game out again. The generated text ends directly with the marker,
        // whereas the stored texts end with a line break.
        const std::string generated = PgnService::generate(*game);
        EXPECT_TRUE(generated.ends_with(std::string(" ") + expected[i].generatedEnd)) << generated;
    }
}

TEST(FamousGames, TextsFollowTheLayout) {
    for (const GameInfo& info : FamousGames::all()) {
        SCOPED_TRACE(info.name);
        EXPECT_EQ(info.year.size(), 4u);
        std::istringstream lines(info.pgn);
        std::string line;
        const char* tags[] = {"Event", "Site", "Date", "Round", "White", "Black", "Result", "ECO"};
        // One tag per line in exactly this order, so each tag is matched against the next line
        // read.
        for (const char* tag : tags) {
            ASSERT_TRUE(std::getline(lines, line));
            EXPECT_TRUE(line.starts_with(std::string("[") + tag + " \"") && line.ends_with("\"]"))
                << line;
        }
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, "");
        // After the single blank line come only moves, with no further gaps. getline removes the
        // line break, so the 80 characters don't include it.
        while (std::getline(lines, line)) {
            EXPECT_LE(line.size(), 80u);
            EXPECT_FALSE(line.empty());
        }
        EXPECT_TRUE(info.pgn.ends_with("\n"));
    }
    const auto games = FamousGames::all();
    EXPECT_NE(games[1].pgn.find("[Black \"" + games[1].black + "\"]"), std::string::npos);
    // Here the short name is followed by a comma in the tag, so the tag holds more than the field
    // does; the game above matches its tag in full.
    EXPECT_NE(games[4].pgn.find("[White \"" + games[4].white + ", "), std::string::npos);
    EXPECT_NE(games[4].name.find(games[4].white), std::string::npos);
    // The stored text keeps its "#" as it is; reading has to cope with it.
    EXPECT_NE(games[3].pgn.find("41. Kc1 Ra1# 0-1\n"), std::string::npos);
}

}  // namespace
}  // namespace corvina
