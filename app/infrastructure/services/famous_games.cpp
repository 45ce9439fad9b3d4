/*
 * Holds five games as compile-time records and turns each into a list entry with a complete PGN
 * text. FamousGames::all walks the table in order, and pgnOf writes the tags and then the wrapped
 * moves for each record. Nothing is cached: every call builds its strings afresh, so the caller
 * owns the result and may change it.
 */
#include "infrastructure/services/famous_games.h"

#include <array>
#include <string_view>

namespace corvina {

namespace {

// The views point at string literals, which live as long as the program. The entries are filled by
// position and all fields share one type, so a swapped pair would still compile. The first four
// fields feed the list entry and the others the PGN; the result must match the token that ends the
// moves.
struct Record {
    std::string_view name, white, black, year;
    std::string_view event, site, date, round, whiteTag, blackTag, result, eco;
    std::string_view moves;
};

// The players are invented; the games are the classics they stand in for.
constexpr std::array<Record, 5> kGames{{
    {"The Immortal Game", "Halvorsen", "Drummond", "1851", "London", "London", "1851.06.21", "?",
     "Halvorsen, Emil", "Drummond, Lionel Auguste", "1-0", "C33",
     "1. e4 e5 2. f4 exf4 3. Bc4 Qh4+ 4. Kf1 b5 5. Bxb5 Nf6 6. Nf3 Qh6 7. d3 Nh5 8. Nh4 Qg5 "
     "9. Nf5 c6 10. g4 Nf6 11. Rg1 cxb5 12. h4 Qg6 13. h5 Qg5 14. Qf3 Ng8 15. Bxf4 Qf6 16. Nc3 "
     "Bc5 17. Nd5 Qxb2 18. Bd6 Bxg1 19. e5 Qxa1+ 20. Ke2 Na6 21. Nxg7+ Kd8 22. Qf6+ Nxf6 "
     "23. Be7# 1-0"},
    {"The Opera Game", "Pellegrin", "Baron Tessaly / Count Ormeau", "1858", "Paris", "Paris",
     "1858.??.??", "?", "Pellegrin, Martin", "Baron Tessaly / Count Ormeau", "1-0", "C41",
     "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7 8. Nc3 c6 "
     "9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7 14. Rd1 Qe6 "
     "15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0"},
    {"The Evergreen Game", "Lindqvist", "Ferrante", "1852", "Berlin", "Berlin", "1852.??.??", "?",
     "Lindqvist, Otto", "Ferrante, Giulio", "1-0", "C52",
     "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. b4 Bxb4 5. c3 Ba5 6. d4 exd4 7. O-O d3 8. Qb3 Qf6 "
     "9. e5 Qg6 10. Re1 Nge7 11. Ba3 b5 12. Qxb5 Rb8 13. Qa4 Bb6 14. Nbd2 Bb7 15. Ne4 Qf5 "
     "16. Bxd3 Qh5 17. Nf6+ gxf6 18. exf6 Rg8 19. Rad1 Qxf3 20. Rxe7+ Nxe7 21. Qxd7+ Kxd7 "
     "22. Bf5+ Ke8 23. Bd7+ Kf8 24. Bxe7# 1-0"},
    {"Game of the Century", "Brennan", "Ashworth", "1956", "Harwood Memorial", "New York",
     "1956.10.17", "8", "Brennan, Douglas", "Ashworth, Robert James", "0-1", "D92",
     // The last token gives check, not mate, so the reader stops before it (81 half-moves).
     "1. Nf3 Nf6 2. c4 g6 3. Nc3 Bg7 4. d4 O-O 5. Bf4 d5 6. Qb3 dxc4 7. Qxc4 c6 8. e4 Nbd7 "
     "9. Rd1 Nb6 10. Qc5 Bg4 11. Bg5 Na4 12. Qa3 Nxc3 13. bxc3 Nxe4 14. Bxe7 Qb6 15. Bc4 Nxc3 "
     "16. Bc5 Rfe8+ 17. Kf1 Be6 18. Bxb6 Bxc4+ 19. Kg1 Ne2+ 20. Kf1 Nxd4+ 21. Kg1 Ne2+ "
     "22. Kf1 Nc3+ 23. Kg1 axb6 24. Qb4 Ra4 25. Qxb6 Nxd1 26. h3 Rxa2 27. Kh2 Nxf2 28. Re1 "
     "Rxe1 29. Qd8+ Bf8 30. Nxe1 Bd5 31. Nf3 Ne4 32. Qb8 b5 33. h4 h5 34. Ne5 Kg7 35. Kg1 "
     "Bc5+ 36. Kf1 Ng3+ 37. Ke1 Bb4+ 38. Kd1 Bb3+ 39. Kc1 Ne2+ 40. Kb1 Nc3+ 41. Kc1 Ra1# 0-1"},
    {"Varnholt's Immortal", "Varnholt", "Tamasi", "1999", "Hoogovens", "Wijk aan Zee", "1999.01.20",
     "4", "Varnholt, Gerrit", "Tamasi, Viktor", "1-0", "B07",
     "1. e4 d6 2. d4 Nf6 3. Nc3 g6 4. Be3 Bg7 5. Qd2 c6 6. f3 b5 7. Nge2 Nbd7 8. Bh6 Bxh6 "
     "9. Qxh6 Bb7 10. a3 e5 11. O-O-O Qe7 12. Kb1 a6 13. Nc1 O-O-O 14. Nb3 exd4 15. Rxd4 c5 "
     "16. Rd1 Nb6 17. g3 Kb8 18. Na5 Ba8 19. Bh3 d5 20. Qf4+ Ka7 21. Rhe1 d4 22. Nd5 Nbxd5 "
     "23. exd5 Qd6 24. Rxd4 cxd4 25. Re7+ Kb6 26. Qxd4+ Kxa5 27. b4+ Ka4 28. Qc3 Qxd5 "
     "29. Ra7 Bb7 30. Rxb7 Qc4 31. Qxf6 Kxa3 32. Qxa6+ Kxb4 33. c3+ Kxc3 34. Qa1+ Kd2 "
     "35. Qb2+ Kd1 36. Bf1 Rd2 37. Rd7 Rxd7 38. Bxc4 bxc4 39. Qxh8 Rd3 40. Qa8 c3 41. Qa4+ "
     "Ke1 42. f4 f5 43. Kc1 Rd2 44. Qa7 1-0"},
}};

// Counts the characters of a line without its line feed.
constexpr std::size_t kLineWidth = 80;

// The value is written as it stands, with no escaping, so a table entry must not contain a quote
// or a backslash.
void appendTag(std::string& out, std::string_view tag, std::string_view value) {
    out.append("[").append(tag).append(" \"").append(value).append("\"]\n");
}

// Breaks between tokens so that no line exceeds kLineWidth; every line ends with a line feed.
void appendWrapped(std::string& out, std::string_view moves) {
    std::string line;
    std::size_t i = 0;
    while (i < moves.size()) {
        auto end = moves.find(' ', i);
        // The last token has no space after it; its end is the end of the text, which puts i past
        // the size and stops the loop.
        if (end == std::string_view::npos) end = moves.size();
        const std::string_view token = moves.substr(i, end - i);
        i = end + 1;
        // Two spaces in a row give an empty token, which would otherwise add a stray space.
        if (token.empty()) continue;
        // The 1 is the joining space: 76 characters and a token of 3 make exactly 80 and stay
        // together, while a token of 4 starts a new line. The test for an empty line lets a token
        // longer than the limit stand alone without a blank line before it.
        if (!line.empty() && line.size() + 1 + token.size() > kLineWidth) {
            out.append(line).append("\n");
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line.append(token);
    }
    // The loop writes a line only when the next token does not fit, so the last one is still
    // pending here.
    if (!line.empty()) out.append(line).append("\n");
}

std::string pgnOf(const Record& g) {
    std::string pgn;
    // The first seven tags are the roster PGN requires, in its fixed order; ECO comes after them
    // as an extra.
    appendTag(pgn, "Event", g.event);
    appendTag(pgn, "Site", g.site);
    appendTag(pgn, "Date", g.date);
    appendTag(pgn, "Round", g.round);
    appendTag(pgn, "White", g.whiteTag);
    appendTag(pgn, "Black", g.blackTag);
    appendTag(pgn, "Result", g.result);
    appendTag(pgn, "ECO", g.eco);
    // PGN needs this empty line between the tags and the moves.
    pgn += '\n';
    appendWrapped(pgn, g.moves);
    return pgn;
}

}  // namespace

std::vector<GameInfo> FamousGames::all() {
    std::vector<GameInfo> games;
    games.reserve(kGames.size());
    for (const Record& g : kGames) {
        games.push_back({std::string(g.name), std::string(g.white), std::string(g.black),
                         std::string(g.year), pgnOf(g)});
    }
    return games;
}

}  // namespace corvina
