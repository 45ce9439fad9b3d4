/*
 * Checks resizing a window by its borders in two steps. Tables first test the plain functions that
 * find the edges at a point, choose a cursor and compute the dragged geometry. Then a
 * ResizeBorders object is tested with mouse events sent to a child that covers the window, while a
 * RecordingWindow keeps the edges and geometry it is asked for. The expected sizes are therefore
 * read from control_, not from the widget.
 */
#include "presentation/views/resize_borders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "presentation/support.h"

namespace corvina::testing {
namespace {

// Keeps the tables valid for any border width: kB - 1 is the last point inside the left border and
// kB the first one past it.
constexpr int kB = ResizeBorders::kBorder;

TEST(ResizeBordersTest, EdgesAndCursorsNearEachBorder) {
    const QSize size(800, 600);
    struct Case {
        QPoint at;
        Qt::Edges edges;
        Qt::CursorShape cursor;
    };
    // At a width of 800 the valid x values run from 0 to 799, so -1 and 800 lie outside and give
    // no edge. Opposite corners share one diagonal cursor.
    const Case cases[] = {
        {{400, 300}, {}, Qt::ArrowCursor},
        {{0, 300}, Qt::LeftEdge, Qt::SizeHorCursor},
        {{kB - 1, 300}, Qt::LeftEdge, Qt::SizeHorCursor},
        {{kB, 300}, {}, Qt::ArrowCursor},
        {{799, 300}, Qt::RightEdge, Qt::SizeHorCursor},
        {{800 - kB, 300}, Qt::RightEdge, Qt::SizeHorCursor},
        {{400, 0}, Qt::TopEdge, Qt::SizeVerCursor},
        {{400, 599}, Qt::BottomEdge, Qt::SizeVerCursor},
        {{0, 0}, Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
        {{799, 599}, Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
        {{799, 0}, Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
        {{0, 599}, Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
        {{-1, 300}, {}, Qt::ArrowCursor},
        {{800, 300}, {}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x() << "," << c.at.y());
        const Qt::Edges edges = edgesAt(c.at, size, kB);
        EXPECT_EQ(edges, c.edges);
        // Takes the edges just found, so a wrong edge can fail both checks.
        EXPECT_EQ(cursorForEdges(edges), c.cursor);
    }
}

TEST(ResizeBordersTest, DraggedGeometryKeepsTheOppositeEdgesAndTheMinimum) {
    const QRect start(100, 100, 800, 600);
    const QSize minimum(600, 500);
    struct Case {
        Qt::Edges edges;
        QPoint delta;
        QRect expected;
    };
    // An edge that is not dragged ignores its part of the delta, as the 999 in the first case
    // shows. Dragging the left edge by 500 would leave a width of 300; it is held at 600, and
    // since the right side stays at 900, x becomes 300.
    const Case cases[] = {
        {Qt::RightEdge, {50, 999}, {100, 100, 850, 600}},
        {Qt::BottomEdge | Qt::RightEdge, {-20, 30}, {100, 100, 780, 630}},
        {Qt::LeftEdge, {-40, 0}, {60, 100, 840, 600}},
        {Qt::TopEdge | Qt::LeftEdge, {10, 20}, {110, 120, 790, 580}},
        // Shrunk past the minimum: the dragged edge stops, the opposite one stays.
        {Qt::LeftEdge, {500, 0}, {300, 100, 600, 600}},
        {Qt::TopEdge, {0, 400}, {100, 200, 800, 500}},
        {Qt::BottomEdge | Qt::RightEdge, {-700, -700}, {100, 100, 600, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.edges.toInt() << " " << c.delta.x() << "," << c.delta.y());
        EXPECT_EQ(resizedGeometry(start, c.edges, c.delta, minimum), c.expected);
    }
}

// window_ supplies the minimum size and receives the events, while control_ stands for the real
// window and records the requests.
class ResizeBordersWidgetTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        window_.setMinimumSize(600, 500);
        window_.resize(control_.size);
        // Covers the whole window, so the pointer meets this child and not the window itself. Its
        // parent deletes it.
        child_ = new QWidget(&window_);
        child_->setGeometry(window_.rect());
        window_.show();
    }

    // QTest moves a button-less pointer with QCursor::setPos, which the offscreen platform does
    // not turn into events.
    void hover(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, child_->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(child_, &move);
    }

    RecordingWindow control_;
    QWidget window_;
    QWidget* child_ = nullptr;
};

TEST_F(ResizeBordersWidgetTest, PressOnABorderHandsTheResizeToTheWindowSystem) {
    // Lets the window system take over the resize, so the press has to pass on the edges and
    // nothing more.
    control_.systemMoves = true;
    ResizeBorders borders(control_, window_);
    hover(QPoint(window_.width() - 2, 300));
    EXPECT_EQ(borders.hoveredEdges(), Qt::RightEdge);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    QTest::mousePress(child_, Qt::LeftButton, {}, QPoint(window_.width() - 2, 300));
    EXPECT_EQ(control_.resizeEdges, Qt::RightEdge);
    QTest::mouseRelease(child_, Qt::LeftButton, {}, QPoint(window_.width() - 2, 300));
    hover(QPoint(400, 300));
    EXPECT_EQ(borders.hoveredEdges(), Qt::Edges{});
    // The override cursor applies to the whole application, so one left behind would also reach
    // the tests that follow.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The window system does not take the resize here, so the pointer's moves must change the geometry
// themselves.
TEST_F(ResizeBordersWidgetTest, WithoutAWindowSystemTheDragResizesByHand) {
    control_.pos = QPoint(100, 100);
    ResizeBorders borders(control_, window_);
    const QPoint corner(1, 1);
    QTest::mousePress(child_, Qt::LeftButton, {}, corner);
    EXPECT_EQ(control_.resizeEdges, Qt::TopEdge | Qt::LeftEdge);
    QTest::mouseMove(child_, corner + QPoint(30, -20));
    // The window starts at 100, 100 with 1000 x 700. Moving the top-left corner by 30, -20 gives a
    // width of 1000 - 30 and a height of 700 + 20.
    EXPECT_EQ(control_.geometry(), QRect(130, 80, 970, 720));
    // Far past the minimum: held at 600 x 500 with the bottom-right corner in place.
    QTest::mouseMove(child_, corner + QPoint(900, 900));
    // The right side stays at 1100 and the bottom at 800, so x is 1100 - 600 and y is 800 - 500.
    EXPECT_EQ(control_.geometry(), QRect(500, 300, 600, 500));
    QTest::mouseRelease(child_, Qt::LeftButton, {}, corner + QPoint(900, 900));
    // After the release the drag is over, and further moves must not change the geometry.
    QTest::mouseMove(child_, corner + QPoint(950, 950));
    EXPECT_EQ(control_.geometry(), QRect(500, 300, 600, 500));
}

TEST_F(ResizeBordersWidgetTest, MaximisedWindowHasNoBorders) {
    control_.maximized = true;
    ResizeBorders borders(control_, window_);
    // This point would be the top-left corner of a normal window. Here neither hovering nor
    // pressing may find an edge.
    hover(QPoint(0, 0));
    EXPECT_EQ(borders.hoveredEdges(), Qt::Edges{});
    QTest::mousePress(child_, Qt::LeftButton, {}, QPoint(0, 0));
    EXPECT_EQ(control_.resizeEdges, Qt::Edges{});
    QTest::mouseRelease(child_, Qt::LeftButton, {}, QPoint(0, 0));
}

}  // namespace
}  // namespace corvina::testing
