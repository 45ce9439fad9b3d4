/*
 * Runs a review by keeping each engine on one position at a time. start gives every engine its
 * first position through feed; onAnswer reports the result and calls feed again for that engine,
 * so all engines draw from one shared cursor, next_. Positions the rules decide are reported in
 * feed without a search. The job ends through finish, which clears running_ so that later answers
 * are dropped. A result callback may cancel the job, so running_ is read again after it.
 */
#include "application/review_job.h"

#include <cassert>
#include <cstdlib>

#include "chess/position.h"
#include "infrastructure/engine/uci_lines.h"

namespace corvina {

namespace {

// Scores this close to the mate score are mates (a mate in up to 500 moves).
constexpr std::int64_t kMateThreshold = uci::kMateScore - 1000;

}  // namespace

Evaluation evaluationOfScore(std::int64_t score, std::optional<int> depth) {
    Evaluation e;
    e.depth = depth;
    // With a mate score of 10000, as the header has it, 9994 gives (10000 - 9994) / 2 = 3, a mate
    // in 3, and -9994 gives -3.
    if (std::llabs(score) >= kMateThreshold) {
        e.mate = true;
        const auto moves = static_cast<int>((uci::kMateScore - std::llabs(score)) / 2);
        e.value = score > 0 ? moves : -moves;
        return e;
    }
    e.value = static_cast<int>(score);
    return e;
}

std::optional<Evaluation> finalEvaluation(const std::string& fen) {
    const auto position = chess::Position::fromFen(fen);
    if (!position) return std::nullopt;
    if (position->isCheckmate()) return Evaluation{true, 0, std::nullopt};
    if (position->isStalemate()) return Evaluation{false, 0, std::nullopt};
    return std::nullopt;
}

ReviewJob::ReviewJob(std::vector<std::shared_ptr<EngineClient>> engines,
                     std::vector<std::string> fens, ReviewLimit limit, Callbacks callbacks)
    : engines_(std::move(engines)),
      fens_(std::move(fens)),
      limit_(limit),
      callbacks_(std::move(callbacks)) {
    // With no engine nothing would call feed, and a job with positions would never end.
    assert(!engines_.empty());
}

void ReviewJob::start() {
    running_ = true;
    // 1. Final positions are answered by the rules, at once.
    // 2. Each engine takes the next position; each answer hands it the next one.
    for (std::size_t e = 0; e < engines_.size() && running_; ++e) feed(e);
    // Covers a job whose positions were all final and one with no positions, where no answer will
    // come to end it.
    if (running_ && busy_ == 0 && done_ == fens_.size()) finish(ReviewEnd::finished, {});
}

void ReviewJob::feed(std::size_t engine) {
    while (running_ && next_ < fens_.size()) {
        const std::size_t index = next_++;
        if (auto final = finalEvaluation(fens_[index])) {
            ++done_;
            callbacks_.result(PositionResult{index, *final, {}});
            continue;
        }
        SearchOptions options;
        options.nodes = limit_.nodes;
        options.untimed = true;
        // A node limit wins: the depth is passed as 0 whenever nodes is above 0.
        const int depth = limit_.nodes > 0 ? 0 : limit_.depth;
        // Compared again in onAnswer: 2 before and 3 after means the engine failed, 2 and 2 that
        // it was taken away.
        const std::uint64_t failuresBefore = engines_[engine]->failures();
        ++busy_;
        engines_[engine]->calculateBestMove(
            fens_[index], depth, options,
            liveness_.guard([this, engine, index, failuresBefore](EngineResultPtr result) {
                onAnswer(engine, index, failuresBefore, result);
            }));
        return;
    }
}

void ReviewJob::onAnswer(std::size_t engine, std::size_t index, std::uint64_t failuresBefore,
                         const EngineResultPtr& result) {
    --busy_;
    if (!running_) return;
    if (!result) {
        // No answer: the engine failed, or something else took it over. Either way the review
        // cannot go on with it; what is done stays.
        const bool failed = engines_[engine]->failures() > failuresBefore;
        finish(ReviewEnd::engineFailed, failed ? "The engine stopped during the review."
                                               : "The engine was taken away from the review.");
        return;
    }
    ++done_;
    callbacks_.result(PositionResult{
        index, evaluationOfScore(result->score, static_cast<int>(result->depth)), result->pv});
    if (!running_) return;
    feed(engine);
    // An engine with nothing left to take does not end the job while others search: with 3 engines
    // busy_ goes 2, 1, 0, and the last answer ends it.
    if (running_ && busy_ == 0 && next_ >= fens_.size()) finish(ReviewEnd::finished, {});
}

void ReviewJob::cancel() {
    if (!running_) return;
    finish(ReviewEnd::cancelled, {});
}

void ReviewJob::finish(ReviewEnd end, const std::string& message) {
    // Cleared before the engines are stopped, so an answer that stop brings is ignored by
    // onAnswer.
    running_ = false;
    if (end != ReviewEnd::finished) {
        for (const auto& engine : engines_) engine->stop();
    }
    if (callbacks_.ended) callbacks_.ended(end, message);
}

}  // namespace corvina
