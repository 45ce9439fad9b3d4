// The real event loop for the application tests that need one.
#pragma once

#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace corvina::testing {

inline void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "application_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Runs the event loop until the condition holds; false when it has not after the time given.
// The limit only guards against a hang: the wait ends as soon as the condition holds.
inline bool runUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

}  // namespace corvina::testing
