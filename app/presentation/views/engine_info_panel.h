// EngineInfoPanel: the analysis controller's latest result under the toolbar: best move,
// depth and evaluation, the variation, nodes and time; a spinning ring while it searches.
#pragma once

#include <QWidget>

#include "application/engine_analysis_state.h"
#include "application/state_container.h"
#include "presentation/views/busy_ring.h"

namespace corvina {

class EngineInfoPanel final : public QWidget {
  public:
    explicit EngineInfoPanel(StateContainer& container, QWidget* parent = nullptr);

    // The idle line without a result ("Analyzing...", "Waiting for move", "Click analyze to
    // start"); empty when a result is shown.
    QString idleText() const;
    bool isSpinning() const { return ring_.isRunning(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {280, heightForWidth(280)}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh(const EngineAnalysisState& state);

    EngineAnalysisState state_;
    BusyRing ring_;
};

}  // namespace corvina
