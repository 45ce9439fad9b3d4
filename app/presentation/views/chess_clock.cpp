/*
 * Shows one side's time in a game against the engine and hides itself when no such game is on.
 * Changes of the play or game cells run refresh(), which decides whether this side is to move and
 * whether its time is really falling, and passes the stored time to a ClockCounter. The counter
 * calls back to repaint and to report a fallen flag, and paintEvent() draws the time it currently
 * shows.
 */
#include "presentation/views/chess_clock.h"

#include <QPainter>
#include <QPainterPath>

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"

namespace corvina {

// A clock at rest is grey without a border, however little time it has. A running one turns red
// below 30 seconds: 30000 ms is still green, 29999 is red.
ClockColours clockColours(bool running, std::int64_t shownMs) {
    if (!running) return {QColor::fromRgba(0xFF2A2A2A), std::nullopt, QColor::fromRgba(0xFFB0B0B0)};
    if (shownMs < 30000) {
        return {QColor::fromRgba(0xFF5A1515), QColor::fromRgba(0xFFCC3333),
                QColor::fromRgba(0xFFFF6666)};
    }
    return {QColor::fromRgba(0xFF1A3A1A), QColor::fromRgba(0xFF33AA33),
            QColor::fromRgba(0xFF66FF66)};
}

ChessClock::ChessClock(StateContainer& container, bool isWhite, QWidget* parent)
    : QWidget(parent), container_(container), isWhite_(isWhite) {
    Clock& clock = *container_.read(cells::clock);
    counter_ = std::make_unique<ClockCounter>(
        clock, [this] { update(); },
        [this] {
            // Reported once: the controller ignores repeats, and the state is checked first.
            auto& play = container_.get(cells::enginePlay);
            if (!play.state().flagFall) play.onFlagFall();
        });
    setFixedSize(sizeHint());
    const auto changed = [this](const auto&) { refresh(); };
    watchWhileAlive(*this, container_, cells::enginePlay, changed);
    watchWhileAlive(*this, container_, cells::gameState, changed);
    refresh();
}

void ChessClock::refresh() {
    const EnginePlayState play = container_.read(cells::enginePlay);
    const GameState game = container_.read(cells::gameState);
    if (play.mode == EnginePlayMode::off) {
        // Stopped before hiding, so a clock out of sight does not go on counting.
        counter_->stopCounting();
        running_ = false;
        hide();
        return;
    }
    const std::int64_t stored = isWhite_ ? play.whiteClockMs : play.blackClockMs;
    // When the user plays black, the white clock is the engine's (true == true); otherwise the
    // black clock is (false == false).
    const bool engineSide = isWhite_ == (play.mode == EnginePlayMode::playAsBlack);
    // The clock follows the game, not the position the user is looking back at; a user's move
    // that will not be charged does not appear to run.
    const bool over = play.isEnded() || (!game.canGoForward() && game.isGameOver());
    running_ =
        !over && game.isWhiteTurnAtEnd() == isWhite_ && (engineSide || play.userClockRunning);
    // Narrower than running_, which only sets the colours: the engine's time falls while it
    // thinks, the user's while it does not.
    const bool countingDown = running_ && (engineSide ? play.isThinking : !play.isThinking);
    counter_->update({stored, countingDown});
    show();
    update();
}

void ChessClock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ClockColours colours = clockColours(running_, counter_->shownMs());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    p.fillPath(shape, colours.background);
    if (colours.border) {
        // Two units on the one-unit inset cover whole pixels: the border shows its own colour.
        p.setPen(QPen(*colours.border, 2));
        p.drawPath(shape);
    }
    QFont font(QStringLiteral("monospace"));
    // If no font has that name, the hint asks for another of fixed width, so the digits do not
    // shift as the time changes.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(text_size::px(17));
    font.setBold(true);
    p.setFont(font);
    p.setPen(colours.text);
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace corvina
