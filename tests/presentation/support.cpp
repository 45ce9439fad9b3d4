#include "presentation/support.h"

#include <QApplication>

namespace corvina::testing {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "presentation_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

void settle(Harness& harness) {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        harness.clock->runPending();
    }
}

}  // namespace corvina::testing
