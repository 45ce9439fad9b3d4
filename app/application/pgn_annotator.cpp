/*
 * Works through a text of several games one at a time and gathers one output text. A game that was
 * read completely has its positions reviewed by the engines, and is then written out with the
 * results; others are copied. The end of a review job posts the start of the next game to the
 * clock, so run() returns while work is still going on. The finished callback comes after the last
 * game.
 */
#include "application/pgn_annotator.h"

#include <cstdio>

#include "domain/pgn/pgn_service.h"

namespace corvina {

namespace {

constexpr std::int64_t kProgressIntervalMs = 1000;

// Strips trailing blanks so that each game in the output is followed by exactly one empty line,
// whatever the input had.
std::string trimmedEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

std::string sideText(const char* side, const SideSummary& s) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "%s %.1f%% accuracy, %.0f cp average loss, %d ?!, %d ?, %d ??", side, s.accuracy,
                  s.averageCpLoss, s.inaccuracies, s.mistakes, s.blunders);
    return buffer;
}

std::string titleOf(const GameState& game) {
    const std::string* white = game.headers().find("White");
    const std::string* black = game.headers().find("Black");
    return (white ? *white : std::string("?")) + " vs " + (black ? *black : std::string("?"));
}

}  // namespace

std::string summaryLine(int game, const std::string& title, int halfMoves,
                        const ReviewSummary& summary) {
    return "game " + std::to_string(game) + " (" + title + "): " + std::to_string(halfMoves) +
           " half-moves; " + sideText("White", summary.white) + "; " +
           sideText("Black", summary.black);
}

PgnAnnotator::PgnAnnotator(std::vector<std::shared_ptr<EngineClient>> engines, ReviewLimit limit,
                           std::shared_ptr<Clock> clock, Callbacks callbacks)
    : engines_(std::move(engines)),
      limit_(limit),
      clock_(std::move(clock)),
      callbacks_(std::move(callbacks)) {}

// A text with no game to review, empty or all copied, calls finished before this returns.
void PgnAnnotator::run(std::string_view text) {
    games_ = PgnService::splitMultipleGames(text);
    at_ = 0;
    out_.clear();
    totals_ = {};
    next();
}

void PgnAnnotator::next() {
    // 1. Games that cannot be read whole go through as they were.
    while (at_ < games_.size()) {
        const std::string& raw = games_[at_];
        const int number = static_cast<int>(at_) + 1;
        PgnLoadResult read = PgnService::loadWithReport(raw);
        // One stop or cut is enough to have the raw text copied, so that writing the game back
        // cannot lose the part that was not read.
        if (read.game && !read.stop && read.cuts.empty()) {
            game_ = read.game->goToStart();
            title_ = titleOf(*game_);
            break;
        }
        out_ += trimmedEnd(raw) + "\n\n";
        ++totals_.copied;
        callbacks_.gameDone("game " + std::to_string(number) + ": copied unchanged (" +
                            (read.game ? read.statusText() : std::string("no move could be read")) +
                            ")");
        ++at_;
    }
    if (at_ >= games_.size()) {
        callbacks_.finished(out_, totals_);
        return;
    }
    // 2. The next game's positions, among all the engines.
    line_ = ReviewedLine::of(*game_);
    // The list belongs to one game: it supplies the progress count and tells onEnded which
    // positions have results.
    positions_.clear();
    job_ = std::make_unique<ReviewJob>(
        engines_, line_.fens, limit_,
        ReviewJob::Callbacks{liveness_.guard([this](const PositionResult& r) {
                                 line_.take(r);
                                 positions_.push_back(r.index);
                                 const std::int64_t now = clock_->nowMs();
                                 // The result is recorded before this test, so only the message is
                                 // skipped. After a message at 5000 ms, a result at 5400 is silent
                                 // and one at 6000 reports again.
                                 if (now - lastProgressMs_ < kProgressIntervalMs) return;
                                 lastProgressMs_ = now;
                                 callbacks_.progress("game " + std::to_string(at_ + 1) + " of " +
                                                     std::to_string(games_.size()) + ": " +
                                                     std::to_string(positions_.size()) + "/" +
                                                     std::to_string(line_.fens.size()) +
                                                     " positions");
                             }),
                             liveness_.guard([this](ReviewEnd end, const std::string& message) {
                                 onEnded(end, message);
                             })});
    job_->start();
}

void PgnAnnotator::onEnded(ReviewEnd end, const std::string& message) {
    const int number = static_cast<int>(at_) + 1;
    // When no written version comes back, the game goes out as it was read.
    GameState written = line_.written(*game_, positions_).value_or(*game_);
    written = written.goToEnd();
    out_ += trimmedEnd(PgnService::generateAsRead(written)) + "\n\n";
    ++totals_.annotated;
    std::string line =
        summaryLine(number, title_, static_cast<int>(line_.sans.size()), summarizeShown(written));
    // A job that stopped early still counts as annotated, with the results it had, and as an
    // engine failure too.
    if (end != ReviewEnd::finished) {
        ++totals_.engineFailures;
        line += " (stopped early: " + message + ")";
    }
    callbacks_.gameDone(line);
    // Advanced before posting, because next() takes its game from here.
    ++at_;
    // The job is still on the stack: the next game starts once it has returned.
    clock_->post(liveness_.guard([this] {
        job_.reset();
        next();
    }));
}

}  // namespace corvina
