// EngineInfoPanel: the analysis controller's latest result under the toolbar: best move,
// depth and evaluation, its lines in SAN (a click on a move tries the line out on a side
// board), nodes, speed and time; a spinning ring while it searches; the choices of mode,
// lines and arrows; and the button that opens the engine's log.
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
        QString best;   // the best move in SAN (the engine's text if it will not read), after
                        // "Best: "
        QString depth;  // after "Depth: "
        QString eval;   // after "Eval: ", at the right
        QRgb evalColour = 0;
        QString line;   // the best line in SAN with move numbers; empty when it has no moves
        QString stats;  // "<nodes> nodes · <speed>/s · <time>", the speed when known
    };
    std::optional<ResultLines> resultLines() const;
    bool isSpinning() const { return ring_.isRunning(); }
    // The name of the engine analysing, as the header shows it after "Engine".
    QString engineLabel() const;
    IconButton* logButton() const { return log_; }
    // The engines button beside the log, shown once it has something to open.
    void setOpenEngines(std::function<void()> open);
    IconButton* enginesButton() const { return engines_; }

    // The texts of the choices as shown, and where they are (for tests).
    static inline const QString kContinuous = QStringLiteral("Continuous");
    static inline const QString kQuick = QStringLiteral("Quick (depth 8)");
    static inline const QString kLines = QStringLiteral("Lines");
    static inline const QString kShowArrows = QStringLiteral("Show arrows");
    QRect modeChoice() const { return modeChip_; }
    QRect linesChoice() const { return linesChip_; }
    QRect arrowsChoice() const { return arrowsChip_; }
    // The lines as drawn: score, depth and numbered SAN moves, one text a line.
    QStringList lineTexts() const;
    // Where the n-th move (from 1) of line `line` (from 0) is drawn; empty when it is not.
    QRect moveBox(int line, int move) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {280, heightForWidth(280)}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct MoveHit {
        QRect box;
        int line;
        int plies;
    };
    void refresh(const EngineAnalysisState& state);
    void chooseLines();
    int bodyTop() const;

    QRect modeChip_;
    QRect linesChip_;
    QRect arrowsChip_;
    std::vector<MoveHit> hits_;  // filled by the last paint

    StateContainer& container_;
    EngineAnalysisState state_;
    BusyRing ring_;
    IconButton* log_;
    IconButton* engines_;
    std::function<void()> openEngines_;
    QtClipboard clipboard_;
};

}  // namespace corvina
