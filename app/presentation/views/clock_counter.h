// The counting behind a chess clock: counts down locally from the controller's stored time,
// ticking every 100 ms and every 50 ms in the last ten seconds, and reports the flag fall.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "infrastructure/time/clock.h"

namespace corvina {

// "4:07", "0:09", "1:05:00"; "0:00" below 1 ms.
QString formatClockTime(std::int64_t ms);

class ClockCounter {
  public:
    struct Inputs {
        std::int64_t storedMs = 0;  // the side's time in the engine play state
        bool countingDown = false;  // the side runs and its thinker (user or engine) is at work
    };

    // `changed` after each shown value; `flagFell` once the shown time reaches 0.
    ClockCounter(Clock& clock, std::function<void()> changed, std::function<void()> flagFell);

    // Runs on every redraw of the clock.
    void update(const Inputs& inputs);
    void stopCounting();

    std::int64_t shownMs() const { return shownMs_; }
    bool isCounting() const { return timer_.isActive(); }
    std::int64_t periodMs() const { return periodMs_; }

  private:
    void startCounting(std::int64_t fromMs, std::int64_t storedMs);
    void tick();

    Clock& clock_;
    std::function<void()> changed_;
    std::function<void()> flagFell_;
    Timer timer_;
    std::optional<Stopwatch> stopwatch_;
    std::int64_t countStartMs_ = 0;
    // The stored time the running count came from: the switch to 50 ms restarts the count from
    // the time shown, and a redraw must not take that for a new time from the controller.
    std::int64_t countOriginMs_ = 0;
    std::int64_t shownMs_ = 0;
    std::int64_t periodMs_ = 0;
};

}  // namespace corvina
