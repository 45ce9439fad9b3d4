#include "domain/pgn/game_table.h"

#include <gtest/gtest.h>

#include <atomic>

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
