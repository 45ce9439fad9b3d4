/*
 * Draws and drives a card laid over the board while an engine failure stands. The failure is kept
 * in the two watched states, not in the widget: a change in either runs refresh(), which places
 * and raises the card or hides it. Painting and clicking ask failed() again, so the wording and
 * the target of a press follow the states at that moment. The button rectangles, fixed in the
 * constructor, are shared by painting, hovering and clicking and must stay in step with the card's
 * fixed size.
 */
#include "presentation/views/engine_failure_notice.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"

namespace corvina {
namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 128;
constexpr int kPadding = 16;
constexpr int kButtonHeight = 32;

}  // namespace

EngineFailureNotice::EngineFailureNotice(StateContainer& container, QWidget* anchor,
                                         QWidget* parent)
    : QWidget(parent), container_(container), anchor_(anchor) {
    setFixedSize(kWidth, kHeight);
    // Without tracking, Qt sends move events only while a button is held, and the hover colours
    // would not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    const int buttonY = kHeight - kPadding - kButtonHeight;
    retry_ = QRect(kPadding, buttonY, 96, kButtonHeight);
    // QRect::right() is the last column inside, hence the + 1 before the gap of 8. Retry covers x
    // 16 to 111, so this starts at 120 and is 204 wide, ending at the right padding (324 of 340).
    continue_ =
        QRect(retry_.right() + 1 + 8, buttonY, kWidth - 2 * kPadding - 96 - 8, kButtonHeight);
    anchor_->installEventFilter(this);
    watchWhileAlive(*this, container_, cells::enginePlay, [this](const auto&) { refresh(); });
    watchWhileAlive(*this, container_, cells::engineAnalysis, [this](const auto&) { refresh(); });
    // Takes up a failure that already stands when the notice is built.
    refresh();
}

// Play comes before analysis: when both have failed, the card speaks for play, and for analysis
// once the play failure clears.
EngineFailureNotice::Failed EngineFailureNotice::failed() const {
    if (container_.read(cells::enginePlay).engineFailed) return Failed::play;
    if (container_.read(cells::engineAnalysis).engineFailed) return Failed::analysis;
    return Failed::none;
}

void EngineFailureNotice::refresh() {
    const bool failed = this->failed() != Failed::none;
    if (failed) {
        // Needed even when the card is already visible, because its second text changes when the
        // failure passes from play to analysis.
        update();
        place();
        raise();
    }
    setVisible(failed);
}

void EngineFailureNotice::place() {
    // The anchor may sit deeper in the page (a scroll area): map through its ancestors.
    const QWidget* page = parentWidget();
    // mapTo() needs an ancestor of the anchor; failing that, the anchor's position in its own
    // parent is used.
    const QPoint origin =
        page && page->isAncestorOf(anchor_) ? anchor_->mapTo(page, QPoint(0, 0)) : anchor_->pos();
    const QRect board(origin, anchor_->size());
    // A 600 by 600 anchor at (20, 40) has its centre at (319, 339), which puts the card at (149,
    // 275).
    move(board.center().x() - width() / 2, board.center().y() - height() / 2);
}

bool EngineFailureNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == anchor_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    // The event is only observed here, so the anchor still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void EngineFailureNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel inset lets the 1 pixel outline fall on whole pixels and stay within the
    // widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, QColor::fromRgba(colors::kCard));
    p.setPen(QPen(QColor::fromRgba(colors::kAccent), 1));
    p.drawPath(card);

    QFont title = font();
    title.setPixelSize(text_size::px(15));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(kPadding, kPadding, width() - 2 * kPadding, 24), Qt::AlignCenter, kMessage);
    QFont small = font();
    small.setPixelSize(text_size::px(12));
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(QRect(kPadding, kPadding + 26, width() - 2 * kPadding, 20), Qt::AlignCenter,
               failed() == Failed::analysis ? kAnalysisPaused : kClockRuns);

    const auto button = [&](const QRect& r, QRgb colour, const QString& text, bool hover) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 8, 8);
        QColor fill = QColor::fromRgba(colour);
        if (hover) fill = fill.lighter(120);
        p.fillPath(path, fill);
        QFont label = font();
        label.setPixelSize(text_size::px(13));
        label.setBold(true);
        p.setFont(label);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text);
    };
    button(retry_, colors::kAccent, kRetry, hovered_ == 1);
    button(continue_, colors::kSecondary, kContinue, hovered_ == 2);
}

// Changes only the notifiers; the card is hidden or reworded when their states come back through
// refresh().
void EngineFailureNotice::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const Failed which = failed();
    if (which == Failed::play) {
        auto& play = container_.get(cells::enginePlay);
        if (retry_.contains(at)) {
            play.retryEngine();
        } else if (continue_.contains(at)) {
            play.stopPlaying();
        }
    } else if (which == Failed::analysis) {
        auto& analysis = container_.get(cells::engineAnalysis);
        if (retry_.contains(at)) {
            analysis.retryEngine();
        } else if (continue_.contains(at)) {
            analysis.toggleAnalysis();  // off
        }
    }
}

void EngineFailureNotice::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int hovered = retry_.contains(at) ? 1 : continue_.contains(at) ? 2 : 0;
    setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Moves arrive for every step of the pointer, so a repaint is asked for only when the hovered
    // button changes.
    if (hovered != hovered_) {
        hovered_ = hovered;
        update();
    }
}

void EngineFailureNotice::leaveEvent(QEvent*) {
    hovered_ = 0;
    update();
}

}  // namespace corvina
