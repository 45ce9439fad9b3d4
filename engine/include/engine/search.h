// The search: iterative deepening with aspiration windows over a principal-variation alpha-beta
// search with a transposition table, null-move pruning, late-move reductions and pruning, check
// extensions and a quiescence search. One search runs at a time, on the caller's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "chess/position.h"
#include "engine/evaluation.h"
#include "engine/move_order.h"
#include "engine/score.h"
#include "engine/time_manager.h"
#include "engine/transposition_table.h"

namespace engine {

// How the search spends its nodes: what it prunes, reduces and extends, and by how much. The
// limited levels were calibrated with levels() and keep it, so a level visits the same nodes and
// plays the same moves however the full-strength set moves on.
struct SearchParams {
    // Late-move reduction in plies: base + ln(depth) ln(move number) / divisor, less by one for
    // each historyDivisor of the move's history.
    double lmrBase = 0.6;
    double lmrDivisor = 2.2;
    int lmrHistoryDivisor = 6000;
    // The continuation histories join the butterfly one wherever a quiet move's history is read;
    // killers and the counter move are reduced a ply less, quiet moves after a capturing hash
    // move a ply more.
    bool fullHistory = false;
    int historyPruneMargin = 3000;  // quiet moves below -margin x depth are pruned at depth <= 3
    // Null move: the opponent moves twice at depth - (base + depth / divisor + surplus).
    int nullMoveBase = 3;
    int nullMoveDivisor = 4;
    // Quiet moves that lose more than margin x reducedDepth^2 by exchange are pruned; 0: never.
    int quietSeeMargin = 0;
    // A hash move that alone holds the score is searched a ply deeper; a node where even the
    // others hold above beta is cut (multi-cut).
    bool singularExtension = false;
    // ProbCut: captures searched shallow against beta + margin; 0: never.
    int probCutMargin = 0;
    // Captures of equal value are tried in the order in which they paid before.
    bool captureHistory = false;

    static SearchParams levels() { return {}; }
    static SearchParams full();
};

struct SearchRequest {
    chess::Position root;
    // Keys of the game's positions before the root, oldest first, for repetitions.
    std::vector<std::uint64_t> history;
    SearchLimits limits;
    int multiPv = 1;
    SearchParams params = SearchParams::full();
};

// One line of "info". A Line is a completed iteration's result for one principal variation;
// Progress says how far a long iteration has got; CurrMove names the root move being searched.
struct SearchInfo {
    enum class Kind { Line, Progress, CurrMove };
    Kind kind = Kind::Line;
    int depth = 0;
    int seldepth = 0;
    int multiPv = 1;
    Score score = 0;
    std::uint64_t nodes = 0;
    std::int64_t timeMs = 0;
    int hashfull = 0;
    bool lowerBound = false;  // the score is at least this
    std::vector<chess::Move> pv;
    chess::Move currMove;  // CurrMove only
    int currMoveNumber = 0;
};

struct SearchResult {
    chess::Move best;  // none only when the root has no legal move
    Score score = 0;
    int depth = 0;
    std::uint64_t nodes = 0;
    std::int64_t timeMs = 0;
    double sharpness = 0.0;
    // The last completed iteration, one line per principal variation, best first; the best move
    // is the first move of the first line. Empty when not even depth 1 completed.
    std::vector<SearchInfo> lines;
    // Whether those lines already went out as their iteration completed, because the search went
    // on (or, infinite, waits); otherwise they are the search's last word and still to be shown.
    bool linesReported = false;
    // A move of the unfinished iteration that beat the first line; it is then the best move.
    std::optional<SearchInfo> bound;
};

class Search {
  public:
    using InfoSink = std::function<void(const SearchInfo&)>;

    explicit Search(TranspositionTable& tt);
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // Runs until a limit is reached or stop becomes true; an infinite search returns when its
    // depth runs out, and waiting for stop is the caller's part. With no legal move at the root it
    // returns at once with a none move and the mate or draw score.
    SearchResult run(const SearchRequest& request, const std::atomic<bool>& stop,
                     const InfoSink& info);

    // Time as the search reads it, for tests: milliseconds from any fixed point.
    using MilliClock = std::function<std::int64_t()>;
    void setClock(MilliClock clock);

    // Forgets everything learned (histories, killers, pawn cache) for a new game.
    void clear();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
