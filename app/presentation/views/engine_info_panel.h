// EngineInfoPanel: the analysis controller's latest result under the toolbar: best move,
// depth and evaluation, the variation, nodes and time; a spinning ring while it searches; and
// the button that opens the engine's log.
#pragma once

#include <QWidget>
#include <optional>

#include "application/engine_analysis_state.h"
#include "application/state_container.h"
#include "infrastructure/window/clipboard.h"
#include "presentation/views/busy_ring.h"
#include "presentation/views/dialog_widgets.h"

namespace corvina {

class EngineInfoPanel final : public QWidget {
  public:
    explicit EngineInfoPanel(StateContainer& container, QWidget* parent = nullptr);

    // The idle line without a result ("Analyzing...", "Waiting for move", "Click analyze to
    // start"); empty when a result is shown.
    QString idleText() const;
    // What the result's lines show, as painted; none without a result.
    struct ResultLines {
        QString best;   // the best move in UCI text, after "Best: "
        QString depth;  // after "Depth: "
        QString eval;   // after "Eval: ", at the right
        QRgb evalColour = 0;
        QString line;   // the variation under "Line:"; empty: no "Line:" either
        QString stats;  // "<nodes> nodes · <time>"
    };
    std::optional<ResultLines> resultLines() const;
    bool isSpinning() const { return ring_.isRunning(); }
    IconButton* logButton() const { return log_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {280, heightForWidth(280)}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh(const EngineAnalysisState& state);

    StateContainer& container_;
    EngineAnalysisState state_;
    BusyRing ring_;
    IconButton* log_;
    QtClipboard clipboard_;
};

}  // namespace corvina
