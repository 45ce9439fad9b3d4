#include "infrastructure/window/qt_window_control.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include "infrastructure/window/window_geometry.h"

namespace corvina {

QtWindowControl::QtWindowControl(QWidget* window, const ScreenInfo& screens)
    : window_(window), screens_(screens) {
    window_->installEventFilter(this);
}

QtWindowControl::~QtWindowControl() {
    // The widget may have been destroyed first; the QPointer is null then.
    if (window_ != nullptr) window_->removeEventFilter(this);
}

void QtWindowControl::waitUntilReadyToShow(WindowOptions options, Listener ready) {
    // The window exists from the start; it is ready once the event loop runs, after the host
    // has placed the view in it.
    QTimer::singleShot(0, this, [this, options = std::move(options), ready = std::move(ready)] {
        // The timer is bound to this object, but the widget can still go away before the call
        // runs.
        if (window_ == nullptr) return;
        applyOptions(options);
        if (ready) ready();
    });
}

void QtWindowControl::applyOptions(const WindowOptions& options) {
    if (window_->isFullScreen() || window_->isMaximized() || window_->isMinimized()) {
        window_->showNormal();
    }
    if (options.hideTitleBar) setFlag(Qt::FramelessWindowHint, true);
    // Neither the first size nor the smallest runs off the screen's usable area (a scaled
    // screen is small).
    const QRect area = screens_.availableAreaAt(screens_.cursorPosition());
    if (options.size) setSize(fittedSize(area, *options.size));
    if (options.centre) centre();
    if (options.minimumSize) setMinimumSize(fittedSize(area, *options.minimumSize));
    window_->setAttribute(Qt::WA_TranslucentBackground, options.transparentBackground);
    setFlag(Qt::Tool, !options.showInTaskbar);
    if (!options.title.isEmpty()) setTitle(options.title);
}

void QtWindowControl::show() {
    window_->show();
}

void QtWindowControl::focus() {
    window_->raise();
    window_->activateWindow();
}

void QtWindowControl::setTitle(const QString& title) {
    window_->setWindowTitle(title);
}

void QtWindowControl::setSize(QSize size) {
    window_->resize(size);
}

void QtWindowControl::setMinimumSize(QSize size) {
    window_->setMinimumSize(size);
}

void QtWindowControl::centre() {
    const QRect area = screens_.availableAreaAt(screens_.cursorPosition());
    window_->move(centredRect(area, window_->size()).topLeft());
}

bool QtWindowControl::isMaximized() const {
    return window_->isMaximized();
}

void QtWindowControl::maximize() {
    window_->showMaximized();
}

void QtWindowControl::restore() {
    window_->showNormal();
}

void QtWindowControl::minimize() {
    window_->showMinimized();
}

void QtWindowControl::close() {
    window_->close();
}

void QtWindowControl::destroy() {
    // QWidget::close() delivers its close event before it returns, so the flag need only be up
    // around this one call to get past the filter.
    destroying_ = true;
    window_->close();
    destroying_ = false;
}

void QtWindowControl::setPreventClose(bool prevent) {
    preventClose_ = prevent;
}

void QtWindowControl::setCloseListener(Listener listener) {
    closeListener_ = std::move(listener);
}

bool QtWindowControl::startDragging() {
    QWindow* handle = window_->windowHandle();
    // There is no window handle until the native window exists; the caller gets false and can fall
    // back on moveTo().
    return handle != nullptr && handle->startSystemMove();
}

QPoint QtWindowControl::position() const {
    return window_->pos();
}

void QtWindowControl::moveTo(QPoint topLeft) {
    window_->move(topLeft);
}

bool QtWindowControl::startResizing(Qt::Edges edges) {
    QWindow* handle = window_->windowHandle();
    return handle != nullptr && handle->startSystemResize(edges);
}

QRect QtWindowControl::geometry() const {
    return window_->geometry();
}

void QtWindowControl::setGeometry(QRect rect) {
    window_->setGeometry(rect);
}

void QtWindowControl::setOpacity(double opacity) {
    window_->setWindowOpacity(opacity);
}

double QtWindowControl::opacity() const {
    return window_->windowOpacity();
}

void QtWindowControl::setAlwaysOnTop(bool onTop) {
    QWindow* handle = window_->windowHandle();
    if (handle == nullptr || !window_->testAttribute(Qt::WA_WState_Created)) {
        setFlag(Qt::WindowStaysOnTopHint, onTop);  // taken when the native window is made
        return;
    }
    Qt::WindowFlags flags = window_->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // The window system changes the hint on the window as it stands (a state change on X11,
    // the topmost band on Windows); QWidget::setWindowFlags would destroy and re-create the
    // native window for it, which hides it for a moment.
    window_->overrideWindowFlags(flags);
    // overrideWindowFlags() only updates the widget's own record, which isAlwaysOnTop() reads;
    // this call makes the change on the native window.
    handle->setFlags(flags);
}

bool QtWindowControl::isAlwaysOnTop() const {
    return window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void QtWindowControl::setFlag(Qt::WindowType flag, bool on) {
    // Setting a flag that already has the wanted value would hide and re-create the window for
    // nothing.
    if (window_->windowFlags().testFlag(flag) == on) return;
    const bool wasVisible = window_->isVisible();
    // Both values must be read before setWindowFlag() hides the window. A maximized window then
    // comes back maximized, and a hidden one stays hidden.
    const Qt::WindowStates states = window_->windowState();
    window_->setWindowFlag(flag, on);
    if (wasVisible) {
        window_->setWindowState(states);
        window_->show();
    }
}

bool QtWindowControl::eventFilter(QObject* watched, QEvent* event) {
    // Only the window's own close event is held back. Returning true keeps the widget from
    // handling it, so the window stays open.
    if (watched == window_ && event->type() == QEvent::Close && preventClose_ && !destroying_) {
        event->ignore();
        // The listener may open a dialog; let the close event finish first.
        QTimer::singleShot(0, this, [this] {
            // The listener is looked up when the timer fires, so one removed or replaced in the
            // meantime is no longer called.
            if (closeListener_) closeListener_();
        });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace corvina
