#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "application/pgn_file_job.h"
#include "event_loop.h"

namespace corvina::testing {
namespace {

QString write(const QTemporaryDir& dir, const std::string& text) {
    const QString path = dir.filePath("games.pgn");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

std::string games(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "[Event \"E" + std::to_string(i) + "\"]\n[White \"W\"]\n\n1. e4 e5 2. Nf3 *\n\n";
    }
    return text;
}

// On a real worker thread: the listing arrives on the UI thread, complete.
TEST(PgnFileJob, ListsOnAWorkerAndDeliversOnTheUiThread) {
    ensureApplication();
    QTemporaryDir dir;
    std::optional<PgnFileListing> got;
    bool onUiThread = false;
    PgnFileJob job(write(dir, games(2000)), [&](PgnFileListing listing) {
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

TEST(PgnFileJob, OneGameIsNotListedAndErrorsAreSaid) {
    ensureApplication();
    QTemporaryDir dir;
    const auto inPlace = [](std::function<void()> task) { task(); };
    std::optional<PgnFileListing> got;
    PgnFileJob one(
        write(dir, games(1)), [&](PgnFileListing l) { got = std::move(l); }, inPlace);
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->games.empty());
    EXPECT_EQ(got->text, games(1));
    got.reset();
    PgnFileJob missing(
        dir.filePath("none.pgn"), [&](PgnFileListing l) { got = std::move(l); }, inPlace);
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->error.isEmpty());
}

TEST(PgnFileJob, CancelledOrDestroyedDeliversNothing) {
    ensureApplication();
    QTemporaryDir dir;
    std::vector<std::function<void()>> held;
    const auto later = [&held](std::function<void()> task) { held.push_back(std::move(task)); };
    int delivered = 0;
    {
        PgnFileJob job(
            write(dir, games(3)), [&](PgnFileListing) { ++delivered; }, later);
        job.cancel();
        EXPECT_FALSE(job.isRunning());
        auto gone = std::make_unique<PgnFileJob>(
            write(dir, games(3)), [&](PgnFileListing) { ++delivered; }, later);
        gone.reset();
        for (auto& task : held) task();  // the workers finish after
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

}  // namespace
}  // namespace corvina::testing
