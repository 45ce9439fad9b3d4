/*
 * Opens a dialog that lists the keyboard shortcuts from a fixed table. `show` measures the window
 * once, chooses a layout of one or two columns, and has `sectionsColumn` turn a range of table
 * entries into titles, key caps and descriptions. The table's order is the display order, and
 * entries of one section must stand together. The code only displays the keys; it does not bind
 * them, so a changed shortcut must be changed in the table as well.
 */
#include "presentation/views/keyboard_shortcuts_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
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
    // The size is fixed from the text's width in the same font that paintEvent uses; a different
    // font there could overflow the cap. 20 pixels are added for the sides, so a text 60 wide asks
    // for 80, and short keys such as "?" get the minimum width.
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
        // A one-pixel pen is centred on its path, so the half-pixel inset puts the border on whole
        // pixels and inside the widget. The bottom gives up one pixel more: a cap of 40 x 28 has
        // its outline from 0.5 to 39.5 across and from 0.5 to 26.5 down.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5), 6, 6);
        p.fillPath(shape, QColor(0x1E, 0x1E, 0x1E));
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
        p.drawPath(shape);
        p.setFont(monospaceFont(12));
        p.setPen(Qt::white);
        // The text area loses the same pixel at the bottom, so the key stays centred in the
        // outline.
        p.drawText(rect().adjusted(0, 0, 0, -1), Qt::AlignCenter, key_);
    }

  private:
    QString key_;
};

// A card with a set preferred width, whose height still follows from its content.
class ShortcutsCard final : public DialogCard {
  public:
    ShortcutsCard(int width) : width_(width) {}
    QSize sizeHint() const override { return {width_, DialogCard::sizeHint().height()}; }

  private:
    int width_;
};

// One column of sections: each section's title, then a key cap and its meaning per row.
QVBoxLayout* sectionsColumn(const KeyboardShortcutsDialog::Entry* begin,
                            const KeyboardShortcutsDialog::Entry* end, QWidget* parent) {
    // Returned without a parent, so the caller must put the layout in another one or on a widget.
    // The labels and caps belong to `parent`. An empty range gives a column with nothing but the
    // stretch.
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    const char* section = nullptr;
    for (const auto* entry = begin; entry != end; ++entry) {
        // A title is added whenever the section differs from the entry before, so a section split
        // up in the table would get its title twice. The null test comes first because a
        // string_view cannot be made from a null pointer. The texts are compared, not the
        // pointers.
        if (section == nullptr || std::string_view(section) != entry->section) {
            if (section != nullptr) column->addSpacing(8);
            section = entry->section;
            column->addWidget(dialogLabel(QString::fromUtf8(section), 13, true,
                                          QStringLiteral("#E94560"), parent));
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        row->addWidget(new KeyCap(QString::fromUtf8(entry->key), parent));
        row->addWidget(dialogLabel(QString::fromUtf8(entry->description), 13, false,
                                   QStringLiteral("#E0E0E0"), parent),
                       1);
        column->addLayout(row);
    }
    // Takes up spare height below the rows, so that two columns of unequal length, 12 and 10 rows,
    // both start at the top.
    column->addStretch();
    return column;
}

}  // namespace

// `show` splits the table at the first "Keyboard play" entry, so that text and the order of the
// sections decide what goes left and right.
const std::array<KeyboardShortcutsDialog::Entry, 22> KeyboardShortcutsDialog::kShortcuts{{
    {"Navigation", "\u2190", "Previous move"},
    {"Navigation", "\u2192", "Next move"},
    {"Navigation", "\u2193", "Into the next move's variation"},
    {"Navigation", "\u2191", "Back to the line the variation left"},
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
    {"Game review", "Alt+\u2192", "Next mistake by White"},
    {"Game review", "Alt+\u2190", "Previous mistake by White"},
    {"Game review", "Alt+Shift+\u2192", "Next mistake by Black"},
    {"Game review", "Alt+Shift+\u2190", "Previous mistake by Black"},
}};

ModalOverlay* KeyboardShortcutsDialog::show(QWidget* anchor) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("KeyboardShortcutsDialog"));
    const QWidget* window = anchor->window();
    // Decided once, at opening: resizing the window later does not rearrange the columns. `anchor`
    // must not be null.
    const bool twoColumns = window->width() >= kTwoColumnsWidth;
    auto* card = new ShortcutsCard(twoColumns ? 860 : 440);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 18);
    column->setSpacing(6);
    column->addWidget(new DialogHeader(Icon::keyboard, QStringLiteral("Keyboard Shortcuts"), card));
    column->addSpacing(8);
    const Entry* first = kShortcuts.data();
    const Entry* last = first + kShortcuts.size();
    // The search below stops at index 12, after the six navigation and six action entries. If no
    // section had that title, `split` would reach the end and the right column would be empty.
    if (twoColumns) {
        // Navigation and actions on the left, keyboard play and review on the right.
        const Entry* split = first;
        while (split != last && std::string_view(split->section) != "Keyboard play") ++split;
        auto* columns = new QHBoxLayout;
        columns->setSpacing(32);
        columns->addLayout(sectionsColumn(first, split, card), 1);
        columns->addLayout(sectionsColumn(split, last, card), 1);
        column->addLayout(columns);
    } else {
        // A small window: one column that scrolls rather than a card taller than the window.
        auto* scroll = new QScrollArea(card);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                           "{ background: transparent; }"));
        auto* inner = new QWidget;
        // The layout is installed before setWidget, as QScrollArea requires: a layout added
        // afterwards would leave the widget invisible.
        inner->setLayout(sectionsColumn(first, last, inner));
        scroll->setWidget(inner);
        // Leaves 220 pixels of the window for the rest of the card and the margins, but never goes
        // below 160: a window 600 high allows 380, one 300 high allows 160.
        scroll->setMaximumHeight(std::max(160, window->height() - 220));
        // Asks for the content's full height up to that limit, so it scrolls only when it must:
        // with a limit of 380, content of 320 gets 320 and content of 700 gets 380. The maximum
        // has to be set first, as it is read here.
        scroll->setMinimumHeight(std::min(inner->sizeHint().height(), scroll->maximumHeight()));
        column->addWidget(scroll, 1);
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
    // Opened last, when the card is complete and the default button is known.
    overlay->open();
    return overlay;
}

}  // namespace corvina
