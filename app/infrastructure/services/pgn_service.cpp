/*
 * Turns chess game text into tags, moves and game states, and writes a game state back as text.
 * Reading goes line by line: tag lines are handed to a sink, the other lines are joined into one
 * move text, which is cleaned and then scanned for move tokens that go to the same sink. One sink
 * keeps everything for a full parse, the other keeps only what a list of games shows, so both
 * share a single reading path. Loading then plays the tokens one after another on the chess
 * library's board, which decides what is legal. Most helpers pass views into the caller's text, so
 * that text must outlive them.
 */
#include "infrastructure/services/pgn_service.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <utility>

// The reader's patterns are the regular expressions of the format's usual lenient readers
// (ECMAScript meaning). They are written out here as scanners: a backtracking regex engine
// recurses per character and runs out of stack on a long comment or move text.

namespace corvina {

namespace {

using std::string_view;
constexpr std::size_t npos = string_view::npos;

// The range from tab to carriage return also covers line feed, vertical tab and form feed. The
// parameter is unsigned so that bytes from 0x80 up don't turn negative in the comparisons.
bool isAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Bytes of the white-space character at i (ECMAScript \s, in UTF-8), or 0.
std::size_t spaceAt(string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return isAsciiSpace(c) ? 1 : 0;
    // Reads as 0 past the end. No case below accepts 0, so a sequence cut off by the end of the
    // text is simply not a blank.
    const auto at = [&](std::size_t k) {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
    };
    switch (c) {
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

// Bytes of a white-space character that ends at j (exclusive), or 0. Trimming also drops
// U+0085, as a Unicode trim does.
std::size_t spaceBefore(string_view s, std::size_t j, bool withNel) {
    // Reads the byte before j, so j must be at least 1; the callers' loops see to that.
    const auto c = static_cast<unsigned char>(s[j - 1]);
    if (c < 0x80) return isAsciiSpace(c) ? 1 : 0;
    if (withNel && j >= 2 && c == 0x85 && static_cast<unsigned char>(s[j - 2]) == 0xC2) return 2;
    // The multi-byte blanks are two or three bytes long, so both starts are tried. Asking for
    // exactly len makes the character end at j: an ASCII blank found at j - 2 gives 1, not 2, and
    // is refused.
    for (std::size_t len = 2; len <= 3 && len <= j; ++len) {
        if (spaceAt(s, j - len) == len) return len;
    }
    return 0;
}

// The forward partner of spaceBefore with withNel set. U+0085 counts as blank only when trimming;
// code that follows the pattern's \s calls spaceAt instead.
std::size_t trimSpaceAt(string_view s, std::size_t i) {
    if (static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() &&
        static_cast<unsigned char>(s[i + 1]) == 0x85) {
        return 2;
    }
    return spaceAt(s, i);
}

// Returns a view into s, so nothing is copied and the result lives only as long as the text behind
// s. Text made up of blanks gives an empty view.
string_view trim(string_view s) {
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

// Calls f(line) for every line of the text split at line feeds (the last one may be empty).
template <class F>
void forEachLine(string_view text, F&& f) {
    // f also gets the offset where the line starts: "a\nb" gives ("a", 0) and ("b", 2). A carriage
    // return stays at the end of its line, so callers trim.
    std::size_t start = 0;
    for (;;) {
        const void* nl = std::memchr(text.data() + start, '\n', text.size() - start);
        if (!nl) {
            f(text.substr(start), start);
            return;
        }
        const auto end = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data());
        f(text.substr(start, end - start), start);
        start = end + 1;
    }
}

// Expects a trimmed line. Only the outer brackets count: "[abc]" passes although it holds no name
// and value, and parseInto then takes it neither as a tag nor as move text.
bool isTagLine(string_view t) {
    return !t.empty() && t.front() == '[' && t.back() == ']';
}

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The first match of \[(\w+)\s+"([^"]*)"\] in the line.
bool findTagPair(string_view line, string_view& name, string_view& value) {
    // When a candidate bracket fails, the search resumes at the next "[". On success name and
    // value are views into the line; on failure both are left as they were.
    for (std::size_t open = line.find('['); open != npos; open = line.find('[', open + 1)) {
        std::size_t i = open + 1;
        while (i < line.size() && isWordChar(line[i])) ++i;
        if (i == open + 1) continue;
        const std::size_t nameEnd = i;
        const std::size_t blanksStart = i;
        while (i < line.size()) {
            const std::size_t len = spaceAt(line, i);
            if (len == 0) break;
            i += len;
        }
        if (i == blanksStart || i >= line.size() || line[i] != '"') continue;
        // The value's class excludes the quote, so the next quote is the only one that can close
        // it. If "]" doesn't follow at once, this bracket can't match.
        const std::size_t close = line.find('"', i + 1);
        if (close == npos || close + 1 >= line.size() || line[close + 1] != ']') continue;
        name = line.substr(open + 1, nameEnd - open - 1);
        value = line.substr(i + 1, close - i - 1);
        return true;
    }
    return false;
}

// \{[^}]*\} -> " ", in place.
void removeBraceComments(std::string& s) {
    // w is where the next byte is written and r where it is read. Each comment takes at least the
    // two bytes "{}" and leaves one blank, so w never overtakes r and the work can be done in
    // place.
    std::size_t w = s.find('{');
    if (w == npos) return;
    std::size_t r = w;
    while (r < s.size()) {
        // The first "}" ends the comment, whatever braces it contains: "e4 {a{b} e5" loses
        // "{a{b}".
        const std::size_t close = s.find('}', r + 1);
        if (close == npos) break;  // an open brace without a close: the rest stays
        // The blank keeps the tokens on both sides apart; without it "e4{x}e5" would run together.
        s[w++] = ' ';
        r = close + 1;
        const std::size_t open = s.find('{', r);
        const std::size_t segmentEnd = open == npos ? s.size() : open;
        // Source and target can overlap, which memmove allows and memcpy doesn't.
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
// including it; one pass with a stack gives the same text.
void removeVariations(std::string& s) {
    // For "e4 (d4 (c4) d5) e5" the inner pair closes with height 1 and the outer one with height
    // 2, so both go and only "e4" and "e5" remain. With 65 nested pairs the outermost reaches
    // height 65: its parentheses become blanks, but its own text stays.
    constexpr int kMaxPasses = 64;
    if (s.find_first_of("()") == npos) return;
    struct Open {
        std::size_t at;  // where the "(" was written
        int height;      // deepest pair closed inside it
    };
    std::vector<Open> stack;
    std::size_t w = 0;
    for (std::size_t r = 0; r < s.size(); ++r) {
        const char c = s[r];
        if (c == '(') {
            stack.push_back({w, 0});
            // Written provisionally, since whether it gets a partner is known only later. Its
            // offset on the stack lets it be dropped or blanked then.
            s[w++] = '(';
        } else if (c == ')') {
            if (stack.empty()) {
                s[w++] = ' ';
                continue;
            }
            const Open open = stack.back();
            stack.pop_back();
            const int height = open.height + 1;
            if (height <= kMaxPasses) {
                // Moving w back discards everything written since the "(", including the blanks
                // left by inner pairs. Parentheses still open lie further left, so their offsets
                // stay valid.
                w = open.at;
            } else {
                s[open.at] = ' ';
            }
            s[w++] = ' ';
            // The enclosing pair needs the deepest of its inner pairs, not the last one, so the
            // larger height is kept.
            if (!stack.empty()) stack.back().height = std::max(stack.back().height, height);
        } else {
            s[w++] = c;
        }
    }
    // These never found a partner. Only the sign is blanked and the text after it stays, so moves
    // behind a stray "(" are still read.
    for (const Open& open : stack) s[open.at] = ' ';
    s.resize(w);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// \$\d+ -> "", in place.
void removeNags(std::string& s) {
    // A "$" without a digit after it is kept. The others vanish without leaving a blank, so
    // "Nf3$1" becomes "Nf3".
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
void removeFinalResult(std::string& s) {
    std::size_t end = s.size();
    while (end > 0) {
        // U+0085 isn't skipped here because the pattern's \s doesn't include it.
        const std::size_t len = spaceBefore(s, end, false);
        if (len == 0) break;
        end -= len;
    }
    const string_view body(s.data(), end);
    for (const string_view marker : {"1/2-1/2", "1-0", "0-1", "*"}) {
        if (body.ends_with(marker)) {
            // Cuts the marker together with the blanks after it. Only one marker goes, and text
            // without one keeps its trailing blanks for collapseSpaces to remove.
            s.resize(end - marker.size());
            return;
        }
    }
}

// \s+ -> " " and trimmed, in place.
void collapseSpaces(std::string& s) {
    // A run of blanks is only remembered, and one blank is written once another character follows.
    // That drops blanks at the end, and the test on w drops those at the start.
    std::size_t w = 0;
    bool pendingBlank = false;
    for (std::size_t r = 0; r < s.size();) {
        const std::size_t len = spaceAt(s, r);
        if (len > 0) {
            pendingBlank = true;
            r += len;
            continue;
        }
        if (pendingBlank && w > 0) s[w++] = ' ';
        pendingBlank = false;
        // A longer character that isn't blank is copied byte by byte. This can't split it wrongly,
        // since spaceAt starts a multi-byte blank only at a lead byte, never at a continuation
        // byte.
        s[w++] = s[r++];
    }
    s.resize(w);
    // A run of \s never holds U+0085, but a trim drops it at the ends.
    const string_view t = trim(s);
    // t points into s, so a separate string is built before s is replaced.
    if (t.size() != s.size()) s = std::string(t);
}

// Character classes of the move pattern, matched without regard to letter case.
bool isPieceLetter(char c) {
    switch (c) {
        case 'K':
        case 'Q':
        case 'R':
        case 'B':
        case 'N':
        case 'k':
        case 'q':
        case 'r':
        case 'b':
        case 'n':
            return true;
        default:
            return false;
    }
}
// A pawn can't become a king, so the king is the one piece letter left out.
bool isPromotionLetter(char c) {
    return isPieceLetter(c) && c != 'K' && c != 'k';
}
bool isFileLetter(char c) {
    return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H');
}
bool isRankDigit(char c) {
    return c >= '1' && c <= '8';
}
bool isCaptureMark(char c) {
    return c == 'x' || c == 'X';
}
bool isOh(char c) {
    return c == 'O' || c == 'o';
}

// End of [KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](?:=[QRBN])?[+#]? at q, with the regex's order of
// trying the optional parts (taken before skipped), or npos.
std::size_t matchSanAt(string_view s, std::size_t q) {
    // The loops replay the regex's backtracking. For "b4" the "b" is first tried as a piece
    // letter, but no square follows, so it is given back and read as the file: the match ends at
    // 2. For "Nbd2" the "N" is the piece, "b" the extra file and "d2" the target, so it ends at 4.
    const std::size_t n = s.size();
    // The zero character past the end belongs to none of the classes, so lookups beyond the text
    // just fail to match.
    const auto at = [&](std::size_t i) { return i < n ? s[i] : '\0'; };
    std::size_t end = npos;
    // Counting down from 1 to 0 tries the optional part as present first and then as absent. The
    // tests on end in the loop conditions stop all levels at the first match.
    for (int piece = isPieceLetter(at(q)) ? 1 : 0; piece >= 0 && end == npos; --piece) {
        const std::size_t i1 = q + static_cast<std::size_t>(piece);
        for (int file = isFileLetter(at(i1)) ? 1 : 0; file >= 0 && end == npos; --file) {
            const std::size_t i2 = i1 + static_cast<std::size_t>(file);
            for (int rank = isRankDigit(at(i2)) ? 1 : 0; rank >= 0 && end == npos; --rank) {
                const std::size_t i3 = i2 + static_cast<std::size_t>(rank);
                for (int take = isCaptureMark(at(i3)) ? 1 : 0; take >= 0; --take) {
                    const std::size_t i4 = i3 + static_cast<std::size_t>(take);
                    if (isFileLetter(at(i4)) && isRankDigit(at(i4 + 1))) {
                        end = i4 + 2;
                        break;
                    }
                }
            }
        }
    }
    if (end == npos) return npos;
    // The "=" is taken only together with a valid letter. "e8=Q+" matches whole, while "e8=K" ends
    // after "e8".
    if (at(end) == '=' && isPromotionLetter(at(end + 1))) end += 2;
    if (at(end) == '+' || at(end) == '#') ++end;
    return end;
}

// End of (?:O-O-O|O-O|0-0-0|0-0)[+#]? at q, or npos. The check sign is part of the library's
// SAN, so castling that gives check or mate must keep it to be played.
std::size_t matchCastleAt(string_view s, std::size_t q) {
    const std::size_t n = s.size();
    const auto at = [&](std::size_t i) { return i < n ? s[i] : '\0'; };
    std::size_t end = npos;
    if (isOh(at(q)) && at(q + 1) == '-' && isOh(at(q + 2))) {
        // The longer form must be preferred, or "O-O-O" would end after "O-O" and be played as
        // castling on the other side.
        end = at(q + 3) == '-' && isOh(at(q + 4)) ? q + 5 : q + 3;
    } else if (at(q) == '0' && at(q + 1) == '-' && at(q + 2) == '0') {
        end = at(q + 3) == '-' && at(q + 4) == '0' ? q + 5 : q + 3;
    } else {
        return npos;
    }
    if (at(end) == '+' || at(end) == '#') ++end;
    return end;
}

// The two forms can't compete: neither "O" nor "0" is a piece letter, file, rank or capture mark,
// so the order of the attempts doesn't change the result.
std::size_t matchMoveAt(string_view s, std::size_t q) {
    const std::size_t end = matchSanAt(s, q);
    return end != npos ? end : matchCastleAt(s, q);
}

// Every successive match of (?:\d+\.+\s*)?(move) in the cleaned text: f(group).
template <class F>
void forEachMoveToken(string_view s, F&& f) {
    // p moves to the end of each match, or one character on when nothing matches, so unknown text
    // is skipped rather than reported. In "12. Nf3 x" the prefix "12. " is passed over and f gets
    // "Nf3". The tokens are views into s.
    std::size_t p = 0;
    while (p < s.size()) {
        // The number prefix can only match whole (giving back digits, points or blanks leaves
        // a character no move starts with), so try it whole, then without it.
        if (isDigit(s[p])) {
            std::size_t i = p;
            while (i < s.size() && isDigit(s[i])) ++i;
            // Digits without a point are no move number, so the scan falls through and tries a
            // move at p itself.
            if (i < s.size() && s[i] == '.') {
                while (i < s.size() && s[i] == '.') ++i;
                while (i < s.size()) {
                    const std::size_t len = spaceAt(s, i);
                    if (len == 0) break;
                    i += len;
                }
                const std::size_t end = i < s.size() ? matchMoveAt(s, i) : npos;
                if (end != npos) {
                    f(s.substr(i, end - i));
                    p = end;
                    continue;
                }
            }
        }
        const std::size_t end = matchMoveAt(s, p);
        if (end != npos) {
            f(s.substr(p, end - p));
            p = end;
        } else {
            ++p;
        }
    }
}

// The long form is tested first because "0-0-0" also starts with "0-0" and would otherwise become
// "O-O-0". What follows the castling stays, so "0-0+" gives "O-O+".
std::string castlingWithOhs(string_view token) {
    std::string out(token);
    if (out.starts_with("0-0-0")) {
        out.replace(0, 5, "O-O-O");
    } else if (out.starts_with("0-0")) {
        out.replace(0, 3, "O-O");
    }
    return out;
}

// Calls f(game) for each game of a multi-game text, untrimmed.
template <class F>
void forEachGame(string_view text, F&& f) {
    // A new game starts at an Event tag line that comes after move text. Tag lines before the
    // first move text stay with the current game, and so does a later tag block without an Event
    // tag. Each game is trimmed before f sees it, and an empty one is left out.
    std::size_t gameStart = 0;
    bool inMoveText = false;
    forEachLine(text, [&](string_view line, std::size_t lineStart) {
        const string_view t = trim(line);
        if (isTagLine(t)) {
            // The blank after the name keeps longer tag names that begin with "Event" from
            // starting a game.
            if (inMoveText && t.starts_with("[Event ")) {
                const string_view game = trim(text.substr(gameStart, lineStart - gameStart));
                if (!game.empty()) f(game);
                gameStart = lineStart;
                inMoveText = false;
            }
        } else if (!t.empty()) {
            inMoveText = true;
        }
    });
    // No Event line follows the last game, so it is handed over here.
    const string_view last = trim(text.substr(gameStart));
    if (!last.empty()) f(last);
}

// Gives the last two decimal digits: 7 becomes "07" and 123 becomes "23".
std::string twoDigits(unsigned value) {
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

std::chrono::year_month_day localToday() {
    // Both system calls fill the caller's own struct instead of a shared one, but take their
    // arguments in opposite order. tm_year counts from 1900 and tm_mon from 0, hence the
    // corrections below.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// The order matters: generate writes these tags first, in this sequence, and then the rest.
constexpr std::array<string_view, 7> kRoster{"Event", "Site",  "Date",  "Round",
                                             "White", "Black", "Result"};

// The move text laid out in lines of at most 80 characters, broken between blank-separated
// tokens; a longer token keeps a line of its own.
void appendLaidOut(std::string& out, string_view moveText) {
    constexpr std::size_t kWidth = 80;
    std::string line;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = moveText.find(' ', start);
        const string_view token = moveText.substr(start, blank == npos ? npos : blank - start);
        // The 1 is the blank between tokens: a line of 77 characters still takes a token of 2,
        // which makes 80, while one of 78 would reach 81 and is written out. The test for an empty
        // line keeps a token longer than the width from leaving an empty line before it.
        if (!line.empty() && line.size() + 1 + token.size() > kWidth) {
            out += line;
            out += '\n';
            line.assign(token);
        } else {
            if (!line.empty()) line += ' ';
            line += token;
        }
        if (blank == npos) break;
        start = blank + 1;
    }
    out += line;
}

// A sink is whatever parseInto can call tag and token on. This one copies the text it gets, so the
// result doesn't depend on the parsed text staying alive.
struct ResultSink {
    PgnParseResult& result;
    void tag(string_view name, string_view value) {
        result.headers.set(std::string(name), std::string(value));
    }
    void token(string_view t) { result.moves.push_back(castlingWithOhs(t)); }
};

// What a list entry needs: five tags (last value wins) and the number of tokens.
struct InfoSink {
    // The views point into the game's text, so they must be copied before that text goes. An
    // optional tells a missing tag from an empty one: [White ""] gives an empty name, while no
    // White tag gives the fallback in parseMultiple.
    std::optional<string_view> event, white, black, date, result;
    int tokens = 0;
    void tag(string_view name, string_view value) {
        if (name == "Event") {
            event = value;
        } else if (name == "White") {
            white = value;
        } else if (name == "Black") {
            black = value;
        } else if (name == "Date") {
            date = value;
        } else if (name == "Result") {
            result = value;
        }
    }
    void token(string_view) { ++tokens; }
};

}  // namespace

std::string PgnGameInfo::displayTitle() const {
    return white + " vs " + black;
}

// A game listed without any tags reads "Unknown Event (?) - *".
std::string PgnGameInfo::displaySubtitle() const {
    return event + " (" + date + ") - " + result;
}

// The order matters. Comments go first, so that a parenthesis inside one can't pair with one
// outside. The result marker counts only at the very end, so whatever may follow it has to go
// before. Blanks come last because the earlier steps leave some behind. "1. e4 {best} (1. d4) e5
// $1 1-0" ends up as "1. e4 e5".
std::string PgnService::removeComments(std::string text) {
    removeBraceComments(text);
    removeVariations(text);
    removeNags(text);
    removeFinalResult(text);
    collapseSpaces(text);
    return text;
}

// moveText is a buffer lent by the caller, so a loop over many games can reuse it; afterwards it
// holds the cleaned text. Tokens passed to the sink are views into it, while tag names and values
// are views into text. Tag lines count wherever they stand, even after moves.
template <class Sink>
void PgnService::parseInto(string_view text, std::string& moveText, Sink& sink) {
    moveText.clear();
    forEachLine(text, [&](string_view line, std::size_t) {
        const string_view t = trim(line);
        if (isTagLine(t)) {
            string_view name, value;
            if (findTagPair(t, name, value)) sink.tag(name, value);
        } else if (!t.empty() && t.front() != '%') {
            // Joining the lines first lets a comment or variation that spans several of them be
            // removed whole. The blank keeps the last token of one line apart from the first of
            // the next.
            moveText += ' ';
            moveText += t;
        }
    });
    moveText = removeComments(std::move(moveText));
    forEachMoveToken(moveText, [&](string_view token) { sink.token(token); });
}

// Checks form only, not whether the moves can be played; loadFromPgn does that. Text without tags
// or moves gives an empty result.
PgnParseResult PgnService::parse(string_view text) {
    PgnParseResult result;
    ResultSink sink{result};
    std::string moveText;
    parseInto(text, moveText, sink);
    return result;
}

// Serves promotions, so king and pawn letters give none.
std::optional<PieceType> PgnService::pieceTypeFromChar(char letter) {
    switch (letter) {
        case 'q':
        case 'Q':
            return PieceType::queen;
        case 'r':
        case 'R':
            return PieceType::rook;
        case 'b':
        case 'B':
            return PieceType::bishop;
        case 'n':
        case 'N':
            return PieceType::knight;
        default:
            return std::nullopt;
    }
}

// Matches lower-case letters only; anything else, "p" included, comes out as a pawn.
PieceType PgnService::pieceTypeFromChessType(char type) {
    switch (type) {
        case 'k':
            return PieceType::king;
        case 'q':
            return PieceType::queen;
        case 'r':
            return PieceType::rook;
        case 'b':
            return PieceType::bishop;
        case 'n':
            return PieceType::knight;
        default:
            return PieceType::pawn;
    }
}

Piece PgnService::pieceFromChessData(chess::Game::PieceInfo piece) {
    return Piece{pieceTypeFromChessType(piece.type),
                 piece.color == chess::White ? PieceColor::white : PieceColor::black};
}

// The library has just made `made` from `before`: that is the one legal move whose result
// is the position after, so the record is built from it directly.
Move PgnService::createMoveFromSan(const chess::Position& before, const chess::VerboseMove& made,
                                   std::string san, const chess::Game& after) {
    Move move;
    // The square's number is passed on unchanged, so Square has to number the board as the library
    // does.
    move.from = Square(static_cast<int>(made.move.from()));
    move.to = Square(static_cast<int>(made.move.to()));
    // Looked up in the position before the move, since afterwards the moving piece stands there.
    // In an en passant capture the target square is empty, so captured isn't set and the flag
    // below marks the capture.
    const chess::Piece onTarget = before.pieceOn(made.move.to());
    if (onTarget != chess::NoPiece) {
        move.captured = pieceFromChessData(
            {chess::pieceTypeLetter(chess::typeOf(onTarget)), chess::colorOf(onTarget)});
    }
    if (made.promotion) move.promotion = pieceTypeFromChar(*made.promotion);
    move.isEnPassant = made.flags.find('e') != std::string::npos;
    move.isKingsideCastle = made.flags.find('k') != std::string::npos;
    move.isQueensideCastle = made.flags.find('q') != std::string::npos;
    // After the move it is the opponent's turn, so this asks whether the opponent's king is
    // attacked.
    move.isCheck = after.kingAttacked(after.turn());
    move.san = std::move(san);
    return move;
}

// Gives none when anything throws or when there are tokens but the first can't be played. A later
// token that can't be played ends the game there and keeps the moves before it. Text without moves
// still gives a game, at its starting position.
std::optional<GameState> PgnService::loadFromPgn(string_view text) {
    try {
        PgnParseResult parsed = parse(text);
        std::string startingFen = parsed.headers.valueOr("FEN", std::string(kStandardStart));
        chess::Game game(startingFen);
        std::vector<Move> moves;
        moves.reserve(parsed.moves.size());
        for (std::string& token : parsed.moves) {
            // A copy, because moveSan changes the game and createMoveFromSan needs the board as it
            // was.
            const chess::Position before = game.position();
            const auto made = game.moveSan(token);
            if (!made) break;
            moves.push_back(createMoveFromSan(before, *made, std::move(token), game));
        }
        if (!parsed.moves.empty() && moves.empty()) return std::nullopt;
        return GameState::fromPgnParsed(std::move(startingFen), std::move(parsed.headers),
                                        std::move(moves), game.fen());
    } catch (...) {
        // Whatever went wrong, the caller reports "no game".
        return std::nullopt;
    }
}

std::string PgnService::generate(const GameState& game) {
    return generate(game, localToday());
}

// Taking the date as a parameter makes the output depend on the arguments alone.
std::string PgnService::generate(const GameState& game, std::chrono::year_month_day today) {
    // A copy, so filling in the date doesn't touch the game itself.
    HeaderMap headers = game.headers();
    const std::string* date = headers.find("Date");
    if (!date || *date == "????.??.??") {
        headers.set("Date", std::to_string(static_cast<int>(today.year())) + "." +
                                twoDigits(static_cast<unsigned>(today.month())) + "." +
                                twoDigits(static_cast<unsigned>(today.day())));
    }

    std::string out;
    const auto writeTag = [&out](string_view name, string_view value) {
        out += '[';
        out += name;
        out += " \"";
        out += value;
        out += "\"]\n";
    };
    for (const string_view name : kRoster) {
        // Roster tags the game lacks are left out, not filled with placeholders.
        if (const std::string* value = headers.find(name)) writeTag(name, *value);
    }
    for (const auto& [name, value] : headers) {
        if (std::find(kRoster.begin(), kRoster.end(), name) == kRoster.end()) writeTag(name, value);
    }
    out += '\n';

    std::string moveText;
    const auto& moves = game.moves();
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // A number goes before every second move: index 0 gets "1. " and index 4 gets "3. ".
        if (i % 2 == 0) {
            moveText += std::to_string(i / 2 + 1);
            moveText += ". ";
        }
        moveText += moves[i].san;
        moveText += ' ';
    }
    if (game.isCheckmate()) {
        // In checkmate the side to move has lost, so White to move means "0-1".
        moveText += game.isWhiteTurn() ? "0-1" : "1-0";
    } else {
        moveText += game.isDraw() ? "1/2-1/2" : "*";
    }
    appendLaidOut(out, moveText);
    return out;
}

std::vector<std::string> PgnService::splitMultipleGames(string_view text) {
    std::vector<std::string> games;
    forEachGame(text, [&games](string_view game) { games.emplace_back(game); });
    return games;
}

// Moves are counted but not played, so moveCount can be higher than the number of moves
// loadFromPgn accepts.
std::vector<PgnGameInfo> PgnService::parseMultiple(string_view text) {
    std::vector<PgnGameInfo> infos;
    std::string moveText;
    forEachGame(text, [&](string_view game) {
        InfoSink sink;
        parseInto(game, moveText, sink);
        PgnGameInfo& info = infos.emplace_back();
        // The entry is already in the list, hence the minus one: the first game gets index 0.
        info.index = static_cast<int>(infos.size()) - 1;
        info.pgn.assign(game);
        info.event = sink.event.value_or("Unknown Event");
        info.white = sink.white.value_or("Unknown");
        info.black = sink.black.value_or("Unknown");
        info.date = sink.date.value_or("?");
        info.result = sink.result.value_or("*");
        info.moveCount = sink.tokens;
    });
    return infos;
}

}  // namespace corvina
