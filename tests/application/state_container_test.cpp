/*
 * Checks a container that creates values on demand from keys. A StateKey describes a cell with a
 * default and, if wanted, a release hook; a ControllerKey describes an object that publishes its
 * own state. Reading, watching and replacing go through the container, and subscriptions end with
 * their handles. The keys record default creation and releases in variables shared by the whole
 * file, which the fixture clears before each test.
 */
#include "application/state_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvina {
namespace {

int defaultsMade = 0;
std::vector<std::string> releaseLog;

const StateKey<int> counterKey{"counter", [](StateContainer&) {
                                   ++defaultsMade;
                                   return 7;
                               }};
const StateKey<std::string> nameKey{
    "name", [](StateContainer&) { return std::string("x"); },
    [](const std::string& v) { releaseLog.push_back("cell " + v); }};

// Takes its first state from the counter cell, 7 by default, and from then on publishes its own:
// bump() gives 8.
struct Counter : Notifier<int> {
    explicit Counter(StateContainer& c) : Notifier<int>(c.read(counterKey)) {}
    void bump() { publish(state() + 1); }
    void dispose() { releaseLog.push_back("dispose counter"); }
};
const ControllerKey<Counter> counterController{
    "counterController", [](StateContainer& c) { return std::make_unique<Counter>(c); }};

struct Cyclic {
    explicit Cyclic(StateContainer& c);
};
// Declared ahead of its definition because the constructor needs the key, while the key's factory
// needs the complete class.
extern const ControllerKey<Cyclic> cyclicKey;
Cyclic::Cyclic(StateContainer& c) {
    // Asks for the very controller that is still being built, which closes the cycle.
    c.get(cyclicKey);
}
const ControllerKey<Cyclic> cyclicKey{
    "cyclic", [](StateContainer& c) { return std::make_unique<Cyclic>(c); }};

class StateContainerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        defaultsMade = 0;
        releaseLog.clear();
    }
};

TEST_F(StateContainerTest, CellIsCreatedOnceWithItsDefaultAndNotifiesWatchers) {
    StateContainer c;
    // Making the container creates no cell; the first read does.
    EXPECT_EQ(defaultsMade, 0);
    EXPECT_EQ(c.read(counterKey), 7);
    std::vector<int> seen;
    auto sub = c.watch(counterKey, [&](int v) { seen.push_back(v); });
    c.replace(counterKey, 8);
    c.replace(counterKey, 9);
    EXPECT_EQ(defaultsMade, 1);
    // A new watcher is not called with the current value, so 7 is missing here.
    EXPECT_EQ(seen, (std::vector<int>{8, 9}));
    EXPECT_EQ(&c.cell(counterKey), &c.cell(counterKey));
}

TEST_F(StateContainerTest, EndedSubscriptionIsNotCalledAndDoesNotLeak) {
    StateContainer c;
    int calls = 0;
    {
        auto sub = c.watch(counterKey, [&](int) { ++calls; });
        c.replace(counterKey, 1);
    }
    c.replace(counterKey, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c.cell(counterKey).watcherCount(), 0u);
}

TEST_F(StateContainerTest, WatchersMayUnsubscribeSubscribeAndReplaceDuringANotification) {
    Cell<int> cell(0);
    std::vector<std::string> log;
    Subscription second;
    Subscription late;
    // Trace: replace(1) logs "first 1", drops second before its turn and adds late. The nested
    // replace(2) then reaches first and late. The outer round does not call late with 1, since it
    // joined after that round began.
    auto first = cell.watch([&](int v) {
        log.push_back("first " + std::to_string(v));
        second.reset();  // unsubscribe a later watcher mid-notification
        if (!late.isActive())
            late = cell.watch([&](int w) { log.push_back("late " + std::to_string(w)); });
        if (v == 1) cell.replace(2);
    });
    second = cell.watch([&](int v) { log.push_back("second " + std::to_string(v)); });
    cell.replace(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
    // The two left are first and late.
    EXPECT_EQ(cell.watcherCount(), 2u);
}

TEST_F(StateContainerTest, SubscriptionOutlivingTheContainerIsHarmless) {
    Subscription sub;
    {
        StateContainer c;
        sub = c.watch(counterKey, [](int) {});
    }
    // Cancelling must not touch the freed container: the sanitizer build fails on it.
    sub.reset();
    EXPECT_FALSE(sub.isActive());
}

TEST_F(StateContainerTest, ControllersAreStatefulAndDisposedOnRelease) {
    {
        StateContainer c;
        // Creates the cell so that its release hook has something to report, and does so before
        // the controller to fix the release order.
        c.read(nameKey);
        auto& counter = c.get(counterController);
        EXPECT_EQ(&counter, &c.get(counterController));
        int seen = 0;
        auto sub = c.watch(counterController, [&](int v) { seen = v; });
        counter.bump();
        EXPECT_EQ(seen, 8);
        EXPECT_EQ(c.read(counterController), 8);
    }
    // Newest first: the controller was created after the name cell.
    EXPECT_EQ(releaseLog, (std::vector<std::string>{"dispose counter", "cell x"}));
}

TEST_F(StateContainerTest, OverridesReplaceDefaultsButOnlyBeforeFirstUse) {
    StateContainer c;
    c.overrideValue(counterKey, 42);
    EXPECT_EQ(c.read(counterKey), 42);
    // The override takes the place of the factory, which therefore never runs.
    EXPECT_EQ(defaultsMade, 0);
    // The read above created the cell, and from then on an override is refused.
    EXPECT_THROW(c.overrideValue(counterKey, 1), std::logic_error);
}

TEST_F(StateContainerTest, CreationCycleIsReportedNotRecursedForever) {
    StateContainer c;
    EXPECT_THROW(c.get(cyclicKey), std::logic_error);
    // A failed creation must leave no half-made entry behind.
    EXPECT_FALSE(c.exists(&cyclicKey));
}

}  // namespace
}  // namespace corvina
