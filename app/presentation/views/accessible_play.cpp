/*
 * Gives the game page keyboard and spoken access to play. The constructor hangs shortcut actions
 * on the page and starts two watches on the state container, one on the text size and one on the
 * game. Key handlers either read the container and speak the answer through the announcer, or open
 * the move field, which speaks through that same announcer. A finished move is spoken from the
 * game watch, not from the key that caused it, so moves from either side take one path.
 */
#include "presentation/views/accessible_play.h"

#include <QAction>
#include <QWidget>

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "application/view_settings.h"
#include "domain/entities/spoken.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/accessibility.h"
#include "presentation/views/chess_board.h"
#include "presentation/views/clock_counter.h"
#include "presentation/views/move_entry.h"

namespace corvina {

QString clocksInWords(StateContainer& container) {
    const EnginePlayState play = container.read(cells::enginePlay);
    if (play.mode == EnginePlayMode::off) return QStringLiteral("No clocks in free play");
    return QStringLiteral("White ") + formatClockTime(play.whiteClockMs) +
           QStringLiteral(", Black ") + formatClockTime(play.blackClockMs);
}

AccessiblePlay::AccessiblePlay(StateContainer& container, QWidget& page, ChessBoard& board)
    : QObject(&page),
      container_(container),
      page_(page),
      board_(board),
      announcer_(new Announcer(&page)),
      entry_(new MoveEntry(container, &page)) {
    entry_->setOnSpeak([this](const QString& text) { announcer_->announce(text); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_M), QStringLiteral("Type a move"),
           &AccessiblePlay::openMoveEntry);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_D), QStringLiteral("Describe position"),
           &AccessiblePlay::describePosition);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_K), QStringLiteral("Read clocks"),
           &AccessiblePlay::readClocks);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_L), QStringLiteral("Larger text"),
           &AccessiblePlay::toggleLargerText);
    // The toggle key only writes the cell; the size change and the spoken confirmation happen
    // here, so a change made elsewhere gets both too.
    watchWhileAlive(page_, container_, cells::largerText, [this](bool larger) {
        text_size::setLarger(larger);
        // Every view takes the new size at once; dialogs opened later take it too.
        text_size::refresh(*page_.window());
        announcer_->announce(larger ? QStringLiteral("Larger text on")
                                    : QStringLiteral("Larger text off"));
    });
    // Counts the moves already in the game before watching it, so a game under way when the page
    // is built is not taken for a new move.
    seenMoves_ = static_cast<int>(container_.read(cells::gameState).moves().size());
    watchWhileAlive(page_, container_, cells::gameState, [this](const auto&) { onGameChanged(); });
}

QAction* AccessiblePlay::addKey(const QKeySequence& key, const QString& text,
                                void (AccessiblePlay::*run)()) {
    auto* action = new QAction(text, &page_);
    action->setShortcut(key);
    // The shortcut works only while the page or a child of it has the focus, which also depends on
    // the action being added to the page below.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Holding the key runs the handler once; with repeats, the text size would flip back and
    // forth.
    action->setAutoRepeat(false);
    connect(action, &QAction::triggered, this, run);
    page_.addAction(action);
    return action;
}

bool AccessiblePlay::takeTypedKey(const QKeyEvent& event) {
    // Shift and the keypad still count as plain typing, while Ctrl combinations fall through to
    // the shortcuts.
    if (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
    const QString text = event.text();
    // Keys without text, such as arrows, fail the length test. The limit of 127 is needed because
    // isLetterOrNumber also accepts letters such as é.
    if (text.size() != 1 || !text[0].isLetterOrNumber() || text[0].unicode() > 127) return false;
    entry_->open(text);
    placeOverBoard();
    return true;
}

void AccessiblePlay::placeOverBoard() {
    const QRect board = board_.geometry();
    const int inset = 22;
    // The board's bottom() is its last pixel row, top + height - 1. A board 444 wide gives a field
    // 400 wide; below 164 the minimum of 120 takes over and the side insets shrink. Both
    // rectangles share coordinates only while the board is a direct child of the page.
    entry_->setGeometry(
        board.left() + inset, board.bottom() - inset - text_size::px(MoveEntry::kHeight),
        std::max(120, board.width() - 2 * inset), text_size::px(MoveEntry::kHeight));
}

void AccessiblePlay::openMoveEntry() {
    entry_->open();
    placeOverBoard();
}

void AccessiblePlay::describePosition() {
    announcer_->announce(
        QString::fromStdString(positionInWords(container_.read(cells::gameState))));
}

void AccessiblePlay::toggleLargerText() {
    container_.get(cells::largerText).set(!container_.read(cells::largerText));
}

void AccessiblePlay::readClocks() {
    announcer_->announce(clocksInWords(container_));
}

void AccessiblePlay::onGameChanged() {
    const GameState game = container_.read(cells::gameState);
    const int count = static_cast<int>(game.moves().size());
    // The count is stored even when nothing is spoken, so the next change is compared with the
    // latest state. Going from 11 to 12 moves with index 11 speaks; loading 40 moves at once or
    // stepping back without changing the count does not.
    const int previous = std::exchange(seenMoves_, count);
    // One move added at the end, the user's or the engine's; loads and steps are not moves.
    if (count != previous + 1 || game.currentIndex() != count - 1) return;
    const Move& move = game.moves().back();
    // The turn has already passed on, so the mover is White exactly when it is not White's turn.
    announcer_->announce(QString::fromStdString(announcement(move, !game.isWhiteTurn())));
}

}  // namespace corvina
