#include "presentation/support.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

namespace corvina::testing {

void ensureApplication() {
    // main below made it; the check keeps a forgotten one loud.
    if (QApplication::instance() == nullptr) std::abort();
}

void settle(Harness& harness) {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        harness.clock->runPending();
    }
}

}  // namespace corvina::testing

// The application lives on main's stack, so it ends before the program's static objects.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
