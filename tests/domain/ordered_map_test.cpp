#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "domain/entities/ordered_map.h"

namespace corvina {
namespace {

// Past a few dozen entries lookups go through an index of the keys; it must follow every
// change to the entries, and a copy must not share it.
TEST(OrderedMap, LargeMapsFindWhatAScanWouldFind) {
    HeaderMap map;
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        keys.push_back("Tag" + std::to_string(i));
        map.set(keys.back(), std::to_string(i));
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(*map.find(std::string_view(keys[i])), std::to_string(i));
    EXPECT_FALSE(map.contains("Tag40"));

    map.set("Tag7", "seven");  // present: keeps its place
    map.set("Tag40", "40");    // new, after the index was built
    EXPECT_EQ(map.size(), 41u);
    EXPECT_EQ(std::next(map.begin(), 7)->second, "seven");
    EXPECT_EQ(*map.find("Tag40"), "40");

    HeaderMap copy = map;
    ASSERT_TRUE(map.erase("Tag3"));
    EXPECT_FALSE(map.erase("Tag3"));
    EXPECT_FALSE(map.contains("Tag3"));
    EXPECT_EQ(*map.find("Tag4"), "4");  // the entries after it moved up
    EXPECT_EQ(*map.find("Tag40"), "40");
    EXPECT_EQ(std::next(map.begin(), 3)->first, "Tag4");
    EXPECT_EQ(*copy.find("Tag3"), "3");
    EXPECT_EQ(copy.size(), 41u);

    copy = map;
    EXPECT_EQ(copy, map);
    EXPECT_FALSE(copy.contains("Tag3"));
    copy.set("Tag3", "back");
    EXPECT_EQ(*copy.find("Tag3"), "back");
    EXPECT_EQ(std::prev(copy.end())->first, "Tag3");
}

// Setting from string views: names of one length that share or differ in their first letter,
// and the empty name, are told apart; a name set again keeps its place and takes the value.
TEST(OrderedMap, SetFromViewsKeepsPlacesAndTellsNamesApart) {
    HeaderMap map;
    const std::string_view names[] = {"White", "Black", "Whitf", "", "W", "Round"};
    for (const std::string_view name : names) map.setFrom(name, std::string_view("first"));
    map.setFrom(std::string_view("Whitf"), std::string_view("second"));
    map.setFrom(std::string_view(""), std::string("empty"));
    ASSERT_EQ(map.size(), std::size(names));
    std::vector<std::string> order;
    for (const auto& [name, value] : map) order.push_back(name + "=" + value);
    EXPECT_EQ(order, (std::vector<std::string>{"White=first", "Black=first", "Whitf=second",
                                               "=empty", "W=first", "Round=first"}));
    EXPECT_EQ(*map.find("W"), "first");
    EXPECT_FALSE(map.contains("Whitg"));
}

}  // namespace
}  // namespace corvina
