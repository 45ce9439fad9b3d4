// The operations the pages need on their top-level window. The pages draw their own title bar,
// so moving, minimising, maximising and closing all come through here.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>

namespace corvina {

struct WindowOptions {
    bool hideTitleBar = false;  // the pages draw their own title bar
    std::optional<QSize> size;
    bool centre = false;  // on the display under the pointer
    std::optional<QSize> minimumSize;
    bool transparentBackground = false;
    bool showInTaskbar = true;
    QString title;
};

class WindowControl {
  public:
    using Listener = std::function<void()>;

    virtual ~WindowControl() = default;

    // Runs `ready` once the window can be shown, after applying `options`.
    virtual void waitUntilReadyToShow(WindowOptions options, Listener ready) = 0;
    virtual void show() = 0;
    virtual void focus() = 0;

    virtual void setTitle(const QString& title) = 0;
    virtual void setSize(QSize size) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void centre() = 0;

    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void restore() = 0;
    virtual void minimize() = 0;

    // A close request: with close prevention on, it only reaches the close listener.
    virtual void close() = 0;
    // Ends the window whatever close prevention says.
    virtual void destroy() = 0;
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;
    // One listener at a time; an empty function removes it.
    virtual void setCloseListener(Listener listener) = 0;

    // Hands the drag to the window system; false when it cannot (no window manager): the caller
    // then moves the window itself with moveTo.
    virtual bool startDragging() = 0;
    virtual QPoint position() const = 0;
    virtual void moveTo(QPoint topLeft) = 0;
    // Hands a resize from `edges` to the window system; false when it cannot: the caller then
    // resizes the window itself with setGeometry.
    virtual bool startResizing(Qt::Edges edges) = 0;
    // The window's rectangle on the desktop, without a frame.
    virtual QRect geometry() const = 0;
    virtual void setGeometry(QRect rect) = 0;

    virtual void setOpacity(double opacity) = 0;
    virtual double opacity() const = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual bool isAlwaysOnTop() const = 0;
};

}  // namespace corvina
