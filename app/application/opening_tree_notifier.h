// The opening tree of the loaded collection for the position on the main board. The tree is
// built on a worker when a collection is loaded (the games' first half-moves replayed), with
// progress; the moves of the position shown follow the board. A click on a move plays it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "application/cell.h"
#include "application/multi_game_notifier.h"
#include "application/state_container.h"
#include "domain/pgn/opening_tree.h"
#include "infrastructure/time/clock.h"

namespace corvina {

struct OpeningTreeState {
    bool hasCollection = false;
    bool building = false;
    int permille = 0;             // of the building
    std::vector<TreeMove> moves;  // from the position shown, most played first
    int games = 0;                // games that reach the position shown (through these moves)
    bool finding = false;         // the games reaching the position are being looked for

    friend bool operator==(const OpeningTreeState& a, const OpeningTreeState& b) {
        return a.hasCollection == b.hasCollection && a.building == b.building &&
               a.permille == b.permille && a.games == b.games && a.finding == b.finding &&
               a.moves.size() == b.moves.size() &&
               std::equal(a.moves.begin(), a.moves.end(), b.moves.begin(),
                          [](const TreeMove& x, const TreeMove& y) {
                              return x.move == y.move && x.games == y.games;
                          });
    }
};

class OpeningTreeNotifier : public Notifier<OpeningTreeState> {
  public:
    static constexpr std::int64_t kProgressPeriodMs = 100;
    using Runner = std::function<void(std::function<void()>)>;

    explicit OpeningTreeNotifier(StateContainer& container);
    ~OpeningTreeNotifier() override;

    // Where the tree is built; by default a worker of the listing pool on four threads.
    void setRunner(Runner runner) { runner_ = std::move(runner); }
    // Plays the move at that row on the main board.
    void playMove(int row);
    // Looks, on a worker, for the games of the collection that reach the position on the
    // board; `found` gets the whole collection and their numbers in it, on the UI thread. A
    // newer look, another collection or another position shown drops an older one.
    using Found = std::function<void(const GameList& collection, std::vector<int> numbers)>;
    void findGamesReaching(Found found);

  private:
    struct Build {
        std::atomic<double> progress{0.0};
        std::atomic<bool> cancelled{false};
    };
    void collectionChanged(const MultiGameState& collection);
    void treeBuilt(std::shared_ptr<const OpeningTree> tree);
    void follow();
    void tick();
    void stopFinding();

    StateContainer& container_;
    Runner runner_;
    GameList games_;  // the collection the tree is (being) built for
    std::shared_ptr<const OpeningTree> tree_;
    std::shared_ptr<Build> build_;
    std::shared_ptr<std::atomic<bool>> finding_;  // the look for games, while it runs
    Timer progressTimer_;
    std::vector<Subscription> sources_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace cells {
inline const ControllerKey<OpeningTreeNotifier> openingTree{
    "openingTree", [](StateContainer& c) { return std::make_unique<OpeningTreeNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
