// Shown over the board when the engine has failed on its move or on the analysis and a restart
// did not help: the user retries or goes on without the engine. Watches the engine play and
// analysis states itself.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "application/state_container.h"

namespace corvina {

class EngineFailureNotice final : public QWidget {
  public:
    static inline const QString kMessage = QStringLiteral("The engine stopped responding.");
    static inline const QString kRetry = QStringLiteral("Retry");
    static inline const QString kContinue = QStringLiteral("Continue without engine");
    static inline const QString kClockRuns = QStringLiteral("Its clock keeps running.");
    static inline const QString kAnalysisPaused = QStringLiteral("Analysis is paused.");

    // Centred over `anchor`, which lies within `parent`.
    EngineFailureNotice(StateContainer& container, QWidget* anchor, QWidget* parent);

    QRect retryButton() const { return retry_; }
    QRect continueButton() const { return continue_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Failed { none, play, analysis };
    Failed failed() const;
    void refresh();
    void place();

    StateContainer& container_;
    QWidget* anchor_;
    QRect retry_;
    QRect continue_;
    int hovered_ = 0;  // 1: retry, 2: continue
};

}  // namespace corvina
