// The byte-level scanners of the PGN reader. Each reproduces one regular expression of the
// reading rules (ECMAScript meaning, quoted beside it) without a backtracking engine, which
// recurses per character and runs out of stack on a long comment or move text.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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
        const std::size_t close = line.find('"', i + 1);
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

// \{[^}]*\} -> " ", in place.
inline void removeBraceComments(std::string& s) {
    std::size_t w = s.find('{');
    if (w == npos) return;
    std::size_t r = w;
    while (r < s.size()) {
        const std::size_t close = s.find('}', r + 1);
        if (close == npos) break;  // an open brace without a close: the rest stays
        s[w++] = ' ';
        r = close + 1;
        const std::size_t open = s.find('{', r);
        const std::size_t segmentEnd = open == npos ? s.size() : open;
        std::memmove(s.data() + w, s.data() + r, segmentEnd - r);
        w += segmentEnd - r;
        r = segmentEnd;
    }
    if (r < s.size()) {
        std::memmove(s.data() + w, s.data() + r, s.size() - r);
        w += s.size() - r;
    }
    s.resize(w);
}

// Up to 64 passes of \([^()]*\) -> " ", then every parenthesis left -> " ". A pass removes the
// innermost pairs, so a pair goes when no more than 64 levels of pairs sit inside it and
// including it; one pass with a stack gives the same text. A "(" with 64 or more open inside
// it can only be blanked, so the stack keeps the innermost kKept (more than 64) open ones and
// blanks what falls off its bottom: memory stays fixed however deep the text nests.
inline void removeVariations(std::string& s) {
    constexpr int kMaxPasses = 64;
    constexpr std::size_t kKept = 128;  // a power of two above kMaxPasses
    if (s.find('(') == npos && s.find(')') == npos) return;
    struct Open {
        std::size_t at;  // where the "(" was written
        int height;      // deepest pair closed inside it
    };
    std::array<Open, kKept> ring;
    std::size_t top = 0;    // open entries pushed so far (mod kKept: their slot)
    std::size_t count = 0;  // entries held, at most kKept
    std::size_t w = 0;
    for (std::size_t r = 0; r < s.size(); ++r) {
        const char c = s[r];
        if (c == '(') {
            if (count == kKept) {
                s[ring[top % kKept].at] = ' ';  // the oldest: far too deep to be removed
            } else {
                ++count;
            }
            ring[top % kKept] = {w, 0};
            ++top;
            s[w++] = '(';
        } else if (c == ')') {
            if (count == 0) {
                s[w++] = ' ';
                continue;
            }
            --top;
            --count;
            const Open open = ring[top % kKept];
            const int height = open.height + 1;
            if (height <= kMaxPasses) {
                w = open.at;
            } else {
                s[open.at] = ' ';
            }
            s[w++] = ' ';
            if (count > 0) {
                Open& outer = ring[(top - 1) % kKept];
                outer.height = std::max(outer.height, height);
            }
        } else {
            s[w++] = c;
        }
    }
    for (std::size_t k = 0; k < count; ++k) s[ring[(top - 1 - k) % kKept].at] = ' ';
    s.resize(w);
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// \$\d+ -> "", in place.
inline void removeNags(std::string& s) {
    std::size_t w = s.find('$');
    if (w == npos) return;
    for (std::size_t r = w; r < s.size();) {
        if (s[r] == '$' && r + 1 < s.size() && isDigit(s[r + 1])) {
            r += 2;
            while (r < s.size() && isDigit(s[r])) ++r;
        } else {
            s[w++] = s[r++];
        }
    }
    s.resize(w);
}

// (1-0|0-1|1/2-1/2|\*)\s*$ -> "".
inline void removeFinalResult(std::string& s) {
    std::size_t end = s.size();
    while (end > 0) {
        const std::size_t len = spaceBefore(s, end, false);
        if (len == 0) break;
        end -= len;
    }
    const string_view body(s.data(), end);
    for (const string_view marker : {"1/2-1/2", "1-0", "0-1", "*"}) {
        if (body.ends_with(marker)) {
            s.resize(end - marker.size());
            return;
        }
    }
}

// \s+ -> " " and trimmed, in place.
inline void collapseSpaces(std::string& s) {
    // Most move text already has single blanks between words: skip what needs no change.
    const std::size_t n = s.size();
    std::size_t r = 0;
    while (r < n) {
        const auto c = static_cast<unsigned char>(s[r]);
        if (c > ' ' && c < 0x80) {
            ++r;
        } else if (c == ' ' && r > 0 && r + 1 < n && static_cast<unsigned char>(s[r + 1]) > ' ' &&
                   static_cast<unsigned char>(s[r + 1]) < 0x80) {
            ++r;
        } else {
            break;
        }
    }
    std::size_t w = r;
    bool pendingBlank = false;
    while (r < n) {
        const std::size_t len = spaceAt(s, r);
        if (len > 0) {
            pendingBlank = true;
            r += len;
            continue;
        }
        if (pendingBlank && w > 0) s[w++] = ' ';
        pendingBlank = false;
        s[w++] = s[r++];
    }
    s.resize(w);
    // A run of \s never holds U+0085, but a trim drops it at the ends.
    const string_view t = trim(s);
    if (t.size() != s.size()) s = std::string(t);
}

// Character classes of the move pattern, matched without regard to letter case.
enum CharClass : std::uint8_t {
    kPiece = 1,      // [KQRBN]
    kPromotion = 2,  // [QRBN]
    kFile = 4,       // [a-h]
    kRank = 8,       // [1-8]
    kTake = 16,      // x, or the "-" of long algebraic (e2-e4)
    kOh = 32,        // the letter O
    kStart = 64,     // a digit or any character a move can start with
    kZed = 128,      // the Z of the null move Z0
};

constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> table{};
    const auto add = [&table](std::string_view chars, std::uint8_t bits) {
        for (const char c : chars) {
            table[static_cast<unsigned char>(c)] |= bits;
            table[static_cast<unsigned char>(c)] |= kStart;
        }
    };
    add("KQRBNkqrbn", kPiece);
    add("QRBNqrbn", kPromotion);
    add("abcdefghABCDEFGH", kFile);
    add("12345678", kRank);
    add("xX-", kTake);
    add("Zz", kZed);
    add("Oo", kOh);
    add("0123456789", 0);
    return table;
}();

inline bool has(char c, std::uint8_t bits) {
    return (kClasses[static_cast<unsigned char>(c)] & bits) != 0;
}

// Printable ASCII that no cleaning step touches.
constexpr std::array<bool, 256> kOrdinary = [] {
    std::array<bool, 256> table{};
    for (int c = 0x21; c < 0x7F; ++c) table[static_cast<std::size_t>(c)] = true;
    for (const char c : std::string_view("{}()$")) table[static_cast<unsigned char>(c)] = false;
    return table;
}();

inline bool ordinary(char c) {
    return kOrdinary[static_cast<unsigned char>(c)];
}

// Ordinary characters with single blanks between them: no comment, variation, NAG, or white
// space to collapse.
inline bool isPlainMoveText(string_view s) {
    if (s.empty()) return true;
    if (!ordinary(s.front()) || !ordinary(s.back())) return false;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        if (ordinary(s[i])) continue;
        if (s[i] == ' ' && ordinary(s[i + 1])) continue;
        return false;
    }
    return true;
}

// The move scanners read a text followed by kPadding NUL bytes, so they look ahead without
// bounds checks: a NUL fits no part of the pattern, just as the end of the text does not.
constexpr std::size_t kPadding = 8;

// End of [KQRBN]?[a-h]?[1-8]?[x-]?[a-h][1-8](?:=?[QRBN])?[+#]? at s, with the regex's order of
// trying the optional parts (taken before skipped), or nullptr.
inline const char* matchSanAt(const char* s) {
    std::array<std::uint8_t, 6> c{};
    for (std::size_t k = 0; k < c.size(); ++k) c[k] = kClasses[static_cast<unsigned char>(s[k])];
    const char* end = nullptr;
    // The usual shapes first, with the result the search below gives them: a pawn move ("e4")
    // and a move of a piece that is no file letter ("Nf3"), followed by nothing they could use.
    constexpr std::uint8_t kFileRankTake = kFile | kRank | kTake;
    if (!(c[0] & kPiece) && (c[0] & kFile) && (c[1] & kRank) && !(c[2] & kFileRankTake)) {
        end = s + 2;
    } else if ((c[0] & kPiece) && !(c[0] & kFile) && (c[1] & kFile) && (c[2] & kRank) &&
               !(c[3] & kFileRankTake)) {
        end = s + 3;
    }
    for (std::size_t piece = c[0] & kPiece ? 1 : 0; !end; --piece) {  // skipped when found
        const std::size_t i1 = piece;
        for (std::size_t file = c[i1] & kFile ? 1 : 0; !end; --file) {
            const std::size_t i2 = i1 + file;
            for (std::size_t rank = c[i2] & kRank ? 1 : 0; !end; --rank) {
                const std::size_t i3 = i2 + rank;
                for (std::size_t take = c[i3] & kTake ? 1 : 0;; --take) {
                    const std::size_t i4 = i3 + take;
                    if ((c[i4] & kFile) && (c[i4 + 1] & kRank)) {
                        end = s + i4 + 2;
                        break;
                    }
                    if (take == 0) break;
                }
                if (rank == 0) break;
            }
            if (file == 0) break;
        }
        if (piece == 0) break;
    }
    if (!end) return nullptr;
    if (end[0] == '=' && has(end[1], kPromotion)) {
        end += 2;
    } else if (has(end[0], kPromotion)) {
        ++end;  // b8Q
    }
    if (end[0] == '+' || end[0] == '#') ++end;
    return end;
}

// End of (?:O-O-O|O-O|0-0-0|0-0)[+#]? at s, or nullptr. The check sign is part of the
// library's SAN, so castling that gives check or mate must keep it to be played.
inline const char* matchCastleAt(const char* s) {
    const char* end = nullptr;
    if (has(s[0], kOh) && s[1] == '-' && has(s[2], kOh)) {
        end = s[3] == '-' && has(s[4], kOh) ? s + 5 : s + 3;
    } else if (s[0] == '0' && s[1] == '-' && s[2] == '0') {
        end = s[3] == '-' && s[4] == '0' ? s + 5 : s + 3;
    } else {
        return nullptr;
    }
    if (end[0] == '+' || end[0] == '#') ++end;
    return end;
}

// End of (?:--|Z0) at s, or nullptr: a null move, which ends the moves a game can hold.
inline const char* matchNullMoveAt(const char* s) {
    if (s[0] == '-' && s[1] == '-') return s + 2;
    if (has(s[0], kZed) && s[1] == '0') return s + 2;
    return nullptr;
}

// Inlined into the token scan, called at nearly every byte of move text.
[[gnu::always_inline]] inline const char* matchMoveAt(const char* s) {
    if (const char* end = matchSanAt(s)) return end;
    if (const char* end = matchCastleAt(s)) return end;
    return matchNullMoveAt(s);
}

inline bool isNullMove(string_view token) {
    return token == "--" || token == "Z0" || token == "z0";
}

// Every successive match of (?:\d+\.+\s*)?(move|--|Z0) in text[0, n): f(group). The text must be
// followed by kPadding NUL bytes.
template <class F>
inline void forEachMoveToken(const char* text, std::size_t n, F&& f) {
    const string_view padded(text, n + kPadding);
    const char* const stop = text + n;
    const char* p = text;
    while (p < stop) {
        if (!has(*p, kStart)) {
            ++p;
            continue;
        }
        // The number prefix can only match whole (giving back digits, points or blanks leaves
        // a character no move starts with), so try it whole, then without it.
        if (isDigit(*p)) {
            const char* i = p;
            while (isDigit(*i)) ++i;
            // From any later digit of the run the prefix fails the same way, and no move starts
            // at a digit followed by a digit: only the run's last digit is worth another look.
            const char* const lastDigit = i - 1;
            if (*i == '.') {
                while (*i == '.') ++i;
                while (i < stop) {
                    const std::size_t len = spaceAt(padded, static_cast<std::size_t>(i - text));
                    if (len == 0) break;
                    i += len;
                }
                const char* end = i < stop ? matchMoveAt(i) : nullptr;
                if (end) {
                    f(string_view(i, static_cast<std::size_t>(end - i)));
                    p = end;
                    continue;
                }
            }
            p = lastDigit;
        }
        const char* end = matchMoveAt(p);
        if (end) {
            f(string_view(p, static_cast<std::size_t>(end - p)));
            p = end;
        } else {
            ++p;
        }
    }
}

// The number of tokens the scan finds in removeComments(s), s being move text with its brace
// comments removed; s is left changed. Collapsing white space is left out: no token holds or
// is ended differently by a blank (ASCII or wide, one or many), and a number prefix only
// skips digits, points and blanks that no token starts at.
inline int countMoveTokens(std::string& s) {
    removeVariations(s);
    removeNags(s);
    removeFinalResult(s);
    const std::size_t n = s.size();
    s.append(kPadding, '\0');
    int count = 0;
    forEachMoveToken(s.data(), n, [&count](string_view) { ++count; });
    return count;
}

inline std::string castlingWithOhs(string_view token) {
    std::string out(token);
    if (out.starts_with("0-0-0")) {
        out.replace(0, 5, "O-O-O");
    } else if (out.starts_with("0-0")) {
        out.replace(0, 3, "O-O");
    }
    return out;
}

// Builds a game's move text from its lines, the lines joined by blanks, removing brace
// comments (\{[^}]*\} -> " ") and rest-of-line comments (";" outside a brace comment) on the
// way, so comment text is never copied. A brace that never closes opens no comment: what
// follows it stays, less what a ";" comments out.
class MoveTextBuilder {
  public:
    std::string& text() { return text_; }

    // A trimmed line that is not empty.
    void add(string_view line) {
        if (inComment_) {
            pending_.push_back(line);  // joined to the comment by a blank
            const std::size_t close = line.find('}');
            if (close == npos) return;
            closeComment();
            line.remove_prefix(close + 1);
        } else if (!text_.empty()) {
            text_ += ' ';
        }
        while (!line.empty()) {
            // find_first_of would search the two bytes once for every byte of the line; a ";"
            // is rare, so it is looked for only before the first "{".
            const char* const lineEnd = line.data() + line.size();
            const char* const found =
                findByte(line.data(), findByte(line.data(), lineEnd, '{'), ';');
            const std::size_t open =
                found == lineEnd ? npos : static_cast<std::size_t>(found - line.data());
            text_.append(line.substr(0, open));
            if (open == npos || line[open] == ';') return;
            line.remove_prefix(open);
            inComment_ = true;
            pending_.push_back(line);
            const std::size_t close = line.find('}', 1);
            if (close == npos) return;
            closeComment();
            line.remove_prefix(close + 1);
        }
    }

    // Puts back an unclosed comment as the text it is. No "}" follows its brace, so no later
    // brace opens a comment either.
    void finish() {
        if (!inComment_) return;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (i > 0) text_ += ' ';
            text_.append(pending_[i].substr(0, pending_[i].find(';')));
        }
        inComment_ = false;
        pending_.clear();
    }

    void clear() {
        text_.clear();
        inComment_ = false;
        pending_.clear();
    }

  private:
    void closeComment() {
        text_ += ' ';
        inComment_ = false;
        pending_.clear();
    }

    std::string text_;
    bool inComment_ = false;
    std::vector<string_view> pending_;  // the open comment so far, one entry per line
};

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
inline const char* findValueEnd(const char* p, const char* end) {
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
    // A lone CR ends the line too, so a value never runs across it.
    const char* const close = findValueEnd(i + 1, end);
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

// Reads a text as games, line by line; a line ends at a line feed, CR LF or a lone CR. A game
// is a header section (tag lines, "%" lines and ";" lines) and then its move text, which
// begins at the first other line; a line that is one tag pair, met after move text has begun
// (also inside a brace comment, which may have been left open), opens the next game.
// For each game: reader.tag(name, value) for the first tag pair of each header tag line,
// reader.moveLine(trimmed line) for each line of move text but "%" lines, and at its end
// reader.gameEnd(trimmed text of the game), which returns false to stop.
template <class Reader>
void readGames(string_view text, Reader& reader) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::size_t gameStart = 0;
    bool inMoveText = false;
    const char* start = begin;
    LineEndFinder lineEnds;
    for (;;) {
        string_view t, name, value;
        bool tagPair = false;
        const char* next = nullptr;
        UsualTagLine usual;
        if (start < end && readUsualTagLine(start, end, usual)) {
            t = usual.line;
            name = usual.name;
            value = usual.value;
            tagPair = true;
            next = usual.next;
        } else {
            const char* const lineEnd = lineEnds.next(start, end);
            t = trim(string_view(start, static_cast<std::size_t>(lineEnd - start)));
            if (lineEnd != end) {
                next = lineEnd + 1;
                if (*lineEnd == '\r' && next != end && *next == '\n') ++next;
            }
        }
        if (!t.empty()) {
            if (inMoveText && (tagPair || isTagPairLine(t))) {
                const auto lineStart = static_cast<std::size_t>(start - begin);
                if (!reader.gameEnd(trim(text.substr(gameStart, lineStart - gameStart)))) return;
                gameStart = lineStart;
                inMoveText = false;
            }
            if (inMoveText) {
                if (t.front() != '%') reader.moveLine(t);
            } else if (tagPair) {
                reader.tag(name, value);
            } else if (isTagLine(t)) {
                if (findTagPair(t, name, value)) reader.tag(name, value);
            } else if (t.front() != '%' && t.front() != ';') {
                inMoveText = true;
                reader.moveLine(t);
            }
        }
        if (!next) break;
        start = next;
    }
    reader.gameEnd(trim(text.substr(gameStart)));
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
