/*
 * Paints one player's bar and places the clock on it. setInfo() stores the label, turn and
 * material lead, rebuilds the spoken name and asks for a repaint; paintEvent() then draws from
 * those stored values alone. The clock is a child widget that paints itself, so the bar only
 * positions it on resize and keeps its text clear of it.
 */
#include "presentation/views/player_info_bar.h"

#include <QPainter>
#include <QPainterPath>

#include "presentation/theme/app_theme.h"
#include "presentation/views/chess_clock.h"

namespace corvina {

PlayerInfoBar::PlayerInfoBar(StateContainer& container, bool isWhite, QWidget* parent)
    : QWidget(parent), isWhite_(isWhite), clock_(new ChessClock(container, isWhite, this)) {
    setFixedHeight(kHeight);
}

void PlayerInfoBar::setInfo(const QString& label, bool isActive, int capturedValue) {
    // Unchanged values cost neither a repaint nor a new accessible name, so callers may repeat
    // themselves freely.
    if (label == label_ && isActive == isActive_ && capturedValue == capturedValue_) return;
    label_ = label;
    isActive_ = isActive;
    capturedValue_ = capturedValue;
    // Read aloud: "Black, Corvina Engine, to move, ahead by 3"; the clock is read by its key.
    const QString side = isWhite_ ? QStringLiteral("White") : QStringLiteral("Black");
    // A label that is just the side's name is spoken once, not as "White, White".
    QString spoken = label_ == side ? side : side + QStringLiteral(", ") + label_;
    if (isActive_) spoken += QStringLiteral(", to move");
    if (capturedValue_ >= 1)
        spoken += QStringLiteral(", ahead by ") + QString::number(capturedValue_);
    setAccessibleName(spoken);
    update();
}

QString PlayerInfoBar::capturedText() const {
    return capturedValue_ >= 1 ? QStringLiteral("+") + QString::number(capturedValue_) : QString();
}

void PlayerInfoBar::resizeEvent(QResizeEvent*) {
    clock_->move(width() - clock_->width() - 6, (height() - clock_->height()) / 2);
}

void PlayerInfoBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by 1 so that the 2-pixel outline, which lies half outside the path, is not cut off at
    // the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    p.fillPath(shape, QColor::fromRgba(isActive_ ? colors::kSecondary : colors::kCard));
    if (isActive_) {
        p.setPen(QPen(QColor::fromRgba(colors::kAccent), 2));
        p.drawPath(shape);
    }
    // The side's disc.
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(isWhite_ ? QColor(Qt::white) : QColor(Qt::black));
    p.drawEllipse(QPointF(18, height() / 2.0), 7, 7);

    QFont font = p.font();
    font.setPixelSize(text_size::px(14));
    font.setBold(isActive_);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text ends 8 pixels before the clock, or before the bar's edge when the clock is hidden.
    // It starts at 34, clear of the disc, which spans 11 to 25.
    const double clockLeft = clock_->isVisible() ? clock_->x() - 8 : width() - 8;
    p.drawText(QRectF(34, 0, clockLeft - 34, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
    if (capturedValue_ >= 1) {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(QColor::fromRgba(colors::kAccent));
        p.drawText(QRectF(34, 0, clockLeft - 34, height()), Qt::AlignVCenter | Qt::AlignRight,
                   capturedText());
    }
}

}  // namespace corvina
