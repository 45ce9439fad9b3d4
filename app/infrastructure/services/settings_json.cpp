/*
 * Reads and writes JSON whose top level is an object, kept as an ordered list of members. Text is
 * first checked as UTF-8, then a recursive parser walks it once, front to back. Only the top level
 * becomes members: nested objects and arrays are rewritten as compact text, so they survive a load
 * and save without a tree being built. Strings are held decoded and escaped again on output, and
 * numbers keep the spelling they had.
 */
#include "infrastructure/services/settings_json.h"

#include <algorithm>
#include <cstdint>

#include "chess/text.h"

namespace corvina {

namespace {

// Deeper nesting than this is refused instead of recursing further.
constexpr int kMaxDepth = 256;

void appendQuoted(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : s) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass for a control
        // character below; the unsigned copy prevents that.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += kHex[u >> 4];
                    out += kHex[u & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// A parser serves for one text. Its methods move pos_ forward and never back; after a false, pos_
// and the output may be half done, so each caller gives up at once.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    std::optional<JsonObject> document() {
        skipBlanks();
        if (!peek('{')) return std::nullopt;
        JsonObject object;
        // parseObject builds compact text at every level; at the top only the members are wanted.
        std::string ignored;
        if (!parseObject(0, ignored, &object)) return std::nullopt;
        skipBlanks();
        // Anything but blanks after the closing brace makes the whole text invalid.
        if (pos_ != s_.size()) return std::nullopt;
        return object;
    }

  private:
    std::string_view s_;
    std::size_t pos_ = 0;

    bool atEnd() const { return pos_ >= s_.size(); }
    // False at the end of the text, so callers can test a character without a bounds check of
    // their own.
    bool peek(char c) const { return !atEnd() && s_[pos_] == c; }
    bool eat(char c) {
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }
    void skipBlanks() {
        while (!atEnd() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool literal(std::string_view word) {
        // substr shortens the word near the end of the text, so a cut-off "tru" compares unequal
        // instead of being read past.
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // One value, its text as JsonValue::text describes it.
    bool parseValue(int depth, JsonValue& value) {
        skipBlanks();
        if (atEnd()) return false;
        // The parse methods below append, so text left from before would end up in the value.
        value.text.clear();
        switch (s_[pos_]) {
            case '{':
                value.kind = JsonValue::Kind::Object;
                // Depth counts from 0 at the top object, so in {"a":[1]} the array has depth 1.
                // Depth 256 is still read, 257 is refused.
                return parseObject(depth + 1, value.text, nullptr);
            case '[':
                value.kind = JsonValue::Kind::Array;
                return parseArray(depth + 1, value.text);
            case '"':
                value.kind = JsonValue::Kind::String;
                return parseString(value.text);
            case 't':
                value.kind = JsonValue::Kind::Bool;
                value.text = "true";
                return literal("true");
            case 'f':
                value.kind = JsonValue::Kind::Bool;
                value.text = "false";
                return literal("false");
            case 'n':
                value.kind = JsonValue::Kind::Null;
                value.text = "null";
                return literal("null");
            default:
                value.kind = JsonValue::Kind::Number;
                return parseNumber(value.text);
        }
    }

    static void appendCompact(std::string& out, const JsonValue& v) {
        // A string's text is held without quotes or escapes and needs them back; the text of other
        // kinds is already JSON.
        if (v.kind == JsonValue::Kind::String)
            appendQuoted(out, v.text);
        else
            out += v.text;
    }

    // Members go to `object` at the top level and into `compact` below it.
    bool parseObject(int depth, std::string& compact, JsonObject* object) {
        if (depth > kMaxDepth || !eat('{')) return false;
        compact += '{';
        skipBlanks();
        // The empty object is settled here, so the loop can demand a key each time round; that
        // also refuses a comma before the closing brace.
        if (eat('}')) {
            compact += '}';
            return true;
        }
        for (bool first = true;; first = false) {
            skipBlanks();
            std::string key;
            if (!parseString(key)) return false;
            skipBlanks();
            if (!eat(':')) return false;
            JsonValue value;
            if (!parseValue(depth, value)) return false;
            if (!first) compact += ',';
            appendQuoted(compact, key);
            compact += ':';
            appendCompact(compact, value);
            // Comes after appendCompact because the value is moved away. A repeated key keeps its
            // first place and takes the last value: {"a":1,"b":2,"a":3} gives a=3, b=2. Below the
            // top level both copies stay in the text.
            if (object) object->set(key, std::move(value));
            skipBlanks();
            if (eat('}')) break;
            if (!eat(',')) return false;
        }
        compact += '}';
        return true;
    }

    // Blanks between elements are dropped: "[1, 2 ]" becomes "[1,2]".
    bool parseArray(int depth, std::string& compact) {
        if (depth > kMaxDepth || !eat('[')) return false;
        compact += '[';
        skipBlanks();
        if (eat(']')) {
            compact += ']';
            return true;
        }
        for (bool first = true;; first = false) {
            JsonValue value;
            if (!parseValue(depth, value)) return false;
            if (!first) compact += ',';
            appendCompact(compact, value);
            skipBlanks();
            if (eat(']')) break;
            if (!eat(',')) return false;
        }
        compact += ']';
        return true;
    }

    bool hex4(std::uint32_t& out) {
        // pos_ never exceeds the size, so the subtraction can't wrap round.
        if (s_.size() - pos_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Appends the decoded text to `out`, without the quotes. Raw control characters are refused,
    // and so is a string the text ends in.
    bool parseString(std::string& out) {
        if (!eat('"')) return false;
        while (!atEnd()) {
            const char c = s_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) return false;
            switch (s_[pos_++]) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // lone low surrogate
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low = 0;
                        // The second half must follow directly. The tests run in this order
                        // because each consumes the input the next one needs.
                        if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    chess::appendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    bool digits(std::string& out) {
        const std::size_t start = pos_;
        while (!atEnd() && s_[pos_] >= '0' && s_[pos_] <= '9') out += s_[pos_++];
        // False when there was no digit, which is how "1." and "1e" are refused.
        return pos_ > start;
    }

    bool parseNumber(std::string& out) {
        if (eat('-')) out += '-';
        // A leading zero stands alone: in "01" the number ends after the 0, and the caller then
        // fails on the 1.
        if (eat('0')) {
            out += '0';
        } else if (atEnd() || s_[pos_] < '1' || s_[pos_] > '9' || !digits(out)) {
            return false;
        }
        if (eat('.')) {
            out += '.';
            if (!digits(out)) return false;
        }
        if (peek('e') || peek('E')) {
            out += s_[pos_++];
            if (peek('+') || peek('-')) out += s_[pos_++];
            if (!digits(out)) return false;
        }
        return true;
    }
};

}  // namespace

std::optional<JsonObject> JsonObject::parse(std::string_view text) {
    // Must come first: parseString copies bytes from 0x80 up without checking them.
    if (!isValidUtf8(text)) return std::nullopt;
    return Parser(text).document();
}

// The pointer leads into this object's own list, so don't keep it across a set, which may replace
// the value or make the list grow.
const JsonValue* JsonObject::find(std::string_view key) const {
    const auto it = std::find_if(members_.begin(), members_.end(),
                                 [key](const auto& m) { return m.first == key; });
    return it == members_.end() ? nullptr : &it->second;
}

// None for a value of another kind too: a stored 5 is not turned into "5".
std::optional<std::string> JsonObject::stringAt(std::string_view key) const {
    const JsonValue* v = find(key);
    if (!v || v->kind != JsonValue::Kind::String) return std::nullopt;
    return v->text;
}

// Replacing in place keeps keys unique and their order steady from one save to the next.
void JsonObject::set(std::string_view key, JsonValue value) {
    const auto it = std::find_if(members_.begin(), members_.end(),
                                 [key](const auto& m) { return m.first == key; });
    if (it != members_.end())
        it->second = std::move(value);
    else
        members_.emplace_back(std::string(key), std::move(value));
}

std::string JsonObject::serialize() const {
    std::string out = "{";
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) out += ',';
        appendQuoted(out, members_[i].first);
        out += ':';
        const JsonValue& v = members_[i].second;
        // Text of the other kinds goes out as it stands, so whoever sets such a value must give it
        // valid JSON.
        if (v.kind == JsonValue::Kind::String)
            appendQuoted(out, v.text);
        else
            out += v.text;
    }
    out += '}';
    return out;
}

std::string quoteJson(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendQuoted(out, text);
    return out;
}

// Gives the sequence's length in bytes, 1 to 4, or 0 when it is malformed or cut off. The index
// must lie inside the text, since the first byte is read unchecked.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    auto cont = [&](std::size_t k) { return k < n && (at(k) & 0xC0) == 0x80; };
    const unsigned char c = at(i);
    if (c < 0x80) return 1;
    // Starts at 0xC2 because 0xC0 and 0xC1 could only spell characters that fit in one byte.
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(i + 1) || !cont(i + 2)) return 0;
        const unsigned char c1 = at(i + 1);
        // After 0xE0 a second byte under 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would be a surrogate, as ED A0 80 is U+D800.
        return (c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) ? 0 : 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        const unsigned char c1 = at(i + 1);
        // The same for four bytes: F0 below 0x90 is overlong, F4 above 0x8F lies beyond U+10FFFF.
        return (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F) ? 0 : 4;
    }
    return 0;
}

bool isValidUtf8(std::string_view text) {
    // Steps by whole sequences, so a continuation byte met as a start is an error. Empty text is
    // valid.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceAt(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace corvina
