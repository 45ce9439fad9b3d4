// EvaluationGraph: the evaluations of the line shown, drawn across it under the board: White's
// share above the middle, Black's below, clamped at ten pawns with mates at the edges, the
// judged moves as dots in their colours and the move shown marked. A click or a drag goes to
// the move under the pointer. It reads the record only (the lineEvaluations cell).
#pragma once

#include <QRectF>
#include <QWidget>

#include "application/review_cells.h"
#include "application/state_container.h"
#include "domain/entities/game_state.h"

namespace corvina {

inline constexpr double kGraphLimitPawns = 10.0;

// Pawns from White's point of view, clamped at the limit; a mate at the limit of the side that
// mates (#0: the side to move is mated).
double graphPawns(const Evaluation& e, bool whiteToMove);

// Where the points of a line of n moves stand in the plot: ply 0 (the start) at the left
// edge, ply n (after the last move) at the right; +10 at the top, -10 at the bottom.
struct EvaluationGraphScale {
    QRectF area;
    int moveCount = 0;

    double xOf(int ply) const;
    double yOf(double pawns) const;
    // The nearest ply, clamped to 0..n; the move it shows is ply - 1.
    int plyAt(double x) const;
};

// "+1.25", "-0.40", "#3", "#-2".
QString evaluationText(const Evaluation& e);

class EvaluationGraph final : public QWidget {
  public:
    static constexpr int kHeight = 60;

    explicit EvaluationGraph(StateContainer& container, QWidget* parent = nullptr);

    // Shown only while the line carries an evaluation.
    bool wanted() const { return line_.any(); }
    const LineEvaluations& line() const { return line_; }
    int currentIndex() const { return currentIndex_; }
    EvaluationGraphScale scale() const;
    // "2... Qh4?? +9.10": the move at that ply and the evaluation after it; "Start" at ply 0.
    QString pointText(int ply) const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void refresh();
    void goToPlyAt(double x);
    void paintCurve(QPainter& painter, const EvaluationGraphScale& scale) const;

    StateContainer& container_;
    LineEvaluations line_;
    GameState game_;
    int currentIndex_ = -1;
    bool dragging_ = false;
};

}  // namespace corvina
