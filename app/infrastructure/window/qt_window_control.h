#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "infrastructure/window/screen_info.h"
#include "infrastructure/window/window_control.h"

namespace corvina {

// WindowControl over one top-level QWidget. Holds back close events while close prevention
// is on and hands them to the close listener instead.
class QtWindowControl final : public QObject, public WindowControl {
  public:
    QtWindowControl(QWidget* window, const ScreenInfo& screens);
    ~QtWindowControl() override;

    void waitUntilReadyToShow(WindowOptions options, Listener ready) override;
    void show() override;
    void focus() override;
    void setTitle(const QString& title) override;
    void setSize(QSize size) override;
    void setMinimumSize(QSize size) override;
    void centre() override;
    bool isMaximized() const override;
    void maximize() override;
    void restore() override;
    void minimize() override;
    void close() override;
    void destroy() override;
    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override { return preventClose_; }
    void setCloseListener(Listener listener) override;
    bool startDragging() override;
    QPoint position() const override;
    void moveTo(QPoint topLeft) override;
    bool startResizing(Qt::Edges edges) override;
    QRect geometry() const override;
    void setGeometry(QRect rect) override;
    void setOpacity(double opacity) override;
    double opacity() const override;
    void setAlwaysOnTop(bool onTop) override;
    bool isAlwaysOnTop() const override;

    void applyOptions(const WindowOptions& options);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Changing window flags hides a shown window; show it again in its former state.
    void setFlag(Qt::WindowType flag, bool on);

    QPointer<QWidget> window_;
    const ScreenInfo& screens_;
    bool preventClose_ = false;
    bool destroying_ = false;
    Listener closeListener_;
};

}  // namespace corvina
