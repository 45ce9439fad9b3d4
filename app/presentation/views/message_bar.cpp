/*
 * Shows a short text as a rounded strip, centred near the bottom edge of a top-level window.
 * show() looks for an earlier bar among the window's direct children by object name, retires it,
 * then builds the new one and starts its lifetime on the given clock. The bar watches its window
 * and works out its place again from the measured text when the window is resized.
 */
#include "presentation/views/message_bar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "presentation/theme/app_theme.h"

namespace corvina {
namespace {

QFont barFont(QFont f) {
    f.setPixelSize(text_size::px(14));
    return f;
}

}  // namespace

MessageBar* MessageBar::show(QWidget* anchor, Clock& clock, const QString& text,
                             const QColor& background, std::int64_t lifetimeMs) {
    QWidget* window = anchor->window();
    if (MessageBar* old = current(window)) {
        old->hide();
        old->deleteLater();
        // deleteLater() leaves the old bar a child of the window for now; without its name,
        // current() cannot return it instead of the new one.
        old->setObjectName(QString());
    }
    auto* bar = new MessageBar(window, text, background);
    bar->lifetime_ = clock.singleShot(lifetimeMs, [bar] {
        bar->setObjectName(QString());
        bar->hide();
        bar->deleteLater();
    });
    return bar;
}

MessageBar* MessageBar::current(QWidget* anchor) {
    // No meta-object of its own: found by name, not by qobject_cast.
    auto* found = anchor->window()->findChild<QWidget*>(QStringLiteral("MessageBar"),
                                                        Qt::FindDirectChildrenOnly);
    return dynamic_cast<MessageBar*>(found);
}

MessageBar::MessageBar(QWidget* window, QString text, QColor background)
    : QWidget(window), text_(std::move(text)), background_(std::move(background)) {
    setObjectName(QStringLiteral("MessageBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window->installEventFilter(this);
    place();
    QWidget::show();
    raise();
}

void MessageBar::place() {
    const QWidget* window = parentWidget();
    const QFontMetrics metrics(barFont(font()));
    // A longer text wraps onto more lines rather than running off the bar.
    const int widest = std::max(0, std::min(window->width() - 32, 760) - 48);
    const QRect text = metrics.boundingRect(QRect(0, 0, widest, 1 << 20),
                                            Qt::AlignCenter | Qt::TextWordWrap, text_);
    // The 48 px are the two 24 px side margins that paintEvent takes off again before it draws.
    const int w = text.width() + 48;
    const int h = std::max(44, text.height() + 24);
    setGeometry((window->width() - w) / 2, window->height() - h - 24, w, h);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(shape, background_);
    p.setFont(barFont(font()));
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(24, 0, -24, 0), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

}  // namespace corvina
