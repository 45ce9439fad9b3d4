/*
 * Plots a line's evaluations as a filled curve and turns pointer positions back into moves.
 * Changes of the lineEvaluations and gameState cells both run refresh(), which copies what
 * painting, tooltips and the mouse handlers then read. Positions are counted in plies: ply 0 is
 * the start and ply p follows the move with index p - 1, so the game's current index is one less
 * than the ply marked. EvaluationGraphScale converts in both directions for drawing and hit
 * testing. A click asks the game state to move and leaves the marker alone; the marker follows
 * when the changed cell comes back through refresh().
 */
#include "presentation/views/evaluation_graph.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"

namespace corvina {
namespace {

constexpr QRgb kBorder = 0xFF0F3460;
constexpr QRgb kPlot = 0xFF2E3350;
constexpr QRgb kWhiteArea = 0xFFE6E6E6;
constexpr QRgb kBlackArea = 0xFF0B0B12;
constexpr QRgb kCurve = 0xFF9E9E9E;
constexpr QRgb kMiddle = 0xFF707070;
constexpr int kPadX = 6;
constexpr int kPadY = 5;
constexpr double kDot = 3.5;

}  // namespace

// A mate's sign names the side that mates, but a mate of 0 has no sign, so the side to move
// decides: with White to move White is mated and the result is -10. Other values are hundredths of
// a pawn: 250 gives 2.5, and 1250 gives 12.5, clamped to 10.
double graphPawns(const Evaluation& e, bool whiteToMove) {
    if (e.mate) {
        const bool whiteMates = e.value != 0 ? e.value > 0 : !whiteToMove;
        return whiteMates ? kGraphLimitPawns : -kGraphLimitPawns;
    }
    return std::clamp(e.value / 100.0, -kGraphLimitPawns, kGraphLimitPawns);
}

// An empty line has no spacing to divide by, so its points all stand at the left edge. With a
// width of 200 and 40 moves, ply 10 stands 50 to the right of it.
double EvaluationGraphScale::xOf(int ply) const {
    if (moveCount <= 0) return area.left();
    return area.left() + area.width() * ply / moveCount;
}

// Widget coordinates grow downwards, so White's advantage is subtracted from the centre. In an
// area 50 high, +5 pawns is a share of 0.5 and lands 12.5 above the middle.
double EvaluationGraphScale::yOf(double pawns) const {
    const double share = std::clamp(pawns, -kGraphLimitPawns, kGraphLimitPawns) / kGraphLimitPawns;
    return area.center().y() - share * area.height() / 2;
}

// Inverse of xOf(), rounded to the nearest ply: 26% across a line of 40 moves is 10.4, so ply 10.
// The clamp lets a drag beyond either edge settle on the start or the last move.
int EvaluationGraphScale::plyAt(double x) const {
    if (moveCount <= 0 || area.width() <= 0) return 0;
    const double fraction = (x - area.left()) / area.width();
    return std::clamp(static_cast<int>(std::lround(fraction * moveCount)), 0, moveCount);
}

QString evaluationText(const Evaluation& e) {
    if (e.mate) return QStringLiteral("#") + QString::number(e.value);
    // Negative numbers bring their own minus, so a sign is added just for zero and above: 0 reads
    // "+0.00" and -40 reads "-0.40".
    return (e.value >= 0 ? QStringLiteral("+") : QString()) +
           QString::number(e.value / 100.0, 'f', 2);
}

EvaluationGraph::EvaluationGraph(StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("EvaluationGraph"));
    setAccessibleName(QStringLiteral("Evaluation graph"));
    setFixedHeight(kHeight);
    // The arrow keys already step through the game; the graph is for the pointer.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Takes either cell's value and ignores it, because refresh() reads both cells again and so
    // keeps the line and the index together.
    const auto changed = [this](const auto&) { refresh(); };
    watchWhileAlive(*this, container_, cells::lineEvaluations, changed);
    watchWhileAlive(*this, container_, cells::gameState, changed);
    refresh();
}

void EvaluationGraph::refresh() {
    line_ = container_.read(cells::lineEvaluations);
    game_ = container_.read(cells::gameState);
    currentIndex_ = game_.currentIndex();
    // What a screen reader hears: the evaluation at the move shown.
    QString description;
    // The start has index -1 and becomes ply 0. The size check covers a game that stands beyond
    // the evaluations held, and the description is then left empty.
    const auto ply = static_cast<std::size_t>(currentIndex_ + 1);
    if (ply < line_.evals.size() && line_.evals[ply]) {
        description =
            QStringLiteral("Evaluation at the move shown: ") + evaluationText(*line_.evals[ply]);
    }
    setAccessibleDescription(description);
    update();
}

QString EvaluationGraph::pointText(int ply) const {
    QString text;
    if (ply <= 0) {
        text = QStringLiteral("Start");
    } else if (ply <= static_cast<int>(game_.moves().size())) {
        const int index = ply - 1;
        // Move numbers count on from the starting position's.
        const QStringList fields =
            QString::fromStdString(game_.rootNode().fen).split(QLatin1Char(' '));
        // The sixth FEN field is the full-move number. A missing field gives 1, and text that is
        // no number converts to 0 and is raised to 1.
        const int first = fields.size() > 5 ? std::max(1, fields[5].toInt()) : 1;
        // When Black moves first, the count is shifted by one half-move. From move 5 with Black to
        // play, index 0 gives 5 + 1 / 2 = 5 and index 1 gives 5 + 2 / 2 = 6.
        const int halfMoves = index + (line_.whiteMovesFirst ? 0 : 1);
        text = QString::number(first + halfMoves / 2) +
               (line_.whiteMoved(index) ? QStringLiteral(". ") : QStringLiteral("... ")) +
               QString::fromStdString(game_.moves()[static_cast<std::size_t>(index)].san);
        // The game can hold more moves than the evaluated line, so the glyph is added just where a
        // judgement exists.
        if (index < line_.moveCount())
            text += QString::fromLatin1(glyphOf(line_.judgements[static_cast<std::size_t>(index)]));
    }
    const auto at = static_cast<std::size_t>(std::max(0, ply));
    if (at < line_.evals.size() && line_.evals[at])
        text += QLatin1Char(' ') + evaluationText(*line_.evals[at]);
    return text;
}

bool EvaluationGraph::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && line_.moveCount() > 0) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), pointText(scale().plyAt(help->pos().x())), this);
        return true;
    }
    return QWidget::event(event);
}

EvaluationGraphScale EvaluationGraph::scale() const {
    // Painting and hit testing both take their scale from here, so a click lands on the ply drawn
    // under it.
    return {QRectF(rect()).adjusted(kPadX, kPadY, -kPadX, -kPadY), line_.moveCount()};
}

// Needs evals to hold at least moveCount() + 1 entries, since plies 0 to n are read without a size
// check. With evaluations at plies 0, 1 and 3 but not at 2, it builds two runs, 0 to 1 and 3
// alone; a run of one ply encloses no area.
void EvaluationGraph::paintCurve(QPainter& p, const EvaluationGraphScale& scale) const {
    const double middle = scale.area.center().y();
    const int n = line_.moveCount();
    QPainterPath curve;
    QPainterPath area;
    // Runs of evaluated plies; a missing evaluation breaks the curve.
    int ply = 0;
    while (ply <= n) {
        if (!line_.evals[static_cast<std::size_t>(ply)]) {
            ++ply;
            continue;
        }
        const int first = ply;
        QPainterPath run;
        for (; ply <= n && line_.evals[static_cast<std::size_t>(ply)]; ++ply) {
            const bool whiteToMove = line_.whiteMoved(ply);  // the mover of the next move
            const QPointF point(
                scale.xOf(ply),
                scale.yOf(graphPawns(*line_.evals[static_cast<std::size_t>(ply)], whiteToMove)));
            if (ply == first) {
                run.moveTo(point);
            } else {
                run.lineTo(point);
            }
        }
        curve.addPath(run);
        QPainterPath filled = run;
        // The loop above stops one past the run, so its last ply is ply - 1. Going back along the
        // middle line closes the shape between the curve and the middle.
        filled.lineTo(scale.xOf(ply - 1), middle);
        filled.lineTo(scale.xOf(first), middle);
        filled.closeSubpath();
        area.addPath(filled);
    }
    const QRectF upper(scale.area.left(), scale.area.top(), scale.area.width(),
                       middle - scale.area.top());
    const QRectF lower(scale.area.left(), middle, scale.area.width(), scale.area.bottom() - middle);
    p.save();
    // The same shape is filled twice, clipped to the upper and then the lower half, which splits
    // the colours at the middle without working out where the curve crosses it. restore() lifts
    // the clip before the lines are drawn.
    p.setClipRect(upper);
    p.fillPath(area, QColor::fromRgba(kWhiteArea));
    p.setClipRect(lower);
    p.fillPath(area, QColor::fromRgba(kBlackArea));
    p.restore();
    p.setPen(QPen(QColor::fromRgba(kMiddle), 1));
    p.drawLine(QPointF(scale.area.left(), middle), QPointF(scale.area.right(), middle));
    p.setPen(QPen(QColor::fromRgba(kCurve), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

void EvaluationGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half-pixel inset puts the centre of the 1-pixel border on pixel centres, which keeps its
    // straight sides sharp under antialiasing.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(frame, QColor::fromRgba(colors::kTitleBar));
    p.setPen(QPen(QColor::fromRgba(kBorder), 1));
    p.drawPath(frame);
    const EvaluationGraphScale scale = this->scale();
    p.fillRect(scale.area, QColor::fromRgba(kPlot));
    const int n = line_.moveCount();
    // An empty line keeps its frame and plot background; the steps below index into the
    // evaluations and need at least one move.
    if (n == 0) return;
    paintCurve(p, scale);

    const auto pointOf = [&](int ply) -> std::optional<QPointF> {
        const auto& e = line_.evals[static_cast<std::size_t>(ply)];
        if (!e) return std::nullopt;
        return QPointF(scale.xOf(ply), scale.yOf(graphPawns(*e, line_.whiteMoved(ply))));
    };
    // The move shown: a line across the plot and its point.
    const QColor accent = QColor::fromRgba(colors::kAccent);
    const int currentPly = currentIndex_ + 1;
    const double x = scale.xOf(currentPly);
    p.setPen(QPen(accent, 2));
    p.drawLine(QPointF(x, scale.area.top()), QPointF(x, scale.area.bottom()));
    // Judged moves, at the position they led to.
    p.setPen(QPen(QColor::fromRgba(colors::kTitleBar), 1));
    for (int i = 0; i < n; ++i) {
        const auto colour = judgementColor(line_.judgements[static_cast<std::size_t>(i)]);
        if (!colour) continue;
        // A judged move whose position has no evaluation still gets its dot, on the middle line.
        const QPointF at = pointOf(i + 1).value_or(QPointF(scale.xOf(i + 1), scale.yOf(0)));
        p.setBrush(*colour);
        p.drawEllipse(at, kDot, kDot);
    }
    // The move shown's point: an accent ring, around its judgement's colour when it has one.
    if (const auto at = pointOf(currentPly)) {
        // Ply 0 has no move before it and so no judgement. A point without one is filled with the
        // accent and ringed in white. It is drawn last and larger than the dots, so it covers the
        // dot of the same move.
        const auto judged =
            currentPly > 0
                ? judgementColor(line_.judgements[static_cast<std::size_t>(currentPly - 1)])
                : std::nullopt;
        p.setPen(QPen(judged ? accent : QColor(Qt::white), 2));
        p.setBrush(judged.value_or(accent));
        p.drawEllipse(*at, kDot + 1, kDot + 1);
    }
}

void EvaluationGraph::goToPlyAt(double x) {
    const int index = scale().plyAt(x) - 1;
    // A drag sends many events within one ply; this lets through just those that reach another
    // move.
    if (index == currentIndex_) return;
    container_.get(cells::gameState).goToMove(index);
}

void EvaluationGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || line_.moveCount() == 0) return;
    dragging_ = true;
    goToPlyAt(event->position().x());
}

void EvaluationGraph::mouseMoveEvent(QMouseEvent* event) {
    // Qt keeps sending moves to the widget pressed until the button is released, so x may lie
    // outside the graph; plyAt() clamps it.
    if (dragging_) goToPlyAt(event->position().x());
}

void EvaluationGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

}  // namespace corvina
