/*
 * Keeps time as a number that moves only in advance(), so timers and posted tasks run inside the
 * caller's own call, in a repeatable order. Clock and timer handles meet in a shared Core, which
 * the handles hold only weakly. advance() steps from one due time to the next, running posted
 * tasks before the first timer and after each one.
 */
#include "infrastructure/time/manual_clock.h"

#include <algorithm>
#include <utility>

namespace corvina {

struct ManualClock::Core {
    struct Entry {
        std::int64_t due;
        std::int64_t period;  // 0: single shot
        std::function<void()> fire;
    };
    std::int64_t now = 0;
    std::uint64_t nextId = 1;
    // Ids only grow, so iteration follows creation order, which advance() relies on for ties.
    std::map<std::uint64_t, Entry> timers;
    std::deque<std::function<void()>> tasks;
};

namespace {

class ManualTimer final : public Timer::Impl {
  public:
    ManualTimer(std::function<void()> cancel, std::function<bool()> active)
        : cancel_(std::move(cancel)), active_(std::move(active)) {}
    void cancel() override { cancel_(); }
    bool isActive() const override { return active_(); }

  private:
    std::function<void()> cancel_;
    std::function<bool()> active_;
};

}  // namespace

ManualClock::ManualClock() : core_(std::make_shared<Core>()) {}
ManualClock::~ManualClock() = default;

std::int64_t ManualClock::nowMs() const {
    return core_->now;
}

Timer ManualClock::singleShot(std::int64_t delayMs, std::function<void()> fire) {
    // A negative delay counts as 0. Even then nothing fires here: the timer waits for advance(),
    // and advance(0) is enough.
    return addTimer(core_->now + std::max<std::int64_t>(0, delayMs), 0, std::move(fire));
}

Timer ManualClock::periodic(std::int64_t periodMs, std::function<void()> tick) {
    // At least 1, because 0 marks a single shot in Entry.
    const std::int64_t period = std::max<std::int64_t>(1, periodMs);
    return addTimer(core_->now + period, period, std::move(tick));
}

Timer ManualClock::addTimer(std::int64_t due, std::int64_t period, std::function<void()> fire) {
    const auto id = core_->nextId++;
    core_->timers.emplace(id, Core::Entry{due, period, std::move(fire)});
    // Once the Core is gone, lock() yields null: cancelling does nothing and the timer reads as
    // inactive.
    std::weak_ptr<Core> weak = core_;
    return Timer(std::make_unique<ManualTimer>(
        [weak, id] {
            if (auto c = weak.lock()) c->timers.erase(id);
        },
        [weak, id] {
            auto c = weak.lock();
            return c && c->timers.contains(id);
        }));
}

void ManualClock::post(std::function<void()> task) {
    core_->tasks.push_back(std::move(task));
}

void ManualClock::runPending() {
    // This copy keeps the queue alive if a task destroys the clock.
    auto core = core_;
    while (!core->tasks.empty()) {
        auto task = std::move(core->tasks.front());
        // Removed before it runs, so a task may post others. They run in this same loop, which
        // would not end if a task kept posting itself.
        core->tasks.pop_front();
        task();
    }
}

void ManualClock::advance(std::int64_t ms) {
    auto core = core_;
    const std::int64_t target = core->now + std::max<std::int64_t>(0, ms);
    runPending();
    while (true) {
        // Earliest due timer; ties fire in creation order.
        auto next = core->timers.end();
        for (auto it = core->timers.begin(); it != core->timers.end(); ++it) {
            if (it->second.due <= target &&
                (next == core->timers.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == core->timers.end()) break;
        // Set before firing, so the callback reads its own due time and new timers count from it.
        // From 0, advance(250) with a period of 100 fires at 100 and 200, then ends at 250 with
        // the next due at 300.
        core->now = next->second.due;
        std::function<void()> fire;
        if (next->second.period > 0) {
            next->second.due += next->second.period;
            fire = next->second.fire;  // the timer stays; keep a copy in case the tick cancels it
        } else {
            fire = std::move(next->second.fire);
            // Erased before the call, so the timer is already inactive inside its own callback.
            core->timers.erase(next);
        }
        fire();
        runPending();
    }
    core->now = target;
}

std::size_t ManualClock::activeTimers() const {
    return core_->timers.size();
}

}  // namespace corvina
