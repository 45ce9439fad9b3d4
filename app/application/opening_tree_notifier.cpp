/*
 * Follows two sources, the loaded collection and the main board. A new collection cancels the work
 * for the old one and starts a worker that reads or builds a tree; the finished tree comes back to
 * the application's event loop, where the moves for the board's position are looked up and
 * published. Later board changes only repeat that lookup. Searches for games reaching a position
 * run on a worker in the same way. Both kinds of work share a cancel flag with this object and
 * must pass an identity check before their result is used.
 */
#include "application/opening_tree_notifier.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "application/cells.h"
#include "application/game_state_notifier.h"
#include "application/pgn_listing_job.h"

namespace corvina {

OpeningTreeNotifier::OpeningTreeNotifier(StateContainer& container)
    : Notifier(OpeningTreeState{}), container_(container) {
    sources_.push_back(container_.watch(
        cells::multiGame, [this](const MultiGameState& state) { collectionChanged(state); }));
    sources_.push_back(container_.watch(cells::gameState, [this](const auto&) { follow(); }));
    // Handles the collection that is already loaded, so its tree does not wait for the next
    // change.
    collectionChanged(container_.get(cells::multiGame).state());
}

OpeningTreeNotifier::~OpeningTreeNotifier() {
    *alive_ = false;
    // Workers share ownership of these flags, so they can still read them after this object is
    // gone and stop early.
    if (build_) build_->cancelled.store(true);
    if (finding_) finding_->store(true);
}

void OpeningTreeNotifier::stopFinding() {
    if (finding_) finding_->store(true);
    finding_.reset();
}

void OpeningTreeNotifier::findGamesReaching(Found found) {
    stopFinding();
    if (games_.empty()) return;
    const std::optional<chess::Position> position =
        chess::Position::fromFen(container_.read(cells::gameState).fen());
    if (!position) return;
    // Each look gets a flag of its own. It tells the worker to stop, and its address tells this
    // look from a newer one when the answer arrives.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    finding_ = cancelled;
    OpeningTreeState next = state();
    next.finding = true;
    publish(std::move(next));
    const Runner run = runner_ ? runner_ : PgnListingJob::threadPool();
    std::weak_ptr<bool> alive = alive_;
    // The worker gets copies of the games and the position. It only carries `this` along; the
    // members are touched in the queued call, on the application's thread.
    run([games = games_, position = *position, cancelled, alive, found = std::move(found),
         this]() mutable {
        std::optional<std::vector<int>> numbers = OpeningTree::gamesReaching(
            *games.collection(), position, 4,
            [&cancelled](std::size_t, std::size_t) { return !cancelled->load(); });
        if (!numbers || QCoreApplication::instance() == nullptr) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [games, numbers = std::move(*numbers), cancelled, alive, found, this]() mutable {
                // The expiry test must come first: `finding_` is a member and may be read only
                // while the notifier exists.
                if (alive.expired() || cancelled->load() || finding_ != cancelled) return;
                // The look is ended and published as such before `found` runs, so `found` may
                // itself start another one.
                finding_.reset();
                OpeningTreeState done = state();
                done.finding = false;
                publish(std::move(done));
                found(games, std::move(numbers));
            },
            Qt::QueuedConnection);
    });
}

void OpeningTreeNotifier::collectionChanged(const MultiGameState& collection) {
    // A step to another game of the same collection keeps the tree; the games found by a search
    // share the collection's games, whose tree is the same.
    if (!collection.games.empty() && !games_.empty() &&
        games_.collection() == collection.games.collection()) {
        return;
    }
    if (build_) build_->cancelled.store(true);
    build_.reset();
    stopFinding();
    progressTimer_.cancel();
    tree_.reset();
    // The whole collection is kept even when the state shows only the games found by a search, so
    // the tree covers all its games.
    games_ = collection.games.whole();
    if (games_.empty()) {
        publish(OpeningTreeState{});
        return;
    }
    auto build = std::make_shared<Build>();
    build_ = build;
    const Runner run = runner_ ? runner_ : PgnListingJob::threadPool();
    std::weak_ptr<bool> alive = alive_;
    // The result is queued, so even a runner that does the work at once delivers the tree after
    // the building state below has been published.
    run([games = games_, build, alive, this] {
        // A file's tree is kept in the index beside its games: built once, read after.
        const CollectionFile* file = games.file();
        std::optional<OpeningTree> tree;
        if (file != nullptr) {
            GameIndex index(file->indexPath);
            if (const std::optional<std::string> bytes = index.tree(file->path, file->stamp)) {
                tree = OpeningTree::deserialize(*bytes);
            }
        }
        if (!tree) {
            tree = OpeningTree::build(
                *games.collection(), 4, [&build](std::size_t done, std::size_t total) {
                    // With nothing to do the progress counts as complete, which avoids dividing by
                    // zero. Returning false asks the build to stop.
                    build->progress.store(total > 0 ? double(done) / double(total) : 1.0);
                    return !build->cancelled.load();
                });
            // Only a freshly built tree of a collection that comes from a file is stored; one
            // without a file is built again each time it is loaded.
            if (tree && file != nullptr) {
                GameIndex(file->indexPath).storeTree(file->path, file->stamp, tree->serialize());
            }
        }
        if (!tree || QCoreApplication::instance() == nullptr) return;
        auto shared = std::make_shared<const OpeningTree>(std::move(*tree));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared, build, alive, this] {
                if (alive.expired() || build->cancelled.load() || build_ != build) return;
                treeBuilt(shared);
            },
            Qt::QueuedConnection);
    });
    OpeningTreeState next;
    next.hasCollection = true;
    next.building = true;
    publish(std::move(next));
    progressTimer_ = container_.read(cells::clock)->periodic(kProgressPeriodMs, [this] { tick(); });
}

void OpeningTreeNotifier::tick() {
    if (!build_) return;
    OpeningTreeState next = state();
    // The fraction is cut to whole thousandths: 250 of 1000 games gives 0.25 and so 250. Ticks
    // that find the same number publish nothing.
    next.permille = static_cast<int>(build_->progress.load() * 1000);
    if (next == state()) return;
    publish(std::move(next));
}

void OpeningTreeNotifier::treeBuilt(std::shared_ptr<const OpeningTree> tree) {
    // The tree must be in place before follow(), which publishes no moves without one. The state
    // made there starts from defaults, and that also ends the building display.
    tree_ = std::move(tree);
    build_.reset();
    progressTimer_.cancel();
    follow();
}

void OpeningTreeNotifier::follow() {
    // Another position: a look for the games of the one before is not wanted any more.
    const bool wasFinding = finding_ != nullptr;
    // This comes before the test for a tree, since a look for games can run while the tree is
    // still being built.
    stopFinding();
    if (!tree_) {
        if (wasFinding) {
            OpeningTreeState next = state();
            next.finding = false;
            publish(std::move(next));
        }
        return;
    }
    OpeningTreeState next;
    next.hasCollection = true;
    const std::optional<chess::Position> position =
        chess::Position::fromFen(container_.read(cells::gameState).fen());
    if (position) next.moves = tree_->movesFrom(*position);
    // The total is the sum over the moves: three moves with 5, 3 and 2 games give 10. An
    // unreadable position leaves no moves and a total of 0.
    for (const TreeMove& m : next.moves) next.games += m.games;
    if (next == state()) return;
    publish(std::move(next));
}

void OpeningTreeNotifier::playMove(int row) {
    // Rows refer to the moves published now; one outside them, such as a click on a list that has
    // since become shorter, is ignored.
    if (row < 0 || row >= static_cast<int>(state().moves.size())) return;
    const chess::Move move = state().moves[static_cast<std::size_t>(row)].move;
    std::optional<PieceType> promotion;
    if (move.isPromotion()) {
        switch (move.promotion()) {
            case chess::Queen:
                promotion = PieceType::queen;
                break;
            case chess::Rook:
                promotion = PieceType::rook;
                break;
            case chess::Bishop:
                promotion = PieceType::bishop;
                break;
            default:
                promotion = PieceType::knight;
                break;
        }
    }
    container_.get(cells::gameState)
        .makeMove(Square(static_cast<int>(move.from())), Square(static_cast<int>(move.to())),
                  promotion);
}

}  // namespace corvina
