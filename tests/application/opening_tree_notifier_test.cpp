#include "application/opening_tree_notifier.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "application/game_state_notifier.h"
#include "application/pgn_listing_job.h"
#include "event_loop.h"
#include "fakes.h"

namespace corvina::testing {
namespace {

const char* const kGames =
    "[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 *\n\n"
    "[Event \"b\"]\n[Result \"0-1\"]\n\n1. d4 d5 *\n\n"
    "[Event \"c\"]\n[Result \"1/2-1/2\"]\n\n1. e4 c5 *\n";

// The tree is built when a collection is loaded, follows the board, and plays a move chosen.
TEST(OpeningTreeNotifier, BuiltForTheCollectionAndFollowingTheBoard) {
    ensureApplication();
    Harness h;
    OpeningTreeNotifier& tree = h.c().get(cells::openingTree);
    std::function<void()> held;
    tree.setRunner([&](std::function<void()> task) { held = std::move(task); });
    EXPECT_FALSE(tree.state().hasCollection);

    h.c().get(cells::multiGame).loadCollection(PgnService::parseMultiple(kGames), 1);
    EXPECT_TRUE(tree.state().building);
    ASSERT_TRUE(held);
    std::exchange(held, {})();
    QCoreApplication::processEvents();
    ASSERT_FALSE(tree.state().building);
    // The game loaded opens at its start: the start position's moves.
    ASSERT_EQ(tree.state().moves.size(), 2u);
    EXPECT_EQ(tree.state().moves[0].san, "e4");
    EXPECT_EQ(tree.state().moves[0].whiteWins, 1);
    EXPECT_EQ(tree.state().moves[0].draws, 1);
    EXPECT_EQ(tree.state().games, 3);

    // Another game of the same collection keeps the tree; a move played follows.
    h.c().get(cells::multiGame).nextGame();
    EXPECT_FALSE(held);
    h.c().get(cells::gameState).newGame();
    tree.playMove(0);
    EXPECT_EQ(h.board().moves().size(), 1u);
    EXPECT_EQ(h.board().moves()[0].san, "e4");
    ASSERT_EQ(tree.state().moves.size(), 2u);
    EXPECT_EQ(tree.state().moves[0].san, "e5");
    tree.playMove(5);  // no such row
    EXPECT_EQ(h.board().moves().size(), 1u);

    // Closed collection, no tree; a new one is built afresh and the old build is dropped.
    h.c().get(cells::multiGame).clearCollection();
    EXPECT_FALSE(tree.state().hasCollection);
    h.c().get(cells::multiGame).loadCollection(PgnService::parseMultiple(kGames), 0);
    auto first = std::exchange(held, {});
    h.c().get(cells::multiGame).loadCollection(PgnService::parseMultiple(kGames), 0);
    first();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tree.state().building);  // the first build's result is not taken
    std::exchange(held, {})();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree.state().building);
    EXPECT_EQ(tree.state().games, 3);
}

// A file's tree is stored in the index once built, and read from it the next time.
TEST(OpeningTreeNotifier, AFilesTreeIsKeptInTheIndex) {
    ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath("games.pgn");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kGames);
    }
    const PgnListingJob::Source source = PgnListingJob::File{path, dir.filePath("index.sqlite")};
    PgnListingJob::Progress progress;
    const PgnListing listing = PgnListingJob::run(source, progress);
    PgnListingJob::remember(source, listing);
    ASSERT_NE(listing.games.file(), nullptr);

    Harness h;
    OpeningTreeNotifier& tree = h.c().get(cells::openingTree);
    tree.setRunner([](std::function<void()> task) { task(); });
    h.c().get(cells::multiGame).loadCollection(listing.games, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.state().games, 3);
    GameIndex index(dir.filePath("index.sqlite"));
    ASSERT_TRUE(index.tree(path, *listing.stamp).has_value());

    // Another tree put in its place is what the collection shows next time: it is read, not
    // built again.
    const auto other =
        OpeningTree::build(PgnService::parseMultiple("1. d4 *\n\n[Event \"x\"]\n\n1. d4 *"));
    ASSERT_TRUE(index.storeTree(path, *listing.stamp, other->serialize()));
    h.c().get(cells::multiGame).clearCollection();
    h.c().get(cells::multiGame).loadCollection(listing.games.whole(), 1);
    QCoreApplication::processEvents();
    h.c().get(cells::gameState).newGame();
    ASSERT_EQ(tree.state().moves.size(), 1u);
    EXPECT_EQ(tree.state().moves[0].san, "d4");
    EXPECT_EQ(tree.state().games, 2);
}

// "List games": the games reaching the position on the board, found on the worker; a look for
// the position before a move is dropped.
TEST(OpeningTreeNotifier, FindsTheGamesReachingThePositionShown) {
    ensureApplication();
    Harness h;
    OpeningTreeNotifier& tree = h.c().get(cells::openingTree);
    std::function<void()> held;
    tree.setRunner([&](std::function<void()> task) { held = std::move(task); });
    h.c().get(cells::multiGame).loadCollection(PgnService::parseMultiple(kGames), 1);
    std::exchange(held, {})();
    QCoreApplication::processEvents();

    std::vector<std::vector<int>> found;
    const auto collect = [&](const GameList& all, std::vector<int> numbers) {
        EXPECT_EQ(all.size(), 3u);
        found.push_back(std::move(numbers));
    };
    tree.findGamesReaching(collect);
    EXPECT_TRUE(tree.state().finding);
    auto atStart = std::exchange(held, {});
    h.c().get(cells::gameState).newGame();
    tree.playMove(0);  // 1.e4: the look for the start is not wanted any more
    EXPECT_FALSE(tree.state().finding);
    tree.findGamesReaching(collect);
    atStart();
    std::exchange(held, {})();
    QCoreApplication::processEvents();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::vector<int>{0, 2}));
    EXPECT_FALSE(tree.state().finding);
}

}  // namespace
}  // namespace corvina::testing
