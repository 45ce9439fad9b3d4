/*
 * Draws the move history as a row of chips above a draggable track and four step buttons, and
 * turns mouse input into moves of the shared game position. Input handlers ask the notifier for a
 * new position; the watched game state then brings refresh(), which recomputes the knob, the
 * scroll target and the button actions. The scroll position shown is a blend of fromOffset_ and
 * targetOffset_ by changeProgress_, and painting and hit testing both use that blend, so they have
 * to change together. Judgements arrive through a separate watch and affect just the marks on the
 * chips.
 */
#include "presentation/views/retro_analysis_timeline.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "application/cells.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "application/review_cells.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/icons.h"
#include "presentation/views/navigation_button.h"

namespace corvina {
namespace {

constexpr QRgb kBorder = 0xFF0F3460;
constexpr QRgb kChip = 0xFF16213E;
constexpr QRgb kTrackLine = 0xFF1A1A2E;
constexpr QRgb kTick = 0xFF707070;
constexpr QRgb kGreyText = 0xFF9E9E9E;
// The widget is stacked in fixed rows: chips from 6 to 44, track from 48 to 72, buttons from 74 to
// 106, all inside kHeight of 110. Changing one row means moving the rows below it.
constexpr int kChipWidth = 56;
constexpr int kChipTop = 6;
constexpr int kChipHeight = 38;
constexpr int kTrackTop = 48;
constexpr int kTrackHeight = 24;
constexpr int kNavTop = 74;
constexpr int kNavHeight = 32;
constexpr int kDragSlop = 4;
constexpr int kChangeMs = 200;
constexpr double kMarkBand = 3;

}  // namespace

// The result −1 means the start, before the first move. With one move, the middle of the track
// gives 0.5 × 1 − 1 = −0.5, which rounds to −1, the start; with 10 moves a fraction of 0.25 gives
// 1.5, so index 2.
int timelineIndexAt(double fraction, int moveCount) {
    const double position = std::clamp(fraction, 0.0, 1.0) * moveCount - 1;
    const auto rounded = static_cast<int>(std::round(position));  // halves away from zero
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; an empty game gives −1.
    return std::clamp(rounded, -1, std::max(-1, moveCount - 1));
}

// Centres the chip in the visible width where the ends of the row allow it. For index 10 of 40
// moves in 400 pixels the offset is 600 − 200 + 30 = 430, which puts the chip's middle, 630, at
// pixel 200. Index 2 would give −50 and stays at 0.
int timelineScrollOffset(int index, int moveCount, int visibleWidth) {
    if (index < 0) return 0;
    const int slot = RetroAnalysisTimeline::kChipSlot;
    const int offset = index * slot - visibleWidth / 2 + slot / 2;
    return std::clamp(offset, 0, std::max(0, moveCount * slot - visibleWidth));
}

void TimelineTrackPainter::paint(QPainter& p, const QRectF& track) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = track.center().y();
    const double left = track.left();
    const double width = track.width();
    p.setPen(QPen(QColor::fromRgba(kTrackLine), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(left, mid), QPointF(track.right(), mid));
    if (moveCount > 0) {
        // One tick per move; thousands of them are single rectangles, drawn without smoothing.
        p.setRenderHint(QPainter::Antialiasing, false);
        const QColor tick = QColor::fromRgba(kTick);
        // Ticks start at 1 because the left end stands for the start. Move index i sits on tick i
        // + 1, matching the progress of (index + 1) / n: index 1 of 4 puts the knob on the second
        // tick, halfway along.
        for (int i = 1; i <= moveCount; ++i) {
            const double x = left + width * i / moveCount;
            p.fillRect(QRectF(x - 1, mid - 3, 2, 6), tick);
        }
        p.setRenderHint(QPainter::Antialiasing);
    }
    const QColor accent = QColor::fromRgba(colors::kAccent);
    const double x = left + std::clamp(progress, 0.0, 1.0) * width;
    if (x > left) {
        p.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(left, mid), QPointF(x, mid));
    }
    // Knob: a soft glow (radius 10 blurred by about 4), the disc and a white dot.
    QRadialGradient glow(QPointF(x, mid), 18);
    QColor glowColour = accent;
    glowColour.setAlphaF(0.3f);
    glow.setColorAt(0, glowColour);
    // The glow keeps its full strength out to radius 10 of 18 and fades to nothing from there.
    glow.setColorAt(10.0 / 18.0, glowColour);
    glowColour.setAlphaF(0);
    glow.setColorAt(1, glowColour);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(x, mid), 18, 18);
    p.setBrush(accent);
    p.drawEllipse(QPointF(x, mid), 8, 8);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, mid), 3, 3);
    p.restore();
}

RetroAnalysisTimeline::RetroAnalysisTimeline(StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      game_(container.read(cells::gameState)),
      start_(new NavigationButton(Icon::skipPrevious, QStringLiteral("Go to start"), this)),
      back_(new NavigationButton(Icon::chevronLeft, QStringLiteral("Previous move"), this)),
      forward_(new NavigationButton(Icon::chevronRight, QStringLiteral("Next move"), this)),
      end_(new NavigationButton(Icon::skipNext, QStringLiteral("Go to end"), this)) {
    setObjectName(QStringLiteral("RetroAnalysisTimeline"));
    setFixedHeight(kHeight);
    // Needed before refresh() below, which may call startChange() and read the time.
    clock_ = container_.read(cells::clock);
    // Watched first: the judgements are made from the game before the chips read them.
    watchWhileAlive(*this, container_, cells::lineEvaluations, [this](const LineEvaluations& line) {
        judgements_ = line.judgements;
        update(chipArea());
    });
    // Read once by hand, so that judgements already present are there for the first paint.
    judgements_ = container_.read(cells::lineEvaluations).judgements;
    watchWhileAlive(*this, container_, cells::gameState, [this](const auto&) { refresh(); });
    refresh();
    // The first refresh() may have started an animation from the empty state. Ending it at 1 makes
    // the widget appear at its final position instead of sliding in.
    changeTimer_.cancel();
    changeProgress_ = 1.0;
}

// Callers set the old and new index and offset first; this restarts the blend between them from 0.
void RetroAnalysisTimeline::startChange() {
    changeStartMs_ = clock_->nowMs();
    changeProgress_ = 0.0;
    // A change during a running animation keeps the same timer and just moves its start time, so
    // two timers never step the same progress.
    if (!changeTimer_.isActive()) changeTimer_ = clock_->periodic(16, [this] { stepChange(); });
}

// Progress comes from the clock and not from counting ticks, so late ticks do not lengthen the
// animation. After 100 of the 200 ms, t is 0.5 and the eased progress 1 − 0.125 = 0.875.
void RetroAnalysisTimeline::stepChange() {
    const double t =
        std::clamp(static_cast<double>(clock_->nowMs() - changeStartMs_) / kChangeMs, 0.0, 1.0);
    changeProgress_ = 1.0 - std::pow(1.0 - t, 3);  // ease out
    if (t >= 1.0) changeTimer_.cancel();
    update(chipArea());
}

// One pixel is left free at each side for the frame's border.
QRect RetroAnalysisTimeline::chipArea() const {
    return {1, kChipTop, std::max(0, width() - 2), kChipHeight};
}

QRect RetroAnalysisTimeline::trackRect() const {
    // The width is at least 1 because fractionAt() divides by it.
    return {kTrackMargin, kTrackTop, std::max(1, width() - 2 * kTrackMargin), kTrackHeight};
}

QRect RetroAnalysisTimeline::chipRect(int index) const {
    const double offset = fromOffset_ + (targetOffset_ - fromOffset_) * changeProgress_;
    // With an offset of 100, index 3 has its slot at 1 + 180 − 100 = 81, and the chip starts 2
    // pixels further in, at 83.
    const int x = chipArea().left() + index * kChipSlot - static_cast<int>(std::lround(offset));
    return {x + 2, kChipTop, kChipWidth, kChipHeight};
}

// The judgements and the moves come from different cells and may differ in length, so an index
// past the judgements gives no mark. A returned colour also tells paintChips() that the index is
// valid for paintJudgement().
std::optional<QColor> RetroAnalysisTimeline::chipMarkColor(int index) const {
    if (index < 0 || index >= static_cast<int>(judgements_.size())) return std::nullopt;
    return judgementColor(judgements_[static_cast<std::size_t>(index)]);
}

// At the start the index is −1, so the counter reads 0.
QString RetroAnalysisTimeline::counterText() const {
    return QString::number(game_.currentIndex() + 1) + QStringLiteral(" / ") +
           QString::number(moveCount());
}

void RetroAnalysisTimeline::refresh() {
    // Taken before anything changes, so a new animation starts where the row stands now. Halfway
    // from 0 to 400 that is 200, and the row does not jump.
    const double shownOffset = fromOffset_ + (targetOffset_ - fromOffset_) * changeProgress_;
    game_ = container_.read(cells::gameState);
    const int n = moveCount();
    const int index = game_.currentIndex();
    TimelineTrackPainter track{n == 0 ? 0.0 : static_cast<double>(index + 1) / n, n};
    // During a drag the knob stays with the pointer even if the game changes meanwhile.
    if (dragFraction_) track.progress = *dragFraction_;
    track_ = track;
    const int target = timelineScrollOffset(index, n, chipArea().width());
    // Wheel scrolling stores its own target, so the next refresh usually finds a difference here
    // and brings the row back to the current chip. If just the target differs, previousIndex_ and
    // currentIndex_ become equal, which paintChips() allows for.
    if (index != currentIndex_ || target != targetOffset_) {
        previousIndex_ = currentIndex_;
        currentIndex_ = index;
        fromOffset_ = shownOffset;
        targetOffset_ = target;
        startChange();
    }
    // The button actions capture this pointer, so the notifier has to outlive them. An empty
    // function is passed where a step is not available.
    GameStateNotifier* notifier = &container_.get(cells::gameState);
    const bool canBack = index >= 0;
    start_->setAction(canBack ? std::function<void()>([notifier] { notifier->goToStart(); })
                              : std::function<void()>());
    back_->setAction(canBack ? std::function<void()>([notifier] { notifier->goBack(); })
                             : std::function<void()>());
    forward_->setAction(index < n - 1 ? std::function<void()>([notifier] { notifier->goForward(); })
                                      : std::function<void()>());
    end_->setAction(game_.canGoForward()
                        ? std::function<void()>([notifier] { notifier->goToEnd(); })
                        : std::function<void()>());
    // The counter's text may have become wider, which moves the buttons around it.
    placeButtons();
    update();
}

// The centred offset depends on the visible width. Setting both ends of the blend to it makes the
// row follow a resize at once, whatever the animation's progress.
void RetroAnalysisTimeline::resizeEvent(QResizeEvent*) {
    targetOffset_ = timelineScrollOffset(game_.currentIndex(), moveCount(), chipArea().width());
    fromOffset_ = targetOffset_;
    placeButtons();
}

void RetroAnalysisTimeline::placeButtons() {
    // Centred row: two buttons, the counter, two buttons.
    const QFontMetrics metrics(font());
    // The minimum of 64 keeps the buttons still while short counters change their digits.
    const int counter = std::max(64, metrics.horizontalAdvance(counterText()) + 24);
    // The width also serves as the height when y is centred, so the buttons are taken to be square
    // and equal. With 32 pixel buttons, a counter of 64 and a widget of 400, the row is 192 wide
    // and starts at 104.
    const int button = start_->width();
    const int total = 4 * button + counter;
    int x = (width() - total) / 2;
    const int y = kNavTop + (kNavHeight - button) / 2;
    start_->move(x, y);
    back_->move(x + button, y);
    forward_->move(x + 2 * button + counter, y);
    end_->move(x + 3 * button + counter, y);
}

void RetroAnalysisTimeline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half pixel inset puts the one pixel border on whole pixels, which keeps it sharp.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(frame, QColor::fromRgba(colors::kTitleBar));
    p.setPen(QPen(QColor::fromRgba(kBorder), 1));
    p.drawPath(frame);

    paintChips(p);
    track_.paint(p, QRectF(trackRect()));

    QFont f = font();
    f.setPixelSize(text_size::px(13));
    p.setFont(f);
    p.setPen(QColor::fromRgba(kGreyText));
    // The counter fills the gap that placeButtons() left between the two inner buttons.
    // QRect::right() is the last pixel inside, hence the + 1.
    const int left = back_->geometry().right() + 1;
    p.drawText(QRect(left, kNavTop, forward_->x() - left, kNavHeight), Qt::AlignCenter,
               counterText());
}

void RetroAnalysisTimeline::paintChips(QPainter& p) {
    const QRect area = chipArea();
    const int n = moveCount();
    if (n == 0) {
        QFont f = font();
        f.setPixelSize(text_size::px(13));
        p.setFont(f);
        p.setPen(QColor::fromRgba(kGreyText));
        p.drawText(area, Qt::AlignCenter, QStringLiteral("Play moves to see timeline"));
        return;
    }
    p.save();
    p.setClipRect(area);
    const double offset = fromOffset_ + (targetOffset_ - fromOffset_) * changeProgress_;
    // Only the chips on screen are painted.
    const int first = std::max(0, static_cast<int>(offset) / kChipSlot);
    // One chip more than computed covers rounding at the right edge, and n − 1 keeps the index
    // inside the moves. An offset of 430 and a width of 400 give chips 7 to 14.
    const int last = std::min(n - 1, static_cast<int>((offset + area.width()) / kChipSlot) + 1);
    QFont number = font();
    number.setPixelSize(10);
    QFont san = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    san.setPixelSize(13);
    QFont sanBold = san;
    sanBold.setBold(true);
    const QColor accent = QColor::fromRgba(colors::kAccent);
    const QColor dark = QColor::fromRgba(kChip);
    const auto& moves = game_.moves();
    for (int i = first; i <= last; ++i) {
        // The old and new chips cross-fade: at progress 0.25 the current one has 0.25 of the
        // accent and the previous one 0.75. The second test is skipped for equal indices, since
        // the current chip would otherwise fade out.
        double highlight = 0.0;
        if (i == currentIndex_) highlight = changeProgress_;
        if (i == previousIndex_ && previousIndex_ != currentIndex_)
            highlight = 1.0 - changeProgress_;
        const QRectF chip = QRectF(chipRect(i));
        QPainterPath shape;
        shape.addRoundedRect(chip, 6, 6);
        if (highlight > 0) {
            // The accent glow: a few widening, fading outlines.
            for (int k = 3; k >= 1; --k) {
                QColor glow = accent;
                glow.setAlphaF(static_cast<float>(0.12 * highlight * (4 - k) / 3.0));
                QPainterPath halo;
                halo.addRoundedRect(chip.adjusted(-k, -k, k, k), 6 + k, 6 + k);
                p.fillPath(halo, glow);
            }
        }
        p.fillPath(shape, blendColors(dark, accent, highlight));
        const QColor text = blendColors(QColor::fromRgba(kGreyText), Qt::white, highlight);
        p.setPen(text);
        const QString move = QString::fromStdString(moves[static_cast<std::size_t>(i)].san);
        QRectF sanBox = chip.adjusted(3, 0, -3, 0);
        // Even indices open a numbered pair: index 4 shows "3." and index 5 has no number. The
        // move's text then starts lower to leave room for it, while odd chips use the full height.
        if (i % 2 == 0) {
            p.setFont(number);
            p.drawText(QRectF(chip.left(), chip.top() + 3, chip.width(), 12), Qt::AlignCenter,
                       QString::number(i / 2 + 1) + QLatin1Char('.'));
            sanBox.setTop(chip.top() + 14);
        }
        // Weight cannot fade like the colours, so it switches at the halfway point. The same font
        // measures and draws the text, or the elision would not fit.
        const QFont& sanFont = highlight > 0.5 ? sanBold : san;
        p.setFont(sanFont);
        p.drawText(sanBox, Qt::AlignCenter,
                   QFontMetrics(sanFont).elidedText(move, Qt::ElideRight,
                                                    static_cast<int>(sanBox.width())));
        if (const auto mark = chipMarkColor(i)) paintJudgement(p, chip, shape, *mark, i);
    }
    p.restore();
}

void RetroAnalysisTimeline::paintJudgement(QPainter& p, const QRectF& chip,
                                           const QPainterPath& shape, const QColor& mark,
                                           int index) const {
    // A band along the chip's foot, and the glyph on a dark badge in the corner, which reads
    // on the current chip's accent too.
    p.save();
    // Intersecting keeps the chip row's clip in force, so a chip scrolled partly out does not
    // paint its band over the frame.
    p.setClipPath(shape, Qt::IntersectClip);
    // A dark seam above the band keeps it apart from the current chip's accent.
    p.fillRect(QRectF(chip.left(), chip.bottom() - kMarkBand - 1, chip.width(), 1),
               QColor::fromRgba(kChip));
    p.fillRect(QRectF(chip.left(), chip.bottom() - kMarkBand, chip.width(), kMarkBand), mark);
    p.restore();
    const QString glyph =
        QString::fromLatin1(glyphOf(judgements_[static_cast<std::size_t>(index)]));
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    const QFontMetricsF metrics(f);
    // The badge grows to the left with its glyph and ends 2 pixels inside the chip: a glyph 10
    // wide gives a badge 15 wide, starting 17 from the right edge.
    const QRectF badge(chip.right() - metrics.horizontalAdvance(glyph) - 7, chip.top() + 2,
                       metrics.horizontalAdvance(glyph) + 5, 13);
    QPainterPath pill;
    pill.addRoundedRect(badge, 4, 4);
    p.fillPath(pill, QColor::fromRgba(kChip));
    p.setFont(f);
    p.setPen(mark);
    p.drawText(badge, Qt::AlignCenter, glyph);
}

int RetroAnalysisTimeline::moveCount() const {
    return static_cast<int>(game_.moves().size());
}

// Positions in the side margins clamp to 0 or 1. On a track 400 wide starting at 16, x = 116 gives
// 0.25.
double RetroAnalysisTimeline::fractionAt(double x) const {
    const QRect track = trackRect();
    return std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
}

void RetroAnalysisTimeline::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF at = event->position();
    if (moveCount() == 0) return;
    // The margins count as track, so the knob can be grabbed by its outer half at either end.
    if (trackRect().adjusted(-kTrackMargin, 0, kTrackMargin, 0).contains(at.toPoint())) {
        trackPress_ = at;
    } else if (chipArea().contains(at.toPoint())) {
        const double offset = fromOffset_ + (targetOffset_ - fromOffset_) * changeProgress_;
        // The inverse of chipRect(): at offset 430, a press 200 pixels into the row gives 630 /
        // 60, so chip 10. The chipRect() test then rejects presses in the gaps between chips.
        const int i =
            static_cast<int>(std::floor((at.x() - chipArea().left() + offset) / kChipSlot));
        if (i >= 0 && i < moveCount() && chipRect(i).contains(at.toPoint())) chipPress_ = i;
    }
}

void RetroAnalysisTimeline::mouseMoveEvent(QMouseEvent* event) {
    if (!trackPress_) return;
    const QPointF at = event->position();
    // The slop matters until the drag begins; after that the smallest movement counts, even back
    // towards the press.
    if (!dragFraction_ && std::abs(at.x() - trackPress_->x()) < kDragSlop) return;
    // Just the knob follows here. The game's position changes on release.
    dragFraction_ = fractionAt(at.x());
    track_.progress = *dragFraction_;
    update(trackRect().adjusted(-kTrackMargin, 0, kTrackMargin, 0));
}

void RetroAnalysisTimeline::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    GameStateNotifier& notifier = container_.get(cells::gameState);
    if (trackPress_) {
        trackPress_.reset();
        const int n = moveCount();
        if (dragFraction_) {
            const int index = timelineIndexAt(*dragFraction_, n);
            // Cleared before refresh(), which would otherwise put the knob back at the dragged
            // fraction.
            dragFraction_.reset();
            notifier.goToMove(index);
            refresh();  // the knob returns to the position shown even when it is unchanged
        } else {
            notifier.goToMove(timelineIndexAt(fractionAt(at.x()), n));
        }
        return;
    }
    // The chip pressed, even if the row scrolled a little under the pointer meanwhile.
    if (const auto pressed = std::exchange(chipPress_, std::nullopt)) {
        if (chipArea().contains(at.toPoint())) notifier.goToMove(*pressed);
    }
}

void RetroAnalysisTimeline::wheelEvent(QWheelEvent* event) {
    const int n = moveCount();
    const int limit = std::max(0, n * kChipSlot - chipArea().width());
    const QPoint delta = event->angleDelta();
    // Sideways movement wins when a device reports both directions.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    const double shown = fromOffset_ + (targetOffset_ - fromOffset_) * changeProgress_;
    // The offset shown was read above, because ending the animation changes it. Scrolling then
    // starts from what the user sees and leaves the game's position alone.
    changeTimer_.cancel();
    changeProgress_ = 1.0;
    // A usual wheel notch of 120 scrolls 60 pixels, one chip; a positive step goes towards earlier
    // moves.
    targetOffset_ = std::clamp(static_cast<int>(shown) - step / 2, 0, limit);
    fromOffset_ = targetOffset_;
    update(chipArea());
}

}  // namespace corvina
