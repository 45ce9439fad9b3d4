// Every game of a PGN text reviewed as the board reviews one, and written again with its
// evaluations, glyphs and the engine's better lines. A game that cannot be read whole is copied
// through as it was, so nothing of the file is lost. Runs on the event loop, one game at a
// time, each game's positions shared among all the engines given.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "application/liveness.h"
#include "application/review_job.h"
#include "application/reviewed_line.h"
#include "domain/review/move_judgement.h"
#include "domain/review/review_record.h"
#include "infrastructure/time/clock.h"

namespace corvina {

struct AnnotateTotals {
    int annotated = 0;
    int copied = 0;          // not read whole: written as they were
    int engineFailures = 0;  // games whose review stopped early (what it had is kept)
};

// "game 3 (A vs B): 40 half-moves; White 91.2% accuracy, 23 cp average loss, 1 ?!, 0 ?, 0 ??;
// Black ..."
std::string summaryLine(int game, const std::string& title, int halfMoves,
                        const ReviewSummary& summary);

class PgnAnnotator {
  public:
    struct Callbacks {
        // A line for the error stream now and then: the game and its positions done.
        std::function<void(const std::string&)> progress;
        // One line for each game, once it is done.
        std::function<void(const std::string&)> gameDone;
        // The whole text written, once every game is done.
        std::function<void(const std::string& text, const AnnotateTotals&)> finished;
    };

    PgnAnnotator(std::vector<std::shared_ptr<EngineClient>> engines, ReviewLimit limit,
                 std::shared_ptr<Clock> clock, Callbacks callbacks);
    PgnAnnotator(const PgnAnnotator&) = delete;
    PgnAnnotator& operator=(const PgnAnnotator&) = delete;

    void run(std::string_view text);

  private:
    void next();
    void onEnded(ReviewEnd end, const std::string& message);

    std::vector<std::shared_ptr<EngineClient>> engines_;
    ReviewLimit limit_;
    std::shared_ptr<Clock> clock_;
    Callbacks callbacks_;
    std::vector<std::string> games_;
    std::size_t at_ = 0;  // the next game
    std::string out_;
    AnnotateTotals totals_;

    // The game under review.
    std::optional<GameState> game_;
    std::string title_;
    ReviewedLine line_;
    std::vector<std::size_t> positions_;
    std::unique_ptr<ReviewJob> job_;
    std::int64_t lastProgressMs_ = 0;
    Liveness liveness_;
};

}  // namespace corvina
