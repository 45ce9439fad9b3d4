// ReviewSummaryCard: each side's accuracy, average centipawn loss and count of inaccuracies,
// mistakes and blunders, once every move of the line shown is evaluated. A click on a side's
// row shows that side's next judged move.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "application/state_container.h"
#include "domain/review/move_judgement.h"

namespace corvina {

// "87%", "23", "2" as the card writes a side's figures.
QString accuracyText(double percent);
QString cpLossText(double average);

class ReviewSummaryCard final : public QWidget {
  public:
    static constexpr int kHeight = 84;

    explicit ReviewSummaryCard(StateContainer& container, QWidget* parent = nullptr);

    bool wanted() const { return summary_.has_value(); }
    // A side's row, in the card's coordinates.
    QRect rowRect(bool white) const;
    const std::optional<ReviewSummary>& summary() const { return summary_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void refresh();

    StateContainer& container_;
    std::optional<ReviewSummary> summary_;
};

}  // namespace corvina
