/*
 * Turns search words into a list of terms and tests games against them. filteredQuery writes the
 * filters as field words behind the typed ones, in the syntax that parse reads back. parse folds
 * each term to lower case, so that matching has to fold only the game's side. selectGames copies
 * the games into a temporary GameTable and leaves the filtering and sorting to it.
 */
#include "domain/pgn/game_query.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "domain/pgn/game_table.h"

namespace corvina {
namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

// Whether `hay` holds `needle` (already lower case), ignoring ASCII case.
bool holds(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return true;
    if (hay.size() < needle.size()) return false;
    const char first = needle.front();
    // The last place where the needle still fits. The size check above keeps this subtraction from
    // wrapping.
    const std::size_t last = hay.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (lower(hay[i]) != first) continue;
        std::size_t k = 1;
        while (k < needle.size() && lower(hay[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

// The whole text has to be a number: "1990x" is refused because reading stops before the x. `out`
// may have been changed even when this returns false.
bool readInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

struct FieldName {
    std::string_view name;
    GameQuery::Field field;
};
// The names are in lower case because parse compares them with lowered text. "date" is a second
// name for the year field.
constexpr FieldName kFields[] = {
    {"player", GameQuery::Field::player}, {"white", GameQuery::Field::white},
    {"black", GameQuery::Field::black},   {"event", GameQuery::Field::event},
    {"site", GameQuery::Field::site},     {"year", GameQuery::Field::year},
    {"date", GameQuery::Field::year},     {"result", GameQuery::Field::result},
    {"eco", GameQuery::Field::eco},       {"opening", GameQuery::Field::opening},
};

// Results are typed loosely: "1/2", "draw" and "=" for a draw.
std::string resultText(std::string text) {
    // The short forms become the full one because matches compares results for equality. The text
    // arrives in lower case, so "Draw" is covered too.
    if (text == "draw" || text == "=" || text == "1/2" || text == "½") return "1/2-1/2";
    return text;
}

}  // namespace

// With the words "najdorf" and the filters white "Kasparov" and event "World Cup", the result is:
// najdorf white:Kasparov "event:World Cup".
std::string filteredQuery(std::string_view words, const GameFilters& filters) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto trimmed = [&blank](std::string_view text) {
        while (!text.empty() && blank(text.front())) text.remove_prefix(1);
        while (!text.empty() && blank(text.back())) text.remove_suffix(1);
        return text;
    };
    std::string query(trimmed(words));
    // A quote left open while typing would take the filters into its phrase.
    if (std::count(query.begin(), query.end(), '"') % 2 != 0) query += '"';
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"player", &filters.player}, {"white", &filters.white}, {"black", &filters.black},
        {"event", &filters.event},   {"site", &filters.site},   {"year", &filters.year},
        {"result", &filters.result}, {"eco", &filters.eco},     {"opening", &filters.opening},
    };
    for (const auto& [name, value] : fields) {
        // A quote cannot be searched for: it would end the phrase.
        std::string text;
        for (const char c : trimmed(*value)) {
            // Blanks inside a year are dropped, so "1990 - 1999" becomes "1990-1999" and stays one
            // word that parse reads as a range.
            if (c != '"' && !(name == "year" && blank(c))) text += c;
        }
        const std::string_view kept = trimmed(text);
        if (kept.empty()) continue;
        std::string word = std::string(name) + ':' + std::string(kept);
        // The quotes enclose the field name as well, because parse recognises a quote only at the
        // start of a word.
        if (std::any_of(word.begin(), word.end(), blank)) word = '"' + word + '"';
        if (!query.empty()) query += ' ';
        query += word;
    }
    return query;
}

int gameYear(std::string_view date) {
    int year = 0;
    if (date.size() < 4 || !readInt(date.substr(0, 4), year)) return 0;
    return year;
}

GameQuery GameQuery::parse(std::string_view typed) {
    GameQuery query;
    std::size_t i = 0;
    while (i < typed.size()) {
        while (i < typed.size() && (typed[i] == ' ' || typed[i] == '\t')) ++i;
        if (i >= typed.size()) break;
        // A word, or a quoted phrase: "de la".
        std::string word;
        if (typed[i] == '"') {
            const std::size_t close = typed.find('"', i + 1);
            // A phrase without its closing quote runs to the end of the text; `i` then lands past
            // the end and the loop stops.
            const std::size_t end = close == std::string_view::npos ? typed.size() : close;
            word = typed.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            std::size_t end = i;
            while (end < typed.size() && typed[end] != ' ' && typed[end] != '\t') ++end;
            word = typed.substr(i, end - i);
            i = end;
        }
        Term term;
        term.text = lowered(word);
        // A name that is not in kFields leaves the term as it is, so "foo:bar" is searched for as
        // plain text, colon included.
        if (const std::size_t colon = term.text.find(':'); colon != std::string::npos) {
            const std::string_view name = std::string_view(term.text).substr(0, colon);
            for (const FieldName& f : kFields) {
                if (f.name != name) continue;
                term.field = f.field;
                // `name` looks into term.text, which changes here, so the loop must end before
                // `name` is used again.
                term.text = term.text.substr(colon + 1);
                break;
            }
        }
        if (term.field == Field::year) {
            const std::string_view value = term.text;
            const std::size_t dash = value.find('-');
            // A range needs both ends: "1990-" and "-1999" do not read and add no term.
            int from = 0, to = 0;
            const bool ok =
                dash == std::string_view::npos
                    ? readInt(value, from) && (to = from, true)
                    : readInt(value.substr(0, dash), from) && readInt(value.substr(dash + 1), to);
            if (!ok) continue;  // not a year yet (still being typed): no filter
            // The ends may be typed in either order: "1999-1990" is the same range as "1990-1999".
            term.yearFrom = std::min(from, to);
            term.yearTo = std::max(from, to);
        }
        if (term.field == Field::result) term.text = resultText(std::move(term.text));
        // "white:" with nothing behind it adds no term, so it does not narrow the search while a
        // name is being typed.
        if (term.text.empty() && term.field != Field::year) continue;
        query.terms.push_back(std::move(term));
    }
    return query;
}

// Stops at the first term that fails. With no terms, every game matches.
bool GameQuery::matches(const PgnGameInfo& game) const {
    for (const Term& t : terms) {
        bool ok = false;
        switch (t.field) {
            case Field::any:
                ok = holds(game.white, t.text) || holds(game.black, t.text) ||
                     holds(game.event, t.text) || holds(game.site, t.text) ||
                     holds(game.opening, t.text) || holds(game.eco, t.text);
                break;
            case Field::player:
                ok = holds(game.white, t.text) || holds(game.black, t.text);
                break;
            case Field::white:
                ok = holds(game.white, t.text);
                break;
            case Field::black:
                ok = holds(game.black, t.text);
                break;
            case Field::event:
                ok = holds(game.event, t.text);
                break;
            case Field::site:
                ok = holds(game.site, t.text);
                break;
            case Field::opening:
                ok = holds(game.opening, t.text);
                break;
            case Field::eco:
                // An ECO term is a prefix: "b9" finds B90 and B97, but "90" does not. A plain
                // word, in contrast, may match anywhere in the code.
                ok = lowered(game.eco).starts_with(t.text);
                break;
            case Field::result:
                ok = game.result == t.text;
                break;
            case Field::year: {
                const int year = gameYear(game.date);
                // An undated game fails every year term, even a range that includes 0.
                ok = year != 0 && year >= t.yearFrom && year <= t.yearTo;
                break;
            }
        }
        if (!ok) return false;
    }
    return true;
}

std::vector<int> selectGames(const std::vector<PgnGameInfo>& games, const GameQuery& query,
                             GameColumn column, bool ascending) {
    GameTable table;
    // The 64 bytes of tags per game are only a first reservation; longer tags make the text grow.
    table.reserve(games.size(), games.size() * 64);
    for (const PgnGameInfo& g : games) table.add(g);
    // Games were added in the order of `games`, so the table's rows are indices into it. select
    // gives no value only when a cancel flag is raised, and this call passes none.
    return *table.select(query, column, ascending);
}

}  // namespace corvina
