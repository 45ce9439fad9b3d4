/*
 * Turns a stored time into a live countdown. update starts or stops it, tick takes the time left
 * from a stopwatch instead of adding up periods, so late ticks cause no drift, and two callbacks
 * pass on each new value and the end.
 */
#include "presentation/views/clock_counter.h"

#include <algorithm>

namespace corvina {

// Fractions are cut, not rounded: 3725999 ms counts as 3725 s and gives 1:02:05, and 999 ms
// already shows 0:00.
QString formatClockTime(std::int64_t ms) {
    if (ms < 1) return QStringLiteral("0:00");
    const std::int64_t s = ms / 1000;
    const std::int64_t h = ms / 3600000;
    const std::int64_t m = (s % 3600) / 60;
    const std::int64_t sec = s % 60;
    const auto two = [](std::int64_t v) {
        return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    };
    if (h == 0) return QString::number(m) + QLatin1Char(':') + two(sec);
    return QString::number(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(sec);
}

ClockCounter::ClockCounter(Clock& clock, std::function<void()> changed,
                           std::function<void()> flagFell)
    : clock_(clock), changed_(std::move(changed)), flagFell_(std::move(flagFell)) {}

void ClockCounter::update(const Inputs& inputs) {
    if (!inputs.countingDown) {
        stopCounting();
        shownMs_ = inputs.storedMs;
        return;
    }
    // When a count from 60000 has switched at 9950, countStartMs_ is 9950 but the origin is still
    // 60000, so a redraw with 60000 leaves it running.
    if (!timer_.isActive() || inputs.storedMs != countOriginMs_) {
        startCounting(inputs.storedMs, inputs.storedMs);
    }
}

void ClockCounter::startCounting(std::int64_t fromMs, std::int64_t storedMs) {
    if (timer_.isActive() && fromMs == countStartMs_) return;
    timer_.cancel();
    countStartMs_ = fromMs;
    countOriginMs_ = storedMs;
    shownMs_ = fromMs;
    stopwatch_.emplace(clock_);
    stopwatch_->start();
    periodMs_ = fromMs > 9999 ? 100 : 50;
    timer_ = clock_.periodic(periodMs_, [this] { tick(); });
}

void ClockCounter::stopCounting() {
    timer_.cancel();
    stopwatch_.reset();
    countStartMs_ = 0;
    countOriginMs_ = 0;
}

void ClockCounter::tick() {
    if (!stopwatch_) return;
    const std::int64_t remaining =
        std::clamp(countStartMs_ - stopwatch_->elapsedMs(), std::int64_t{0}, 2 * countStartMs_);
    if (remaining > 9999 || periodMs_ == 50) {
        shownMs_ = remaining;
        if (remaining < 1) {
            // Stopped before the callbacks run, so that they meet a finished count with the shown
            // time at 0.
            stopCounting();
            if (changed_) changed_();
            if (flagFell_) flagFell_();
            return;
        }
        if (changed_) changed_();
        return;
    }
    // The last ten seconds begin: tick faster from here.
    timer_.cancel();
    // A late tick that finds 0 left also passes here; the flag fall then comes with the next tick,
    // 50 ms later.
    startCounting(remaining, countOriginMs_);
    if (changed_) changed_();
}

}  // namespace corvina
