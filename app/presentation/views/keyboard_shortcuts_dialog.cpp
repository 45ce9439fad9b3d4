#include "presentation/views/keyboard_shortcuts_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

// A small bordered key with its text centred in a monospaced font.
class KeyCap final : public QWidget {
  public:
    KeyCap(const QString& key, QWidget* parent) : QWidget(parent), key_(key) {
        setObjectName(QStringLiteral("KeyCap"));
        const QFontMetrics metrics(monospaceFont(12));
        setFixedSize(std::max(KeyboardShortcutsDialog::kKeyCapMinWidth,
                              metrics.horizontalAdvance(key_) + 20),
                     28);
    }
    const QString& key() const { return key_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5), 6, 6);
        p.fillPath(shape, QColor(0x1E, 0x1E, 0x1E));
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
        p.drawPath(shape);
        p.setFont(monospaceFont(12));
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(0, 0, 0, -1), Qt::AlignCenter, key_);
    }

  private:
    QString key_;
};

class ShortcutsCard final : public DialogCard {
  public:
    using DialogCard::DialogCard;
    QSize sizeHint() const override { return {420, DialogCard::sizeHint().height()}; }
};

}  // namespace

const std::array<KeyboardShortcutsDialog::Entry, 16> KeyboardShortcutsDialog::kShortcuts{{
    {"Navigation", "\u2190", "Previous move"},
    {"Navigation", "\u2192", "Next move"},
    {"Navigation", "Home", "Go to start"},
    {"Navigation", "End", "Go to end"},
    {"Actions", "Ctrl+Z", "Undo move (manual mode)"},
    {"Actions", "Ctrl+Y", "Redo move (manual mode)"},
    {"Actions", "Ctrl+N", "New game"},
    {"Actions", "Ctrl+F", "Flip board"},
    {"Actions", "Ctrl+P", "Import / Export PGN"},
    {"Actions", "?", "Show this help"},
    {"Keyboard play", "Tab", "Focus the board; arrows move its cursor"},
    {"Keyboard play", "Space", "Pick up or put down the piece under the cursor"},
    {"Keyboard play", "Ctrl+M", "Type a move (or start typing it)"},
    {"Keyboard play", "Ctrl+D", "Describe position"},
    {"Keyboard play", "Ctrl+K", "Read clocks"},
    {"Keyboard play", "Ctrl+L", "Larger text on or off"},
}};

ModalOverlay* KeyboardShortcutsDialog::show(QWidget* anchor) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("KeyboardShortcutsDialog"));
    auto* card = new ShortcutsCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 18);
    column->setSpacing(6);
    column->addWidget(new DialogHeader(Icon::keyboard, QStringLiteral("Keyboard Shortcuts"), card));
    const char* section = nullptr;
    for (const Entry& entry : kShortcuts) {
        if (section == nullptr || std::string_view(section) != entry.section) {
            section = entry.section;
            column->addSpacing(8);
            column->addWidget(
                dialogLabel(QString::fromUtf8(section), 13, true, QStringLiteral("#E94560"), card));
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        row->addWidget(new KeyCap(QString::fromUtf8(entry.key), card));
        row->addWidget(dialogLabel(QString::fromUtf8(entry.description), 13, false,
                                   QStringLiteral("#E0E0E0"), card),
                       1);
        column->addLayout(row);
    }
    column->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close =
        new TextButton(QStringLiteral("Close"), QColor::fromRgba(colors::kAccent), Qt::white, card);
    close->setOnClick([overlay] { overlay->finish(); });
    buttons->addWidget(close);
    column->addLayout(buttons);
    overlay->setDefaultButton(close);
    overlay->setCard(card);
    overlay->open();
    return overlay;
}

}  // namespace corvina
