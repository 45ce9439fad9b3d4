// Time as a dependency: the controllers and the clock views take timers, stopwatches and
// deferred calls from a Clock, so tests drive time by hand (ManualClock) and the program uses
// the event loop (QtClock).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace corvina {

// A running single-shot or periodic timer; destroying or cancelling the handle stops it.
class Timer {
  public:
    class Impl {
      public:
        virtual ~Impl() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    Timer() = default;
    explicit Timer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
    Timer(Timer&&) noexcept = default;
    Timer& operator=(Timer&& other) noexcept {
        if (this != &other) {
            cancel();
            impl_ = std::move(other.impl_);
        }
        return *this;
    }
    ~Timer() { cancel(); }

    void cancel() {
        if (impl_) impl_->cancel();
        impl_.reset();
    }
    bool isActive() const { return impl_ && impl_->isActive(); }

  private:
    std::unique_ptr<Impl> impl_;
};

class Clock {
  public:
    virtual ~Clock() = default;

    // Monotonic milliseconds since an arbitrary origin.
    virtual std::int64_t nowMs() const = 0;
    [[nodiscard]] virtual Timer singleShot(std::int64_t delayMs, std::function<void()> fire) = 0;
    [[nodiscard]] virtual Timer periodic(std::int64_t periodMs, std::function<void()> tick) = 0;
    // Runs the task once the current event has been handled. Dropped if the clock goes away.
    virtual void post(std::function<void()> task) = 0;
};

// Measures elapsed time on a clock; start resumes, stop pauses, reset zeroes (a running
// stopwatch keeps running from zero).
class Stopwatch {
  public:
    explicit Stopwatch(const Clock& clock) : clock_(&clock) {}

    void start() {
        if (!running_) {
            startedAt_ = clock_->nowMs();
            running_ = true;
        }
    }
    void stop() {
        if (running_) {
            accumulated_ += clock_->nowMs() - startedAt_;
            running_ = false;
        }
    }
    void reset() {
        accumulated_ = 0;
        if (running_) startedAt_ = clock_->nowMs();
    }
    bool isRunning() const { return running_; }
    std::int64_t elapsedMs() const {
        return accumulated_ + (running_ ? clock_->nowMs() - startedAt_ : 0);
    }

  private:
    const Clock* clock_;
    bool running_ = false;
    std::int64_t startedAt_ = 0;
    std::int64_t accumulated_ = 0;
};

}  // namespace corvina
