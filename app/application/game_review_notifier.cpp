#include "application/game_review_notifier.h"

#include <algorithm>
#include <thread>

#include "application/game_state_notifier.h"
#include "chess/game.h"
#include "domain/review/review_record.h"

namespace corvina {

namespace {

// The positions of the line: the start, then the one after each move.
std::vector<std::string> positionsOf(const GameState& game) {
    std::vector<std::string> fens{game.rootNode().fen};
    chess::Game position(game.rootNode().fen);
    for (const Move& m : game.moves()) {
        const auto letter = m.promotion ? promotionLetter(*m.promotion) : std::nullopt;
        position.move(static_cast<chess::Square>(m.from.index()),
                      static_cast<chess::Square>(m.to.index()), letter);
        fens.push_back(position.fen());
    }
    return fens;
}

}  // namespace

GameReviewNotifier::GameReviewNotifier(StateContainer& container)
    : Notifier(GameReviewState{}), container_(container) {}

GameReviewNotifier::~GameReviewNotifier() {
    release();
}

bool GameReviewNotifier::canStart() const {
    return !job_ && container_.read(cells::reviewEngines) &&
           container_.get(cells::gameState).acceptsEdits();
}

void GameReviewNotifier::setProcessLimit(int limit) {
    processLimit_ = std::max(1, limit);
}

bool GameReviewNotifier::start() {
    if (!canStart()) return false;
    // 1. What is reviewed: the line shown, as it is now.
    const GameState game = container_.read(cells::gameState);
    line_ = game.branches();
    sans_.clear();
    for (const Move& m : game.moves()) sans_.push_back(m.san);
    fens_ = positionsOf(game);
    whiteFirst_ = GameState::fromFen(game.rootNode().fen).isWhiteTurn();
    evals_.assign(fens_.size(), std::nullopt);
    pvs_.assign(fens_.size(), {});
    pending_.clear();
    recordChanged_ = false;

    // 2. One engine process per core, up to the limit, and no more than there is work for.
    const int machine = cores_ > 0 ? cores_ : static_cast<int>(std::thread::hardware_concurrency());
    const int count = std::clamp(std::min(processLimit_, std::max(1, machine)), 1,
                                 static_cast<int>(fens_.size()));
    const MakeReviewEngine make = container_.read(cells::reviewEngines);
    engines_.clear();
    for (int i = 0; i < count; ++i) engines_.push_back(make());

    publish(GameReviewState{true, 0, fens_.size(), count, false, {}, false});
    // 3. Results come back in any order; each is written as it arrives.
    job_ = std::make_unique<ReviewJob>(
        engines_, fens_, limit_,
        ReviewJob::Callbacks{liveness_.guard([this](const PositionResult& r) { onResult(r); }),
                             liveness_.guard([this](ReviewEnd end, const std::string& message) {
                                 onEnded(end, message);
                             })});
    job_->start();
    return true;
}

void GameReviewNotifier::cancel() {
    if (job_ && job_->running()) job_->cancel();
}

void GameReviewNotifier::onResult(const PositionResult& r) {
    evals_[r.index] = r.eval;
    pvs_[r.index] = r.pv;
    pending_.push_back(r.index);
    GameReviewState next = state();
    next.done = job_ ? job_->done() : next.done + 1;
    publish(next);
    scheduleWrite();
}

void GameReviewNotifier::scheduleWrite() {
    if (writeTimer_.isActive()) return;
    writeTimer_ =
        container_.read(cells::clock)->singleShot(kWriteIntervalMs, liveness_.guard([this] {
            if (!write() && job_ && job_->running()) {
                recordChanged_ = true;
                job_->cancel();
            }
        }));
}

bool GameReviewNotifier::write() {
    writeTimer_.cancel();
    if (pending_.empty()) return true;
    // The moves touched: the one into each new position, and the one out of it.
    std::vector<std::size_t> moves;
    bool start = false;
    for (const std::size_t p : pending_) {
        if (p == 0) start = true;
        if (p >= 1) moves.push_back(p);
        if (p + 1 < fens_.size()) moves.push_back(p + 1);
    }
    pending_.clear();
    std::sort(moves.begin(), moves.end());
    moves.erase(std::unique(moves.begin(), moves.end()), moves.end());

    auto change = [&](const GameState& now) -> std::optional<GameState> {
        std::optional<GameState> out = now;
        if (start) {
            const MoveLine* record = now.annotations();
            MoveMarks marks = record != nullptr ? record->marks : MoveMarks{};
            marks.eval = evals_[0];
            out = out->withStartMarks(std::move(marks));
        }
        for (const std::size_t m : moves) {
            // Move m leads from position m - 1 to position m.
            const bool whiteMoved = ((m - 1) % 2 == 0) == whiteFirst_;
            Judgement judgement = Judgement::None;
            std::vector<MoveNode> best;
            if (evals_[m - 1] && evals_[m]) {
                judgement = judge(*evals_[m - 1], *evals_[m], whiteMoved);
                if (judgement != Judgement::None) {
                    best = nodesOfLine(fens_[m - 1], pvs_[m - 1], kBestLineMoves);
                    if (!best.empty() && best.front().san == sans_[m - 1]) best.clear();
                }
            }
            const auto after = evals_[m];
            out = out->withNodeChanged(
                line_, static_cast<int>(m - 1), sans_[m - 1],
                [&](MoveNode& node) { markReviewed(node, after, judgement, best); });
            if (!out) return std::nullopt;
        }
        return out;
    };
    return container_.get(cells::gameState).applyReview(change);
}

void GameReviewNotifier::onEnded(ReviewEnd end, const std::string& message) {
    const bool changed = !write() || recordChanged_;
    GameReviewState next = state();
    next.running = false;
    next.cancelled = end == ReviewEnd::cancelled && !changed;
    next.finished = end == ReviewEnd::finished && !changed;
    next.message = changed ? "The game changed, so the review stopped." : message;
    // The job is ended from inside its own callback: let it go once it has returned.
    container_.read(cells::clock)->post(liveness_.guard([this] { release(); }));
    publish(next);
}

void GameReviewNotifier::release() {
    writeTimer_.cancel();
    if (job_ && job_->running()) job_->cancel();
    job_.reset();
    for (const auto& engine : engines_) {
        if (engine) engine->dispose();
    }
    engines_.clear();
}

void GameReviewNotifier::dispose() {
    release();
    closePublication();
}

}  // namespace corvina
