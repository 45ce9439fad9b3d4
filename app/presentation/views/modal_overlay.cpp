#include "presentation/views/modal_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "presentation/theme/app_theme.h"

namespace corvina {

ModalOverlay::ModalOverlay(QWidget* anchor, bool dismissible)
    : QWidget(anchor->window()), dismissible_(dismissible) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    parentWidget()->installEventFilter(this);
    setGeometry(parentWidget()->rect());
}

ModalOverlay::~ModalOverlay() {
    if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
}

void ModalOverlay::setCard(QWidget* card) {
    card_ = card;
    card->setParent(this);
    layoutCard();
}

void ModalOverlay::open() {
    returnFocus_ = QApplication::focusWidget();
    layoutCard();
    show();
    raise();
    setFocus();
}

void ModalOverlay::dismiss() {
    close(true);
}

void ModalOverlay::finish() {
    close(false);
}

void ModalOverlay::close(bool dismissed) {
    if (closed_) return;
    closed_ = true;
    QWidget* focus = QApplication::focusWidget();
    const bool holdsFocus = focus == nullptr || focus == this || isAncestorOf(focus);
    hide();
    if (holdsFocus && returnFocus_ != nullptr && returnFocus_->isVisible())
        returnFocus_->setFocus();
    if (dismissed && onDismissed_) std::exchange(onDismissed_, nullptr)();
    deleteLater();
}

bool ModalOverlay::isOpenIn(const QWidget* widget) {
    if (widget == nullptr) return false;
    // The widgets have no meta-object of their own, so findChildren cannot tell them apart.
    const QObjectList& children = widget->window()->children();
    return std::any_of(children.begin(), children.end(), [](const QObject* child) {
        const auto* overlay = dynamic_cast<const ModalOverlay*>(child);
        return overlay != nullptr && !overlay->closed_;
    });
}

void ModalOverlay::layoutCard() {
    if (card_ == nullptr) return;
    QSize size = card_->sizeHint().boundedTo(this->size() - QSize(32, 32));
    size = size.expandedTo(QSize(0, 0));
    card_->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0x8A000000));
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    if (card_ != nullptr && card_->geometry().contains(event->position().toPoint())) return;
    if (dismissible_) dismiss();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    event->accept();  // keys do not reach the page behind a dialog
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutCard();
    }
    return QWidget::eventFilter(watched, event);
}

DialogCard::DialogCard(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void DialogCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(path, QColor::fromRgba(colors::kCard));
    p.setPen(QPen(QColor(255, 255, 255, 20), 1));
    p.drawPath(path);
}

}  // namespace corvina
