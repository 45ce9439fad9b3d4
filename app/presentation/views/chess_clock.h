// ChessClock: one side's remaining time during a game against the engine, counted down
// locally between the controller's updates; reports the flag fall. Hidden in free play.
#pragma once

#include <QWidget>
#include <memory>

#include "application/state_container.h"
#include "presentation/views/clock_counter.h"

namespace corvina {

struct ClockColours {
    QColor background;
    std::optional<QColor> border;
    QColor text;
};

// Green while running, red under 30 s while running, grey otherwise.
ClockColours clockColours(bool running, std::int64_t shownMs);

class ChessClock final : public QWidget {
  public:
    ChessClock(StateContainer& container, bool isWhite, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {96, 32}; }
    const ClockCounter& counter() const { return *counter_; }
    bool isRunning() const { return running_; }
    QString text() const { return formatClockTime(counter_->shownMs()); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    StateContainer& container_;
    bool isWhite_;
    bool running_ = false;
    std::unique_ptr<ClockCounter> counter_;
};

}  // namespace corvina
