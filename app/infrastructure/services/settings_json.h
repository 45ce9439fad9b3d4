// The small JSON object files of the data directory, read and written with their key order kept
// (QJsonObject sorts its keys, and a settings file must keep the order it was written in).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvina {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    // The decoded text for a string; the value's compact JSON text for every other kind.
    std::string text = "null";

    static JsonValue string(std::string value) { return {Kind::String, std::move(value)}; }
    static JsonValue integer(long long value) { return {Kind::Number, std::to_string(value)}; }
};

// A JSON object whose members keep the order they were read or added in.
class JsonObject {
  public:
    // The object, when the whole text is strict UTF-8 JSON whose top level is an object.
    // A key given twice keeps its first position and its last value.
    static std::optional<JsonObject> parse(std::string_view text);

    const JsonValue* find(std::string_view key) const;
    // The member's value when it is a JSON string.
    std::optional<std::string> stringAt(std::string_view key) const;
    // Replaces the member's value in place, or appends the member.
    void set(std::string_view key, JsonValue value);

    // Compact: no blanks, no line breaks.
    std::string serialize() const;

    // The members' keys in their order.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& member : members_) out.push_back(member.first);
        return out;
    }

    bool empty() const { return members_.empty(); }
    std::size_t size() const { return members_.size(); }

  private:
    std::vector<std::pair<std::string, JsonValue>> members_;
};

// The JSON string literal of a text, quotes included, as serialize writes it.
std::string quoteJson(std::string_view text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);
// The length of the strict UTF-8 sequence that starts at `at`, or 0 when none does.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at);

}  // namespace corvina
