/*
 * Lays a dimmed widget over a whole window, keeps a card centred on it and holds keyboard and
 * mouse there until it closes. setCard() comes before open(), which remembers the focused widget
 * and takes the focus. Both dismiss() and finish() end in close(), which hides the overlay, hands
 * the focus back and deletes it later; only dismiss() runs the handler. The window's resizes
 * arrive through an event filter.
 */
#include "presentation/views/modal_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "presentation/theme/app_theme.h"
#include "presentation/views/hover_button.h"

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
    // Read before setFocus() below, or the overlay would remember itself.
    returnFocus_ = QApplication::focusWidget();
    layoutCard();
    show();
    raise();
    setFocus();
}

namespace {
constexpr const char* kDefaultMark = "corvinaDialogDefault";
}

void ModalOverlay::markDefault(QWidget* button) {
    button->setProperty(kDefaultMark, true);
}

QWidget* ModalOverlay::enterTarget() const {
    // Visibility is judged up to the overlay, so a button on a hidden page is passed over even if
    // it is enabled.
    const auto usable = [this](QWidget* w) { return w->isVisibleTo(this) && w->isEnabled(); };
    if (defaultButton_ != nullptr && usable(defaultButton_)) return defaultButton_;
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property(kDefaultMark).toBool() && usable(w)) return w;
    return nullptr;
}

bool ModalOverlay::ringsForEnter(const QWidget* button) {
    for (const QWidget* w = button; w != nullptr; w = w->parentWidget()) {
        // The nearest overlay above the button decides; the walk never goes on to an outer one.
        if (const auto* overlay = dynamic_cast<const ModalOverlay*>(w))
            return overlay->hasFocus() && overlay->enterTarget() == button;
    }
    return false;
}

void ModalOverlay::dismiss() {
    close(true);
}

void ModalOverlay::finish() {
    close(false);
}

void ModalOverlay::close(bool dismissed) {
    // A second call, even one from inside the dismiss handler, does nothing, so the handler runs
    // at most once.
    if (closed_) return;
    closed_ = true;
    QWidget* focus = QApplication::focusWidget();
    // Worked out before hide(), which itself moves the focus. If the focus is on a widget outside
    // the dialog, it is left there.
    const bool holdsFocus = focus == nullptr || focus == this || isAncestorOf(focus);
    hide();
    if (holdsFocus && returnFocus_ != nullptr && returnFocus_->isVisible())
        returnFocus_->setFocus();
    // The overlay is already hidden and marked closed here, so a handler that opens another dialog
    // keeps its focus and isOpenIn() no longer counts this one.
    if (dismissed && onDismissed_) std::exchange(onDismissed_, nullptr)();
    deleteLater();
}

bool ModalOverlay::isOpenIn(const QWidget* widget) {
    if (widget == nullptr) return false;
    // The widgets have no meta-object of their own, so findChildren cannot tell them apart.
    const QObjectList& children = widget->window()->children();
    return std::any_of(children.begin(), children.end(), [](const QObject* child) {
        const auto* overlay = dynamic_cast<const ModalOverlay*>(child);
        // A closed overlay stays a child of the window until its deferred deletion, so being found
        // is not enough.
        return overlay != nullptr && !overlay->closed_;
    });
}

void ModalOverlay::layoutCard() {
    if (card_ == nullptr) return;
    // In an 800 x 600 overlay a hint of 900 x 300 becomes 768 x 300, placed at (16, 150).
    QSize size = card_->sizeHint().boundedTo(this->size() - QSize(32, 32));
    // An overlay under 32 px gives a negative bound, which is raised to 0.
    size = size.expandedTo(QSize(0, 0));
    card_->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

bool ModalOverlay::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) layoutCard();
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (QWidget* target = enterTarget()) target->update();
    }
    return QWidget::event(event);
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0x8A000000));
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    // Presses that the card's own widgets ignore travel up to here and must not close the dialog.
    if (card_ != nullptr && card_->geometry().contains(event->position().toPoint())) return;
    if (dismissible_) dismiss();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    // Repeats of a held Enter skip this and are swallowed below, so one long press clicks once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        if (auto* button = dynamic_cast<HoverButton*>(enterTarget())) button->click();
        return;
    }
    event->accept();  // keys do not reach the page behind a dialog
}

bool ModalOverlay::focusNextPrevChild(bool next) {
    QList<QWidget*> controls;
    for (QWidget* w : findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            controls.push_back(w);
    }
    // True tells Qt the move is done; false would let it look for a widget outside the dialog.
    if (controls.isEmpty()) return true;
    std::stable_sort(controls.begin(), controls.end(), [this](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(this, QPoint(0, 0));
        const QPoint pb = b->mapTo(this, QPoint(0, 0));
        // Controls on one line (within a few pixels) go left to right.
        if (std::abs(pa.y() - pb.y()) > 8) return pa.y() < pb.y();
        return pa.x() < pb.x();
    });
    const qsizetype at = controls.indexOf(QApplication::focusWidget());
    const qsizetype n = controls.size();
    // With 3 controls, forward from the last is (2 + 1) % 3 = 0 and back from the first is (0 + 2)
    // % 3 = 2. When none of them has the focus, the walk starts at the first or the last.
    const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    controls[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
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
    // The half pixel inset keeps the 1 px outline whole inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(path, QColor::fromRgba(colors::kCard));
    p.setPen(QPen(QColor(255, 255, 255, 20), 1));
    p.drawPath(path);
}

}  // namespace corvina
