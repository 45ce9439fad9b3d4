#include <gtest/gtest.h>

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <future>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "application/pgn_listing_job.h"
#include "event_loop.h"

namespace corvina::testing {
namespace {

// The QFile destructor closes the file on return, so the text is on disk before a job opens the
// path. The name is fixed: a second call with the same directory overwrites the first file.
QString write(const QTemporaryDir& dir, const std::string& text) {
    const QString path = dir.filePath("games.pgn");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

// Each game has its own number in the Event tag, counted from 0, and three half-moves: e4, e5 and
// Nf3. Tests rely on both.
std::string games(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "[Event \"E" + std::to_string(i) + "\"]\n[White \"W\"]\n\n1. e4 e5 2. Nf3 *\n\n";
    }
    return text;
}

// On a real worker thread: the listing arrives on the UI thread, complete.
TEST(PgnListingJob, ListsOnAWorkerAndDeliversOnTheUiThread) {
    ensureApplication();
    QTemporaryDir dir;
    std::optional<PgnListing> got;
    bool onUiThread = false;
    // The callback writes to locals by reference, so those are declared before the job and outlive
    // it.
    PgnListingJob job(PgnListingJob::File{write(dir, games(2000))}, [&](PgnListing listing) {
        onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        got = std::move(listing);
    });
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(got->error.isEmpty());
    ASSERT_EQ(got->games.size(), 2000u);
    EXPECT_EQ(got->games[1999].event, "E1999");
    EXPECT_EQ(got->games[5].moveCount, 3);
    EXPECT_EQ(job.progress(), 1.0);
    EXPECT_FALSE(job.isRunning());
}

// A text is listed as a file is, with no reading half in its progress.
TEST(PgnListingJob, ListsATextOnAWorker) {
    ensureApplication();
    std::optional<PgnListing> got;
    PgnListingJob job(PgnListingJob::Text{QString::fromStdString(games(500))},
                      [&](PgnListing listing) { got = std::move(listing); });
    EXPECT_FALSE(job.readsFile());
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    ASSERT_EQ(got->games.size(), 500u);
    EXPECT_EQ(got->text, games(500));
    EXPECT_EQ(job.progress(), 1.0);
}

// Qt paints large fills with tasks on its global pool and waits for them: a listing must not
// need, or take, a thread there.
TEST(PgnListingJob, RunsWhileQtsGlobalPoolIsBusy) {
    ensureApplication();
    QThreadPool* global = QThreadPool::globalInstance();
    const int threads = global->maxThreadCount();
    // With one thread in the pool and that thread blocked on the semaphore, a listing that used
    // this pool could not start.
    global->setMaxThreadCount(1);
    QSemaphore release;
    global->start([&release] { release.acquire(); });
    QTemporaryDir dir;
    std::optional<PgnListing> got;
    PgnListingJob job(PgnListingJob::File{write(dir, games(20))},
                      [&](PgnListing listing) { got = std::move(listing); });
    // The result is kept and asserted only after the clean-up. A failed ASSERT here would return
    // with the pool task still waiting on a local semaphore and the thread count still 1.
    const bool listed = runUntil([&] { return got.has_value(); });
    release.release();
    global->waitForDone();
    global->setMaxThreadCount(threads);
    ASSERT_TRUE(listed);
    EXPECT_EQ(got->games.size(), 20u);
}

// Freeing a large text is the worker's job; a single game keeps its text, which it is.
TEST(PgnListingJob, DropsTheListedTextOverTheLimit) {
    ensureApplication();
    // Runs the task immediately on the calling thread, so no worker is involved.
    const auto inPlace = [](std::function<void()> task) { task(); };
    // Three games exceed a limit of 10 with their first header line alone, so their text goes.
    // npos is a limit no text reaches. One game keeps its text even at limit 0.
    const struct {
        int games;
        std::size_t keep;
        bool kept;
    } cases[] = {{3, 10, false}, {3, std::string::npos, true}, {1, 0, true}};
    for (const auto& c : cases) {
        std::optional<PgnListing> got;
        PgnListingJob job(
            PgnListingJob::Text{QString::fromStdString(games(c.games))},
            [&](PgnListing l) { got = std::move(l); }, inPlace, c.keep);
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->text.empty(), !c.kept) << c.games << " games, keep " << c.keep;
        // A single game is not listed, so its list is empty rather than one entry long.
        EXPECT_EQ(got->games.size(), c.games > 1 ? std::size_t(c.games) : 0u);
    }
}

TEST(PgnListingJob, OneGameIsNotListedAndErrorsAreSaid) {
    ensureApplication();
    QTemporaryDir dir;
    const auto inPlace = [](std::function<void()> task) { task(); };
    std::optional<PgnListing> got;
    PgnListingJob one(
        PgnListingJob::File{write(dir, games(1))}, [&](PgnListing l) { got = std::move(l); },
        inPlace);
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->games.empty());
    EXPECT_EQ(got->text, games(1));
    // Without this the next wait would end at once on the first job's listing.
    got.reset();
    PgnListingJob missing(
        PgnListingJob::File{dir.filePath("none.pgn")}, [&](PgnListing l) { got = std::move(l); },
        inPlace);
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->error.isEmpty());
}

TEST(PgnListingJob, CancelledOrDestroyedDeliversNothing) {
    ensureApplication();
    QTemporaryDir dir;
    std::vector<std::function<void()>> held;
    // Stores the tasks instead of running them, so the test decides that they finish after the
    // cancel and the destruction.
    const auto later = [&held](std::function<void()> task) { held.push_back(std::move(task)); };
    int delivered = 0;
    {
        PgnListingJob job(
            PgnListingJob::File{write(dir, games(3))}, [&](PgnListing) { ++delivered; }, later);
        job.cancel();
        EXPECT_FALSE(job.isRunning());
        auto gone = std::make_unique<PgnListingJob>(
            PgnListingJob::Text{QString::fromStdString(games(3))}, [&](PgnListing) { ++delivered; },
            later);
        gone.reset();
        // One of these tasks belongs to a job that no longer exists, so a task must not depend on
        // its job being alive.
        for (auto& task : held) task();  // the workers finish after
    }
    // Gives a queued delivery the chance to arrive; without it the count of 0 would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

// A file opened again comes from the index, the same games with the same texts; a file that
// was changed, truncated or replaced is listed afresh and indexed again.
TEST(PgnListingJob, AFileOpenedAgainComesFromTheIndexUntilItChanges) {
    QTemporaryDir dir;
    const QString index = dir.filePath("index.sqlite");
    const auto open = [&](const QString& path) {
        PgnListingJob::Progress progress;
        const PgnListingJob::Source source = PgnListingJob::File{path, index};
        PgnListing listing = PgnListingJob::run(source, progress);
        PgnListingJob::remember(source, listing);
        return listing;
    };
    const auto sameGames = [](const PgnListing& a, const PgnListing& b) {
        if (a.games.size() != b.games.size()) return false;
        for (std::size_t i = 0; i < a.games.size(); ++i) {
            if (a.games[i] != b.games[i] || a.games.text(i) != b.games.text(i)) return false;
        }
        return true;
    };
    // Leading blank lines, CR LF, blanks before a tag: the cut texts still match.
    const std::string text =
        "\n\n[Event \"A\"]\r\n[Site \"S\"]\r\n\r\n1. e4 e5 1-0\r\n\r\n"
        "  [Event \"B\"]\n[ECO \"C20\"]\n[Opening \"King's pawn\"]\n\n*\n"
        "[Event \"C\"]\n\n1. d4 *\n\n\n";
    const QString path = write(dir, text);
    const PgnListing first = open(path);
    ASSERT_EQ(first.games.size(), 3u);
    EXPECT_FALSE(first.fromIndex);
    EXPECT_EQ(first.games[0].site, "S");
    EXPECT_EQ(first.games[1].opening, "King's pawn");
    const PgnListing again = open(path);
    EXPECT_TRUE(again.fromIndex);
    EXPECT_TRUE(sameGames(again, first));
    EXPECT_EQ(again.games.text(2), "[Event \"C\"]\n\n1. d4 *");

    // A Latin-1 file is read as UTF-8, longer than the file: its offsets still hold.
    const QString latin = dir.filePath("latin1.pgn");
    {
        QFile file(latin);
        file.open(QIODevice::WriteOnly);
        file.write(
            "[Event \"A\"]\n[White \"G\xF6k\xE7"
            "e\"]\n\n1. e4 *\n\n"
            "[Event \"B\"]\n[White \"\xC9mile\"]\n\n1. d4 *\n");
    }
    const PgnListing latinFirst = open(latin);
    const PgnListing latinAgain = open(latin);
    EXPECT_TRUE(latinAgain.fromIndex);
    EXPECT_TRUE(sameGames(latinAgain, latinFirst));
    EXPECT_EQ(latinAgain.games[1].white, "\u00c9mile");

    // Changed in place: the same size, other content.
    std::string changed = text;
    changed.replace(changed.find("d4"), 2, "c4");
    write(dir, changed);
    const PgnListing afterChange = open(path);
    EXPECT_FALSE(afterChange.fromIndex);
    EXPECT_EQ(afterChange.games.text(2), "[Event \"C\"]\n\n1. c4 *");
    EXPECT_TRUE(open(path).fromIndex);

    // Truncated to two games, then replaced by another file of four.
    write(dir, changed.substr(0, changed.find("[Event \"C\"]")));
    const PgnListing truncated = open(path);
    EXPECT_FALSE(truncated.fromIndex);
    EXPECT_EQ(truncated.games.size(), 2u);
    QFile::remove(path);
    write(dir, games(4));
    const PgnListing replaced = open(path);
    EXPECT_FALSE(replaced.fromIndex);
    ASSERT_EQ(replaced.games.size(), 4u);
    const PgnListing replacedAgain = open(path);
    EXPECT_TRUE(replacedAgain.fromIndex);
    EXPECT_TRUE(sameGames(replacedAgain, replaced));
}

// A file opened with a damaged index (not a database at all, or its pages overwritten) is
// listed afresh with the same games, and the index made again serves the next open.
TEST(PgnListingJob, ADamagedIndexIsListedAfreshAndMadeAgain) {
    for (const bool wholeFile : {true, false}) {
        SCOPED_TRACE(wholeFile ? "not a database" : "pages overwritten");
        QTemporaryDir dir;
        const QString index = dir.filePath("index.sqlite");
        const QString path = write(dir, games(3000));
        const PgnListingJob::Source source = PgnListingJob::File{path, index};
        const auto open = [&] {
            PgnListingJob::Progress progress;
            PgnListing listing = PgnListingJob::run(source, progress);
            PgnListingJob::remember(source, listing);
            return listing;
        };
        const PgnListing first = open();
        ASSERT_EQ(first.games.size(), 3000u);
        ASSERT_TRUE(open().fromIndex);
        {
            QFile file(index);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            if (!wholeFile) file.seek(file.size() / 2);
            file.write(QByteArray(wholeFile ? 4096 : 16384, '\x7f'));
        }
        const PgnListing damaged = open();
        EXPECT_TRUE(damaged.error.isEmpty());
        ASSERT_EQ(damaged.games.size(), first.games.size());
        EXPECT_EQ(damaged.games[2999], first.games[2999]);
        EXPECT_EQ(damaged.games.text(2999), first.games.text(2999));
        const PgnListing again = open();
        EXPECT_TRUE(again.fromIndex);
        EXPECT_EQ(again.games.size(), first.games.size());
    }
}

#ifndef _WIN32
// A named pipe: read when a writer comes; without one the worker waits, but Cancel ends it and
// nothing is delivered. A worker held in open() could neither be cancelled nor let the program
// end.
TEST(PgnListingJob, ANamedPipeIsReadWhenWrittenAndCancelEndsTheWait) {
    ensureApplication();
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.pgn");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The worker is a thread of the test's own, so that its end can be waited for.
    std::future<void> worker;
    const auto onThread = [&worker](std::function<void()> task) {
        worker = std::async(std::launch::async, std::move(task));
    };

    int delivered = 0;
    {
        PgnListingJob job(
            PgnListingJob::File{fifo}, [&](PgnListing) { ++delivered; }, onThread);
        EXPECT_EQ(worker.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
            << "no writer: the read waits";
        job.cancel();
        EXPECT_EQ(worker.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "the worker still waits after Cancel";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);

    std::optional<PgnListing> got;
    PgnListingJob job(
        PgnListingJob::File{fifo}, [&](PgnListing l) { got = std::move(l); }, onThread);
    {
        // Blocks until the worker has the pipe open for reading.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        ASSERT_GE(writer, 0);
        const std::string text = games(2);
        ASSERT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(writer);
    }
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->error.isEmpty()) << got->error.toStdString();
    EXPECT_EQ(got->games.size(), 2u);
}
#endif

}  // namespace
}  // namespace corvina::testing
