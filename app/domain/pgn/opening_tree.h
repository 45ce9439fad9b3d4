// What was played in a collection from a position: for every position reached in the first
// kPlies half-moves of its games, the moves played from it with their games, results and years.
// Positions, not move orders: a position reached by two orders of the same moves is one node.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chess/position.h"
#include "domain/pgn/game_table.h"
#include "domain/pgn/pgn_service.h"

namespace corvina {

struct TreeMove {
    chess::Move move;
    std::string san;
    int games = 0;
    int whiteWins = 0;
    int draws = 0;
    int blackWins = 0;
    int averageYear = 0;  // 0: no game of them has a year
};

class OpeningTree {
  public:
    static constexpr int kPlies = 30;

    // Told now and then with the games read so far; returning false stops the building.
    using Progress = std::function<bool(std::size_t done, std::size_t total)>;
    // Builds on `threads` threads (1: on this one); none when progress asked to stop.
    static std::optional<OpeningTree> build(const GameCollection& games, int threads = 1,
                                            const Progress& progress = {});
    static std::optional<OpeningTree> build(const std::vector<PgnGameInfo>& games, int threads = 1,
                                            const Progress& progress = {});
    // The numbers of the games that reach the position within their first kPlies half-moves,
    // in order; none when progress asked to stop.
    static std::optional<std::vector<int>> gamesReaching(const GameCollection& games,
                                                         const chess::Position& position,
                                                         int threads = 1,
                                                         const Progress& progress = {});

    // The moves played from this position, most played first.
    std::vector<TreeMove> movesFrom(const chess::Position& position) const;
    std::size_t positions() const { return nodes_.size(); }
    // Bytes held, roughly.
    std::size_t memoryUsed() const;
    // The tree as bytes, and back (none when the bytes are not a tree's), so that a collection
    // opened again need not replay its games.
    std::string serialize() const;
    static std::optional<OpeningTree> deserialize(std::string_view bytes);

  private:
    struct Stats {
        std::uint16_t move = 0;
        std::uint32_t games = 0, white = 0, draws = 0, black = 0;
        std::uint32_t years = 0;
        std::uint64_t yearSum = 0;
    };
    // One game's line from its start, as far as its moves can be played.
    void add(const GameCollection& games, std::size_t game);
    void merge(OpeningTree&& other);

    std::unordered_map<std::uint64_t, std::vector<Stats>> nodes_;
};

}  // namespace corvina
