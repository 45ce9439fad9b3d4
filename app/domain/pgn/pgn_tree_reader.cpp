#include "domain/pgn/pgn_tree_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "domain/pgn/pgn_move_scan.h"
#include "domain/pgn/pgn_shapes.h"
#include "domain/pgn/pgn_text.h"

namespace corvina::pgn {

namespace {

// "1:02:03", "0:00:59.5" or "59": milliseconds, or none.
std::optional<std::int64_t> readClock(std::string_view s) {
    std::int64_t total = 0;
    int parts = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        std::int64_t value = 0;
        while (j < s.size() && isDigit(s[j])) {
            value = value * 10 + (s[j] - '0');
            if (value > 1'000'000'000) return std::nullopt;
            ++j;
        }
        if (j == i) return std::nullopt;
        total = total * 60 + value;
        ++parts;
        if (parts > 3) return std::nullopt;
        if (j == s.size()) {
            i = j;
            break;
        }
        if (s[j] == ':') {
            i = j + 1;
            continue;
        }
        if (s[j] != '.') return std::nullopt;
        // A fraction of a second, to the millisecond.
        std::int64_t ms = 0;
        int digits = 0;
        for (++j; j < s.size(); ++j) {
            if (!isDigit(s[j])) return std::nullopt;
            if (digits < 3) ms = ms * 10 + (s[j] - '0');
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        for (; digits < 3; ++digits) ms *= 10;
        return total * 1000 + ms;
    }
    if (parts == 0 || i != s.size()) return std::nullopt;
    return total * 1000;
}

std::string writeClock(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    std::string out = buffer;
    if (const std::int64_t rest = ms % 1000) {
        std::snprintf(buffer, sizeof buffer, ".%03lld", static_cast<long long>(rest));
        std::string fraction = buffer;
        while (fraction.back() == '0') fraction.pop_back();
        out += fraction;
    }
    return out;
}

std::optional<int> readInt(std::string_view s) {
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// "0.17", "-1.5", "#3", "#-2", each with ",depth" or not.
std::optional<Evaluation> readEval(std::string_view s) {
    Evaluation eval;
    if (const std::size_t comma = s.find(','); comma != npos) {
        eval.depth = readInt(s.substr(comma + 1));
        if (!eval.depth) return std::nullopt;
        s = s.substr(0, comma);
    }
    if (s.empty()) return std::nullopt;
    if (s.front() == '#') {
        eval.mate = true;
        const auto moves = readInt(s.substr(1).starts_with('+') ? s.substr(2) : s.substr(1));
        if (!moves) return std::nullopt;
        eval.value = *moves;
        return eval;
    }
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    std::string_view fraction = dot == npos ? std::string_view() : s.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    for (const char c : whole) {
        if (!isDigit(c)) return std::nullopt;
    }
    for (const char c : fraction) {
        if (!isDigit(c)) return std::nullopt;
    }
    if (whole.size() > 6) return std::nullopt;
    long long centipawns = 0;
    for (const char c : whole) centipawns = centipawns * 10 + (c - '0');
    centipawns *= 100;
    int tens = 10;
    for (std::size_t k = 0; k < fraction.size() && k < 2; ++k, tens /= 10) {
        centipawns += (fraction[k] - '0') * tens;
    }
    if (fraction.size() > 2 && fraction[2] >= '5') ++centipawns;  // rounded to the centipawn
    eval.value = static_cast<int>(negative ? -centipawns : centipawns);
    return eval;
}

std::string writeEval(const Evaluation& eval) {
    std::string out;
    if (eval.mate) {
        out = "#" + std::to_string(eval.value);
    } else {
        const int magnitude = eval.value < 0 ? -eval.value : eval.value;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s%d.%02d", eval.value < 0 ? "-" : "",
                      magnitude / 100, magnitude % 100);
        out = buffer;
    }
    if (eval.depth) out += "," + std::to_string(*eval.depth);
    return out;
}

// Per byte of x, its high bit when the byte is below n (n at most 128); a byte just above a
// true one may be marked too, which only sends a text the slow way.
inline std::uint64_t bytesBelow(std::uint64_t x, std::uint64_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    return (x - kOnes * n) & ~x & (kOnes * 0x80);
}

// Words already a single blank apart (most comments as written, once their ends are trimmed),
// with no "}" (and, when asked, no "["), looked over eight bytes at a time as comments make up
// much of an annotated file. False for any control byte or run of blanks, and now and then for
// a text that is fine: such a text only goes the slow way.
bool plainWords(std::string_view text, bool noBracket) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kBlanks = kOnes * ' ';
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::uint64_t blankBefore = 0;  // the last byte of the chunk before was a blank
    for (std::uint64_t x; i + 8 <= n; i += 8) {
        std::memcpy(&x, p + i, 8);
        std::uint64_t odd = bytesBelow(x, 0x20) | bytesBelow(x ^ (kOnes * '}'), 1);
        if (noBracket) odd |= bytesBelow(x ^ (kOnes * '['), 1);
        if (odd != 0) return false;
        const std::uint64_t blanks = bytesBelow(x ^ kBlanks, 1);
        // Little-endian: a byte's successor is the next byte up.
        if ((blanks & (blanks << 8)) != 0 || (blankBefore & blanks & 0x80) != 0) return false;
        blankBefore = blanks >> 56;
    }
    bool blank = blankBefore != 0;
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < ' ' || (c == ' ' && blank) || c == '}' || (noBracket && c == '[')) return false;
        blank = c == ' ';
    }
    return true;
}

// The text without white space and control bytes at its ends.
std::string_view trimmedSpace(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return text.substr(first, last - first);
}

// A comment holds what braces can hold, as the writer puts it back: control bytes are blanks
// like white space, and a "}" (which only a ";" comment or a mark can bring) is left out.
void appendWords(std::string& out, std::string_view text) {
    text = trimmedSpace(text);
    if (text.empty()) return;
    if (plainWords(text, false)) {
        if (!out.empty()) out += ' ';
        out += text;
        return;
    }
    bool blank = !out.empty();  // owed before the next word
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') {
            blank = !out.empty();
        } else if (c != '}') {
            if (blank) out += ' ';
            blank = false;
            out += c;
        }
    }
}

constexpr int kLargestNag = 255;

}  // namespace

std::string unescapeTagValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() &&
            (value[i + 1] == '"' || value[i + 1] == '\\')) {
            ++i;
        }
        out += value[i];
    }
    return out;
}

std::string escapeTagValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

void readComment(std::string_view text, std::string& comment, MoveMarks& marks) {
    // A "}" is left out before the marks are looked for, as it is when the comment is written.
    std::string withoutBraces;
    if (text.find('}') != npos) {
        for (const char c : text) {
            if (c != '}') withoutBraces += c;
        }
        text = withoutBraces;
    }
    if (text.find("[%") == npos) {
        appendWords(comment, text);
        return;
    }
    std::string words;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find("[%", at);
        if (open == npos) break;
        const std::size_t close = text.find(']', open);
        if (close == npos) break;
        appendWords(words, text.substr(at, open - at));
        const std::string_view command = text.substr(open + 2, close - open - 2);
        std::size_t nameEnd = 0;
        while (nameEnd < command.size() && isWordChar(command[nameEnd])) ++nameEnd;
        const std::string_view name = command.substr(0, nameEnd);
        // The argument as it would be written, so that what is written reads back the same.
        std::string argument;
        appendWords(argument, trim(command.substr(nameEnd)));
        bool read = false;
        if (name == "clk" && !marks.clockMs) {
            marks.clockMs = readClock(argument);
            read = marks.clockMs.has_value();
        } else if (name == "emt" && !marks.elapsedMs) {
            marks.elapsedMs = readClock(argument);
            read = marks.elapsedMs.has_value();
        } else if (name == "eval" && !marks.eval) {
            marks.eval = readEval(argument);
            read = marks.eval.has_value();
        } else {
            // Arrows and circles join the ones already read; a command of no readable entry
            // has nothing to keep.
            read = readShapeCommand(name, argument, marks.shapes);
        }
        if (!read) {
            std::string normal = "[%" + std::string(name);
            if (!argument.empty()) normal += ' ' + argument;
            normal += ']';
            marks.commands.push_back(std::move(normal));
        }
        at = close + 1;
    }
    // A "[%" that no "]" closes stays text, apart, so that the comment written beside others
    // cannot read back as a mark.
    const std::string_view rest = text.substr(at);
    if (rest.find("[%") == npos) {
        appendWords(words, rest);
    } else {
        std::string apart(rest);
        for (std::size_t k = apart.find("[%"); k != npos; k = apart.find("[%", k + 3)) {
            apart.insert(k + 1, 1, ' ');
        }
        appendWords(words, apart);
    }
    if (comment.empty() || words.empty()) {
        comment += words;
        return;
    }
    // A second comment at the move: its words join the first's. A "[%" of the first that its
    // "]" would now close reads as a command once written, so it stays apart.
    comment += ' ';
    comment += words;
    for (std::size_t open = comment.find("[%"); open != npos; open = comment.find("[%", open + 3)) {
        if (comment.find(']', open) == npos) break;
        comment.insert(open + 1, 1, ' ');
    }
}

std::string writtenComment(const std::string& comment, const MoveMarks& marks) {
    std::string out;
    const auto add = [&out](std::string_view part) {
        if (!out.empty()) out += ' ';
        out += part;
    };
    if (marks.clockMs) add("[%clk " + writeClock(*marks.clockMs) + "]");
    if (marks.elapsedMs) add("[%emt " + writeClock(*marks.elapsedMs) + "]");
    if (marks.eval) add("[%eval " + writeEval(*marks.eval) + "]");
    if (!marks.shapes.empty()) add(writtenShapes(marks.shapes));
    // What a brace comment can hold: a ";" comment or a kept command may hold a "}", which
    // braces cannot, and control bytes (NUL, form feed, a lone CR) would read as the end of a
    // line or of the text: blanks instead.
    const auto braced = [](std::string_view raw) {
        std::string text;
        for (const char c : raw) {
            if (c == '}') continue;
            text += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
        return text;
    };
    for (const std::string& command : marks.commands) add(braced(command));
    if (!comment.empty()) add(braced(comment));
    return out;
}

namespace {

using pgn::readComment;

// A move's marks are made only for a comment that held some: there is none without a "[".
void readComment(std::string_view text, std::string& comment, NodeMarks& marks) {
    if (text.find('[') == npos) {
        MoveMarks none;
        readComment(text, comment, none);
        return;
    }
    readComment(text, comment, marks.edit());
    marks.dropEmpty();
}

// readComment of a text no longer needed: the first comment of a move, already in its final
// form, is kept as it is instead of copied.
template <typename Marks>
void takeComment(std::string& text, std::string& comment, Marks& marks) {
    const std::string_view words = trimmedSpace(text);
    // A "[" may open a mark: such a comment is read the full way.
    if (comment.empty() && !words.empty() && plainWords(words, true)) {
        if (words.size() != text.size()) {
            const auto front = static_cast<std::size_t>(words.data() - text.data());
            text.erase(front + words.size());
            text.erase(0, front);
        }
        comment = std::move(text);
        return;
    }
    // Without a "[" there is no mark: the words are made single-blank in place, as appendWords
    // would into a new string, byte by byte as it grew.
    if (comment.empty() && text.find('[') == npos) {
        std::size_t n = 0;
        bool blank = false;  // owed before the next word
        for (const char c : text) {
            if (static_cast<unsigned char>(c) <= ' ') {
                blank = n != 0;
            } else if (c != '}') {
                if (blank) text[n++] = ' ';
                blank = false;
                text[n++] = c;
            }
        }
        text.resize(n);
        comment = std::move(text);
        return;
    }
    readComment(text, comment, marks);
}

}  // namespace

void TreeReader::header(std::string_view name, std::string_view value) {
    // Found by the name as written: the name is made only when new, the value in its place.
    if (value.find('\\') == npos) {
        game_.headers.setFrom(name, value);
    } else {
        game_.headers.setFrom(name, unescapeTagValue(value));
    }
}

void TreeReader::move(std::string_view san) {
    if (game_.annotated) events_.push_back({Kind::Move, false, 0, sans_.size()});
    castleWithOhs(sans_.emplace_back(san));
}

void TreeReader::annotate() {
    if (game_.annotated) return;
    game_.annotated = true;
    events_.reserve(2 * sans_.size() + 32);
    for (std::size_t i = 0; i < sans_.size(); ++i) events_.push_back({Kind::Move, false, 0, i});
}

void TreeReader::comment(std::string_view text) {
    annotate();
    events_.push_back({Kind::Comment, false, 0, comments_.size()});
    comments_.emplace_back(text);
}

void TreeReader::nag(int code) {
    annotate();
    events_.push_back({Kind::Nag, false, code, 0});
}

void TreeReader::beginVariation() {
    annotate();
    nesting_.open(events_.size());
    events_.push_back({Kind::Open, false, 0, 0});
}

void TreeReader::endVariation() {
    const auto open = nesting_.close();
    events_.push_back({Kind::Close, open.has_value(), 0, 0});
    if (open) events_[*open].real = true;
}

void TreeReader::lastWordWithoutResult(int dropped, std::span<const std::string_view> moves) {
    if (!game_.annotated) {
        // Every move told is in the line.
        sans_.resize(sans_.size() - std::min(sans_.size(), static_cast<std::size_t>(dropped)));
        for (const std::string_view san : moves) sans_.push_back(castlingWithOhs(san));
        return;
    }
    // The last `dropped` moves of the line read differently: they are replaced where they are.
    std::vector<std::size_t> lineMoves;
    int depth = 0;
    for (std::size_t i = events_.size(); i-- > 0 && static_cast<int>(lineMoves.size()) < dropped;) {
        const Event& e = events_[i];
        if (e.kind == Kind::Close && e.real) ++depth;
        if (e.kind == Kind::Open && e.real) --depth;
        if (e.kind == Kind::Move && depth == 0) lineMoves.push_back(i);
    }
    if (lineMoves.empty() && moves.empty()) return;
    std::size_t at = lineMoves.empty() ? events_.size() : lineMoves.back();
    for (const std::size_t i : lineMoves) events_.erase(events_.begin() + static_cast<long>(i));
    for (const std::string_view san : moves) {
        events_.insert(events_.begin() + static_cast<long>(at++),
                       Event{Kind::Move, false, 0, sans_.size()});
        sans_.push_back(castlingWithOhs(san));
    }
}

bool TreeReader::endGame(std::string_view) {
    if (game_.annotated) {
        build();
    } else {
        game_.line = sans_;  // left in the room for the caller
    }
    nesting_.clear();
    return false;
}

void TreeReader::build() {
    // Each line's moves are counted first (kept in its opening's event), so that its nodes,
    // which are large, are placed once instead of moved as the line grows.
    std::size_t rootMoves = 0;
    {
        std::vector<std::size_t>& open = open_;
        open.clear();
        for (std::size_t i = 0; i < events_.size(); ++i) {
            Event& e = events_[i];
            if (e.kind == Kind::Move) {
                ++(open.empty() ? rootMoves : events_[open.back()].at);
            } else if (e.kind == Kind::Open && e.real) {
                e.at = 0;
                open.push_back(i);
            } else if (e.kind == Kind::Close && e.real && !open.empty()) {
                open.pop_back();
            }
        }
    }
    std::vector<detail::TreeFrame>& frames = frames_;
    frames.clear();
    frames.push_back({std::make_shared<MoveLine>(), 0, true, {}});
    frames.back().line->moves.reserve(rootMoves);
    bool noteNoMove = false, noteNag = false;
    for (const Event& e : events_) {
        MoveLine& line = *frames.back().line;
        switch (e.kind) {
            case Kind::Move: {
                MoveNode& node = line.moves.emplace_back();
                node.san = std::move(sans_[e.at]);
                if (line.moves.size() == 1) node.nags = std::move(frames.back().leadingNags);
                break;
            }
            case Kind::Comment:
                if (line.moves.empty()) {
                    takeComment(comments_[e.at], line.comment, line.marks);
                } else {
                    MoveNode& node = line.moves.back();
                    takeComment(comments_[e.at], node.comment, node.marks);
                }
                break;
            case Kind::Nag:
                if (e.nag > kLargestNag || e.nag < 0) {
                    noteNag = true;
                } else if (!line.moves.empty()) {
                    line.moves.back().nags.push_back(e.nag);
                } else {
                    frames.back().leadingNags.push_back(e.nag);
                }
                break;
            case Kind::Open:
                if (!e.real) break;
                if (line.moves.empty()) noteNoMove = true;
                frames.push_back({std::make_shared<MoveLine>(),
                                  line.moves.empty() ? 0 : line.moves.size() - 1,
                                  !line.moves.empty() && frames.back().kept,
                                  {}});
                frames.back().line->moves.reserve(e.at);
                break;
            case Kind::Close: {
                if (!e.real || frames.size() < 2) break;
                detail::TreeFrame done = std::move(frames.back());
                frames.pop_back();
                if (done.kept && !done.line->moves.empty()) {
                    frames.back().line->moves[done.parentMove].variations.push_back(
                        std::move(done.line));
                }
                break;
            }
        }
    }
    if (noteNoMove) game_.notes.push_back("a variation before any move was left out");
    if (noteNag) game_.notes.push_back("a glyph out of range ($0 to $255) was left out");
    game_.tree = std::move(frames.front().line);
    frames.clear();  // the lines still open (an unclosed parenthesis) go now
}

}  // namespace corvina::pgn
