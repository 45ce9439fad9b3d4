// Resize borders for the frameless window: a few pixels along each edge and corner show the
// resize cursor, and a press there hands the resize to the window system, or, where it cannot,
// resizes the window by hand as the pointer moves.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "infrastructure/window/window_control.h"

namespace corvina {

// The edges a point of a window's rectangle lies on, within `border` pixels.
Qt::Edges edgesAt(QPoint pos, QSize size, int border);
// The cursor for a set of edges (an arrow for none).
Qt::CursorShape cursorForEdges(Qt::Edges edges);
// The window's rectangle after dragging `edges` by `delta`, kept at least `minimum` large (the
// opposite edges stay put).
QRect resizedGeometry(QRect start, Qt::Edges edges, QPoint delta, QSize minimum);

class ResizeBorders final : public QObject {
  public:
    static constexpr int kBorder = 5;

    // Watches the mouse over `window` (the top-level widget) and its children.
    ResizeBorders(WindowControl& control, QWidget& window, QObject* parent = nullptr);
    ~ResizeBorders() override;

    Qt::Edges hoveredEdges() const { return hovered_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setHovered(Qt::Edges edges);

    WindowControl& control_;
    QWidget& window_;
    Qt::Edges hovered_;
    bool overriding_ = false;
    Qt::Edges manualEdges_;  // a resize done by hand is under way
    QPoint pointerStart_;
    QRect geometryStart_;
};

}  // namespace corvina
