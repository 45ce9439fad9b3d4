// A clock that moves only when told: advance() fires the timers that fall due, in order, and
// runs the posted tasks. For tests of the controllers and of the clock views.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "infrastructure/time/clock.h"

namespace corvina {

class ManualClock final : public Clock {
  public:
    ManualClock();
    ~ManualClock() override;

    std::int64_t nowMs() const override;
    Timer singleShot(std::int64_t delayMs, std::function<void()> fire) override;
    Timer periodic(std::int64_t periodMs, std::function<void()> tick) override;
    void post(std::function<void()> task) override;

    // Runs posted tasks (and those they post) until none is left.
    void runPending();
    // Moves time forward by ms, firing due timers in time order; posted tasks run first and
    // after each timer.
    void advance(std::int64_t ms);

    std::size_t activeTimers() const;

  private:
    struct Core;
    // period 0: single shot.
    Timer addTimer(std::int64_t due, std::int64_t period, std::function<void()> fire);

    std::shared_ptr<Core> core_;
};

}  // namespace corvina
