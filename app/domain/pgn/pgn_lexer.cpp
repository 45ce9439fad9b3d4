#include "domain/pgn/pgn_lexer.h"

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "domain/pgn/pgn_move_scan.h"
#include "domain/pgn/pgn_text.h"

namespace corvina::pgn {

namespace {

// Bytes that may end a run of moves: a comment, a variation, a NAG. The lexer looks closer at
// "$" (a NAG only with a digit after it) and, after an unclosed brace, at "{".
constexpr std::array<bool, 256> kSeparators = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("{;()$")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// The first byte of kSeparators at or after p, or end. Most lines hold none: eight bytes are
// tested at once.
const char* findSeparator(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        // The high bit of a byte that is zero, exact for the lowest such byte.
        const auto zeros = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t found = zeros((word ^ (kOnes * '(')) & (kOnes * 0xFE)) |  // ( )
                                        zeros(word ^ (kOnes * '$')) | zeros(word ^ (kOnes * ';')) |
                                        zeros(word ^ (kOnes * '{'));
            if (found) return p + (std::countr_zero(found) >> 3);
            p += 8;
        }
    }
    while (p < end && !kSeparators[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// Tells the visitor what the scan finds.
struct Teller {
    PgnVisitor& visitor;
    void move(string_view san) { visitor.move(san); }
    void moveNumber(string_view digits) { visitor.moveNumber(digits); }
    void glyph(int nag) { visitor.nag(nag); }
};

// The scan in a function of its own: inlined into a larger one it keeps less in registers.
[[gnu::noinline]] void tellMoves(const char* text, std::size_t size, PgnVisitor& visitor) {
    Teller teller{visitor};
    scanMoves(text, size, teller);
}

// Keeps the moves the scan finds that start at or after `from`.
struct MovesFrom {
    const char* from;
    std::vector<string_view> moves;
    void move(string_view san) {
        if (san.data() >= from) moves.push_back(san);
    }
    void moveNumber(string_view) {}
    void glyph(int) {}
};

constexpr std::array<string_view, 4> kResults{"1/2-1/2", "1-0", "0-1", "*"};

// Where the run ends without its trailing white space, as the rules' "\s*$" after a result
// reads it (U+0085 is no blank there).
std::size_t trimmedEnd(string_view s) {
    std::size_t end = s.size();
    while (end > 0) {
        const std::size_t len = spaceBefore(s, end, false);
        if (len == 0) break;
        end -= len;
    }
    return end;
}

}  // namespace

MoveTextLexer::MoveTextLexer(std::string_view text, PgnVisitor& visitor)
    : visitor_(visitor), textEnd_(text.data() + text.size()) {}

void MoveTextLexer::line(std::string_view line) {
    const char* p = line.data();
    const char* const end = p + line.size();
    if (inComment_) {
        const char* const close = findByte(p, end, '}');
        if (close == end) {
            open_.push_back(line);
            return;
        }
        open_.emplace_back(p, static_cast<std::size_t>(close - p));
        tellComment();
        p = close + 1;
    }
    lex(p, end);
}

void MoveTextLexer::tellComment() {
    inComment_ = false;
    // A comment on one line is told where it stands; only one over several lines is joined.
    if (open_.size() == 1) {
        const string_view text = open_.front().substr(1);
        open_.clear();
        visitor_.comment(text);
        return;
    }
    comment_.assign(open_.front().substr(1));
    for (std::size_t i = 1; i < open_.size(); ++i) {
        comment_ += '\n';
        comment_ += open_[i];
    }
    open_.clear();
    visitor_.comment(comment_);
}

const char* MoveTextLexer::separatorAt(const char* p, const char* end) const {
    for (;; ++p) {
        p = findSeparator(p, end);
        if (p == end) return end;
        if (*p == '$' && !(p + 1 < end && isDigit(p[1]))) continue;  // a "$" like any other
        if (*p == '{' && bracesOpenNothing_) continue;
        return p;
    }
}

// Runs of moves end at comments, parentheses and NAGs, which the reading rules take out of the
// text: a comment and a parenthesis leave a blank, a NAG nothing.
void MoveTextLexer::lex(const char* p, const char* const end) {
    while (p < end) {
        const char* const at = separatorAt(p, end);
        if (at == end) {
            segmentAt(p, end);
            return;
        }
        if (*at == '$') {
            p = nags(p, at, end);
            continue;
        }
        if (at != p) segmentAt(p, at);
        switch (*at) {
            case '{': {
                const char* const close = findByte(at + 1, end, '}');
                if (close == end) {
                    inComment_ = true;
                    open_.assign(1, string_view(at, static_cast<std::size_t>(end - at)));
                    return;
                }
                visitor_.comment(string_view(at + 1, static_cast<std::size_t>(close - at - 1)));
                p = close + 1;
                break;
            }
            case ';':
                visitor_.comment(string_view(at + 1, static_cast<std::size_t>(end - at - 1)));
                return;
            case '(':
                ++depth_;
                visitor_.beginVariation();
                nesting_.open(lastWord_);
                p = at + 1;
                break;
            default:  // ')'
                if (depth_ > 0) {
                    --depth_;
                    visitor_.endVariation();
                }
                // A variation taken out leaves the text's last word as it was before it.
                if (const auto before = nesting_.close()) lastWord_ = *before;
                p = at + 1;
                break;
        }
    }
}

// The NAGs from `at` on. Where a word stands on both sides of them, its parts join (they are
// taken out without a blank): "N$1f3" reads as "Nf3". Returns where the next run starts.
const char* MoveTextLexer::nags(const char* segmentStart, const char* at, const char* end) {
    const auto readNags = [&](const char* r) {
        while (r + 1 < end && *r == '$' && isDigit(r[1])) {
            long long value = 0;
            for (++r; r < end && isDigit(*r); ++r) {
                value = std::min<long long>(value * 10 + (*r - '0'), INT_MAX);
            }
            nags_.push_back(static_cast<int>(value));
        }
        return r;
    };
    const auto wordAfter = [&](const char* r) {
        if (r == end || spaceAt(string_view(r, static_cast<std::size_t>(end - r)), 0) != 0) {
            return false;
        }
        return !(*r == ';' || *r == '(' || *r == ')' || (*r == '{' && !bracesOpenNothing_));
    };
    const auto wordBefore = [](const char* from, const char* to) {
        const string_view s(from, static_cast<std::size_t>(to - from));
        return !s.empty() && spaceBefore(s, s.size(), false) == 0;
    };
    nags_.clear();
    const char* r = readNags(at);
    if (!wordBefore(segmentStart, at) || !wordAfter(r)) {
        segmentAt(segmentStart, at);
        for (const int nag : nags_) visitor_.nag(nag);
        return r;
    }
    glued_.assign(segmentStart, at);
    for (;;) {
        const char* const next = separatorAt(r, end);
        glued_.append(r, next);
        if (next != end && *next == '$') {
            const std::size_t held = nags_.size();
            const char* const after = readNags(next);
            if (wordBefore(r, next) && wordAfter(after)) {
                r = after;
                continue;
            }
            nags_.resize(held);  // these are the next run's, read again there
        }
        const std::size_t size = glued_.size();
        glued_.append(kPadding, '\0');
        segment(glued_.data(), size);
        for (const int nag : nags_) visitor_.nag(nag);
        return next;
    }
}

void MoveTextLexer::segmentAt(const char* begin, const char* end) {
    const auto size = static_cast<std::size_t>(end - begin);
    if (textEnd_ - end >= static_cast<std::ptrdiff_t>(kPadding)) {
        segment(begin, size);
    } else {
        segmentCopied(begin, size);
    }
}

// Kept out of the usual path, which it would slow down when inlined there.
[[gnu::noinline]] void MoveTextLexer::segmentCopied(const char* begin, std::size_t size) {
    // A game loaded alone ends near its text's end: its last run is short and copied without
    // an allocation.
    std::array<char, 192> tail;
    if (size + kPadding <= tail.size()) {
        std::memcpy(tail.data(), begin, size);
        std::memset(tail.data() + size, 0, kPadding);
        segment(tail.data(), size);
        return;
    }
    padded_.assign(begin, size);
    padded_.append(kPadding, '\0');
    segment(padded_.data(), size);
}

// A run of move text between separators: its moves, and its last word's result. `text` can be
// read kPadding bytes past `size`.
void MoveTextLexer::segment(const char* text, std::size_t size) {
    const string_view run(text, size);
    const std::size_t end = trimmedEnd(run);
    if (end == 0) return;  // blank: no word, and the last word stays the last
    tellMoves(text, size, visitor_);
    const string_view body = run.substr(0, end);
    const char last = body.back();
    if (last != '0' && last != '1' && last != '2' && last != '*') {
        lastWord_ = -1;  // no result ends the run
        return;
    }
    for (const string_view result : kResults) {
        if (!body.ends_with(result)) continue;
        visitor_.result(result);
        const std::size_t resultStart = end - result.size();
        std::size_t wordStart = resultStart;
        while (wordStart > 0 && joinsMove(text[wordStart - 1])) --wordStart;
        // "*" fits no part of a move: what stands before it reads the same without it.
        lastWord_ = wordStart < resultStart && result != "*"
                        ? readWithoutResult(text, size, wordStart, resultStart)
                        : -1;
        return;
    }
    lastWord_ = -1;
}

// Whether the run's last word reads differently without its result: the index of how it then
// reads, or -1.
[[gnu::noinline]] int MoveTextLexer::readWithoutResult(const char* text, std::size_t size,
                                                       std::size_t wordStart,
                                                       std::size_t resultStart) {
    MovesFrom with{text + wordStart, {}};
    scanMoves(text, size, with);
    LastWord word;
    word.moves.assign(text + wordStart, resultStart - wordStart);
    const std::size_t wordSize = word.moves.size();
    word.moves.append(kPadding, '\0');
    MovesFrom without{word.moves.data(), {}};
    scanMoves(word.moves.data(), wordSize, without);
    if (std::equal(with.moves.begin(), with.moves.end(), without.moves.begin(),
                   without.moves.end())) {
        return -1;
    }
    word.dropped = static_cast<int>(with.moves.size());
    lastWords_.push_back(std::move(word));
    return static_cast<int>(lastWords_.size()) - 1;
}

void MoveTextLexer::endMoveText() {
    if (inComment_) {
        // No "}" follows the brace, so it opens no comment, nor does any brace after it.
        inComment_ = false;
        bracesOpenNothing_ = true;
        const std::vector<string_view> pieces = std::move(open_);
        open_.clear();
        for (const string_view piece : pieces) lex(piece.data(), piece.data() + piece.size());
        bracesOpenNothing_ = false;
    }
    if (lastWord_ >= 0) {
        const LastWord& word = lastWords_[static_cast<std::size_t>(lastWord_)];
        MovesFrom without{word.moves.data(), {}};
        scanMoves(word.moves.data(), word.moves.size() - kPadding, without);
        visitor_.lastWordWithoutResult(word.dropped, without.moves);
    }
    depth_ = 0;
    nesting_.clear();
    lastWord_ = -1;
    lastWords_.clear();
}

}  // namespace corvina::pgn
