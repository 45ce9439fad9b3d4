// Listing a collection: each game's shown tags and move count, read straight from the text
// without a string made per tag or per game, for a list of games and for the compact table.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "domain/pgn/pgn_main_line.h"
#include "domain/pgn/pgn_reader.h"
#include "domain/pgn/pgn_text.h"

namespace corvina::pgn {

// The tags a list shows and is searched by, in the compact table's order, as written: values
// point into the text (last value wins) and escapes are left in.
struct ListedTags {
    enum Index { event, white, black, site, eco, opening, date, result, variation, count };
    std::array<std::optional<string_view>, count> values;
    // The span of every value read, which is looked over once for a backslash or a byte above
    // ASCII: few games hold one.
    const char* first = nullptr;
    const char* last = nullptr;

    // Inlined into the line loop, which calls it at every tag line.
    [[gnu::always_inline]] void tag(string_view name, string_view value) {
        if (!first) first = value.data();
        last = value.data() + value.size();
        // Most tags are none of these; the length rules them out first.
        switch (name.size()) {
            case 3:
                if (same(name, "ECO")) values[eco] = value;
                break;
            case 4:
                if (same(name, "Date")) {
                    values[date] = value;
                } else if (same(name, "Site")) {
                    values[site] = value;
                }
                break;
            case 5:
                if (same(name, "Event")) {
                    values[event] = value;
                } else if (same(name, "White")) {
                    values[white] = value;
                } else if (same(name, "Black")) {
                    values[black] = value;
                }
                break;
            case 6:
                if (same(name, "Result")) values[result] = value;
                break;
            case 7:
                if (same(name, "Opening")) values[opening] = value;
                break;
            case 9:
                if (same(name, "Variation")) values[variation] = value;
                break;
            default:
                break;
        }
    }

    // A value may hold an escape; a value may hold a byte above ASCII. Outside the game's
    // text (never so far) every value is looked at on its own.
    bool mayEscape(string_view game) const { return spanHolds(game, &holdsBackslash); }
    bool mayBeWide(string_view game) const { return spanHolds(game, &holdsHighByte); }
    // The value shown for an unset tag.
    static string_view unset(Index index) {
        switch (index) {
            case event:
                return "Unknown Event";
            case white:
            case black:
                return "Unknown";
            case date:
                return "?";
            case result:
                return "*";
            default:
                return {};
        }
    }
    // Escapes are taken out of these; the others are listed as written.
    static bool unescaped(Index index) {
        return index == event || index == white || index == black || index == date ||
               index == result;
    }

  private:
    template <std::size_t N>
    static bool same(string_view name, const char (&word)[N]) {
        return std::memcmp(name.data(), word, N - 1) == 0;
    }

    static bool holdsBackslash(const char* p, const char* end) {
        return std::memchr(p, '\\', static_cast<std::size_t>(end - p)) != nullptr;
    }
    // Eight bytes at a time.
    static bool holdsHighByte(const char* p, const char* end) {
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        for (; end - p >= 8; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & kHighs) return true;
        }
        for (; p < end; ++p) {
            if (static_cast<unsigned char>(*p) >= 0x80) return true;
        }
        return false;
    }
    bool spanHolds(string_view game, bool (*holds)(const char*, const char*)) const {
        if (!first) return false;
        const char* const end = game.data() + game.size();
        if (first < game.data() || last > end || last < first) {
            for (const auto& v : values) {
                if (v && holds(v->data(), v->data() + v->size())) return true;
            }
            return false;
        }
        return holds(first, last);
    }
};

// Reads a text's games for a list: onGame(tags, moveCount, gameText) for each game, also for
// the white space between games (an empty text); false from it stops the reading.
template <class OnGame>
class GameLister final : public MainLineReader<MoveCount> {
  public:
    explicit GameLister(OnGame& onGame) : onGame_(onGame) {}

    void header(string_view name, string_view value) override { tags_.tag(name, value); }
    bool endGame(string_view game) override {
        const bool go = onGame_(tags_, line.size(), game);
        tags_ = ListedTags{};
        clearLine();
        return go;
    }

  private:
    OnGame& onGame_;
    ListedTags tags_;
};

template <class OnGame>
void listPgn(string_view text, OnGame&& onGame) {
    GameLister<std::remove_reference_t<OnGame>> lister(onGame);
    readPgn(text, lister);
}

// The start of the last line before `limit` at which `text` can be cut so that the part before
// and the part from it read as the whole text does: a line that opens a game whatever was
// read before it. That is a line of tag pairs (as a game's first line is read) right after a
// line feed, whose last line before it that is not blank holds move text whatever it follows
// (it starts with none of "[", "%" and ";"). The line must end before the text does. npos when
// there is none after `floor`.
inline std::size_t gameStartBefore(string_view text, std::size_t limit, std::size_t floor = 0) {
    std::size_t i = std::min(limit, text.size());
    while (i > floor + 1) {
        i = text.rfind('[', i - 1);
        if (i == npos || i <= floor) return npos;
        if (text[i - 1] != '\n' && text[i - 1] != '\r') continue;
        const std::size_t end = text.find_first_of("\r\n", i);
        if (end == npos) continue;
        const string_view line = trim(text.substr(i, end - i));
        string_view rest;
        UsualTagLine usual;
        if (!readUsualTagLine(text.data() + i, text.data() + text.size(), usual) &&
            !isTagPairLine(line) &&
            !leadingTagPairs(
                line, [](string_view, string_view) {}, rest)) {
            continue;
        }
        // The last line before it that is not blank.
        std::size_t j = i - 1;  // a line end
        for (;;) {
            const std::size_t contentEnd =
                text[j] == '\n' && j > 0 && text[j - 1] == '\r' ? j - 1 : j;
            const std::size_t before =
                contentEnd == 0 ? npos : text.find_last_of("\r\n", contentEnd - 1);
            const std::size_t start = before == npos ? 0 : before + 1;
            const string_view previous = trim(text.substr(start, contentEnd - start));
            if (!previous.empty()) {
                const char c = previous.front();
                if (c != '[' && c != '%' && c != ';') return i;
                break;
            }
            if (before == npos || before < floor) break;
            j = before;
        }
    }
    return npos;
}

}  // namespace corvina::pgn
