// The program's clock and the QObject-tied watch, on a real event loop.
#include "infrastructure/time/qt_clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "application/qt_watch.h"
#include "event_loop.h"

namespace corvina {
namespace {

using testing::ensureApplication;
using testing::runUntil;

TEST(QtClockTest, PostRunsAfterTheCurrentEventAndTimersFireUntilCancelled) {
    ensureApplication();
    QtClock clock;
    std::vector<std::string> log;
    clock.post([&] { log.push_back("posted"); });
    // post() only queues its task, so this entry comes first although it is written second.
    log.push_back("now");
    int ticks = 0;
    Timer periodic = clock.periodic(5, [&] {
        if (++ticks == 3) periodic.cancel();  // a tick may stop its own timer
    });
    bool fired = false;
    Timer single = clock.singleShot(1, [&] { fired = true; });
    Timer dropped = clock.singleShot(1, [&] { log.push_back("dropped fired"); });
    // Assigning an empty Timer releases the old handle, which cancels its timer before the event
    // loop has run. The log below would otherwise hold a third entry.
    dropped = Timer{};
    ASSERT_TRUE(runUntil([&] { return fired && ticks == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"now", "posted"}));
    EXPECT_FALSE(periodic.isActive());
    EXPECT_GE(clock.nowMs(), 0);
}

TEST(QtClockTest, PostedTasksDieWithTheClock) {
    ensureApplication();
    bool ran = false;
    {
        QtClock clock;
        // The clock is destroyed before the loop turns, so the task is still queued at that point
        // and has to be discarded with it.
        clock.post([&] { ran = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(QtWatchTest, WatchEndsWithItsObject) {
    ensureApplication();
    Cell<int> cell(0);
    int seen = 0;
    {
        QObject owner;
        // Hands the subscription to the owner: it ends when the QObject is destroyed, so the later
        // replace(2) leaves seen at 1.
        keepWhileAlive(owner, cell.watch([&](int v) { seen = v; }));
        cell.replace(1);
        EXPECT_EQ(cell.watcherCount(), 1u);
    }
    cell.replace(2);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(cell.watcherCount(), 0u);
}

}  // namespace
}  // namespace corvina
