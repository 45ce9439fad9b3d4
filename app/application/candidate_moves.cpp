/*
 * Ranks the legal moves of a position by searching the position after each one, then reports the
 * best few. run builds an entry per move and starts the chain; searchNext sends one unscored
 * position to the engine, and the answer stores its score and calls searchNext again until finish
 * sorts and reports. The entries, the current index and the callbacks are members, so they carry
 * the chain from one answer to the next.
 */
#include "application/candidate_moves.h"

#include <algorithm>

#include "chess/game.h"

namespace corvina {

namespace {
constexpr std::int64_t kMateScore = 10000;
}

CandidateSearch::CandidateSearch(std::shared_ptr<EngineClient> engine)
    : engine_(std::move(engine)) {}

void CandidateSearch::run(const std::string& fen, const std::string& bestMove, KeepGoing keepGoing,
                          Done done) {
    keepGoing_ = std::move(keepGoing);
    done_ = std::move(done);
    children_.clear();
    next_ = 0;

    const chess::Game root(fen);
    moverIsWhite_ = root.turn() == chess::White;
    for (const auto& m : root.moves()) {
        std::string uci = m.from + m.to;
        if (m.promotion) uci += *m.promotion;
        const bool isBest = uci == bestMove;
        chess::Game child = root;
        if (!child.move(m.move.from(), m.move.to(), m.promotion)) continue;
        Child entry{std::move(uci), child.fen(), std::nullopt, isBest};
        // The engine has no move to answer in a finished position: score those here.
        if (child.isCheckmate())
            entry.score = kMateScore - 2;
        else if (child.isDraw())
            entry.score = 0;
        children_.push_back(std::move(entry));
    }
    searchNext();
}

void CandidateSearch::searchNext() {
    while (next_ < children_.size() && children_[next_].score) ++next_;
    // An empty keepGoing_ counts as consent. With no legal moves this ends at once and done gets
    // an empty list.
    if (next_ >= children_.size() || (keepGoing_ && !keepGoing_())) {
        finish();
        return;
    }
    engine_->calculateBestMove(children_[next_].fen, kDepth, SearchOptions{},
                               liveness_.guard([this](EngineResultPtr result) {
                                   if (!result) {  // the engine went to someone else
                                       finish();
                                       return;
                                   }
                                   // Within the mate range, so that turning it to the
                                   // mover's view and the margin sum cannot overflow.
                                   const std::int64_t white =
                                       std::clamp(result->score, -kMateScore, kMateScore);
                                   // With Black to move, a White score of -120 is stored as 120,
                                   // so higher is better for either mover.
                                   children_[next_].score = moverIsWhite_ ? white : -white;
                                   ++next_;
                                   searchNext();
                               }));
}

void CandidateSearch::finish() {
    std::vector<const Child*> ranked;
    for (const auto& c : children_)
        if (c.score) ranked.push_back(&c);
    // Stable, so moves with equal scores keep the order in which they were generated.
    std::ranges::stable_sort(ranked,
                             [](const Child* a, const Child* b) { return *a->score > *b->score; });
    std::vector<std::string> candidates;
    for (const Child* c : ranked) {
        // With a top score of 80, a move at 30 still counts and one at 29 ends the list.
        if (candidates.size() >= kMaxCandidates || *c->score < *ranked.front()->score - kMarginCp)
            break;
        if (!c->isBest) candidates.push_back(c->uci);
    }
    // done_ is emptied before the call, so the callback may itself start a new run.
    if (auto done = std::exchange(done_, {})) done(std::move(candidates));
}

}  // namespace corvina
