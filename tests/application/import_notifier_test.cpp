#include "application/import_notifier.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "application/engine_play_notifier.h"
#include "event_loop.h"
#include "fakes.h"

namespace corvina::testing {
namespace {

const char* const kThreeGames =
    "[Event \"One\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n\n1. e4 e5 *\n\n"
    "[Event \"Two\"]\n[White \"Cid\"]\n[Black \"Dee\"]\n\n1. d4 d5 2. c4 *\n\n"
    "[Event \"Three\"]\n[White \"Eve\"]\n[Black \"Fay\"]\n\n1. c4 *\n";

// Games enough to be larger than `size`.
QString gamesLargerThan(qsizetype size, int* count = nullptr) {
    QString text;
    int n = 0;
    while (text.size() <= size) {
        text += QStringLiteral("[Event \"E%1\"]\n[White \"W\"]\n\n1. e4 e5 *\n\n").arg(++n);
    }
    if (count != nullptr) *count = n;
    return text;
}

// One import session on a test container: the worker's part is held until run() unless it
// runs in place, and the listing reaches the controller through the event loop, as in the
// program.
class ImportSession {
  public:
    ImportSession() {
        ensureApplication();
        ImportServices services;
        services.files = files;
        services.clipboard = clipboard;
        services.runner = [this](std::function<void()> task) {
            ++workerTasks;
            if (holdWorker) {
                held = std::move(task);
            } else {
                task();
            }
        };
        importer().open(std::move(services));
    }

    ImportNotifier& importer() { return h.c().get(cells::pgnImport); }
    ImportState state() { return importer().state(); }
    QString status() {
        const auto s = state().status;
        return s ? s->text : QString();
    }
    bool success() {
        const auto s = state().status;
        return s && s->success;
    }
    std::size_t plies() { return h.board().moves().size(); }
    // Lets the worker's result reach the controller.
    void deliver() { QCoreApplication::processEvents(); }
    void runWorker() {
        std::exchange(held, {})();
        deliver();
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    Harness h;
    std::shared_ptr<FakeFileDialog> files = std::make_shared<FakeFileDialog>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    bool holdWorker = false;
    std::function<void()> held;
    int workerTasks = 0;
    QTemporaryDir dir;
};

// What "Load PGN" makes of one game's text: refused, cut short (loaded, but the dialog stays to
// say where), or loaded whole (the dialog is done).
TEST(ImportNotifier, LoadPgnOfOneGame) {
    const struct {
        const char* text;
        const char* status;
        bool success;
        bool finished;
        std::size_t plies;
    } cases[] = {
        {"", "Please enter or paste a PGN", false, false, 0},
        {"1. e5", "Invalid PGN format", false, false, 0},
        {"1. e4 e5 2. Nf4 Nc6 *", "Loaded 2 of 4 half-moves: stopped at 'Nf4' (move 2)", false,
         false, 2},
        {"1. e4 e5 2. Nf3 *", "PGN loaded successfully", true, true, 3},
        {"  \n", "PGN loaded successfully", true, true, 0},  // no moves: an empty game
    };
    for (const auto& c : cases) {
        ImportSession s;
        s.importer().loadPgn(QString::fromUtf8(c.text));
        EXPECT_EQ(s.status(), c.status) << c.text;
        EXPECT_EQ(s.success(), c.success) << c.text;
        EXPECT_EQ(s.state().finished, c.finished) << c.text;
        EXPECT_EQ(s.plies(), c.plies) << c.text;
        EXPECT_FALSE(s.state().games.has_value());
    }
}

TEST(ImportNotifier, SeveralGamesAreListedAndOneLoadsAsACollection) {
    ImportSession s;
    s.importer().loadPgn(QString::fromUtf8(kThreeGames));
    EXPECT_EQ(s.status(), "Found 3 games - select one to load");
    EXPECT_TRUE(s.success());
    ASSERT_TRUE(s.state().showsGameList());
    EXPECT_EQ(s.plies(), 0u);  // listing loads nothing
    EXPECT_EQ(s.workerTasks, 0);

    s.importer().backToImport();
    EXPECT_FALSE(s.state().games.has_value());
    s.importer().loadGameFromList(1);  // no list any more
    EXPECT_FALSE(s.state().finished);

    s.importer().loadPgn(QString::fromUtf8(kThreeGames));
    s.importer().loadGameFromList(3);
    EXPECT_FALSE(s.state().finished);
    s.importer().loadGameFromList(1);
    EXPECT_EQ(s.status(), "Loaded: Cid vs Dee (Use Next/Prev to navigate)");
    EXPECT_TRUE(s.state().finished);
    const MultiGameState multi = s.h.c().read(cells::multiGame);
    EXPECT_EQ(multi.games.size(), 3u);
    EXPECT_EQ(multi.currentIndex, 1);
    EXPECT_EQ(s.plies(), 3u);
}

// The list searched and sorted as the user types; the game loaded from it loads with the games
// shown, so the navigator steps through what was found, in its order.
TEST(ImportNotifier, SearchAndSortChooseTheGamesShownAndTheCollection) {
    ImportSession s;
    const QString text = QString::fromUtf8(kThreeGames) +
                         "\n[Event \"Four\"]\n[White \"Bob\"]\n[Black \"Ann\"]\n\n1. f4 *\n";
    s.importer().loadPgn(text);
    EXPECT_EQ(s.state().countText(), "4 of 4 games");
    s.importer().searchGames("ann");
    ASSERT_EQ(s.state().shownGames.size(), 2u);
    EXPECT_EQ(s.state().countText(), "2 of 4 games");
    s.importer().sortGames(GameColumn::white, false);  // Bob before Ann
    EXPECT_EQ(s.state().shownGames[0].event, "Four");
    s.importer().searchGames("nobody");
    EXPECT_EQ(s.state().countText(), "0 of 4 games");
    s.importer().loadGameFromList(0);  // nothing shown: nothing loads
    EXPECT_FALSE(s.state().finished);
    s.importer().searchGames("ann");

    s.importer().loadGameFromList(0);
    const MultiGameState multi = s.h.c().read(cells::multiGame);
    ASSERT_EQ(multi.games.size(), 2u);
    EXPECT_EQ(multi.currentIndex, 0);
    EXPECT_EQ(multi.currentGame()->event, "Four");
    // A game opens at its first move, its moves all there.
    EXPECT_EQ(s.h.board().currentIndex(), -1);
    EXPECT_EQ(s.plies(), 1u);
    s.h.c().get(cells::multiGame).nextGame();
    EXPECT_EQ(s.h.c().read(cells::multiGame).currentGame()->event, "One");
    EXPECT_FALSE(s.h.c().read(cells::multiGame).hasNext());

    // A list listed again starts unsearched.
    s.importer().backToImport();
    s.importer().loadPgn(text);
    EXPECT_TRUE(s.state().search.isEmpty());
    EXPECT_EQ(s.state().shownGames.size(), 4u);
}

// A collection larger than what is searched at once is searched on the worker: the list shown
// stays until the answer comes, and only the newest search's answer is taken.
TEST(ImportNotifier, ALargeCollectionIsSearchedOnTheWorkerTheNewestWinning) {
    ImportSession s;
    std::vector<PgnGameInfo> games(ImportNotifier::kSearchAtOnceLimit + 1);
    for (std::size_t i = 0; i < games.size(); ++i) {
        games[i].index = static_cast<int>(i);
        games[i].white = i % 1000 == 0 ? "Carlsen" : i % 1000 == 1 ? "Caruana" : "Other";
        games[i].date = std::to_string(2000 + i % 20);
        games[i].pgn = "1. e4 *";
    }
    const GameList collection(std::move(games));
    s.importer().showGamesWithin(collection, {}, QString());
    s.importer().showAllGames();
    ASSERT_TRUE(s.state().showsGameList());
    s.holdWorker = true;

    s.importer().searchGames("car");
    auto first = std::exchange(s.held, {});
    ASSERT_TRUE(first);
    EXPECT_TRUE(s.state().searching);
    EXPECT_EQ(s.state().shownGames.size(), collection.size());  // still the list before
    s.importer().searchGames("carl");
    auto second = std::exchange(s.held, {});
    second();
    first();  // the older answer comes last: it is dropped
    s.deliver();
    EXPECT_FALSE(s.state().searching);
    EXPECT_EQ(s.state().countText(), "21 of 20,001 games");

    // Sorted on the worker too; the games reaching a position are searched among only.
    s.importer().sortGames(GameColumn::date, false);
    s.runWorker();
    ASSERT_EQ(s.state().shownGames.size(), 21u);
    EXPECT_EQ(s.state().shownGames[0].date, "2000");  // i % 20 == 0 for every Carlsen game
    s.importer().showGamesWithin(collection, {1, 1000, 2000, 5}, QStringLiteral("reaching"));
    s.runWorker();
    EXPECT_EQ(s.state().countText(), "4 of 20,001 games");
    EXPECT_EQ(s.status(), "4 games reach the position on the board");
    s.importer().searchGames("carl");
    s.runWorker();
    EXPECT_EQ(s.state().countText(), "2 of 20,001 games");
    s.importer().showAllGames();
    s.runWorker();
    EXPECT_EQ(s.state().countText(), "21 of 20,001 games");

    // A search still running when the dialog closes is dropped.
    s.importer().searchGames("caru");
    s.importer().close();
    s.runWorker();
    EXPECT_FALSE(s.state().games.has_value());
}

// Up to the limit a text is listed at once; above it on the worker, with progress.
TEST(ImportNotifier, TheSizeOfATextDecidesWhereItIsListed) {
    int count = 0;
    const QString large = gamesLargerThan(ImportNotifier::kListAtOnceLimit, &count);
    ImportSession s;
    s.holdWorker = true;
    s.importer().loadPgn(large.left(ImportNotifier::kListAtOnceLimit));
    EXPECT_EQ(s.workerTasks, 0);
    EXPECT_TRUE(s.state().showsGameList());

    s.importer().loadPgn(large);
    EXPECT_EQ(s.workerTasks, 1);
    ASSERT_TRUE(s.state().listing.has_value());
    EXPECT_FALSE(s.state().listing->readsFile);
    EXPECT_EQ(s.state().listing->label, QString::fromUtf8("Listing games\u2026"));
    s.runWorker();
    EXPECT_FALSE(s.state().listing.has_value());
    EXPECT_EQ(s.status(), QStringLiteral("Found %1 games - select one to load").arg(count));
    ASSERT_TRUE(s.state().games.has_value());
    EXPECT_EQ(s.state().games->size(), static_cast<std::size_t>(count));
    s.h.clock->advance(ImportNotifier::kProgressPeriodMs);
    EXPECT_FALSE(s.state().listing.has_value());  // the progress has stopped with it
}

// A paste fills the PGN field, unless a text of several games is too large for it: then the
// field is left as it was.
TEST(ImportNotifier, PasteFillsTheFieldAndListsSeveralGames) {
    ImportSession s;
    s.importer().pastePgnFromClipboard();  // nothing on the clipboard
    EXPECT_FALSE(s.state().status.has_value());
    EXPECT_EQ(s.state().pgnField.revision, 0);

    s.clipboard->content = QString::fromUtf8(kThreeGames);
    s.importer().pastePgnFromClipboard();
    EXPECT_EQ(s.status(), "Found 3 games");
    EXPECT_EQ(s.state().pgnField.text, QString::fromUtf8(kThreeGames));
    EXPECT_EQ(s.state().games->size(), 3u);

    // One game, however large, goes into the field: it can be loaded only from there.
    const QString oneLarge = "1. e4 {" + QString(ImportNotifier::kListAtOnceLimit, 'x') + "} *";
    s.clipboard->content = oneLarge;
    s.importer().pastePgnFromClipboard();
    s.deliver();
    EXPECT_EQ(s.status(), "Pasted from clipboard");
    EXPECT_EQ(s.state().pgnField.text, oneLarge);
    EXPECT_FALSE(s.state().games.has_value());
    const int revision = s.state().pgnField.revision;

    int count = 0;
    s.clipboard->content = gamesLargerThan(ImportNotifier::kListAtOnceLimit, &count);
    s.importer().pastePgnFromClipboard();
    s.deliver();
    // Several games too large for the field: listed, and the field keeps what it had.
    EXPECT_EQ(s.status(), QStringLiteral("Found %1 games (too large to show as text)").arg(count));
    EXPECT_EQ(s.state().pgnField.revision, revision);
    EXPECT_EQ(s.state().pgnField.text, oneLarge);
    EXPECT_EQ(s.plies(), 0u);
}

TEST(ImportNotifier, WhatAFileLeadsTo) {
    const QString unreadable = QStringLiteral("[Event \"x\"]\n\n1. e5 e4 *\n");
    // Text, but no tag and no move: not taken for an empty game.
    const QString notPgn = QStringLiteral("root:x:0:0:root:/root:/bin/bash\nnobody:x:65534\n");
    const struct {
        QByteArray bytes;
        QString status;
        bool finished;
        std::size_t plies;
        QString field;  // what the PGN field is given
    } cases[] = {
        {"[White \"Ann\"]\n\n1. e4 e5 2. Nf3 *\n", "Loaded from file", true, 3, {}},
        {"1. e4 e5 2. Nf4 Nc6 *",
         "Loaded 2 of 4 half-moves: stopped at 'Nf4' (move 2)",
         false,
         2,
         {}},
        {unreadable.toUtf8(), QString::fromUtf8("Could not parse PGN \u2014 check the content"),
         false, 0, unreadable},
        {notPgn.toUtf8(), QString::fromUtf8("Could not parse PGN \u2014 check the content"), false,
         0, notPgn},
        {" \n\t\r\n", "File is empty", false, 0, {}},
        {kThreeGames, "Found 3 games in file", false, 0, QString::fromUtf8(kThreeGames)},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "Error reading file: it is not a text file",
         false,
         0,
         {}},
    };
    for (const auto& c : cases) {
        ImportSession s;
        s.holdWorker = true;
        s.importer().openPgnPath(s.writeFile("game.pgn", c.bytes));
        ASSERT_TRUE(s.state().listing.has_value());
        EXPECT_TRUE(s.state().listing->readsFile);
        EXPECT_EQ(s.state().listing->label, QString::fromUtf8("Reading file\u2026"));
        s.runWorker();
        EXPECT_EQ(s.status(), c.status);
        EXPECT_EQ(s.state().finished, c.finished) << c.status.toStdString();
        EXPECT_EQ(s.plies(), c.plies) << c.status.toStdString();
        EXPECT_EQ(s.state().pgnField.text, c.field) << c.status.toStdString();
        // Only a game loaded is saved over the user's one.
        EXPECT_EQ(s.h.persistence->gameSaves, c.plies > 0 ? 1 : 0) << c.status.toStdString();
    }
}

// Cancel, or the dialog's closing, drops the listing, the file dialog's late answer and every
// wait; a new session starts afresh.
TEST(ImportNotifier, CancelAndCloseDropWhatIsUnderWay) {
    ImportSession s;
    s.holdWorker = true;
    const QString path = s.writeFile("one.pgn", "1. e4 *");
    s.importer().openPgnPath(path);
    s.importer().cancelListing();
    EXPECT_FALSE(s.state().listing.has_value());
    s.runWorker();
    EXPECT_EQ(s.plies(), 0u);
    EXPECT_FALSE(s.state().status.has_value());

    s.importer().openPgnPath(path);
    s.files->hold = true;
    s.importer().openPgnFile();
    s.importer().showStatus("shown");
    const int session = s.state().session;
    s.importer().close();
    EXPECT_EQ(s.state().session, 0);
    EXPECT_FALSE(s.state().status.has_value());
    EXPECT_FALSE(s.state().listing.has_value());
    EXPECT_EQ(s.h.clock->activeTimers(), 0u);
    const int tasks = s.workerTasks;
    s.runWorker();
    s.files->held(path);
    EXPECT_EQ(s.workerTasks, tasks);  // the late answer opens nothing
    EXPECT_EQ(s.plies(), 0u);

    s.importer().open({});
    EXPECT_NE(s.state().session, session);
    EXPECT_FALSE(s.state().finished);
    EXPECT_FALSE(s.state().games.has_value());
}

// Each message is cleared by its own wait: an earlier wait clears a later message.
TEST(ImportNotifier, StatusWaitsOverlap) {
    ImportSession s;
    s.importer().showStatus("first");
    s.h.clock->advance(2000);
    s.importer().showStatus("second", true);
    s.h.clock->advance(ImportNotifier::kStatusLifetimeMs - 2000 - 1);
    EXPECT_EQ(s.status(), "second");
    s.h.clock->advance(1);
    EXPECT_FALSE(s.state().status.has_value());
    s.importer().showStatus("third");
    s.h.clock->advance(2000);  // the second message's wait ends here
    EXPECT_FALSE(s.state().status.has_value());
}

// A position ends a game against the engine; a FEN refused leaves the game and the engine play
// as they were.
TEST(ImportNotifier, FenLoading) {
    ImportSession s;
    s.h.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 0));
    s.h.userMove("e2e4");
    const std::string before = s.h.board().fen();

    s.importer().loadFen("  \n ");
    EXPECT_EQ(s.status(), "Please enter or paste a FEN string");
    s.importer().loadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1");
    EXPECT_TRUE(s.status().startsWith("Invalid FEN: "));
    EXPECT_GT(s.status().size(), QString("Invalid FEN: ").size());
    EXPECT_EQ(s.h.board().fen(), before);
    EXPECT_EQ(s.h.c().read(cells::enginePlay).mode, EnginePlayMode::playAsWhite);
    EXPECT_FALSE(s.state().finished);

    s.importer().pasteFenFromClipboard();
    EXPECT_EQ(s.status(), "Clipboard is empty");
    s.clipboard->content = "  8/8/8/8/8/4K3/Q7/4k3 w - - 0 1 \n";
    s.importer().pasteFenFromClipboard();
    EXPECT_EQ(s.state().fenField.text, "8/8/8/8/8/4K3/Q7/4k3 w - - 0 1");
    EXPECT_EQ(s.status(), "Pasted from clipboard");
    EXPECT_EQ(s.h.board().fen(), before);  // a paste loads nothing

    s.importer().loadFen(s.state().fenField.text);
    EXPECT_EQ(s.status(), "Position loaded");
    EXPECT_TRUE(s.state().finished);
    EXPECT_EQ(s.h.c().read(cells::enginePlay).mode, EnginePlayMode::off);
    EXPECT_EQ(s.h.board().fen(), "8/8/8/8/8/4K3/Q7/4k3 w - - 0 1");
    EXPECT_EQ(s.plies(), 0u);
}

TEST(ImportNotifier, FamousGames) {
    ImportSession s;
    GameInfo broken = FamousGames::all()[0];
    broken.pgn = "1. e5 *";
    s.importer().loadFamousGame(broken);
    EXPECT_EQ(s.status(), "Failed to load game");
    EXPECT_FALSE(s.state().finished);
    const GameInfo game = FamousGames::all()[1];
    s.importer().loadFamousGame(game);
    EXPECT_EQ(s.status(), QString::fromStdString("Loaded: " + game.name));
    EXPECT_TRUE(s.state().finished);
    EXPECT_EQ(s.plies(), 33u);
}

TEST(ImportNotifier, ExportCopyAndSave) {
    ImportSession s;
    s.h.userMove("e2e4");
    EXPECT_EQ(s.importer().exportFen().toStdString(), s.h.board().fen());
    const QString pgn = s.importer().exportPgn();
    EXPECT_TRUE(pgn.endsWith("\n\n1. e4 *"));
    s.importer().copyToClipboard(pgn, "PGN");
    EXPECT_EQ(s.clipboard->content, pgn);
    EXPECT_EQ(s.status(), "PGN copied to clipboard");

    s.files->answers.push_back(std::nullopt);  // the user cancels
    s.importer().savePgnFile(pgn);
    ASSERT_EQ(s.files->requests.size(), 1u);
    EXPECT_TRUE(s.files->requests[0].save);
    EXPECT_EQ(s.files->requests[0].filter.label, "PGN Files");
    EXPECT_EQ(s.files->requests[0].filter.extension, "pgn");
    EXPECT_EQ(s.files->requests[0].suggestedName, suggestedSaveName(s.h.board().headers()));
    EXPECT_EQ(s.status(), "PGN copied to clipboard");

    const QString target = s.dir.filePath("game.pgn");
    s.files->answers.push_back(target);
    s.importer().savePgnFile(pgn);
    EXPECT_EQ(s.status(), "Saved to " + target);
    EXPECT_TRUE(s.success());
    EXPECT_FALSE(s.state().finished);  // the dialog stays open
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), pgn);

    QDir(s.dir.path()).mkdir("folder.pgn");
    s.files->answers.push_back(s.dir.filePath("folder.pgn"));
    s.importer().savePgnFile(pgn);
    EXPECT_TRUE(s.status().startsWith("Error saving file: "));
    EXPECT_FALSE(s.success());
}

}  // namespace
}  // namespace corvina::testing
