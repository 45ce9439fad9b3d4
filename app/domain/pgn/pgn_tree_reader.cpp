#include "domain/pgn/pgn_tree_reader.h"

#include <charconv>
#include <cstdio>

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

void appendWords(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isAsciiSpace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t j = i;
        while (j < text.size() && !isAsciiSpace(static_cast<unsigned char>(text[j]))) ++j;
        if (j == i) break;
        if (!out.empty()) out += ' ';
        out.append(text, i, j - i);
        i = j;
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
        const std::string_view argument = trim(command.substr(nameEnd));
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
            if (!argument.empty()) {
                std::string args;
                appendWords(args, argument);
                normal += ' ' + args;
            }
            normal += ']';
            marks.commands.push_back(std::move(normal));
        }
        at = close + 1;
    }
    appendWords(words, text.substr(at));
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

void TreeReader::header(std::string_view name, std::string_view value) {
    game_.headers.set(std::string(name),
                      value.find('\\') == npos ? std::string(value) : unescapeTagValue(value));
}

void TreeReader::move(std::string_view san) {
    events_.push_back({Kind::Move, false, 0, castlingWithOhs(san)});
}

void TreeReader::comment(std::string_view text) {
    events_.push_back({Kind::Comment, false, 0, std::string(text)});
}

void TreeReader::nag(int code) {
    events_.push_back({Kind::Nag, false, code, {}});
}

void TreeReader::beginVariation() {
    nesting_.open(events_.size());
    events_.push_back({Kind::Open, false, 0, {}});
}

void TreeReader::endVariation() {
    const auto open = nesting_.close();
    events_.push_back({Kind::Close, open.has_value(), 0, {}});
    if (open) events_[*open].real = true;
}

void TreeReader::lastWordWithoutResult(int dropped, std::span<const std::string_view> moves) {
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
                       Event{Kind::Move, false, 0, castlingWithOhs(san)});
    }
}

bool TreeReader::endGame(std::string_view) {
    build();
    return false;
}

void TreeReader::build() {
    struct Frame {
        std::shared_ptr<MoveLine> line;
        std::size_t parentMove = 0;  // in the frame below
        bool kept = true;            // a variation before any move has nothing to replace
    };
    std::vector<Frame> frames;
    frames.push_back({std::make_shared<MoveLine>(), 0, true});
    bool noteNoMove = false, noteNag = false;
    for (Event& e : events_) {
        MoveLine& line = *frames.back().line;
        switch (e.kind) {
            case Kind::Move:
                line.moves.push_back(MoveNode{std::move(e.text), {}, {}, {}, {}, {}});
                break;
            case Kind::Comment:
                if (line.moves.empty()) {
                    readComment(e.text, line.comment, line.marks);
                } else {
                    MoveNode& node = line.moves.back();
                    readComment(e.text, node.comment, node.marks);
                }
                break;
            case Kind::Nag:
                if (e.nag > kLargestNag || e.nag < 0) {
                    noteNag = true;
                } else if (!line.moves.empty()) {
                    line.moves.back().nags.push_back(e.nag);
                }
                break;
            case Kind::Open:
                if (!e.real) break;
                if (line.moves.empty()) noteNoMove = true;
                frames.push_back({std::make_shared<MoveLine>(),
                                  line.moves.empty() ? 0 : line.moves.size() - 1,
                                  !line.moves.empty() && frames.back().kept});
                break;
            case Kind::Close: {
                if (!e.real || frames.size() < 2) break;
                Frame done = std::move(frames.back());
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
    game_.tree = std::move(*frames.front().line);
    events_.clear();
    nesting_.clear();
}

}  // namespace corvina::pgn
