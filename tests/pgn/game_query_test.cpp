/*
 * Runs typed searches and filter fields over a small fixed list of games and checks which games
 * come back and in what order. The text goes through GameQuery::parse, and selectGames then
 * answers with game indices, which are compared in exact order. Filter fields take one step more:
 * filteredQuery first turns them into query text, so that text is checked as a string and then
 * searched with. The last test covers reading a year out of a PGN date.
 */
#include "domain/pgn/game_query.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvina::testing {
namespace {

using ::testing::ElementsAreArray;

// The expected lists in the tests are positions in these rows, so inserting or reordering a row
// changes them. The last row stands for a game with hardly any data: its date is "?", its site,
// ECO code and opening are empty, and it has no moves.
std::vector<PgnGameInfo> collection() {
    struct Row {
        const char *white, *black, *event, *site, *date, *result, *eco, *opening;
        int moves;
    };
    const Row rows[] = {
        {"Carlsen, Magnus", "Nakamura, Hikaru", "Tata Steel", "Wijk aan Zee", "2013.01.20", "1-0",
         "B90", "Sicilian, Najdorf", 80},
        {"Anand, Viswanathan", "Carlsen, Magnus", "World Championship", "Chennai", "2013.11.09",
         "1/2-1/2", "D37", "Queen's Gambit Declined", 40},
        {"Kasparov, Garry", "Karpov, Anatoly", "World Championship", "Moscow", "1985.10.15", "0-1",
         "B44", "Sicilian", 92},
        {"Tal, Mikhail", "Botvinnik, Mikhail", "World Championship", "Moscow", "1960.03.15", "1-0",
         "C18", "French, Winawer", 60},
        {"Unknown", "Unknown", "Unknown Event", "", "?", "*", "", "", 0},
    };
    std::vector<PgnGameInfo> games;
    for (const Row& r : rows) {
        PgnGameInfo g;
        // Taken before the push_back, so the first game gets index 0 and each index equals the
        // game's place in the vector.
        g.index = static_cast<int>(games.size());
        g.white = r.white;
        g.black = r.black;
        g.event = r.event;
        g.site = r.site;
        g.date = r.date;
        g.result = r.result;
        g.eco = r.eco;
        g.opening = r.opening;
        g.moveCount = r.moves;
        games.push_back(g);
    }
    return games;
}

TEST(GameQuery, FindsTheGamesEachQueryNames) {
    // A query without a usable restriction finds everything: blank text, or "year:" with no value
    // yet. A range may be given backwards, "draw" means 1/2-1/2, and "eco:b" matches the start of
    // a code, here B90 and B44. Game 3 has a Mikhail on both sides and is still found once.
    const struct {
        const char* typed;
        std::vector<int> found;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"   ", {0, 1, 2, 3, 4}},
        {"carlsen", {0, 1}},  // either colour
        {"CARLSEN", {0, 1}},
        {"white:carlsen", {0}},
        {"black:carlsen", {1}},
        {"player:mikhail", {3}},
        {"mikhail moscow", {3}},  // every word must match
        {"\"world championship\" moscow", {2, 3}},
        {"event:world", {1, 2, 3}},
        {"site:moscow", {2, 3}},
        {"year:2013", {0, 1}},
        {"year:1960-1985", {2, 3}},
        {"year:1985-1960", {2, 3}},
        {"year:19", {}},  // being typed: a year, not a prefix
        {"year:", {0, 1, 2, 3, 4}},
        {"result:1-0", {0, 3}},
        {"result:draw", {1}},
        {"result:0-1", {2}},
        {"eco:b", {0, 2}},
        {"eco:B90", {0}},
        {"opening:sicilian", {0, 2}},
        {"najdorf", {0}},  // a plain word looks at the opening too
        {"b44", {2}},      // and at the ECO code
        {"nobody", {}},
        {"colour:white", {}},  // not a field: a plain word
    };
    const auto games = collection();
    for (const auto& c : cases) {
        // No direction is passed, so this also relies on ascending being the default.
        EXPECT_THAT(selectGames(games, GameQuery::parse(c.typed), GameColumn::number),
                    ElementsAreArray(c.found))
            << c.typed;
    }
}

TEST(GameQuery, SortsByAnyColumnKeepingTheTextsOrderForTies) {
    const auto games = collection();
    // A query that was never parsed restricts nothing, so each expected order holds all five
    // games.
    const GameQuery all;
    // Ties show in two columns: games 1, 2 and 3 share an event, and games 0 and 3 share the
    // result 1-0. Both groups must stay in index order.
    const struct {
        GameColumn column;
        bool ascending;
        std::vector<int> order;
    } cases[] = {
        {GameColumn::number, false, {4, 3, 2, 1, 0}},
        {GameColumn::date, true, {3, 2, 0, 1, 4}},  // "?" after the digits
        {GameColumn::date, false, {4, 1, 0, 2, 3}},
        {GameColumn::white, true, {1, 0, 2, 3, 4}},
        {GameColumn::event, true, {0, 4, 1, 2, 3}},
        {GameColumn::moves, false, {2, 0, 3, 1, 4}},
        {GameColumn::result, true, {4, 2, 0, 3, 1}},  // byte order: "1-0" before "1/2-1/2"
    };
    for (const auto& c : cases) {
        EXPECT_THAT(selectGames(games, all, c.column, c.ascending), ElementsAreArray(c.order))
            << static_cast<int>(c.column);
    }
    // Searched, then sorted.
    EXPECT_THAT(selectGames(games, GameQuery::parse("event:world"), GameColumn::date),
                ElementsAreArray({3, 2, 1}));
}

TEST(GameQuery, FiltersJoinTheTypedWords) {
    // Lets a table row name just the fields it sets; the others keep their defaults. The parameter
    // is auto because each lambda passed in has its own type.
    const auto with = [](auto set) {
        GameFilters f;
        set(f);
        return f;
    };
    // Values are trimmed, and one with a space is quoted together with its field name, so that it
    // stays one term. Quotes inside a value are dropped, since they would end the term early. A
    // quote left open in the typed words is closed before the filters are added, otherwise
    // black:karpov would become part of the phrase.
    const struct {
        const char* words;
        GameFilters filters;
        const char* query;
    } cases[] = {
        {"", {}, ""},
        {"  carlsen  ", {}, "carlsen"},
        {"", with([](GameFilters& f) { f.white = " Carlsen "; }), "white:Carlsen"},
        {"moscow", with([](GameFilters& f) { f.player = "tal"; }), "moscow player:tal"},
        {"", with([](GameFilters& f) { f.event = "World Championship"; }),
         "\"event:World Championship\""},
        {"", with([](GameFilters& f) { f.opening = "\"French\", Winawer"; }),
         "\"opening:French, Winawer\""},
        {"", with([](GameFilters& f) { f.year = "1960 - 1985"; }), "year:1960-1985"},
        {"", with([](GameFilters& f) { f.result = "1/2-1/2"; }), "result:1/2-1/2"},
        {"", with([](GameFilters& f) { f.result = "*"; }), "result:*"},
        {"\"world cham", with([](GameFilters& f) { f.black = "karpov"; }),
         "\"world cham\" black:karpov"},
        {"", with([](GameFilters& f) {
             // Once blanks and quotes are removed nothing is left of either value, so neither
             // field may appear in the query.
             f.site = "  ";
             f.eco = "\"\"";
         }),
         ""},
        {"", with([](GameFilters& f) {
             f.white = "tal";
             f.black = "botvinnik";
             f.site = "moscow";
             f.eco = "c18";
         }),
         "white:tal black:botvinnik site:moscow eco:c18"},
    };
    for (const auto& c : cases) EXPECT_EQ(filteredQuery(c.words, c.filters), c.query) << c.query;

    // The queries find what the filters name.
    const auto games = collection();
    const auto found = [&games](const char* words, const GameFilters& f) {
        return selectGames(games, GameQuery::parse(filteredQuery(words, f)), GameColumn::number);
    };
    EXPECT_THAT(found("", with([](GameFilters& f) { f.event = "world championship"; })),
                ElementsAreArray({1, 2, 3}));
    // Games 0 and 2 are both Sicilians, but only game 2, from 1985, lies within the years.
    EXPECT_THAT(found("sicilian", with([](GameFilters& f) { f.year = "1980-1990"; })),
                ElementsAreArray({2}));
    EXPECT_THAT(found("", with([](GameFilters& f) { f.result = "*"; })), ElementsAreArray({4}));
    // The typed word alone fits games 1, 2 and 3; the filter leaves the one with Tal as White.
    EXPECT_THAT(found("\"world", with([](GameFilters& f) { f.white = "tal"; })),
                ElementsAreArray({3}));
}

// Zero means that the year is unknown. Unknown months and days do not matter, and a bare year is
// enough.
TEST(GameQuery, YearOfADate) {
    EXPECT_EQ(gameYear("1994.??.??"), 1994);
    EXPECT_EQ(gameYear("????.??.??"), 0);
    EXPECT_EQ(gameYear("?"), 0);
    EXPECT_EQ(gameYear("2013"), 2013);
}

}  // namespace
}  // namespace corvina::testing
