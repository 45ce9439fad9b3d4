/*
 * Implements the clock on Qt's event loop. Time is read from one elapsed timer started in the
 * constructor, each Timer handed out wraps its own running QTimer, and posted tasks become queued
 * calls on a private context object. Handlers and tasks therefore run only while the event loop
 * runs, never inside the call that set them up.
 */
#include "infrastructure/time/qt_clock.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace corvina {

namespace {

class QtTimer final : public Timer::Impl {
  public:
    QtTimer(std::int64_t intervalMs, bool singleShot, std::function<void()> fire)
        : fire_(std::move(fire)) {
        timer_.setSingleShot(singleShot);
        timer_.setTimerType(Qt::PreciseTimer);
        // QTimer takes an int, so a negative delay becomes 0 and one above 2147483647 ms is held
        // at that limit.
        const auto clamped =
            std::clamp<std::int64_t>(intervalMs, 0, std::numeric_limits<int>::max());
        timer_.setInterval(static_cast<int>(clamped));
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // A single-shot handler may destroy this timer; copy the handler first.
            auto handler = fire_;
            handler();
        });
        timer_.start();
    }
    void cancel() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
    std::function<void()> fire_;
};

}  // namespace

QtClock::QtClock() : context_(std::make_unique<QObject>()) {
    elapsed_.start();
}
QtClock::~QtClock() = default;

std::int64_t QtClock::nowMs() const {
    return elapsed_.elapsed();
}

Timer QtClock::singleShot(std::int64_t delayMs, std::function<void()> fire) {
    return Timer(std::make_unique<QtTimer>(delayMs, true, std::move(fire)));
}

Timer QtClock::periodic(std::int64_t periodMs, std::function<void()> tick) {
    // A repeating QTimer with interval 0 would fire on every pass of the event loop, so 0 and
    // negative periods become 1 ms.
    return Timer(
        std::make_unique<QtTimer>(std::max<std::int64_t>(1, periodMs), false, std::move(tick)));
}

void QtClock::post(std::function<void()> task) {
    QMetaObject::invokeMethod(context_.get(), std::move(task), Qt::QueuedConnection);
}

}  // namespace corvina
