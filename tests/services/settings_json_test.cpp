/*
 * Pins down how JsonObject reads and writes text: parse accepts one strict object or gives an
 * empty result, set changes or adds a key, stringAt reads text values and serialize writes
 * compactly. Several tests compare the exact serialized bytes, so key order and escaping count as
 * behaviour.
 */
#include "infrastructure/services/settings_json.h"

#include <gtest/gtest.h>

namespace corvina {
namespace {

TEST(JsonObject, RefusesEverythingButOneStrictObject) {
    const char* refused[] = {
        "",
        "not json",
        "[1,2]",
        "\"text\"",
        "42",
        "null",
        "{\"a\":1} {}",          // two documents
        "{\"a\":1,}",            // trailing comma
        "{'a':1}",               // single quotes
        "{\"a\":01}",            // leading zero
        "{\"a\":1.}",            // bare point
        "{\"a\":\"\x01\"}",      // raw control character
        "{\"a\":\"\\ud800\"}",   // lone surrogate
        "{\"a\":\"\xC3\x28\"}",  // broken UTF-8
        "\xEF\xBB\xBF{}",        // byte-order mark
        "{\"a\":tru}",
    };
    for (const char* text : refused) EXPECT_FALSE(JsonObject::parse(text)) << text;
}

TEST(JsonObject, RefusesDeepNestingWithoutRecursingForever) {
    // The 100000 brackets are balanced, so depth is the reason to refuse this text; 100 levels
    // must still pass.
    std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(JsonObject::parse(deep));
    std::string fine = "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_TRUE(JsonObject::parse(fine));
}

TEST(JsonObject, KeepsKeyOrderAndRewritesCompactly) {
    auto object = JsonObject::parse(
        " {\n \"pieceSet\" : \"glyph\",\t\"other\": [1, {\"x\" : null}, -2.5e3],\r\n \"n\":true "
        "} ");
    ASSERT_TRUE(object);
    // This key is new and goes to the end, while pieceSet below keeps its first place although it
    // is set later.
    object->set("boardTheme", JsonValue::string("notebook"));
    object->set("pieceSet", JsonValue::string("staunton"));
    EXPECT_EQ(
        object->serialize(),
        R"({"pieceSet":"staunton","other":[1,{"x":null},-2.5e3],"n":true,"boardTheme":"notebook"})");
}

TEST(JsonObject, DuplicateKeyKeepsFirstPlaceAndLastValue) {
    auto object = JsonObject::parse(R"({"a":"1","b":"2","a":"3"})");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->serialize(), R"({"a":"3","b":"2"})");
}

TEST(JsonObject, StringsRoundTripThroughEscapes) {
    auto object = JsonObject::parse(R"({"s":"q\"b\\s\/\n\t\u00e9\ud83d\ude00\u0001"})");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->stringAt("s"), "q\"b\\s/\n\t\xC3\xA9\xF0\x9F\x98\x80\x01");
    EXPECT_EQ(object->serialize(), "{\"s\":\"q\\\"b\\\\s/\\n\\t\xC3\xA9\xF0\x9F\x98\x80\\u0001\"}");
    EXPECT_EQ(JsonObject::parse(object->serialize())->stringAt("s"), object->stringAt("s"));
}

TEST(JsonObject, StringAtIgnoresValuesThatAreNotText) {
    auto object = JsonObject::parse(R"({"n":5,"o":{},"z":null,"s":"x"})");
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->stringAt("n"));
    EXPECT_FALSE(object->stringAt("o"));
    EXPECT_FALSE(object->stringAt("z"));
    EXPECT_FALSE(object->stringAt("missing"));
    EXPECT_EQ(object->stringAt("s"), "x");
}

}  // namespace
}  // namespace corvina
