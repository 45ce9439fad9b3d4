// Shared by the widget tests: a QApplication on the offscreen platform, the application's
// test harness (fake engine, store, sound and a manual clock), and a window control that records.
#pragma once

#include <QWidget>
#include <memory>

#include "application/fakes.h"
#include "infrastructure/window/window_control.h"

namespace corvina::testing {

// Creates the application once for the whole test binary.
void ensureApplication();

// First base of a fixture with widget members: the application exists before them.
struct WithApplication {
    WithApplication() { ensureApplication(); }
};

// Runs queued Qt events and the harness's posted tasks until both are idle.
void settle(Harness& harness);

// Presses a key as the window system hands it over (shortcuts first, then the focus widget),
// with the focus on a plain widget inside `window`'s window; events settle afterwards. True when
// something took the key before it reached that widget.
bool pressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
              Harness& harness);

class RecordingWindow final : public WindowControl {
  public:
    void waitUntilReadyToShow(WindowOptions, Listener ready) override {
        if (ready) ready();
    }
    void show() override {}
    void focus() override {}
    void setTitle(const QString&) override {}
    void setSize(QSize) override {}
    void setMinimumSize(QSize) override {}
    void centre() override {}
    bool isMaximized() const override { return maximized; }
    void maximize() override { maximized = true; }
    void restore() override { maximized = false; }
    void minimize() override { ++minimizes; }
    void close() override {
        ++closeRequests;
        if (preventClose && closeListener) {
            closeListener();
        } else {
            ++destroys;
        }
    }
    void destroy() override { ++destroys; }
    void setPreventClose(bool prevent) override { preventClose = prevent; }
    bool isPreventClose() const override { return preventClose; }
    void setCloseListener(Listener listener) override { closeListener = std::move(listener); }
    bool startDragging() override {
        ++dragStarts;
        return systemMoves;
    }
    QPoint position() const override { return pos; }
    void moveTo(QPoint topLeft) override { pos = topLeft; }
    bool startResizing(Qt::Edges edges) override {
        resizeEdges = edges;
        return systemMoves;
    }
    QRect geometry() const override { return QRect(pos, size); }
    void setGeometry(QRect rect) override {
        pos = rect.topLeft();
        size = rect.size();
    }
    void setOpacity(double value) override { windowOpacity = value; }
    double opacity() const override { return windowOpacity; }
    void setAlwaysOnTop(bool value) override { onTop = value; }
    bool isAlwaysOnTop() const override { return onTop; }

    bool maximized = false;
    bool systemMoves = false;  // true: the window system takes drags, as under a window manager
    int dragStarts = 0;
    double windowOpacity = 1.0;
    bool onTop = false;
    bool preventClose = false;
    int minimizes = 0;
    int closeRequests = 0;
    int destroys = 0;
    QPoint pos;
    QSize size{1000, 700};
    Qt::Edges resizeEdges;  // the edges of the last resize handed to the window system
    Listener closeListener;
};

}  // namespace corvina::testing
