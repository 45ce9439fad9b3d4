/*
 * Shows and steers the position within a loaded collection. The bar keeps no game state of its
 * own: clicks call the notifier, and changed state comes back through refresh, which updates the
 * child widgets, hides the bar when there are no games and decides whether the jump menu lives on.
 * The menu is made ahead of its first use, on a later turn of the event loop, or at the latest
 * when it is opened.
 */
#include "presentation/views/game_navigator_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/game_list_view.h"

namespace corvina {

GameSelector::GameSelector(QWidget* parent) : HoverButton(parent) {
    setObjectName(QStringLiteral("GameSelector"));
    setToolTip(QStringLiteral("Jump to game"));
    setFixedHeight(36);
}

void GameSelector::setState(const MultiGameState& state) {
    current_ = state.currentIndex;
    count_ = state.games.size();
    // Both numbers have to be stored before this, since sizeHint measures the label made from
    // them.
    setMinimumWidth(sizeHint().width());
    updateGeometry();
    update();
}

// The index counts from zero. Before the first state it is -1 with a count of 0, which reads "0 /
// 0".
QString GameSelector::label() const {
    return QString::number(current_ + 1) + QStringLiteral(" / ") + QString::number(count_);
}

// The 44 pixels are shared with paintEvent: at this width the text box, from 12 to 24 before the
// right edge, is 8 wider than the label and ends 2 before the arrow.
QSize GameSelector::sizeHint() const {
    const QFontMetrics metrics(sizedFont(font(), 14, true));
    return {metrics.horizontalAdvance(label()) + 44, 36};
}

void GameSelector::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // The opacity runs from 14 at rest to 36 at a hover progress of 1.
    p.fillPath(shape, QColor(255, 255, 255, static_cast<int>(14 + 22 * hoverProgress())));
    p.setFont(sizedFont(font(), 14, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(12, 0, width() - 36, height()), Qt::AlignVCenter | Qt::AlignLeft, label());
    // The drop-down arrow.
    const double x = width() - 22;
    const double y = height() / 2.0;
    QPainterPath arrow;
    arrow.moveTo(x, y - 3);
    arrow.lineTo(x + 10, y - 3);
    arrow.lineTo(x + 5, y + 3);
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(0xC0, 0xC0, 0xC0));
}

GameInfoView::GameInfoView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GameInfo"));
    setMinimumWidth(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(40);
}

// Copies the texts and keeps no pointer, so the game may be a local of the caller. Null empties
// the view, which then paints nothing.
void GameInfoView::setGame(const PgnGameInfo* game) {
    if (game == nullptr) {
        title_.clear();
        detail_.clear();
    } else {
        title_ = qt(game->displayTitle());
        detail_ = qt(game->result + " \u2022 " + game->event + " (" + game->date + ")");
    }
    // The tooltip carries the full texts, since the painted ones may be cut.
    setToolTip(title_.isEmpty() ? QString() : title_ + QLatin1Char('\n') + detail_);
    update();
}

void GameInfoView::paintEvent(QPaintEvent*) {
    if (title_.isEmpty()) return;
    QPainter p(this);
    const int w = width();
    p.setFont(sizedFont(font(), 13, true));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 2, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(title_, Qt::ElideRight, w));
    // The font has to be set before fontMetrics is asked for, or the text would be cut to the
    // title's font.
    p.setFont(sizedFont(font(), 11, false));
    p.setPen(QColor(0x9A, 0x9A, 0x9A));
    p.drawText(QRect(0, 21, w, 16), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(detail_, Qt::ElideRight, w));
}

// The click handlers hold the notifier by reference, so it has to outlive the buttons.
GameNavigatorBar::GameNavigatorBar(StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      previous_(new IconButton(Icon::skipPrevious, QStringLiteral("Previous Game"), 36, this)),
      selector_(new GameSelector(this)),
      next_(new IconButton(Icon::skipNext, QStringLiteral("Next Game"), 36, this)),
      info_(new GameInfoView(this)),
      close_(new IconButton(Icon::close, QStringLiteral("Close Collection"), 26, this, true)) {
    setObjectName(QStringLiteral("GameNavigatorBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(previous_);
    row->addWidget(selector_);
    row->addWidget(next_);
    row->addSpacing(4);
    // The only stretching item: the summary takes whatever width the buttons leave.
    row->addWidget(info_, 1);
    row->addWidget(close_);
    MultiGameNotifier& multi = container_.get(cells::multiGame);
    previous_->setOnClick([&multi] { multi.previousGame(); });
    next_->setOnClick([&multi] { multi.nextGame(); });
    close_->setOnClick([&multi] { multi.clearCollection(); });
    selector_->setOnClick([this] { openJumpMenu(); });
    watchWhileAlive(*this, container_, cells::multiGame,
                    [this](const MultiGameState& state) { refresh(state); });
    // Brings the bar into line with the state that exists already, without waiting for a change.
    refresh(container_.read(cells::multiGame));
}

// Brings everything in the bar into line with one state. It may run any number of times with the
// same state: a menu that lists the same games is kept.
void GameNavigatorBar::refresh(const MultiGameState& state) {
    const bool shown = state.hasGames();
    previous_->setButtonEnabled(state.hasPrevious());
    next_->setButtonEnabled(state.hasNext());
    selector_->setState(state);
    const std::optional<PgnGameInfo> current = state.currentGame();
    info_->setGame(current ? &*current : nullptr);
    // A menu of another list (or of none) would keep that list alive: it is made again.
    if (menu_ != nullptr && !(shown && menu_->lists(state.games))) {
        menu_->close();
        // Deleted later, not at once, because this may be running inside the menu's own choice
        // handler.
        menu_->deleteLater();
        // The QPointer would clear itself only on the actual deletion; clearing it now lets the
        // next step plan a new menu.
        menu_ = nullptr;
    }
    // Made on a turn of its own after the collection arrives, so that the click that opens it
    // only shows it.
    if (shown && menu_ == nullptr) {
        // The bar is the timer's context, so nothing runs once it is gone. The state is read again
        // because it may have changed by then, and a second queued call just finds the menu made.
        QTimer::singleShot(0, this, [this] {
            const MultiGameState now = container_.read(cells::multiGame);
            if (now.hasGames()) jumpMenuFor(now.games);
        });
    }
    setVisible(shown);
    updateGeometry();
    update();
}

// Zero without games, in step with refresh, which hides the bar and has the layout ask again.
QSize GameNavigatorBar::sizeHint() const {
    return container_.read(cells::multiGame).hasGames() ? QSize(300, kHeight) : QSize(0, 0);
}

void GameNavigatorBar::openJumpMenu() {
    const MultiGameState state = container_.read(cells::multiGame);
    if (!state.hasGames()) return;
    // Makes the menu here if the click comes before the timer has.
    jumpMenuFor(state.games).popUpBelow(selector_, state.games, state.currentIndex);
}

// The menu is a child of the bar and is destroyed with it at the latest. Handing it the games it
// already lists costs nothing, as setGames returns early.
JumpMenu& GameNavigatorBar::jumpMenuFor(const GameList& games) {
    if (menu_ == nullptr) {
        MultiGameNotifier& multi = container_.get(cells::multiGame);
        menu_ = new JumpMenu([&multi](int index) { multi.goToGame(index); }, this);
    }
    menu_->setGames(games);
    return *menu_;
}

void GameNavigatorBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(shape, QColor::fromRgba(colors::kCard));
}

}  // namespace corvina
