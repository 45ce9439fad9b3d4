#include "domain/pgn/game_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string_view>

#include "domain/pgn/pgn_listing.h"

namespace corvina::testing {
namespace {

PgnGameInfo game(int i) {
    PgnGameInfo g;
    static const char* const names[] = {"Carlsen, Magnus", "Anand, Viswanathan", "Tal, Mikhail",
                                        "Kasparov, Garry", "Polgar, Judit"};
    g.white = names[i % 5];
    g.black = names[(i / 5) % 5];
    g.event = "Event " + std::to_string(i % 7);
    g.site = i % 3 == 0 ? "Moscow" : "";
    g.date = std::to_string(1950 + i % 60) + ".01.01";
    g.result = i % 2 == 0 ? "1-0" : "1/2-1/2";
    g.eco = "B" + std::to_string(10 + i % 90);
    g.opening = i % 4 == 0 ? "Sicilian" : "French";
    g.moveCount = i % 80;
    g.offset = static_cast<std::size_t>(i) * 100;
    return g;
}

std::vector<PgnGameInfo> manyGames(int count) {
    std::vector<PgnGameInfo> games;
    for (int i = 0; i < count; ++i) games.push_back(game(i));
    return games;
}

// A large table is searched on several threads and sorted from its kept orders: the same
// games, in the same order, as one game at a time through GameQuery.
TEST(GameTable, SearchesAndSortsALargeTableAsGameByGame) {
    const auto games = manyGames(30000);
    GameTable table;
    for (const PgnGameInfo& g : games) table.add(g);
    const struct {
        const char* typed;
        GameColumn column;
        bool ascending;
    } cases[] = {
        {"carl", GameColumn::number, true},
        {"CARL tal", GameColumn::number, false},
        {"white:judit moscow", GameColumn::date, true},
        {"year:1960-1970", GameColumn::white, false},
        {"sicilian result:1-0", GameColumn::moves, false},
        {"", GameColumn::event, false},
        {"nobody", GameColumn::date, true},
        {"event:6", GameColumn::eco, true},
    };
    for (const auto& c : cases) {
        const GameQuery query = GameQuery::parse(c.typed);
        std::vector<int> expected;
        for (std::size_t i = 0; i < games.size(); ++i) {
            if (query.matches(games[i])) expected.push_back(static_cast<int>(i));
        }
        // Stable by the column's text (or move count), from the last key for descending.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const auto key = [&](int i) {
                const PgnGameInfo& g = games[static_cast<std::size_t>(i)];
                switch (c.column) {
                    case GameColumn::date:
                        return g.date;
                    case GameColumn::white:
                        return g.white;
                    case GameColumn::event:
                        return g.event;
                    case GameColumn::eco:
                        return g.eco;
                    case GameColumn::moves:
                        return std::to_string(1000 + g.moveCount);
                    default:
                        return std::to_string(1000000 + i);
                }
            };
            return c.ascending ? key(a) < key(b) : key(b) < key(a);
        });
        for (const int threads : {1, 4}) {
            const auto found = table.select(query, c.column, c.ascending, threads);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, expected) << c.typed << ", " << threads << " threads";
        }
    }
    std::atomic<bool> cancelled{true};
    EXPECT_FALSE(table.select(GameQuery::parse("carl"), GameColumn::number, true, 2, &cancelled)
                     .has_value());
}

// Texts whose lines read differently after move text, after tags and inside comments: where
// a cut may fall, and where it may not.
const char* const kListedTexts[] = {
    "[Event \"A\"]\n[White \"W \\\"x\\\"\"]\n\n1. e4 e5 1-0\n\n[Event \"B\"]\n\n1. d4 *\n\n"
    "[Event \"C\"]\n[Site \"S\"]\n[Opening \"O \\\"q\\\"\"]\n\n1. c4 (1. Nf3) c5 *\n",
    // A header with ";" and "%" lines: the tag lines after them are the same game's.
    "[Event \"A\"]\n; note\n[White \"W\"]\n\n1. e4 *\n\n[Event \"B\"]\n%escape\n[Black \"K\"]\n\n"
    "1. d4 *\n\n[Event \"C\"]\n\n1. c4 *\n",
    // An open comment runs on to a tag line, which opens the next game all the same.
    "[Event \"A\"]\n\n1. e4 {open\n\n[Event \"B\"]\n\n1. d4 d5 *\n\n[Event \"C\"]\n\n1. c4 *\n",
    // CR line ends, CR LF, games on one line, a bracket line that holds no tag pair.
    "[Event \"A\"]\r\r1. e4 *\r\r[Event \"B\"]\r\n\r\n1. d4 *\r\n[Event \"C\"][White \"X\"] "
    "1. c4 *\n[Event \"D\"][Black \"Y\"] 1. g3 *\n\n[not a tag\n\n1. b3 *\n\n[Event \"E\"]\n\n*\n",
    // Move text that ends on a line a header could hold: no cut before the next game.
    "[Event \"A\"]\n\n1. e4 e5\n; comment\n\n[Event \"B\"]\n\n1. d4 *\n%x\n\n[Event \"C\"]\n\n*\n",
    // Games without tags, blanks before a tag line.
    "1. e4 *\n\n1. d4 *\n\n  [Event \"B\"]\n\n1. c4 *\n\n[Event \"C\"]\n\n1. Nf3 *\n",
};

std::vector<PgnGameInfo> listed(std::string_view text, std::uint64_t base = 0) {
    GameTable table;
    table.list(text, base);
    std::vector<PgnGameInfo> games;
    for (std::size_t i = 0; i < table.size(); ++i) {
        games.push_back(table.info(i));
        games.back().index = 0;
    }
    return games;
}

// The table's own listing gives what the list of games gives, escapes and all; tables joined
// give the games of both, the offsets moved on.
TEST(GameTable, ListsAsTheGameListAndJoins) {
    for (const char* text : kListedTexts) {
        GameTable table;
        table.list(text);
        const auto games = PgnService::parseMultiple(text);
        ASSERT_EQ(table.size(), games.size()) << text;
        for (std::size_t i = 0; i < games.size(); ++i) {
            PgnGameInfo expected = games[i];
            expected.pgn.clear();
            EXPECT_EQ(table.info(i), expected) << text;
        }
        GameTable joined;
        joined.list(text);
        joined.appendFirst(table, table.size() - 1, 1000);
        joined.append(table, 2000);
        ASSERT_EQ(joined.size(), 3 * table.size() - 1);
        const std::size_t n = table.size();
        EXPECT_EQ(joined.info(n).white, table.info(0).white);
        EXPECT_EQ(joined.offset(n + 1), table.offset(1) + 1000);
        EXPECT_EQ(joined.info(3 * n - 2).event, table.info(n - 1).event);
        EXPECT_EQ(joined.offset(3 * n - 2), table.offset(n - 1) + 2000);
    }
    GameTable cleared;
    cleared.list(kListedTexts[0]);
    cleared.clear();
    cleared.list(kListedTexts[1]);
    EXPECT_EQ(cleared.size(), 3u);
    EXPECT_EQ(cleared.info(0).white, "W");
}

// Wherever a text is cut for listing in pieces, the pieces list as the whole does; and the
// cuts are found where a game surely starts.
TEST(GameTable, CutsOnlyWhereThePiecesListAsTheWhole) {
    std::vector<std::size_t> cutsPerText;
    for (const std::string_view text : kListedTexts) {
        const auto whole = listed(text);
        std::set<std::size_t> cuts;
        for (std::size_t limit = 0; limit <= text.size(); ++limit) {
            const std::size_t cut = pgn::gameStartBefore(text, limit);
            if (cut == std::string_view::npos) continue;
            ASSERT_LT(cut, limit);
            if (!cuts.insert(cut).second) continue;
            auto pieces = listed(text.substr(0, cut));
            const auto rest = listed(text.substr(cut), cut);
            pieces.insert(pieces.end(), rest.begin(), rest.end());
            EXPECT_EQ(pieces, whole) << "cut at " << cut << " of\n" << text;
            EXPECT_EQ(pgn::gameStartBefore(text, limit, cut), std::string_view::npos);
        }
        cutsPerText.push_back(cuts.size());
    }
    EXPECT_EQ(cutsPerText, (std::vector<std::size_t>{2, 2, 2, 3, 0, 1}));
}

TEST(GameTable, ReadsBackWhatItWroteAndRefusesDamage) {
    GameTable table;
    for (const PgnGameInfo& g : manyGames(50)) table.add(g);
    const std::string bytes = table.serialize();
    const auto read = GameTable::deserialize(bytes);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(read->info(i), table.info(i));
    EXPECT_EQ(read->info(7).white, "Tal, Mikhail");
    EXPECT_EQ(read->info(7).offset, 700u);
    EXPECT_FALSE(GameTable::deserialize(bytes.substr(0, bytes.size() - 1)).has_value());
    EXPECT_FALSE(GameTable::deserialize(std::string_view("not a table")).has_value());
    std::string noNul = bytes;
    noNul.back() = 'x';  // the last tag's end
    EXPECT_FALSE(GameTable::deserialize(noNul).has_value());
}

}  // namespace
}  // namespace corvina::testing
