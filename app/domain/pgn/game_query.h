// Searching and sorting the games of a collection. A query is what the user types: plain words
// match a player, the event, the site, the ECO code or the opening; a word with a field in front
// ("white:carlsen", "year:1990-1999", "result:1-0") matches that field only. Every word must
// match; letter case is ignored (ASCII letters).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/pgn/pgn_service.h"

namespace corvina {

enum class GameColumn { number, white, black, event, site, date, result, eco, opening, moves };

struct GameQuery {
    enum class Field { any, player, white, black, event, site, year, result, eco, opening };
    struct Term {
        Field field = Field::any;
        std::string text;  // lower case
        int yearFrom = 0;  // year terms: an inclusive range
        int yearTo = 0;
    };
    std::vector<Term> terms;

    static GameQuery parse(std::string_view typed);
    bool empty() const { return terms.empty(); }
    bool matches(const PgnGameInfo& game) const;
};

// The filters shown beside the search field, one per column. Each becomes one field word of the
// query, so that they and the typed words are searched as one.
struct GameFilters {
    std::string player, white, black, event, site;
    std::string year;    // "1990" or a range, "1990-1999"
    std::string result;  // "1-0", "0-1", "1/2-1/2", "*"; empty for any
    std::string eco, opening;
};

// The query for the typed words and the filters: the words as typed, then "white:kasparov",
// "\"event:world cup\"" and so on for the filters set.
std::string filteredQuery(std::string_view words, const GameFilters& filters);

// The year of a PGN date ("1994.??.??"), or 0 when it has none.
int gameYear(std::string_view date);

// The indices in `games` of the games that match, sorted by `column` (ties keep the order of
// the text). An empty query with the number column gives every game in order.
std::vector<int> selectGames(const std::vector<PgnGameInfo>& games, const GameQuery& query,
                             GameColumn column, bool ascending = true);

}  // namespace corvina
