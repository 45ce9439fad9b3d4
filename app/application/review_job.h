// Every position of a game searched by several engine processes at once, each process taking
// the next position as soon as it is free, so the work scales with the processes given.
// Results arrive in whatever order the processes finish. A position with no move (mate,
// stalemate) is judged by the rules, without an engine. Runs on the event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/liveness.h"
#include "domain/entities/move_tree.h"
#include "infrastructure/engine/engine_client.h"

namespace corvina {

// The work given to each position: a node count, else a depth.
struct ReviewLimit {
    std::int64_t nodes = 0;
    int depth = 0;
};

struct PositionResult {
    std::size_t index = 0;
    Evaluation eval;              // from White's point of view
    std::vector<std::string> pv;  // UCI, the engine's best line; empty for a final position
};

// How the job ended.
enum class ReviewEnd { finished, cancelled, engineFailed };

// The engine's score (White's view, mates as 10000 - 2N) as a record's evaluation.
Evaluation evaluationOfScore(std::int64_t score, std::optional<int> depth);
// The evaluation a position with no legal move has of itself: #0 when mated, 0.00 when
// stalemated; none for a position with moves (or a FEN that does not read).
std::optional<Evaluation> finalEvaluation(const std::string& fen);

class ReviewJob {
  public:
    struct Callbacks {
        std::function<void(const PositionResult&)> result;
        // Once, after the last result: why it ended (a failed engine's message in `message`).
        std::function<void(ReviewEnd end, const std::string& message)> ended;
    };

    // The engines are the caller's, reused across jobs; each runs one search at a time.
    ReviewJob(std::vector<std::shared_ptr<EngineClient>> engines, std::vector<std::string> fens,
              ReviewLimit limit, Callbacks callbacks);
    ReviewJob(const ReviewJob&) = delete;
    ReviewJob& operator=(const ReviewJob&) = delete;

    void start();
    // Stops the searches; nothing more is reported but the end, as cancelled.
    void cancel();

    std::size_t done() const { return done_; }
    std::size_t total() const { return fens_.size(); }
    bool running() const { return running_; }

  private:
    void feed(std::size_t engine);
    void onAnswer(std::size_t engine, std::size_t index, std::uint64_t failuresBefore,
                  const EngineResultPtr& result);
    void finish(ReviewEnd end, const std::string& message);

    std::vector<std::shared_ptr<EngineClient>> engines_;
    std::vector<std::string> fens_;
    ReviewLimit limit_;
    Callbacks callbacks_;
    std::size_t next_ = 0;
    std::size_t done_ = 0;
    int busy_ = 0;
    bool running_ = false;
    Liveness liveness_;
};

}  // namespace corvina
