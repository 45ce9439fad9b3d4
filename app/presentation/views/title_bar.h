// The title bar the pages draw in place of the system's: icon and title at the left, minimise,
// maximise/restore and close at the right; dragging moves the window, a double click toggles
// maximised. Everything goes through the window control facility.
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>

#include "infrastructure/window/window_control.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/icons.h"

namespace corvina {

// A window button of the title bar or the welcome screen: 46 x 36 with a 16-pixel icon.
class WindowButton final : public HoverButton {
  public:
    WindowButton(Icon icon, bool isClose, QWidget* parent);
    QSize sizeHint() const override { return {46, 36}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Icon icon_;
    bool isClose_;
};

class TitleBar final : public QWidget {
  public:
    static constexpr int kHeight = 36;

    TitleBar(WindowControl& window, QWidget* parent);

    // The close button's action; by default a close request to the window control.
    void setOnClose(std::function<void()> handler) { onClose_ = std::move(handler); }
    void toggleMaximized();

    WindowButton* minimizeButton() const { return minimize_; }
    WindowButton* maximizeButton() const { return maximize_; }
    WindowButton* closeButton() const { return close_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    WindowControl& window_;
    WindowButton* minimize_;
    WindowButton* maximize_;
    WindowButton* close_;
    std::function<void()> onClose_;
    // The move starts only once the pointer has moved a few pixels: a system move started on
    // the press would take the pointer and swallow a double click.
    static constexpr int kDragThreshold = 4;
    bool pressed_ = false;
    bool dragStarted_ = false;
    // Moving by hand when the window system does not take the drag (no window manager).
    bool manualDrag_ = false;
    QPoint dragPointerStart_;
    QPoint dragWindowStart_;
};

}  // namespace corvina
