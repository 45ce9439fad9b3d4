// The bytes of PGN text: white space as the reading rules count it (ASCII and the Unicode
// spaces, in UTF-8), line ends, and tag lines.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace corvina::pgn {

using std::string_view;
constexpr std::size_t npos = string_view::npos;

inline bool isAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Bytes of the non-ASCII white-space character at i, or 0.
inline std::size_t wideSpaceAt(string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
    };
    switch (static_cast<unsigned char>(s[i])) {
        case 0xC2:
            return at(1) == 0xA0 ? 2 : 0;  // no-break space
        case 0xE1:
            return at(1) == 0x9A && at(2) == 0x80 ? 3 : 0;
        case 0xE2: {
            const auto b = at(1), d = at(2);
            if (b == 0x80 && ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF)) {
                return 3;
            }
            return b == 0x81 && d == 0x9F ? 3 : 0;
        }
        case 0xE3:
            return at(1) == 0x80 && at(2) == 0x80 ? 3 : 0;
        case 0xEF:
            return at(1) == 0xBB && at(2) == 0xBF ? 3 : 0;  // byte-order mark
        default:
            return 0;
    }
}

// Bytes of the white-space character at i (ECMAScript \s, in UTF-8), or 0.
inline std::size_t spaceAt(string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return isAsciiSpace(c) ? 1 : 0;
    return wideSpaceAt(s, i);
}

// Bytes of a white-space character that ends at j (exclusive), or 0. Trimming also drops
// U+0085, as a Unicode trim does.
inline std::size_t spaceBefore(string_view s, std::size_t j, bool withNel) {
    const auto c = static_cast<unsigned char>(s[j - 1]);
    if (c < 0x80) return isAsciiSpace(c) ? 1 : 0;
    if (withNel && j >= 2 && c == 0x85 && static_cast<unsigned char>(s[j - 2]) == 0xC2) return 2;
    for (std::size_t len = 2; len <= 3 && len <= j; ++len) {
        if (spaceAt(s, j - len) == len) return len;
    }
    return 0;
}

inline std::size_t trimSpaceAt(string_view s, std::size_t i) {
    if (static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() &&
        static_cast<unsigned char>(s[i + 1]) == 0x85) {
        return 2;
    }
    return spaceAt(s, i);
}

inline string_view trim(string_view s) {
    if (s.empty()) return s;
    const auto first = static_cast<unsigned char>(s.front());
    const auto last = static_cast<unsigned char>(s.back());
    if (first < 0x80 && last < 0x80 && !isAsciiSpace(first) && !isAsciiSpace(last)) return s;
    std::size_t begin = 0;
    while (begin < s.size()) {
        const std::size_t len = trimSpaceAt(s, begin);
        if (len == 0) break;
        begin += len;
    }
    std::size_t end = s.size();
    while (end > begin) {
        const std::size_t len = spaceBefore(s, end, true);
        if (len == 0) break;
        end -= len;
    }
    return s.substr(begin, end - begin);
}

// The first byte at or after p that can be found with the library's search (which reads many
// bytes at once): the fastest on the long lines of commented games.
inline const char* findByte(const char* p, const char* end, char c) {
    const void* at = p < end ? std::memchr(p, c, static_cast<std::size_t>(end - p)) : nullptr;
    return at ? static_cast<const char*>(at) : end;
}

// The first LF or CR at or after p, or end: a lone CR is rare, so the line feed is found first
// and only the bytes before it are searched for a CR. The line feed is remembered: a text with
// none (old Mac files end lines with CR alone) would otherwise be searched to its end once a
// line.
class LineEndFinder {
  public:
    const char* next(const char* p, const char* end) {
        if (lf_ == nullptr || lf_ < p) lf_ = findByte(p, end, '\n');
        return findByte(p, lf_, '\r');
    }

  private:
    const char* lf_ = nullptr;
};

inline bool isTagLine(string_view t) {
    return !t.empty() && t.front() == '[' && t.back() == ']';
}

constexpr std::array<bool, 256> kWordChars = [] {
    std::array<bool, 256> table{};
    for (const char c :
         std::string_view("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

inline bool isWordChar(char c) {
    return kWordChars[static_cast<unsigned char>(c)];
}

// The first match of \[(\w+)\s+"([^"]*)"\] in the line.
inline bool findTagPair(string_view line, string_view& name, string_view& value) {
    const std::size_t n = line.size();
    for (std::size_t open = 0; open < n; ++open) {
        if (line[open] != '[') continue;
        std::size_t i = open + 1;
        while (i < n && isWordChar(line[i])) ++i;
        if (i == open + 1) continue;
        const std::size_t nameEnd = i;
        if (i < n && line[i] == ' ') ++i;  // the usual single blank
        while (i < n) {
            const std::size_t len = spaceAt(line, i);
            if (len == 0) break;
            i += len;
        }
        if (i == nameEnd || i >= n || line[i] != '"') continue;
        std::size_t close = i + 1;
        while (close < n && line[close] != '"') close += line[close] == '\\' ? 2u : 1u;
        if (close >= n) close = npos;
        if (close == npos || close + 1 >= n || line[close + 1] != ']') continue;
        name = line.substr(open + 1, nameEnd - open - 1);
        value = line.substr(i + 1, close - i - 1);
        return true;
    }
    return false;
}

// A line that opens a tag section: the whole trimmed line is one tag pair, or (as files of
// one program write the first tag) it starts with "[Event " and ends with "]".
inline bool isTagPairLine(string_view t) {
    if (!isTagLine(t)) return false;
    if (t.starts_with("[Event ")) return true;
    string_view name, value;
    return findTagPair(t, name, value) && name.data() == t.data() + 1 &&
           value.data() + value.size() + 2 == t.data() + t.size();
}

// The tag pairs at the very start of a line that does not end with one, as a game written on
// one line begins ([Event "A"][Result "*"] *): each is told, and the rest of the line, its
// move text after a blank, returned. False (and nothing told) for any other line.
template <class Tell>
bool leadingTagPairs(string_view line, Tell&& tell, string_view& rest) {
    if (line.empty() || line.front() != '[' || line.back() == ']') return false;
    const auto scan = [&](auto&& each) {
        string_view t = line, name, value;
        bool any = false;
        while (!t.empty() && t.front() == '[' && findTagPair(t, name, value) &&
               name.data() == t.data() + 1) {
            each(name, value);
            any = true;
            t = t.substr(static_cast<std::size_t>(value.data() + value.size() + 2 - t.data()));
        }
        // The move text stands apart from the tags by a blank.
        if (!any || t.empty() || t.front() != ' ') return false;
        rest = trim(t);
        return !rest.empty() && rest.front() != '[';
    };
    if (!scan([](string_view, string_view) {})) return false;
    scan(tell);
    return true;
}

// A tag line as files write it, [Name "value"] alone on its line (which may end in CR LF),
// read at p in one scan: its text as trimmed, its first tag pair, and where the next line
// starts (none when the text ends on this line). Anything else is left to the general
// reading: false.
struct UsualTagLine {
    string_view line, name, value;
    const char* next = nullptr;
};

// The first '"', LF or CR at or after p, or end. One test finds every byte below 14 (LF and CR
// among them), at about the cost of a search for one more byte; the other control bytes it
// stops at (a tab) are passed over.
[[gnu::always_inline]] inline const char* findValueEnd(const char* p, const char* end) {
    for (;;) {
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t kOnes = 0x0101010101010101u;
            constexpr std::uint64_t kHighs = 0x8080808080808080u;
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                const std::uint64_t quote = word ^ (kOnes * '"');
                const std::uint64_t found =
                    ((quote - kOnes) & ~quote & kHighs) | ((word - kOnes * 14) & ~word & kHighs);
                if (found) {
                    p += std::countr_zero(found) >> 3;
                    break;
                }
                p += 8;
            }
        }
        while (p < end && *p != '"' && static_cast<unsigned char>(*p) >= 14) ++p;
        if (p == end || *p == '"' || *p == '\n' || *p == '\r') return p;
        ++p;
    }
}

inline bool escapedQuote(const char* valueStart, const char* quote) {
    if (quote == valueStart || quote[-1] != '\\') return false;
    std::size_t run = 0;
    for (const char* b = quote; b > valueStart && b[-1] == '\\'; --b) ++run;
    return run % 2 == 1;
}

// Inlined into the line loop, which tries it at every line: a call per line shows in listing.
[[gnu::always_inline]] inline bool readUsualTagLine(const char* p, const char* end,
                                                    UsualTagLine& out) {
    if (*p != '[') return false;
    const char* i = p + 1;
    if (end - i >= 8) {
        // Names are short and of many lengths: eight flags at once cost less than a branch
        // that guesses wrong.
        unsigned flags = 0;
        for (unsigned k = 0; k < 8; ++k) flags |= unsigned{isWordChar(i[k])} << k;
        i += std::countr_one(flags);
    }
    while (i < end && isWordChar(*i)) ++i;
    const char* const nameEnd = i;
    if (nameEnd == p + 1) return false;
    while (i < end && (*i == ' ' || *i == '\t')) ++i;
    if (i == nameEnd || i == end || *i != '"') return false;
    // A lone CR ends the line too, so a value never runs across it. A quote after an odd run
    // of backslashes is the value's own.
    // One call of the scan, inlined: a second would leave it out of line.
    const char* close = i + 1;
    for (;;) {
        close = findValueEnd(close, end);
        if (close == end || *close != '"' || !escapedQuote(i + 1, close)) break;
        ++close;
    }
    if (close == end || *close != '"' || close + 1 == end || close[1] != ']') return false;
    const char* after = close + 2;
    if (after < end && *after == '\r') ++after;
    if (after < end && *after != '\n') return false;
    if (after == end && after != close + 2) return false;  // a final CR: left to trimming
    out.line = string_view(p, static_cast<std::size_t>(close + 2 - p));
    out.name = string_view(p + 1, static_cast<std::size_t>(nameEnd - p - 1));
    out.value = string_view(i + 1, static_cast<std::size_t>(close - i - 1));
    out.next = after == end ? nullptr : after + 1;
    return true;
}

// About as many games as lines that start with "[Event ", plus one (a game may start with
// another tag). A capital E is rare in PGN text, so looking for it first is fast.
inline std::size_t gamesExpected(string_view text) {
    std::size_t count = 1;
    for (std::size_t at = text.find('E', 1); at != npos; at = text.find('E', at + 1)) {
        if (text[at - 1] == '[' && text.substr(at, 6) == "Event ") ++count;
    }
    return count;
}
}  // namespace corvina::pgn
