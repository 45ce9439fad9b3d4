/*
 * Shows the progress of a game review, or the message it ended with, beside a button that cancels
 * or closes. State arrives from the watched review cell in onState(), which updates the button,
 * the texts and the visibility. The strip hides and shows itself, but its owner has to give it
 * room, so changes of wanted() are passed on through a callback.
 */
#include "presentation/views/review_progress_strip.h"

#include <QPainter>
#include <QPainterPath>

#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/text_button.h"

namespace corvina {

namespace {
constexpr int kPad = 8;
constexpr int kBarHeight = 4;
}  // namespace

ReviewProgressStrip::ReviewProgressStrip(StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      state_(container.read(cells::gameReview)),
      button_(new TextButton(QStringLiteral("Cancel"), QColor(0x3A, 0x3A, 0x3A), Qt::white, this)) {
    setObjectName(QStringLiteral("ReviewProgressStrip"));
    button_->setObjectName(QStringLiteral("ReviewCancel"));
    // One button has two roles, chosen by the state at the time of the click. Cancelling leaves
    // the strip as it is until the watched state changes; closing sets dismissed_ before the
    // callback, so that a listener asking wanted() gets the new answer.
    button_->setOnClick([this] {
        if (state_.running) {
            container_.get(cells::gameReview).cancel();
        } else {
            dismissed_ = true;
            setVisible(false);
            if (onWantedChanged_) onWantedChanged_();
        }
    });
    watchWhileAlive(*this, container_, cells::gameReview,
                    [this](const GameReviewState& s) { onState(s); });
    setVisible(wanted());
}

bool ReviewProgressStrip::wanted() const {
    return state_.running || (!state_.message.empty() && !dismissed_);
}

QString ReviewProgressStrip::text() const {
    if (!state_.running && !state_.message.empty()) return QString::fromStdString(state_.message);
    return QStringLiteral("Reviewing  %1 / %2").arg(state_.done).arg(state_.total);
}

void ReviewProgressStrip::onState(const GameReviewState& s) {
    // Read before state_ and dismissed_ change, for the comparison at the end.
    const bool before = wanted();
    // Needs the old state, so it precedes the assignment. A closed message stays closed through
    // later updates until a review starts.
    if (s.running && !state_.running) dismissed_ = false;  // a new review
    state_ = s;
    button_->setText(state_.running ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    setAccessibleName(text());
    setToolTip(text());
    // The new label may change the button's preferred width.
    placeButton();
    setVisible(wanted());
    update();
    // Called last, with everything updated, and not for plain progress steps, which would lay the
    // page out again for nothing.
    if (before != wanted() && onWantedChanged_) onWantedChanged_();
}

void ReviewProgressStrip::resizeEvent(QResizeEvent*) {
    placeButton();
}

// Keeps the button at the right edge: a width of 400 and a button of 70 put it at 322.
// paintEvent() ends the text 8 pixels before it.
void ReviewProgressStrip::placeButton() {
    const QSize hint = button_->sizeHint();
    button_->setGeometry(width() - kPad - hint.width(), (height() - hint.height()) / 2,
                         hint.width(), hint.height());
}

void ReviewProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(card, QColor::fromRgba(colors::kCard));
    const int textRight = button_->x() - kPad;
    QFont f = font();
    f.setPixelSize(text_size::px(13));
    p.setFont(f);
    // A message left by a stopped review gets a warmer colour than the progress text.
    p.setPen(state_.running || state_.message.empty() ? QColor(0xE0, 0xE0, 0xE0)
                                                      : QColor(0xFF, 0xB0, 0x70));
    if (!state_.running) {
        // A message may take two lines.
        p.drawText(QRect(kPad, 2, textRight - kPad, height() - 4),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
        return;
    }
    p.drawText(QRect(kPad, 4, textRight - kPad, height() - 8 - kBarHeight),
               Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, textRight - kPad));
    const QRectF track(kPad, height() - kPad - kBarHeight, textRight - kPad, kBarHeight);
    p.fillRect(track, QColor(0x44, 0x44, 0x44));
    // A total of 0 gives an empty bar instead of a division by zero. With 12 of 81 done, the bar
    // fills about 0.15 of its track.
    const double fraction =
        state_.total > 0 ? static_cast<double>(state_.done) / static_cast<double>(state_.total) : 0;
    p.fillRect(QRectF(track.x(), track.y(), track.width() * fraction, track.height()),
               QColor::fromRgba(colors::kAccent));
}

}  // namespace corvina
