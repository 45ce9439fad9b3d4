// The line a review works on, taken when it starts, with the results so far: what it writes
// into the record, for the board's review and for annotating a file alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "application/review_job.h"
#include "domain/entities/game_state.h"

namespace corvina {

struct ReviewedLine {
    // The engine's better line kept at a judged move.
    static constexpr std::size_t kBestLineMoves = 5;

    std::vector<Branch> branches;  // where the line leaves the main line
    std::vector<std::string> sans;
    std::vector<std::string> fens;  // position i: before the line's move i + 1
    bool whiteFirst = true;
    std::vector<std::optional<Evaluation>> evals;
    std::vector<std::vector<std::string>> pvs;

    // The line shown, nothing evaluated yet.
    static ReviewedLine of(const GameState& game);
    void take(const PositionResult& r);
    // The record with what these positions' results say written in: each one's evaluation,
    // and the judgement of the moves into and out of it. None when the record no longer holds
    // the line.
    std::optional<GameState> written(const GameState& now,
                                     const std::vector<std::size_t>& positions) const;
};

}  // namespace corvina
