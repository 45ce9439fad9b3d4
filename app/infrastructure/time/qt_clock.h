// The program's clock: a monotonic timer for now, QTimer for timers, a queued call for post.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <memory>

#include "infrastructure/time/clock.h"

namespace corvina {

class QtClock final : public Clock {
  public:
    QtClock();
    ~QtClock() override;

    std::int64_t nowMs() const override;
    Timer singleShot(std::int64_t delayMs, std::function<void()> fire) override;
    Timer periodic(std::int64_t periodMs, std::function<void()> tick) override;
    void post(std::function<void()> task) override;

  private:
    QElapsedTimer elapsed_;
    std::unique_ptr<QObject> context_;  // queued calls die with it
};

}  // namespace corvina
