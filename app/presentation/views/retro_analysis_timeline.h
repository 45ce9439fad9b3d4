// RetroAnalysisTimeline: the strip under the board: the moves as a scrolling row of painted
// chips (no widget per move), a track with a knob for the position shown, and the buttons that
// step through the history.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>
#include <optional>
#include <vector>

#include "application/state_container.h"
#include "domain/entities/game_state.h"
#include "domain/review/move_judgement.h"
#include "infrastructure/time/clock.h"

namespace corvina {

class NavigationButton;

// The move a track position goes to: fraction × n − 1 rounded half away from zero, clamped to
// [−1, n − 1].
int timelineIndexAt(double fraction, int moveCount);
// offset = index × 60 − visible / 2 + 30, clamped to [0, max(0, n × 60 − visible)]; 0 at the
// start.
int timelineScrollOffset(int index, int moveCount, int visibleWidth);

// The track's picture: track line, ticks, progress line and knob from p and n.
class TimelineTrackPainter {
  public:
    double progress = 0.0;
    int moveCount = 0;

    void paint(QPainter& painter, const QRectF& track) const;
    friend bool operator==(const TimelineTrackPainter&, const TimelineTrackPainter&) = default;
};

class RetroAnalysisTimeline final : public QWidget {
  public:
    static constexpr int kHeight = 110;
    static constexpr int kChipSlot = 60;  // 56 wide with 2 pixels of margin on each side
    static constexpr int kTrackMargin = 16;

    explicit RetroAnalysisTimeline(StateContainer& container, QWidget* parent = nullptr);

    // Read back by tests and the benchmark.
    double progress() const { return track_.progress; }
    QString counterText() const;
    int scrollOffset() const { return targetOffset_; }
    std::optional<double> dragFraction() const { return dragFraction_; }
    NavigationButton* startButton() const { return start_; }
    NavigationButton* backButton() const { return back_; }
    NavigationButton* forwardButton() const { return forward_; }
    NavigationButton* endButton() const { return end_; }
    // Where things are, in the widget's coordinates.
    QRect chipRect(int index) const;  // as scrolled
    QRect trackRect() const;
    QRect chipArea() const;
    // A reviewed move's chip carries its judgement's colour; none for the others.
    std::optional<QColor> chipMarkColor(int index) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void refresh();
    void placeButtons();
    void paintChips(QPainter& painter);
    void paintJudgement(QPainter& painter, const QRectF& chip, const QPainterPath& shape,
                        const QColor& mark, int index) const;
    double fractionAt(double x) const;
    int moveCount() const;

    StateContainer& container_;
    GameState game_;
    std::vector<Judgement> judgements_;  // of the line shown, as the record holds them
    TimelineTrackPainter track_;
    NavigationButton* start_;
    NavigationButton* back_;
    NavigationButton* forward_;
    NavigationButton* end_;
    std::optional<double> dragFraction_;
    // A press on the track: a click unless it moves far enough to become a drag.
    std::optional<QPointF> trackPress_;
    std::optional<int> chipPress_;
    // Chip changes and scrolling animate together, timed on the application's clock: 0 at
    // the old state, 1 at the new.
    void startChange();
    void stepChange();
    std::shared_ptr<Clock> clock_;
    Timer changeTimer_;
    std::int64_t changeStartMs_ = 0;
    double changeProgress_ = 1.0;
    int previousIndex_ = -1;
    int currentIndex_ = -1;
    double fromOffset_ = 0;
    int targetOffset_ = 0;
    double manualOffset_ = 0;  // wheel scrolling until the next change
};

}  // namespace corvina
