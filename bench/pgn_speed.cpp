/*
 * Times listing and loading of one text by processor time, with the counts taken in an untimed
 * pass between the two. Which calls are built is settled at compile time by looking for headers,
 * so one source serves readers with or without a move tree or a table listing.
 */
#include "pgn_speed.h"

#include "infrastructure/services/pgn_service.h"

// Readers from before the move tree play the line only.
#if __has_include("domain/entities/move_tree.h")
#include "domain/entities/move_tree.h"
#define CORVINA_BENCH_TREE 1
#endif

// Readers whose table lists a text itself.
#if __has_include("domain/pgn/pgn_listing.h")
#include "domain/pgn/game_table.h"
#define CORVINA_BENCH_TABLE_LISTING 1
#endif

namespace {

template <class Game>
std::size_t movesPlayed(const Game& game) {
#ifdef CORVINA_BENCH_TREE
    // A line of 80 half-moves with a 3-move variation counts 83 here; without a tree the line's
    // own 80 are the answer.
    if (const auto* tree = game.annotations())
        return static_cast<std::size_t>(countTree(*tree).moves);
#endif
    return game.moves().size();
}

}  // namespace

namespace corvina::bench {

PgnSpeed measurePgnSpeed(std::string_view text, int rounds) {
    PgnSpeed speed;
    const double listing =
        bestSeconds(rounds, [&] { speed.listed = PgnService::parseMultiple(text).size(); });
    speed.listMegabytesPerSecond = static_cast<double>(text.size()) / 1e6 / listing;
#ifdef CORVINA_BENCH_TABLE_LISTING
    std::size_t tabled = 0;
    const double byTable = bestSeconds(rounds, [&] {
        // Built afresh in each round, so its allocations are timed too; 40 MB of text reserves
        // 100,000 and 10,000,000.
        GameTable table;
        table.reserve(text.size() / 400, text.size() / 4);
        table.list(text);
        tabled += table.size();
    });
    speed.programListMegabytesPerSecond = static_cast<double>(text.size()) / 1e6 / byTable;
    if (tabled == 0 && !text.empty()) speed.listed = 0;  // keeps the listing from being dropped
#else
    speed.programListMegabytesPerSecond = speed.listMegabytesPerSecond;
#endif

    const std::vector<std::string> games = PgnService::splitMultipleGames(text);
    speed.games = games.size();
    for (const std::string& game : games) {
        if (const auto loaded = PgnService::loadFromPgn(game)) {
            ++speed.loaded;
            speed.halfMoves += loaded->moves().size();
            speed.movesPlayed += movesPlayed(*loaded);
        }
    }
    std::size_t sink = 0;
    // The text is already split, so only loading is timed; sink adds up over the rounds, 30 for 3
    // rounds of 10 loadable games.
    speed.loadSeconds = bestSeconds(rounds, [&] {
        for (const std::string& game : games) sink += PgnService::loadFromPgn(game).has_value();
    });
    speed.loadGamesPerSecond = static_cast<double>(games.size()) / speed.loadSeconds;
    if (sink == 0 && !games.empty()) speed.loaded = 0;  // keeps the loads from being dropped
    return speed;
}

}  // namespace corvina::bench
