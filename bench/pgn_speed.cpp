/*
 * Times PgnService listing a whole text and then loading its games one by one, and turns the
 * fastest runs into rates.
 */
#include "pgn_speed.h"

#include "infrastructure/services/pgn_service.h"

namespace corvina::bench {

// rounds must be at least 1, or the times stay at bestSeconds' starting value of 1e100.
PgnSpeed measurePgnSpeed(std::string_view text, int rounds) {
    PgnSpeed speed;
    const double listing =
        bestSeconds(rounds, [&] { speed.listed = PgnService::parseMultiple(text).size(); });
    speed.listMegabytesPerSecond = static_cast<double>(text.size()) / 1e6 / listing;

    const std::vector<std::string> games = PgnService::splitMultipleGames(text);
    speed.games = games.size();
    // Counted in a separate untimed pass, so the totals do not multiply with the rounds.
    for (const std::string& game : games) {
        if (const auto loaded = PgnService::loadFromPgn(game)) {
            ++speed.loaded;
            speed.halfMoves += loaded->moves().size();
        }
    }
    std::size_t sink = 0;
    speed.loadSeconds = bestSeconds(rounds, [&] {
        for (const std::string& game : games) sink += PgnService::loadFromPgn(game).has_value();
    });
    speed.loadGamesPerSecond = static_cast<double>(games.size()) / speed.loadSeconds;
    if (sink == 0 && !games.empty()) speed.loaded = 0;  // keeps the loads from being dropped
    return speed;
}

}  // namespace corvina::bench
