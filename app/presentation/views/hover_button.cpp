/*
 * Turns mouse, key and focus events into a single click path and one animated hover value for
 * derived buttons to paint with. Releases and keys both end in click(), after which the button may
 * be gone, so its callers touch no member afterwards.
 */
#include "presentation/views/hover_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "presentation/views/modal_overlay.h"

namespace corvina {

HoverButton::HoverButton(QWidget* parent, int hoverMs) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches every button; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    animation_.setDuration(hoverMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
}

void HoverButton::click() {
    if (onClick_) {
        auto handler = onClick_;  // the handler may delete this button
        handler();
    }
}

void HoverButton::animateTo(double target) {
    animation_.stop();
    // Starts from the current progress: a pointer leaving at 0.4 fades from 0.4 to 0 without a
    // jump.
    animation_.setStartValue(progress_);
    animation_.setEndValue(target);
    animation_.start();
}

void HoverButton::enterEvent(QEnterEvent*) {
    hovered_ = true;
    animateTo(1.0);
}

void HoverButton::leaveEvent(QEvent*) {
    hovered_ = false;
    animateTo(0.0);
}

void HoverButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
}

void HoverButton::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before the handler can run. Releasing another mouse button also clears it, so that
    // press no longer clicks.
    const bool wasPressed = std::exchange(pressed_, false);
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        click();
    }
}

void HoverButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // A held key clicks once; its repeats go to the base class.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool HoverButton::event(QEvent* event) {
    // The button's own paintEvent runs in here and must finish first, or it would cover the ring.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && (hasFocus() || ModalOverlay::ringsForEnter(this))) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        // The wider black stroke leaves a 1 pixel dark edge on both sides of the yellow one, so
        // the ring shows on light and dark buttons.
        p.setPen(QPen(Qt::black, 4));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
        p.setPen(QPen(QColor(0xFF, 0xD6, 0x0A), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
    return handled;
}

void HoverButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void HoverButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace corvina
