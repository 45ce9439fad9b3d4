// The pieces of the setup dialogs: time chips, the time-control grid with its custom row,
// strength tiles, and the compact chip rows of the opening browser.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "presentation/views/hover_button.h"
#include "presentation/views/setup_choices.h"

class QComboBox;

namespace corvina {

// A time control's chip, and the chips of the compact rows.
class Chip final : public HoverButton {
  public:
    Chip(QString text, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    const QString& text() const { return text_; }
    void setIconName(std::string_view icon);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    bool selected_ = false;
    static constexpr double kSelectedBorder = 1.5;
    std::optional<int> icon_;
};

// The time-control grid, the "Custom" chip and the custom row, and the strength tiles, over
// one SetupChoices; `withDescriptions` shows each level's description (new game dialog).
class SetupBody final : public QWidget {
  public:
    SetupBody(SetupChoices& choices, bool withDescriptions, QWidget* parent = nullptr);

    // For tests: the chips by label, the custom chip, the tiles by level.
    Chip* presetChip(const TimeControl& tc) const;
    Chip* customChip() const { return custom_; }
    HoverButton* tile(DifficultyLevel level) const;
    QComboBox* minutesBox() const { return minutes_; }
    QComboBox* incrementBox() const { return increment_; }
    QString customSummary() const;
    bool isCustomRowShown() const;

    void refresh();

  private:
    SetupChoices& choices_;
    std::vector<std::pair<TimeControl, Chip*>> chips_;
    Chip* custom_;
    QWidget* customRow_;
    QComboBox* minutes_;
    QComboBox* increment_;
    class Summary;
    Summary* summary_;
    std::vector<HoverButton*> tiles_;
};

// The compact rows of levels and of time controls: stateless chip rows.
class CompactDifficultySelector final : public QWidget {
  public:
    CompactDifficultySelector(DifficultyLevel selected,
                              std::function<void(DifficultyLevel)> onSelected,
                              QWidget* parent = nullptr);
    Chip* chip(DifficultyLevel level) const;
};

inline constexpr std::array<TimeControl, 8> kCompactTimeControls{
    {{1, 0}, {1, 1}, {2, 1}, {3, 0}, {5, 3}, {10, 5}, {15, 10}, {30, 0}}};

class CompactTimeSelector final : public QWidget {
  public:
    CompactTimeSelector(TimeControl selected, std::function<void(TimeControl)> onSelected,
                        QWidget* parent = nullptr);
    Chip* chip(const TimeControl& tc) const;

  private:
    std::vector<std::pair<TimeControl, Chip*>> chips_;
};

}  // namespace corvina
