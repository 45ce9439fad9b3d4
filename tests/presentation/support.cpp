#include "presentation/support.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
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

namespace {

// Focusable, and counts the key presses that reach it.
class KeyProbe final : public QWidget {
  public:
    explicit KeyProbe(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(0, 0, 1, 1);
    }
    int presses = 0;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++presses;
        event->accept();
    }
};

}  // namespace

bool pressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
              Harness& harness) {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) ADD_FAILURE() << "the window never became active";
    KeyProbe probe(&window);
    probe.show();
    probe.setFocus();
    const QString text = key == Qt::Key_Question ? QStringLiteral("?") : QString();
    QTest::simulateEvent(&probe, true, key, modifiers, text, autoRepeat);
    QTest::simulateEvent(&probe, false, key, modifiers, text, autoRepeat);
    const bool taken = probe.presses == 0;
    settle(harness);
    return taken;
}

}  // namespace corvina::testing

// The application lives on main's stack, so it ends before the program's static objects.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
