/*
 * Gives the dialog's tabs a common look: panel background, text box style, two kinds of button,
 * scroll area and selectable text. The functions keep no state, and new widgets are handed to the
 * given parent, which then owns them.
 */
#include "presentation/views/pgn_tab_widgets.h"

#include <QPainter>
#include <QPainterPath>

#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/text_button.h"

namespace corvina {

void TabPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The inset of half a pixel keeps the smoothed edge inside the widget. The fill is white at 12
    // of 255, about 5%, so the background shows through.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(shape, QColor(255, 255, 255, 12));
}

QString tabEditStyle() {
    return QStringLiteral(
        "QPlainTextEdit { background: #1E1E1E; color: #E8E8E8; border: 1px solid #3A3A3A;"
        " border-radius: 8px; padding: 6px; selection-background-color: #E94560; }"
        "QPlainTextEdit:focus { border: 1px solid #E94560; }");
}

TextButton* primaryButton(const QString& text, Icon icon, QWidget* parent) {
    auto* b = new TextButton(text, QColor::fromRgba(colors::kAccent), Qt::white, parent);
    b->setIcon(icon);
    return b;
}

TextButton* secondaryButton(const QString& text, Icon icon, QWidget* parent) {
    auto* b = new TextButton(text, QColor::fromRgba(colors::kSecondary), Qt::white, parent);
    b->setIcon(icon);
    return b;
}

void setUpScrolling(QScrollArea* area, QWidget* content) {
    // The area takes ownership of the content. As the content is resized to the viewport and there
    // is no horizontal bar, it has to fit the width by wrapping.
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                        AppTheme::scrollBarStyleSheet());
    area->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns this property on for the content; set earlier, it
    // would be undone and the content would cover the panel behind it.
    content->setAutoFillBackground(false);
}

QLabel* selectable(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(monospaceFont(12));
    label->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    // A QLabel's plain text cannot be selected by default. These flags allow selecting it for
    // copying, by mouse or keys, but not editing.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

}  // namespace corvina
