/*
 * Tracks hover and presses for a clickable widget: entering and leaving animate a progress value
 * that repaints as it changes, and a left press followed by a release inside runs the handler.
 */
#include "presentation/views/hover_button.h"

#include <QMouseEvent>

namespace corvina {

HoverButton::HoverButton(QWidget* parent, int hoverMs) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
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

// Starts from the current progress, so leaving at 0.4 fades from 0.4 to 0 without first jumping to
// 1.
void HoverButton::animateTo(double target) {
    animation_.stop();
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
    // Cleared on every release, so a press dragged outside does not linger and turn a later
    // release into a click.
    const bool wasPressed = std::exchange(pressed_, false);
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        click();
    }
}

}  // namespace corvina
