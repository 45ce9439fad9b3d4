/*
 * Lets a window be resized by its edges through an event filter on the whole application. Moves
 * set the resize cursor, and a left press on an edge asks the window control to start resizing. If
 * it declines, the filter resizes the window itself from the geometry and pointer stored at the
 * press, until a button is released.
 */
#include "presentation/views/resize_borders.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

namespace corvina {

Qt::Edges edgesAt(QPoint pos, QSize size, int border) {
    Qt::Edges edges;
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= size.width() || pos.y() >= size.height())
        return edges;
    // With a border of 6 and a width of 100, x from 0 to 5 is left and from 94 to 99 is right. A
    // corner sets two edges.
    if (pos.x() < border) edges |= Qt::LeftEdge;
    if (pos.x() >= size.width() - border) edges |= Qt::RightEdge;
    if (pos.y() < border) edges |= Qt::TopEdge;
    if (pos.y() >= size.height() - border) edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape cursorForEdges(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top left and bottom right share the falling diagonal, the other two corners the rising
        // one.
        const bool falling =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) return Qt::SizeHorCursor;
    if (vertical) return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

QRect resizedGeometry(QRect start, Qt::Edges edges, QPoint delta, QSize minimum) {
    QRect r = start;
    // The moving edge stops where the minimum is reached and the opposite edge stays put. From
    // left 100 and right 499 with a minimum of 300, left can go no further than 200. The ones
    // appear because QRect's right is left + width - 1.
    if (edges & Qt::LeftEdge)
        r.setLeft(std::min(start.left() + delta.x(), start.right() + 1 - minimum.width()));
    if (edges & Qt::RightEdge)
        r.setRight(std::max(start.right() + delta.x(), start.left() + minimum.width() - 1));
    if (edges & Qt::TopEdge)
        r.setTop(std::min(start.top() + delta.y(), start.bottom() + 1 - minimum.height()));
    if (edges & Qt::BottomEdge)
        r.setBottom(std::max(start.bottom() + delta.y(), start.top() + minimum.height() - 1));
    return r;
}

ResizeBorders::ResizeBorders(WindowControl& control, QWidget& window, QObject* parent)
    : QObject(parent), control_(control), window_(window) {
    // Mouse events go to the child widget under the pointer, so a filter on the window alone would
    // miss most of them.
    qApp->installEventFilter(this);
}

ResizeBorders::~ResizeBorders() {
    qApp->removeEventFilter(this);
    // The override cursor belongs to the application and would outlast this object.
    setHovered({});
}

void ResizeBorders::setHovered(Qt::Edges edges) {
    hovered_ = edges;
    // Override cursors form a stack. One is pushed at the first edge, changed in place between
    // edges and popped once on leaving them.
    if (edges && !overriding_) {
        QApplication::setOverrideCursor(cursorForEdges(edges));
        overriding_ = true;
    } else if (edges) {
        QApplication::changeOverrideCursor(cursorForEdges(edges));
    } else if (overriding_) {
        QApplication::restoreOverrideCursor();
        overriding_ = false;
    }
}

bool ResizeBorders::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::Leave && watched == &window_ && !manualEdges_) setHovered({});
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events for other windows, and those sent to objects that are not widgets, pass through
    // untouched.
    if (widget == nullptr || widget->window() != &window_) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();

    if (manualEdges_) {
        if (type == QEvent::MouseMove) {
            // The offset is taken from the press, not the last move, so the edge meets the pointer
            // again after being held at the minimum.
            control_.setGeometry(resizedGeometry(geometryStart_, manualEdges_,
                                                 global - pointerStart_, window_.minimumSize()));
        } else if (type == QEvent::MouseButtonRelease) {
            manualEdges_ = {};
        }
        return true;
    }
    // No borders on a maximised window: there is nothing to resize.
    const Qt::Edges edges = control_.isMaximized()
                                ? Qt::Edges{}
                                : edgesAt(window_.mapFromGlobal(global), window_.size(), kBorder);
    if (type == QEvent::MouseMove) {
        // With the left button down the cursor stays as it is, so a drag inside the window that
        // reaches an edge does not change it.
        if (!(mouse->buttons() & Qt::LeftButton) && edges != hovered_) setHovered(edges);
        return false;
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges) {
        // The press is swallowed either way, so a widget lying under the border does not react to
        // it.
        if (!control_.startResizing(edges)) {
            manualEdges_ = edges;
            pointerStart_ = global;
            geometryStart_ = control_.geometry();
        }
        return true;
    }
    return false;
}

}  // namespace corvina
