/*
 * Builds the dark colour theme as one shared object and turns it into what Qt takes: a palette and
 * style sheets. The text size part keeps a single flag. setFont and fixToHint apply a size at once
 * and mark the widget with a dynamic property; refresh later finds those marks in the widget tree
 * and applies the sizes again. setLarger just stores the flag, so widgets already sized follow a
 * change when refresh runs after it.
 */
#include "presentation/theme/app_theme.h"

#include <QToolTip>
#include <QVariant>
#include <QWidget>

namespace corvina {

const AppTheme& AppTheme::darkTheme() {
    static const AppTheme theme = [] {
        AppTheme t;
        t.accent = QColor::fromRgba(colors::kAccent);
        t.secondary = QColor::fromRgba(colors::kSecondary);
        t.primary = QColor::fromRgba(colors::kTitleBar);
        t.surface = QColor::fromRgba(colors::kPage);
        t.scaffold = QColor::fromRgba(0xFF121212);
        t.card = QColor::fromRgba(colors::kCard);
        t.error = QColor::fromRgba(0xFFCF6679);
        t.onSurface = Qt::white;
        t.onAccent = Qt::black;
        t.sliderHighlight = QColor::fromRgba(colors::kAccent);
        // The accent has to be set first: this replaces its alpha and leaves red, green and blue,
        // so the highlight is the accent at 20% opacity.
        t.sliderHighlight.setAlphaF(0.2f);
        return t;
    }();
    return theme;
}

QPalette AppTheme::palette() const {
    QPalette p;
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, card);
    p.setColor(QPalette::AlternateBase, surface);
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::Button, secondary);
    p.setColor(QPalette::ButtonText, onSurface);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, onAccent);
    p.setColor(QPalette::ToolTipBase, card);
    p.setColor(QPalette::ToolTipText, onSurface);
    p.setColor(QPalette::PlaceholderText, QColor(0xB0, 0xB0, 0xB0));
    return p;
}

QString AppTheme::scrollBarStyleSheet() {
    return QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 46); border-radius: 3px;"
        " min-height: 32px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 80); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
}

QString AppTheme::fieldStyleSheet() {
    // The literals repeat kPage (#1E1E1E), kCard (#2A2A2A) and kAccent (#E94560), so a change to
    // those constants has to be made here too.
    return QStringLiteral(
        "QLineEdit, QComboBox, QSpinBox { background: #1E1E1E; color: #E8E8E8;"
        " border: 1px solid #3A3A3A; border-radius: 6px; padding: 4px 6px;"
        " selection-background-color: #E94560; }"
        "QLineEdit:focus, QComboBox:focus, QSpinBox:focus { border: 1px solid #E94560; }"
        "QComboBox:disabled, QSpinBox:disabled { color: #6A6A6A; }"
        "QComboBox QAbstractItemView { background: #2A2A2A; color: white;"
        " selection-background-color: #E94560; }"
        "QCheckBox { color: #E8E8E8; spacing: 8px; }"
        "QCheckBox:disabled { color: #6A6A6A; }"
        "QCheckBox:focus { color: #E94560; }");
}

namespace text_size {
namespace {
bool larger = false;
}
void setLarger(bool on) {
    larger = on;
}
bool isLarger() {
    return larger;
}
int px(int size) {
    // Adding 0.5 before the cast rounds to the nearest pixel: 13 gives 16.9, then 17.4, so 17; 11
    // gives 14.3, then 14.8, so 14.
    return larger ? static_cast<int>(size * kLargerScale + 0.5) : size;
}

namespace {
constexpr const char* kBaseSize = "corvinaTextPx";
constexpr const char* kFixedToHint = "corvinaFixedToHint";
void applySize(QWidget& widget) {
    QFont f = widget.font();
    // Scaled from the stored base size and not from the font's present size, so repeated refreshes
    // don't compound: 13 becomes 17, and 13 again when the setting goes off.
    f.setPixelSize(px(widget.property(kBaseSize).toInt()));
    widget.setFont(f);
}
}  // namespace

void setFont(QWidget& widget, int size) {
    widget.setProperty(kBaseSize, size);
    applySize(widget);
}

void fixToHint(QWidget& widget) {
    widget.setProperty(kFixedToHint, true);
    widget.setFixedSize(widget.sizeHint());
}

void refresh(QWidget& root) {
    // The toolbar's tooltips are Qt's own windows.
    QFont tip = QToolTip::font();
    tip.setPixelSize(px(13));
    QToolTip::setFont(tip);
    QList<QWidget*> all = root.findChildren<QWidget*>();
    all.prepend(&root);
    for (QWidget* w : all) {
        // Unmarked widgets are passed over, as a missing property would read as size 0.
        if (w->property(kBaseSize).isValid()) applySize(*w);
        // Comes after the font, because the size hint of a text widget follows from it.
        if (w->property(kFixedToHint).toBool()) w->setFixedSize(w->sizeHint());
        w->updateGeometry();
        w->update();
    }
}
}  // namespace text_size

QColor blendColors(const QColor& a, const QColor& b, double t) {
    // Works on straight channel values, without premultiplying: alpha 0.2 to 1.0 at t = 0.5 gives
    // 0.6. Nothing clamps t, which is expected between 0 and 1.
    const auto mix = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    QColor c;
    c.setRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
              mix(a.alphaF(), b.alphaF()));
    return c;
}

std::optional<QColor> judgementColor(Judgement judgement) {
    switch (judgement) {
        case Judgement::Inaccuracy:
            return QColor::fromRgba(colors::kInaccuracy);
        case Judgement::Mistake:
            return QColor::fromRgba(colors::kMistake);
        case Judgement::Blunder:
            return QColor::fromRgba(colors::kBlunder);
        // Listed by name with no default label, so the compiler can warn when a new Judgement is
        // not handled.
        case Judgement::None:
            break;
    }
    return std::nullopt;
}

}  // namespace corvina
