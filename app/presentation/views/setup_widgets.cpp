/*
 * Builds the controls for choosing a time control and an engine strength. In SetupBody a click
 * writes to the SetupChoices it holds by reference, then refresh() copies the whole state back
 * into chips, dropdowns and tiles, so no widget decides by itself what is selected. The compact
 * rows keep no choice: a chip is marked once in the constructor, and a click only runs the
 * callback. Chip and DifficultyTile paint themselves from their selected flag and the hover
 * progress. The widgets belong to their Qt parent, so the stored pointers own nothing.
 */
#include "presentation/views/setup_widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/flow_layout.h"
#include "presentation/views/icons.h"

namespace corvina {
namespace {

// Passes the length along because a string_view need not end in a zero byte.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    text_size::setFont(*label, 13);
    label->setStyleSheet(QStringLiteral("color: #B0B0B0;"));
    return label;
}

// A category without a case of its own gets the hourglass, so this never fails.
Icon categoryIcon(std::string_view category) {
    if (category == "Bullet") return Icon::lightning;
    if (category == "Blitz") return Icon::bolt;
    if (category == "Rapid") return Icon::timer;
    return Icon::hourglass;
}

// A level's tile, and the new game dialog's row with the level's description.
class DifficultyTile final : public HoverButton {
  public:
    DifficultyTile(DifficultyLevel level, bool withDescription, QWidget* parent)
        : HoverButton(parent), level_(level), withDescription_(withDescription) {
        // With a description the tile holds two text lines, at 9 to 29 and 29 to 47 px; without
        // one the label is centred over the full 44 px. paintEvent() relies on these heights.
        setFixedHeight(withDescription ? 56 : 44);
        setObjectName(qs(info(level).label));
    }
    void setSelected(bool selected) {
        selected_ = selected;
        update();
    }
    bool isSelected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const DifficultyInfo& d = info(level_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        const QColor accent = QColor::fromRgba(colors::kAccent);
        QColor fill = selected_ ? accent : QColor(255, 255, 255);
        // The alpha is out of 255: 38 when selected, otherwise from 8 at hover progress 0 to 18 at
        // progress 1. Hovering does not change a selected tile.
        fill.setAlpha(selected_ ? 38 : static_cast<int>(8 + 10 * hoverProgress()));
        p.fillPath(shape, fill);
        if (selected_) {
            p.setPen(QPen(accent, 2));
            p.drawPath(shape);
        }
        const double mid = height() / 2.0;
        drawIcon(p, iconNamed(d.icon), QRectF(14, mid - 11, 22, 22),
                 selected_ ? accent : QColor(0xC0, 0xC0, 0xC0));
        QFont f = font();
        f.setPixelSize(text_size::px(14));
        f.setBold(selected_);
        p.setFont(f);
        p.setPen(Qt::white);
        const double textTop = withDescription_ ? 9 : 0;
        const double textHeight = withDescription_ ? 20 : height();
        // The label ends 2 px before the badge. In a tile 400 px wide the text runs from 48 to
        // 288, the badge from 290 to 350 and the circle from 362 to 384; a change to one of these
        // offsets has to be carried to the others.
        p.drawText(QRectF(48, textTop, width() - 160, textHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   qs(d.label));
        if (withDescription_) {
            QFont small = font();
            small.setPixelSize(text_size::px(11));
            p.setFont(small);
            p.setPen(QColor(0x90, 0x90, 0x90));
            p.drawText(QRectF(48, 29, width() - 160, 18), Qt::AlignVCenter | Qt::AlignLeft,
                       qs(d.description));
        }
        // Rating badge and the selection circle.
        const QString badge = QStringLiteral("~") + QString::number(d.elo);
        QFont bf = font();
        bf.setPixelSize(text_size::px(11));
        bf.setBold(true);
        p.setFont(bf);
        const QRectF badgeRect(width() - 110, mid - 11, 60, 22);
        QColor badgeColour = QColor::fromRgba(ratingColour(d.elo));
        // A copy, so that the low alpha applies to the pill alone and the number on it stays
        // opaque.
        QColor badgeFill = badgeColour;
        badgeFill.setAlpha(45);
        QPainterPath pill;
        pill.addRoundedRect(badgeRect, 11, 11);
        p.fillPath(pill, badgeFill);
        p.setPen(badgeColour);
        p.drawText(badgeRect, Qt::AlignCenter, badge);
        drawIcon(p, selected_ ? Icon::checkCircle : Icon::circle,
                 QRectF(width() - 38, mid - 11, 22, 22),
                 selected_ ? accent : QColor(0x70, 0x70, 0x70));
    }

  private:
    DifficultyLevel level_;
    bool withDescription_;
    bool selected_ = false;
};

QComboBox* dropdown(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setStyleSheet(QStringLiteral(
        "QComboBox { background: #1E1E1E; color: white; border: 1px solid #444; border-radius: 6px;"
        " padding: 2px 8px; min-width: 48px; }"
        "QComboBox QAbstractItemView { background: #2A2A2A; color: white; "
        "selection-background-color: #E94560; }"));
    return box;
}

}  // namespace

// Each bound belongs to the next colour: 1199 is green, 1200 yellow, 2099 deep orange and 2100
// red. The tests must stay in ascending order, since the first match wins.
QRgb ratingColour(int elo) {
    if (elo < 1200) return 0xFF4CAF50;  // green
    if (elo < 1500) return 0xFFFFEB3B;  // yellow
    if (elo < 1800) return 0xFFFF9800;  // orange
    if (elo < 2100) return 0xFFFF5722;  // deep orange
    return 0xFFF44336;                  // red
}

// The parameter has been moved from by the time the body runs, so the name and the size come from
// text_.
Chip::Chip(QString text, QWidget* parent) : HoverButton(parent), text_(std::move(text)) {
    setObjectName(text_);
    setFixedSize(sizeHint());
}

void Chip::setSelected(bool selected) {
    // refresh() calls this for every chip after each click; only those that change are repainted.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void Chip::setIconName(std::string_view icon) {
    icon_ = static_cast<int>(iconNamed(icon));
    // The icon adds 18 px. Without a new fixed size the chip would keep the width measured for the
    // text alone and cut the label off.
    setFixedSize(sizeHint());
}

// Measures in bold even though an unselected chip is drawn in normal weight, so selecting it
// neither clips the text nor shifts its neighbours. A text 30 px wide gives 54 px, or 72 with an
// icon.
QSize Chip::sizeHint() const {
    QFont f = font();
    f.setPixelSize(text_size::px(13));
    f.setBold(true);
    const int iconWidth = icon_ ? 18 : 0;
    return {QFontMetrics(f).horizontalAdvance(text_) + 24 + iconWidth, 32};
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = QColor::fromRgba(colors::kAccent);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    QColor fill = selected_ ? accent : QColor(255, 255, 255);
    fill.setAlpha(selected_ ? 40 : static_cast<int>(10 + 14 * hoverProgress()));
    p.fillPath(shape, fill);
    p.setPen(selected_ ? QPen(accent, kSelectedBorder) : QPen(QColor(255, 255, 255, 30), 1));
    p.drawPath(shape);
    QFont f = font();
    f.setPixelSize(text_size::px(13));
    f.setBold(selected_);
    p.setFont(f);
    double left = 12;
    if (icon_) {
        // The icon covers 10 to 24 px and the text then starts at 30 instead of 12, which is the
        // 18 px that sizeHint() adds.
        drawIcon(p, static_cast<Icon>(*icon_), QRectF(left - 2, (height() - 14) / 2.0, 14, 14),
                 selected_ ? accent : QColor(0xC0, 0xC0, 0xC0));
        left += 18;
    }
    p.setPen(selected_ ? accent : QColor(Qt::white));
    p.drawText(QRectF(left, 0, width() - left - 10, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text_);
}

class SetupBody::Summary final : public QLabel {
  public:
    using QLabel::QLabel;
};

// Keeps a reference to `choices` and changes it from the click handlers, so the object must
// outlive this widget. Its state at this moment is what the controls first show.
SetupBody::SetupBody(SetupChoices& choices, bool withDescriptions, QWidget* parent)
    : QWidget(parent), choices_(choices) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("Time Control"), this));
    for (const std::string_view category : kTimeControlCategories) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new IconView(categoryIcon(category), QColor(0xB0, 0xB0, 0xB0), 16, this));
        auto* name = new QLabel(qs(category), this);
        text_size::setFont(*name, 12);
        name->setFixedWidth(text_size::px(70));
        name->setStyleSheet(QStringLiteral("color: #B0B0B0;"));
        row->addWidget(name);
        for (const TimeControl& preset : kTimeControlPresets) {
            // Chips stand in the order of kTimeControlPresets within their category; a preset
            // whose category is not among kTimeControlCategories gets no chip.
            if (preset.category() != category) continue;
            auto* chip = new Chip(QString::fromStdString(preset.label()), this);
            // The handler holds its own copy of the preset, so it does not depend on the loop
            // variable.
            chip->setOnClick([this, preset] {
                choices_.tapPreset(preset);
                refresh();
            });
            chips_.emplace_back(preset, chip);
            row->addWidget(chip);
        }
        row->addStretch();
        column->addLayout(row);
    }
    custom_ = new Chip(QStringLiteral("Custom"), this);
    custom_->setOnClick([this] {
        choices_.tapCustom();
        refresh();
    });
    column->addWidget(custom_);

    customRow_ = new QWidget(this);
    auto* custom = new QHBoxLayout(customRow_);
    custom->setContentsMargins(0, 0, 0, 0);
    auto* minutesLabel = new QLabel(QStringLiteral("Minutes: "), customRow_);
    minutesLabel->setStyleSheet(QStringLiteral("color: white;"));
    text_size::setFont(*minutesLabel, 13);
    custom->addWidget(minutesLabel);
    minutes_ = dropdown(customRow_);
    // The number goes in as item data as well as text. The handlers read it back by index and
    // refresh() finds the entry by it, so a shown text such as "5s" is never parsed.
    for (const int m : kCustomMinutes) minutes_->addItem(QString::number(m), m);
    custom->addWidget(minutes_);
    auto* incrementLabel = new QLabel(QStringLiteral("Increment: "), customRow_);
    incrementLabel->setStyleSheet(QStringLiteral("color: white;"));
    text_size::setFont(*incrementLabel, 13);
    custom->addWidget(incrementLabel);
    increment_ = dropdown(customRow_);
    for (const int s : kCustomIncrements)
        increment_->addItem(QString::number(s) + QLatin1Char('s'), s);
    custom->addWidget(increment_);
    custom->addStretch();
    summary_ = new Summary(customRow_);
    summary_->setStyleSheet(QStringLiteral("color: #E94560; font-weight: bold;"));
    text_size::setFont(*summary_, 13);
    custom->addWidget(summary_);
    column->addWidget(customRow_);
    // `activated` is sent for a choice by the user, not for setCurrentIndex(). refresh() can
    // therefore set the index without coming back here.
    connect(minutes_, &QComboBox::activated, this, [this](int index) {
        choices_.setCustomMinutes(minutes_->itemData(index).toInt());
        refresh();
    });
    connect(increment_, &QComboBox::activated, this, [this](int index) {
        choices_.setCustomIncrement(increment_->itemData(index).toInt());
        refresh();
    });

    column->addSpacing(6);
    column->addWidget(sectionTitle(QStringLiteral("Engine Strength"), this));
    for (const DifficultyLevel level : kAllDifficultyLevels) {
        auto* tile = new DifficultyTile(level, withDescriptions, this);
        tile->setOnClick([this, level] {
            choices_.selectedDifficulty = level;
            refresh();
        });
        // The position in tiles_ serves as the level: tile() and refresh() index by the enum's
        // value. kAllDifficultyLevels must list the levels in the enum's order, from 0 and without
        // gaps.
        tiles_.push_back(tile);
        column->addWidget(tile);
    }
    // Has to come last, as it touches every control built above. It also decides whether the
    // custom row starts hidden.
    refresh();
}

// Null for a time that is not a preset, such as most custom ones.
Chip* SetupBody::presetChip(const TimeControl& tc) const {
    for (const auto& [preset, chip] : chips_) {
        if (preset == tc) return chip;
    }
    return nullptr;
}

HoverButton* SetupBody::tile(DifficultyLevel level) const {
    return tiles_[static_cast<std::size_t>(level)];
}

QString SetupBody::customSummary() const {
    return summary_->text();
}

bool SetupBody::isCustomRowShown() const {
    // isHidden() tells of the row's own state. isVisible() would also be false while the dialog
    // around it is not on screen.
    return !customRow_->isHidden();
}

// Brings every control in line with choices_. Code that changes the choices from outside has to
// call it, since nothing here watches them.
void SetupBody::refresh() {
    for (const auto& [preset, chip] : chips_) chip->setSelected(choices_.isPresetSelected(preset));
    custom_->setSelected(choices_.showCustom);
    customRow_->setVisible(choices_.showCustom);
    // findData() gives -1 for a number that is not in the list, and the box then shows no entry.
    minutes_->setCurrentIndex(minutes_->findData(choices_.customMinutes));
    increment_->setCurrentIndex(increment_->findData(choices_.customIncrement));
    summary_->setText(QString::fromStdString(choices_.selectedTimeControl.description()));
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        // The cast holds because the constructor puts nothing but DifficultyTile into tiles_; the
        // header can name only the base, as the tile class is local to this file.
        static_cast<DifficultyTile*>(tiles_[i])->setSelected(
            static_cast<std::size_t>(choices_.selectedDifficulty) == i);
    }
}

// `selected` marks the first state only. A click reports the level but does not move the mark;
// that is left to the owner.
CompactDifficultySelector::CompactDifficultySelector(
    DifficultyLevel selected, std::function<void(DifficultyLevel)> onSelected, QWidget* parent)
    : QWidget(parent) {
    auto* flow = new FlowLayout(this, 4);
    for (const DifficultyLevel level : kAllDifficultyLevels) {
        const DifficultyInfo& d = info(level);
        auto* chip = new Chip(qs(d.label.substr(0, 3)), this);
        chip->setIconName(d.icon);
        // Replaces the name the Chip constructor took from the three-letter text ("Club Player"
        // becomes "Clu"). chip() searches by the full label, which keeps levels with the same
        // first letters apart.
        chip->setObjectName(qs(d.label));
        chip->setToolTip(qs(d.label) + QStringLiteral(" (~") + QString::number(d.elo) +
                         QStringLiteral(" ELO)"));
        chip->setSelected(level == selected);
        chip->setOnClick([onSelected, level] {
            // An empty callback is allowed; calling it unchecked would throw.
            if (onSelected) onSelected(level);
        });
        flow->addWidget(chip);
    }
}

Chip* CompactDifficultySelector::chip(DifficultyLevel level) const {
    const QString name = qs(info(level).label);
    for (QObject* child : children()) {
        // The children include the layout too, so anything that is not a Chip is passed over.
        auto* c = dynamic_cast<Chip*>(child);
        if (c != nullptr && c->objectName() == name) return c;
    }
    return nullptr;
}

// Works like the level row, but keeps each time beside its chip for the lookup. A `selected` time
// outside kCompactTimeControls leaves the whole row unmarked.
CompactTimeSelector::CompactTimeSelector(TimeControl selected,
                                         std::function<void(TimeControl)> onSelected,
                                         QWidget* parent)
    : QWidget(parent) {
    auto* flow = new FlowLayout(this, 4);
    for (const TimeControl& tc : kCompactTimeControls) {
        auto* chip = new Chip(QString::fromStdString(tc.label()), this);
        chip->setToolTip(qs(tc.category()));
        chip->setSelected(tc == selected);
        chip->setOnClick([onSelected, tc] {
            if (onSelected) onSelected(tc);
        });
        chips_.emplace_back(tc, chip);
        flow->addWidget(chip);
    }
}

Chip* CompactTimeSelector::chip(const TimeControl& tc) const {
    for (const auto& [preset, c] : chips_) {
        if (preset == tc) return c;
    }
    return nullptr;
}

}  // namespace corvina
