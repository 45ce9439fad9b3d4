// The move pattern of the reading rules, [KQRBN]?[a-h]?[1-8]?[x-]?[a-h][1-8](?:=?[QRBN])?[+#]?,
// castling and the null move, matched without regard to letter case and without a
// backtracking engine (which recurses per character and runs out of stack on long text).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/pgn/pgn_text.h"

namespace corvina::pgn {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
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

// The move scanners read kPadding bytes past the text's end, so they look ahead without bounds
// checks. The first of them must fit no part of the pattern (a NUL, a blank, a bracket: no
// digit, point, or byte that joinsMove), so that what follows it is never looked at, just as
// if the text ended there.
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

// Can be part of a move or be read by the pattern after one: a text cut before a byte that is
// not, and the same text not cut, give the same moves before the cut.
inline bool joinsMove(char c) {
    return kClasses[static_cast<unsigned char>(c)] != 0 || c == '=' || c == '+' || c == '#';
}

// The annotation glyphs written after a move, as their NAG numbers: !, ?, !!, ??, !?, ?!.
inline int glyphNag(char first, char second) {
    if (second == 0) return first == '!' ? 1 : 2;
    if (first == second) return first == '!' ? 3 : 4;
    return first == '!' ? 5 : 6;
}

// Every successive match of (?:\d+\.+\s*)?(move|--|Z0) in text[0, n): sink.move(group), with
// sink.moveNumber(digits) first when the number prefix matched; and each glyph of a run of
// "!" and "?" (read two at a time) as sink.glyph(nag). The text must be followed by kPadding
// readable bytes.
template <class Sink>
inline void scanMoves(const char* text, std::size_t n, Sink& sink) {
    const string_view padded(text, n + kPadding);
    const char* const stop = text + n;
    const char* p = text;
    while (p < stop) {
        if (!has(*p, kStart)) {
            if (*p == '!' || *p == '?') {
                const char second = p + 1 < stop && (p[1] == '!' || p[1] == '?') ? p[1] : 0;
                sink.glyph(glyphNag(*p, second));
                p += second ? 2 : 1;
            } else {
                ++p;
            }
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
                const string_view digits(p, static_cast<std::size_t>(i - p));
                while (*i == '.') ++i;
                while (i < stop) {
                    const std::size_t len = spaceAt(padded, static_cast<std::size_t>(i - text));
                    if (len == 0) break;
                    i += len;
                }
                const char* end = i < stop ? matchMoveAt(i) : nullptr;
                if (end) {
                    sink.moveNumber(digits);
                    sink.move(string_view(i, static_cast<std::size_t>(end - i)));
                    p = end;
                    continue;
                }
            }
            p = lastDigit;
        }
        const char* end = matchMoveAt(p);
        if (end) {
            sink.move(string_view(p, static_cast<std::size_t>(end - p)));
            p = end;
        } else {
            ++p;
        }
    }
}

// "0-0" and "0-0-0" (with what follows them) written with the letter O, in place.
inline void castleWithOhs(std::string& token) {
    if (token.starts_with("0-0")) {
        token[0] = 'O';
        token[2] = 'O';
        if (token.size() >= 5 && token[3] == '-' && token[4] == '0') token[4] = 'O';
    }
}

inline std::string castlingWithOhs(string_view token) {
    std::string out(token);
    castleWithOhs(out);
    return out;
}

}  // namespace corvina::pgn
