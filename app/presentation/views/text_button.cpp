/*
 * Sizes and paints a dialog button by hand; sizeHint() and paintEvent() measure with the same
 * buttonFont(), so the room asked for fits what is drawn.
 */
#include "presentation/views/text_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "presentation/theme/app_theme.h"

namespace corvina {
namespace {

QFont buttonFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(text_size::px(14));
    f.setWeight(QFont::DemiBold);
    return f;
}

}  // namespace

TextButton::TextButton(QString text, std::optional<QColor> fill, QColor textColor, QWidget* parent)
    : HoverButton(parent), text_(std::move(text)), fill_(fill), textColor_(textColor) {
    setObjectName(text_);
    setFixedHeight(40);
    setMinimumWidth(sizeHint().width());
}

QSize TextButton::sizeHint() const {
    const QFontMetrics metrics(buttonFont(font()));
    const int iconWidth = icon_ ? 24 : 0;
    // 20 px of padding on each side, plus 18 px of icon and a 6 px gap when there is one.
    return {metrics.horizontalAdvance(text_) + 40 + iconWidth, 40};
}

void TextButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button takes no clicks and shows it.
    if (!isEnabled()) p.setOpacity(0.35);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (fill_) {
        // lighter(100) leaves a colour as it is, so the fill brightens smoothly up to 115 at full
        // hover.
        p.fillPath(shape, hoverProgress() > 0
                              ? fill_->lighter(100 + static_cast<int>(15 * hoverProgress()))
                              : *fill_);
    } else if (hoverProgress() > 0) {
        p.fillPath(shape, QColor(255, 255, 255, static_cast<int>(20 * hoverProgress())));
    }
    p.setFont(buttonFont(font()));
    const QFontMetrics metrics(p.font());
    const int textWidth = metrics.horizontalAdvance(text_);
    const int iconWidth = icon_ ? 24 : 0;
    // Icon and text are centred as one group. At 120 px with a 50 px text and an icon, left is 23
    // and the text starts at 47.
    const double left = (width() - textWidth - iconWidth) / 2.0;
    if (icon_) drawIcon(p, *icon_, QRectF(left, (height() - 18) / 2.0, 18, 18), textColor_);
    p.setPen(textColor_);
    // The 2 extra pixels keep rounding from clipping the last glyph.
    p.drawText(QRectF(left + iconWidth, 0, textWidth + 2, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text_);
}

}  // namespace corvina
