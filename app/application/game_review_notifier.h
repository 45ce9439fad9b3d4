// Review the game: every position of the line shown searched in the background by several
// processes of the analysis engine, each result written into the record as it arrives (the
// move's "[%eval]", its judgement glyph, and for a judged move the engine's better line as its
// first variation). The position shown never moves, and the game can be browsed meanwhile.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/cell.h"
#include "application/cells.h"
#include "application/liveness.h"
#include "application/review_job.h"
#include "application/reviewed_line.h"
#include "application/state_container.h"
#include "domain/entities/game_state.h"
#include "infrastructure/time/clock.h"

namespace corvina {

struct GameReviewState {
    bool running = false;
    std::size_t done = 0;   // positions judged
    std::size_t total = 0;  // positions of the line under review
    int processes = 0;      // engine processes working on it
    // How the last review ended: cancelled by the user, or stopped with a message (an engine
    // that failed, a record that changed under it); both keep what was written.
    bool cancelled = false;
    std::string message;
    bool finished = false;  // the last review went through to its end

    friend bool operator==(const GameReviewState&, const GameReviewState&) = default;
};

// A fresh process of the analysis engine chosen, one for each of a review's workers.
using MakeReviewEngine = std::function<std::shared_ptr<EngineClient>()>;

class GameReviewNotifier : public Notifier<GameReviewState> {
  public:
    static constexpr int kDefaultProcessLimit = 8;
    static constexpr int kMaxProcesses = 64;
    static constexpr std::int64_t kDefaultNodes = 200000;
    // Results are written together at most this often: a record republished for each of a
    // long game's positions would redraw the move list a thousand times.
    static constexpr std::int64_t kWriteIntervalMs = 150;

    explicit GameReviewNotifier(StateContainer& container);
    ~GameReviewNotifier() override;

    // Whether a review may start now: none running, and the record takes edits (no game
    // against the engine is under way).
    bool canStart() const;
    // Starts reviewing the line shown; false when it may not.
    bool start();
    void cancel();

    // One process per core, up to this many; stored as a view setting.
    void setProcessLimit(int limit);
    // Takes the stored limit, if any.
    void restore();
    static constexpr const char* kProcessLimitKey = "reviewProcesses";
    int processLimit() const { return processLimit_; }
    void setLimit(ReviewLimit limit) { limit_ = limit; }
    ReviewLimit limit() const { return limit_; }
    // For tests: the cores to count on (0: the machine's).
    void setCores(int cores) { cores_ = cores; }

    void dispose();

  private:
    void onResult(const PositionResult& r);
    void onEnded(ReviewEnd end, const std::string& message);
    void scheduleWrite();
    // Writes what arrived since the last write; false when the record no longer fits it.
    bool write();
    void release();

    StateContainer& container_;
    int processLimit_ = kDefaultProcessLimit;
    int cores_ = 0;
    ReviewLimit limit_{kDefaultNodes, 0};

    // The review under way.
    std::unique_ptr<ReviewJob> job_;
    std::vector<std::shared_ptr<EngineClient>> engines_;
    ReviewedLine line_;
    std::vector<std::size_t> pending_;  // positions whose results are not yet written
    bool recordChanged_ = false;        // the record no longer holds the line reviewed
    Timer writeTimer_;
    Liveness liveness_;
};

namespace cells {
// The composition root's (or a test's); without one, a review cannot start.
inline const StateKey<MakeReviewEngine> reviewEngines{
    "reviewEngines", [](StateContainer&) { return MakeReviewEngine(); }};
inline const ControllerKey<GameReviewNotifier> gameReview{
    "gameReview", [](StateContainer& c) { return std::make_unique<GameReviewNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
