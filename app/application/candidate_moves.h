// Further candidate moves for the trainer's "close" grade. The engine dialogue gives one best
// move per search, so every legal move is ranked by a shallow search of the position after it;
// the best few, other than the engine's own choice, within a margin of the top score are the
// candidates. The best move is ranked as well so that in a position with one good move the
// others fall outside the margin.
//
// The chain searches one position at a time and starts the next only from the previous
// answer. A search of another controller replaces the chain's own (which then answers none),
// so the chain never takes the engine from anyone after its first search: on a none answer
// it stops and reports what it has ranked so far.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/liveness.h"
#include "infrastructure/engine/engine_client.h"

namespace corvina {

class CandidateSearch {
  public:
    static constexpr int kDepth = 3;
    static constexpr std::size_t kMaxCandidates = 3;
    static constexpr std::int64_t kMarginCp = 50;  // below the best ranked move

    using Done = std::function<void(std::vector<std::string> candidates)>;
    // Asked before each further search; false ends the chain early.
    using KeepGoing = std::function<bool()>;

    explicit CandidateSearch(std::shared_ptr<EngineClient> engine);

    // Ranks every legal move of fen except bestMove; done receives at most kMaxCandidates
    // moves in UCI form, best first. Calls done exactly once unless this object goes first.
    void run(const std::string& fen, const std::string& bestMove, KeepGoing keepGoing, Done done);

  private:
    struct Child {
        std::string uci;
        std::string fen;
        std::optional<std::int64_t> score;  // from the mover's view
        bool isBest;  // ranked too, so the margin is measured from it, but never a candidate
    };
    void searchNext();
    void finish();

    std::shared_ptr<EngineClient> engine_;
    std::vector<Child> children_;
    std::size_t next_ = 0;
    bool moverIsWhite_ = true;
    KeepGoing keepGoing_;
    Done done_;
    Liveness liveness_;
};

}  // namespace corvina
