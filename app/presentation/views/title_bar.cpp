/*
 * Draws the strip of window controls and turns pointer events on it into calls to the window
 * control object. A left press records where the pointer and the window were, later moves are
 * measured against that record, and a release or double click ends the gesture. The maximise
 * button and a double click share one toggle. The buttons are child widgets that paint themselves
 * and are placed again on each resize.
 */
#include "presentation/views/title_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "presentation/theme/app_theme.h"

namespace corvina {

WindowButton::WindowButton(Icon icon, bool isClose, QWidget* parent)
    : HoverButton(parent), icon_(icon), isClose_(isClose) {
    setCursor(Qt::ArrowCursor);
    resize(sizeHint());
    setAccessibleName(isClose                  ? QStringLiteral("Close")
                      : icon == Icon::minimize ? QStringLiteral("Minimise")
                                               : QStringLiteral("Maximise or restore"));
}

void WindowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double t = hoverProgress();
    QColor fill = isClose_ ? QColor::fromRgba(colors::kCloseHover) : QColor(255, 255, 255, 26);
    // Hover progress scales the fill's own alpha, so the background fades in: white at 26 of 255
    // is about 13 halfway.
    fill.setAlphaF(static_cast<float>(fill.alphaF() * t));
    p.fillRect(rect(), fill);
    const QColor grey(0xB0, 0xB0, 0xB0);
    const QColor icon = isClose_ && isHovered() ? QColor(Qt::white) : grey;
    drawIcon(p, icon_, QRectF((width() - 16) / 2.0, (height() - 16) / 2.0, 16, 16), icon);
}

TitleBar::TitleBar(WindowControl& window, QWidget* parent)
    : QWidget(parent),
      window_(window),
      minimize_(new WindowButton(Icon::minimize, false, this)),
      maximize_(new WindowButton(Icon::maximize, false, this)),
      close_(new WindowButton(Icon::close, true, this)) {
    setFixedHeight(kHeight);
    minimize_->setOnClick([this] { window_.minimize(); });
    maximize_->setOnClick([this] { toggleMaximized(); });
    close_->setOnClick([this] {
        // The handler is looked up at click time, so one set after construction still replaces the
        // default close.
        if (onClose_) {
            onClose_();
        } else {
            window_.close();
        }
    });
}

void TitleBar::toggleMaximized() {
    // The window is asked each time and no flag is kept here, so the toggle follows changes made
    // by other means.
    if (window_.isMaximized()) {
        window_.restore();
    } else {
        window_.maximize();
    }
}

void TitleBar::resizeEvent(QResizeEvent*) {
    const int w = 46;
    // Counted back from the right edge: at a width of 800 the buttons start at 754, 708 and 662.
    // paintEvent keeps the title clear of them with the same 3 * 46.
    close_->setGeometry(width() - w, 0, w, kHeight);
    maximize_->setGeometry(width() - 2 * w, 0, w, kHeight);
    minimize_->setGeometry(width() - 3 * w, 0, w, kHeight);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(colors::kTitleBar));
    drawIcon(p, Icon::grid, QRectF(12, 10, 16, 16), QColor::fromRgba(colors::kAccent));
    QFont font = p.font();
    font.setPixelSize(text_size::px(13));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(36, 0, width() - 36 - 3 * 46, kHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Corvina Chess"));
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragStarted_ = false;
    manualDrag_ = false;
    dragPointerStart_ = event->globalPosition().toPoint();
    dragWindowStart_ = window_.position();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint pointer = event->globalPosition().toPoint();
    if (!dragStarted_) {
        // Horizontal and vertical travel are added up: 2 across and 1 down is 3 and still a click,
        // 2 and 2 starts the drag.
        if ((pointer - dragPointerStart_).manhattanLength() < kDragThreshold) return;
        dragStarted_ = true;
        // Asked once per drag; a false answer makes this and the following moves shift the window
        // by hand.
        manualDrag_ = !window_.startDragging();
    }
    // Measured from the press and not from the last event, so errors cannot add up.
    if (manualDrag_) window_.moveTo(dragWindowStart_ + pointer - dragPointerStart_);
}

void TitleBar::mouseReleaseEvent(QMouseEvent*) {
    pressed_ = false;
    dragStarted_ = false;
    manualDrag_ = false;
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Cleared before the toggle, so moving with the button still down does not drag the window
        // that has just changed size.
        pressed_ = false;
        manualDrag_ = false;
        toggleMaximized();
    }
}

}  // namespace corvina
