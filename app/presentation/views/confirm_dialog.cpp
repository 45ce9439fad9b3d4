/*
 * Builds a modal card from the given texts, wires its two buttons and opens it. The overlay gets
 * its dismissal handler, default button and card before open() is called. Each way of closing that
 * is wired here leads to onClosed, while onConfirmed is reached from the confirming button alone.
 * Both callbacks may be empty.
 */
#include "presentation/views/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "presentation/theme/app_theme.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

QLabel* dialogText(const QString& text, int px, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    text_size::setFont(*label, px);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

}  // namespace

ModalOverlay* ConfirmDialog::show(QWidget* anchor, const ConfirmDialogText& text, bool dismissible,
                                  std::function<void()> onConfirmed,
                                  std::function<void()> onClosed) {
    auto* overlay = new ModalOverlay(anchor, dismissible);
    auto* card = new DialogCard;
    card->setFixedWidth(420);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    column->addWidget(dialogText(text.title, 20, true, card));
    column->addWidget(dialogText(text.text, 14, false, card));
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new TextButton(QStringLiteral("Cancel"), std::nullopt, Qt::white, card);
    auto* confirm = new TextButton(text.confirm, text.confirmColor, Qt::white, card);
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);
    overlay->setOnDismissed(onClosed);
    // The handlers hold their own copies of the callbacks, because a click comes after show() has
    // returned and its arguments are gone.
    cancel->setOnClick([overlay, onClosed] {
        overlay->finish();
        if (onClosed) onClosed();
    });
    // The order matters: the overlay is finished first, then onClosed runs, so whatever the caller
    // undoes on closing is done before the confirmed action starts.
    confirm->setOnClick([overlay, onClosed, onConfirmed] {
        overlay->finish();
        if (onClosed) onClosed();
        if (onConfirmed) onConfirmed();
    });
    overlay->setDefaultButton(confirm);
    overlay->setCard(card);
    overlay->open();
    return overlay;
}

}  // namespace corvina
