/*
 * Paints a toolbar button in two layers: a hover highlight that fades with the base class's
 * progress, then the content, through a virtual call that subclasses can replace. The setters for
 * icon and active state repaint only on a real change.
 */
#include "presentation/views/control_button.h"

#include <QPainter>
#include <QPainterPath>

#include "presentation/theme/app_theme.h"

namespace corvina {

ControlButton::ControlButton(Icon icon, const QString& tooltip, QWidget* parent)
    : HoverButton(parent), icon_(icon) {
    setTooltipText(tooltip);
    setFixedHeight(kSize);
    setMinimumWidth(kSize);
}

void ControlButton::setIcon(Icon icon) {
    if (icon_ == icon) return;
    icon_ = icon;
    update();
}

void ControlButton::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    update();
}

// The tooltip doubles as the object name, so changing it also changes the name by which
// findChild() locates the button.
void ControlButton::setTooltipText(const QString& tooltip) {
    setToolTip(tooltip);
    setObjectName(tooltip);
}

void ControlButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hoverProgress() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        p.fillPath(shape, QColor(255, 255, 255, static_cast<int>(26 * hoverProgress())));
    }
    paintContent(p, active_ ? QColor::fromRgba(colors::kAccent) : QColor(Qt::white));
}

void ControlButton::paintContent(QPainter& p, const QColor& iconColor) {
    // (40 - 22) / 2 gives 9, so the icon spans 9 to 31 both ways. It stays at the left when the
    // button is wider than its minimum, leaving the rest free.
    const double offset = (kSize - kIconSize) / 2.0;
    drawIcon(p, icon_, QRectF(offset, offset, kIconSize, kIconSize), iconColor);
}

}  // namespace corvina
