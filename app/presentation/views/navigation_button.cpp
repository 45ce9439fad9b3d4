/*
 * Draws an icon button whose enabled state follows from whether it has an action. It starts
 * disabled; setAction() passes the action to the base class, and hasAction_ then decides the
 * icon's colour and whether the hover disc is drawn.
 */
#include "presentation/views/navigation_button.h"

#include <QPainter>

namespace corvina {

NavigationButton::NavigationButton(Icon icon, const QString& tooltip, QWidget* parent, int size,
                                   int iconSize)
    : HoverButton(parent), icon_(icon), size_(size), iconSize_(iconSize) {
    setToolTip(tooltip);
    setObjectName(tooltip);
    setFixedSize(size, size);
    setEnabled(false);
}

void NavigationButton::setAction(std::function<void()> action) {
    // Must be read before the move below, which may leave `action` empty.
    hasAction_ = static_cast<bool>(action);
    setOnClick(std::move(action));
    if (isEnabled() != hasAction_) {
        setEnabled(hasAction_);
        update();
    }
}

void NavigationButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hasAction_ && hoverProgress() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, static_cast<int>(24 * hoverProgress())));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // Centres the icon: with the default sizes, (32 - 22) / 2 = 5 pixels at each side.
    const double offset = (size_ - iconSize_) / 2.0;
    drawIcon(p, icon_, QRectF(offset, offset, iconSize_, iconSize_),
             hasAction_ ? QColor(Qt::white) : QColor::fromRgba(kDisabledColor));
}

}  // namespace corvina
