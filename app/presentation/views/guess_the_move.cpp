/*
 * Puts the guess trainer's state on screen and sends the user's clicks back to the notifier behind
 * cells::guess. The toolbar button and the floating overlay both watch that cell and redraw in
 * refresh; the click handlers only call the notifier and leave the widgets alone. For each state
 * it is given, the overlay drops its old body, builds a new one with one of the display functions,
 * measures it in fit and positions it in place. The handlers hold the container by reference, so
 * it must outlive the widgets.
 */
#include "presentation/views/guess_the_move.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cstdint>

#include "application/guess_notifier.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/busy_ring.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/navigation_button.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

constexpr int kTop = 8;     // below the board's top edge
constexpr int kShadow = 6;  // room for the shadow under the panel
// These values are 0xAARRGGBB. The alpha of 0xF2 is 242 of 255, about 95%, so the board shows
// faintly through the panel.
constexpr QRgb kPanelFill = 0xF2161623;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kGrey = 0xFF9E9E9E;

struct Grade {
    Icon icon;
    QRgb colour;
    const char* title;
    const char* explanation;
};

// The switch has no default, and incorrect leaves it for the return at the end, so a value outside
// the three listed ones also gets the red grade.
Grade gradeOf(GuessResult result) {
    switch (result) {
        case GuessResult::correct:
            return {Icon::checkCircle, kGreen, "Correct!", "You found the best move!"};
        case GuessResult::close:
            return {Icon::removeCircle, kOrange, "Close!",
                    "Good move, but not the engine's top choice"};
        case GuessResult::incorrect:
            break;
    }
    return {Icon::cancel, kRed, "Not quite", "The engine found a better move"};
}

// Gives the "#AARRGGBB" form that style sheets accept, so 0xFF9E9E9E becomes "#ff9e9e9e". fromRgba
// keeps the alpha, which the QColor(QRgb) constructor would drop.
QString colourName(QRgb colour) {
    return QColor::fromRgba(colour).name(QColor::HexArgb);
}

QLabel* label(const QString& text, int px, bool bold, QRgb colour, QWidget* parent) {
    return dialogLabel(text, px, bold, colourName(colour), parent);
}

QLabel* monospaceLabel(const QString& text, int px, QRgb colour, QWidget* parent) {
    QLabel* l = label(text, px, false, colour, parent);
    l->setFont(monospaceFont(px));
    return l;
}

// The small spinning progress ring, 16 x 16.
class Spinner final : public QWidget {
  public:
    explicit Spinner(QWidget* parent) : QWidget(parent), ring_(this) {
        setFixedSize(16, 16);
        ring_.setRunning(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ring_.paint(p, QRectF(rect()).center(), 14, QColor::fromRgba(colors::kAccent));
    }

  private:
    BusyRing ring_;
};

// The running score on a small dark box.
QWidget* statsBadge(const GuessState& s, QWidget* parent) {
    auto* box = new QLabel(guessStatsText(s.correctGuesses, s.totalGuesses), parent);
    box->setObjectName(QStringLiteral("GuessStats"));
    box->setFont(monospaceFont(12));
    box->setStyleSheet(QStringLiteral(
        "color: white; background: #FF0D0D14; border-radius: 4px; padding: 3px 7px;"));
    return box;
}

// The graded guess: headline, explanation, both moves, score and the two actions.
QWidget* resultDisplay(StateContainer& container, const GuessState& s, QWidget* parent) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The result must be set here. refresh guarantees it by choosing Content::result only when
    // s.result holds a value.
    const Grade grade = gradeOf(*s.result);
    auto* headline = new QHBoxLayout;
    headline->setSpacing(8);
    headline->addWidget(new IconView(grade.icon, QColor::fromRgba(grade.colour), 22, body));
    auto* title = label(QString::fromUtf8(grade.title), 17, true, grade.colour, body);
    title->setObjectName(QStringLiteral("GuessTitle"));
    headline->addWidget(title);
    headline->addStretch();
    column->addLayout(headline);
    auto* explanation = label(QString::fromUtf8(grade.explanation), 12, false, kGrey, body);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    // The move in SAN is preferred, then the engine's own form of it; with neither, nothing
    // follows "Best: ".
    const std::string best = s.bestMoveSan ? *s.bestMoveSan : s.bestMove.value_or("");
    auto* moves = monospaceLabel(QStringLiteral("Your move: ") + qt(s.userGuess.value_or("")) +
                                     QStringLiteral("  \u2022  Best: ") + qt(best),
                                 13, 0xFFFFFFFF, body);
    moves->setObjectName(QStringLiteral("GuessMoves"));
    moves->setWordWrap(true);
    column->addWidget(moves);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(statsBadge(s, body));
    row->addStretch();
    auto* next =
        new TextButton(QStringLiteral("Next"), QColor::fromRgba(colors::kAccent), Qt::white, body);
    next->setIcon(Icon::arrowForward);
    // Keeps a narrow panel from squeezing the button below its size hint, which is read after the
    // icon has been set.
    next->setMinimumWidth(next->sizeHint().width());
    next->setFixedHeight(34);
    next->setObjectName(QStringLiteral("GuessNext"));
    // The notifier is fetched at the click, not when the button is built.
    next->setOnClick([&container] { container.get(cells::guess).nextPosition(); });
    auto* exit =
        new TextButton(QStringLiteral("Exit"), std::nullopt, QColor::fromRgba(kGrey), body);
    exit->setFixedHeight(34);
    exit->setObjectName(QStringLiteral("GuessExit"));
    exit->setOnClick([&container] { container.get(cells::guess).stopGuessing(); });
    row->addWidget(next);
    row->addWidget(exit);
    column->addLayout(row);
    return body;
}

// Has no exit action, unlike the other two bodies: during the analysis the toolbar's toggle ends
// the mode.
QWidget* analysingDisplay(QWidget* parent) {
    auto* body = new QWidget(parent);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new Spinner(body));
    row->addWidget(label(QStringLiteral("Analyzing position..."), 14, false, 0xFFFFFFFF, body));
    return body;
}

QWidget* promptDisplay(StateContainer& container, const GuessState& s, QWidget* parent) {
    auto* body = new QWidget(parent);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new IconView(Icon::lightbulb, QColor::fromRgba(0xFFFFC107), 20, body));
    auto* prompt =
        label(QStringLiteral("Make your move! What's the best move?"), 14, true, 0xFFFFFFFF, body);
    prompt->setWordWrap(true);  // a narrow panel takes it on two lines
    // The stretch gives the prompt the spare width, which keeps the score and the close button at
    // the right edge.
    row->addWidget(prompt, 1);
    row->addWidget(statsBadge(s, body));
    auto* close =
        new NavigationButton(Icon::close, QStringLiteral("Exit Guess Mode"), body, 24, 16);
    close->setObjectName(QStringLiteral("GuessClose"));
    close->setAction([&container] { container.get(cells::guess).stopGuessing(); });
    row->addWidget(close);
    return body;
}

}  // namespace

int guessPercentage(int correct, int total) {
    // Before the first guess the total is 0, and the division below would fail.
    if (total <= 0) return 0;
    // Rounded half up in whole numbers: floor(100 c / t + 1/2).
    const std::int64_t c = correct;
    const std::int64_t t = total;
    // 2 of 3 gives (400 + 3) / 6 = 67, and 1 of 8, exactly 12.5%, gives (200 + 8) / 16 = 13. In 32
    // bits, 200 * c would overflow from about 10.7 million correct guesses.
    return static_cast<int>((200 * c + t) / (2 * t));
}

// Only %1 to %3 are placeholders; the percent sign after %3 is printed as it stands, so 0 of 0
// reads "0/0 (0%)".
QString guessStatsText(int correct, int total) {
    return QStringLiteral("%1/%2 (%3%)")
        .arg(correct)
        .arg(total)
        .arg(guessPercentage(correct, total));
}

GuessTheMoveButton::GuessTheMoveButton(StateContainer& container, QWidget* parent)
    : ControlButton(Icon::quiz, QStringLiteral("Guess the Move"), parent) {
    setFixedWidth(kSize);
    setOnClick([&container] {
        GuessNotifier& guess = container.get(cells::guess);
        // Asks the notifier rather than the button's own look, so the toggle acts on the current
        // state.
        if (guess.state().isActive) {
            guess.stopGuessing();
        } else {
            guess.startGuessing();
        }
    });
    watchWhileAlive(*this, container, cells::guess, [this](const GuessState& s) { refresh(s); });
    // Shows the state that already holds when the button is made, without waiting for a change.
    refresh(container.read(cells::guess));
}

void GuessTheMoveButton::refresh(const GuessState& state) {
    setActive(state.isActive);
    setTooltipText(state.isActive ? QStringLiteral("Exit Guess Mode")
                                  : QStringLiteral("Guess the Move"));
}

// The icon colour passed in is left unused, as the icon is white whether the trainer is on or off.
void GuessTheMoveButton::paintContent(QPainter& p, const QColor&) {
    // Filled with the accent while the trainer is on, the icon white on it.
    if (isActive()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        p.fillPath(shape, QColor::fromRgba(colors::kAccent));
    }
    const QRectF box((width() - 20) / 2.0, (height() - 20) / 2.0, 20, 20);
    drawIcon(p, Icon::quiz, box, Qt::white);
}

GuessTheMoveOverlay::GuessTheMoveOverlay(StateContainer& container, QWidget* board)
    : QWidget(board), container_(container) {
    setObjectName(QStringLiteral("GuessTheMoveOverlay"));
    auto* layout = new QVBoxLayout(this);
    // The bottom margin is 12 + 6 = 18 because paintEvent ends the panel kShadow above the
    // widget's edge. Without the extra 6 the body would sit too low in the panel.
    layout->setContentsMargins(16, 12, 16, 12 + kShadow);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A child widget is not told when its parent is resized, so the filter is what lets the
    // overlay stay centred.
    board->installEventFilter(this);
    watchWhileAlive(*this, container_, cells::guess, [this](const GuessState& s) { refresh(s); });
    // No placer can be set yet, so this first refresh uses the default position.
    refresh(container_.read(cells::guess));
}

void GuessTheMoveOverlay::refresh(const GuessState& s) {
    Content next = Content::none;
    if (s.isActive) {
        // A running calculation comes before a result, so a grade still held in the state is not
        // shown while a position is being analysed.
        next = s.isCalculating ? Content::analysing : s.result ? Content::result : Content::prompt;
    }
    // The old body may hold the button whose click brought us here: it goes once that is over.
    if (body_ != nullptr) {
        // The old body lives on until its deferred deletion. Taking it out of the layout and
        // hiding it now keeps it from being measured or seen beside the new one.
        layout()->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
    }
    content_ = next;
    switch (next) {
        case Content::none:
            // Hidden before the placer runs, so that the placer finds the panel gone and can give
            // its space away. There is no body to lay out, hence the return.
            hide();
            if (placer_) placer_();
            return;
        case Content::analysing:
            body_ = analysingDisplay(this);
            break;
        case Content::prompt:
            body_ = promptDisplay(container_, s, this);
            break;
        case Content::result:
            body_ = resultDisplay(container_, s, this);
            break;
    }
    layout()->addWidget(body_);
    body_->show();  // now, not on the next turn: its size is measured below
    // The order matters: place centres by the width that fit has just set. It is called here as
    // well as from resizeEvent because a new body of the same size causes no resize.
    fit();
    place();
    show();
    raise();
}

void GuessTheMoveOverlay::setPanelWidth(int width) {
    // Also ends a possible loop: a placer may call this, fit then resizes the panel, and
    // resizeEvent runs the placer again. For that reason the new width is stored before fit is
    // called.
    if (width == panelWidth_) return;
    panelWidth_ = width;
    // SetFixedSize would force the widget back to its layout's size hint, against the size that
    // fit sets for a given width.
    layout()->setSizeConstraint(width > 0 ? QLayout::SetNoConstraint : QLayout::SetFixedSize);
    if (body_ != nullptr) fit();
}

void GuessTheMoveOverlay::fit() {
    // Recomputes the layout at once, so that the sizes read below count a body that was only just
    // added.
    layout()->activate();
    if (panelWidth_ <= 0) {
        adjustSize();
        return;
    }
    QLayout* l = layout();
    // Wrapped labels grow taller as the panel gets narrower, so the height is asked for at this
    // exact width. Both totals include the layout's margins.
    const int height =
        l->hasHeightForWidth() ? l->totalHeightForWidth(panelWidth_) : l->totalSizeHint().height();
    setFixedSize(panelWidth_, height);
}

void GuessTheMoveOverlay::place() {
    if (placer_) {
        placer_();
        return;
    }
    const QWidget* board = parentWidget();
    if (board == nullptr) return;
    // A 300 pixel panel on an 800 pixel board goes to x = 250. A panel wider than the board gets a
    // negative x and overhangs both sides equally.
    move((board->width() - width()) / 2, kTop);
}

void GuessTheMoveOverlay::resizeEvent(QResizeEvent*) {
    // The layout settles the size late: stay centred whatever it becomes.
    place();
}

bool GuessTheMoveOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // The event is passed on, not consumed, so the board still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void GuessTheMoveOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 leaves room for the outer half of the 2 pixel border.
    const QRectF panel = QRectF(rect()).adjusted(1, 1, -1, -1 - kShadow);
    // Six faint layers, the largest first, overlap to a shadow that is darkest near the panel. The
    // largest is moved down by 6 * 0.7 = 4.2 and extended by 6 * 0.3 = 1.8, so it ends 6 pixels
    // below the panel, just the room that kShadow reserves.
    for (int i = kShadow; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(panel.translated(0, i * 0.7).adjusted(-i * 0.3, 0, i * 0.3, i * 0.3),
                              12 + i, 12 + i);
        p.fillPath(shadow, QColor(0, 0, 0, 14));
    }
    QPainterPath shape;
    shape.addRoundedRect(panel, 12, 12);
    p.fillPath(shape, QColor::fromRgba(kPanelFill));
    p.setPen(QPen(QColor::fromRgba(colors::kAccent), 2.0));
    p.drawPath(shape);
}

}  // namespace corvina
