/*
 * Builds three toolbar buttons whose pop-up menus read their state from the shared container and
 * write the choice back to it. A choice travels from a menu action to a notifier or a GameSession,
 * and a watch on the matching cell then calls refresh(), which brings tooltip, icon or check marks
 * into line. The engine menu is rebuilt each time it is asked for, because its items depend on
 * whether a game is running. The piece set and board theme menus are built once from fixed tables
 * with rows that paint themselves, and only their check marks change.
 */
#include "presentation/views/toolbar_menus.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/game_session.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "application/view_settings.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/setup_dialogs.h"

namespace corvina {
namespace {

constexpr QRgb kMenuText = 0xFFFFFFFF;
constexpr QRgb kUnchecked = 0xFF808080;
constexpr QRgb kStopRed = 0xFFE53935;

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One painted row of a menu; a click triggers its action and closes the menu.
class MenuRow final : public QWidget {
  public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    MenuRow(QMenu* menu, QAction* action, Paint paint)
        : QWidget(menu), menu_(menu), action_(action), paint_(std::move(paint)) {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        // The paint callbacks lay themselves out for this size: an 18-pixel icon in a 36-pixel row
        // starts at (36 - 18) / 2 = 9.
        setFixedSize(230, 36);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) p.fillRect(rect(), QColor(255, 255, 255, 22));
        paint_(p, QRectF(rect()));
    }
    // underMouse() is read only while painting, so entering and leaving must each ask for a
    // repaint or the highlight would go stale.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the row does nothing, so a press can be taken back by sliding off
        // before letting go.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        // The menu closes first, so the handlers of the action run when the pop-up is already
        // gone.
        menu_->close();
        action_->trigger();
    }

  private:
    QMenu* menu_;
    QAction* action_;
    Paint paint_;
};

// The row paints itself, so the text set on the action is not what appears; the callback has to
// draw the label. The value goes into the action's data, where menuItem() looks for it. The action
// takes ownership of the row widget, and the menu is the parent of the action.
QAction* addRow(QMenu* menu, const QString& value, const QString& label, MenuRow::Paint paint) {
    auto* action = new QWidgetAction(menu);
    action->setData(value);
    action->setText(label);
    action->setDefaultWidget(new MenuRow(menu, action, std::move(paint)));
    menu->addAction(action);
    return action;
}

// The painter keeps the font and pen set here, which later drawing in the same row inherits. With
// left at 38, a 230-pixel row leaves 230 - 38 - 8 = 184 pixels for the text.
void drawRowLabel(QPainter& p, const QRectF& box, double left, const QString& text) {
    QFont f = p.font();
    f.setPixelSize(text_size::px(14));
    p.setFont(f);
    p.setPen(QColor::fromRgba(kMenuText));
    p.drawText(box.adjusted(left, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void popupBelow(QWidget* button, QMenu* menu) {
    // popup() returns at once, unlike exec(), so the choice arrives later through the action's
    // signal.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

}  // namespace

QMenu* makePopupMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    // The selected background applies to ordinary items only. Its 0.09 white is close to the 22 of
    // 255 (about 0.086) that MenuRow fills by itself, so both kinds of row light up alike.
    menu->setStyleSheet(QStringLiteral(
        "QMenu { background: #2A2A2A; color: white; border: 1px solid #3A3A3A; padding: 4px; }"
        "QMenu::item { padding: 8px 20px 8px 12px; border-radius: 4px; }"
        "QMenu::item:selected { background: rgba(255,255,255,0.09); }"
        "QMenu::icon { padding-left: 8px; }"
        "QMenu::separator { height: 1px; background: #444; margin: 4px 8px; }"));
    return menu;
}

// The first action with matching data wins. Separators carry no data and so do not match a named
// value; callers must expect null when the current menu has no such item.
QAction* menuItem(const QMenu& menu, const QString& value) {
    for (QAction* action : menu.actions())
        if (action->data().toString() == value) return action;
    return nullptr;
}

// --- play versus the engine

PlayEngineWithDifficultyButton::PlayEngineWithDifficultyButton(StateContainer& container,
                                                               QWidget* parent)
    : ControlButton(Icon::robot, QStringLiteral("Play vs Engine"), parent),
      container_(container),
      menu_(makePopupMenu(this)) {
    setObjectName(QStringLiteral("PlayEngineButton"));
    watchWhileAlive(*this, container_, cells::enginePlay, [this](const auto&) { refresh(); });
    // Goes through menu() and not menu_, so the items are rebuilt for the present state just
    // before they are shown.
    setOnClick([this] { popupBelow(this, menu()); });
    refresh();
}

// One width in and out of a game: the buttons after it keep their places.
QSize PlayEngineWithDifficultyButton::sizeHint() const {
    // The 22 extra pixels hold the strength icon, which starts at kSize - 4 and is 18 wide: it
    // ends at kSize + 14 and leaves 8 pixels free.
    return {kSize + 22, kSize};
}

void PlayEngineWithDifficultyButton::refresh() {
    const EnginePlayState play = container_.read(cells::enginePlay);
    const bool playing = play.isPlaying();
    const DifficultyInfo& strength = info(play.difficulty);
    setToolTip(playing ? qs(strength.label) + QStringLiteral(" | ") +
                             QString::fromStdString(play.timeControl.label())
                       : QStringLiteral("Play vs Engine"));
    setIcon(playing ? Icon::gamepad : Icon::robot);
    setActive(playing);
    // Written only while a game runs, so the refresh after a stop leaves the last values for
    // choose() and playFromPosition() to offer.
    if (playing) {
        lastDifficulty_ = play.difficulty;
        lastTimeControl_ = play.timeControl;
    }
    playing_ = playing;
    setFixedWidth(sizeHint().width());
    update();
}

// Each call deletes the actions of the one before, so a QAction pointer taken from an earlier call
// must not be kept.
QMenu* PlayEngineWithDifficultyButton::menu() {
    rebuildMenu();
    return menu_;
}

void PlayEngineWithDifficultyButton::rebuildMenu() {
    menu_->clear();
    const EnginePlayState play = container_.read(cells::enginePlay);
    // The handler runs long after this lambda has returned, so it holds its own copy of the value.
    // Every item ends in choose(), which is why a call with the same string has the same effect as
    // a click.
    const auto add = [this](const QString& value, const QString& text, QIcon icon) {
        QAction* action = menu_->addAction(std::move(icon), text);
        action->setData(value);
        connect(action, &QAction::triggered, this, [this, value] { choose(value); });
    };
    if (!play.isPlaying()) {
        add(QStringLiteral("white"), QStringLiteral("Play as White"),
            iconImage(Icon::circle, Qt::white));
        add(QStringLiteral("black"), QStringLiteral("Play as Black"),
            paintedIcon([](QPainter& p, const QRectF& box) {
                // A black disc would hardly show on the dark menu, so a grey ring is drawn over
                // its edge.
                drawIcon(p, Icon::circleFilled, box, Qt::black);
                drawIcon(p, Icon::circle, box, QColor(0x60, 0x60, 0x60));
            }));
        add(QStringLiteral("position"), QStringLiteral("Play from this position"),
            iconImage(Icon::edit, Qt::white));
        return;
    }
    // The first item during a game doubles as a display: it names the current strength and time
    // control, and a click opens the strength dialog.
    const DifficultyInfo& strength = info(play.difficulty);
    add(QStringLiteral("settings"),
        qs(strength.label) + QStringLiteral(" | ") +
            QString::fromStdString(play.timeControl.label()),
        iconImage(iconNamed(strength.icon), QColor::fromRgba(colors::kAccent)));
    menu_->addSeparator();
    add(QStringLiteral("stop"), QStringLiteral("Stop Playing"),
        iconImage(Icon::stop, QColor::fromRgba(kStopRed)));
}

// Stopping takes effect at once and "position" has its own dialog; "white", "black" and "settings"
// share one selector and differ in title and in what the answer does. An unknown value returns
// before a dialog opens.
void PlayEngineWithDifficultyButton::choose(const QString& value) {
    const EnginePlayState play = container_.read(cells::enginePlay);
    // The dialog callbacks capture this pointer and not the button, so they do not touch the
    // button when the answer arrives. The container has to outlive the dialog.
    StateContainer* container = &container_;
    if (value == QLatin1String("stop")) {
        container->get(cells::enginePlay).stopPlaying();
        return;
    }
    if (value == QLatin1String("position")) {
        playFromPosition();
        return;
    }
    const bool asWhite = value == QLatin1String("white");
    const bool settings = value == QLatin1String("settings");
    if (!asWhite && !settings && value != QLatin1String("black")) return;
    // During a game the dialog starts from that game's values, otherwise from those of the last
    // one, or from the defaults in the header if none has been played.
    const bool playing = play.isPlaying();
    const QString title = settings  ? QStringLiteral("Engine Strength")
                          : asWhite ? QStringLiteral("New Game as White")
                                    : QStringLiteral("New Game as Black");
    const QString note = levelNoteFor(container->read(cells::engineRoster)->forGames());
    DifficultySelector::show(
        this, playing ? play.difficulty : lastDifficulty_,
        playing ? play.timeControl : lastTimeControl_, title,
        [container, asWhite, settings](std::optional<GameSetupResult> result) {
            // An empty result means nothing was chosen, and the state stays as it was.
            if (!result) return;
            if (settings) {
                // A time control chosen here waits for the next game.
                container->get(cells::enginePlay).setDifficulty(result->difficulty);
            } else {
                GameSession(*container)
                    .playAgainstEngine(asWhite, result->difficulty, result->timeControl);
            }
        },
        note);
}

// The position shown, as it is now: the record of the new game starts there.
void PlayEngineWithDifficultyButton::playFromPosition() {
    const GameState game = container_.read(cells::gameState);
    StateContainer* container = &container_;
    // Copied before the dialog opens, so the game starts from this position even if the board
    // changes while the dialog is up.
    const std::string fen = game.fen();
    PositionGameDialog::show(this, game.isWhiteTurn(), lastDifficulty_, lastTimeControl_,
                             [container, fen](std::optional<NewGameResult> result) {
                                 if (!result) return;
                                 GameSession(*container)
                                     .playFromFen(fen, result->playerIsWhite, result->difficulty,
                                                  result->timeControl);
                             });
}

void PlayEngineWithDifficultyButton::paintContent(QPainter& p, const QColor& iconColor) {
    const double offset = (kSize - kIconSize) / 2.0;
    // Alone, the robot sits in the middle of the wider button.
    const double left = playing_ ? offset : (width() - kIconSize) / 2.0;
    drawIcon(p, icon(), QRectF(left, offset, kIconSize, kIconSize), iconColor);
    if (!playing_) return;
    // The strength is read afresh at each paint, while playing_ dates from the last refresh().
    const DifficultyInfo& strength = info(container_.read(cells::enginePlay).difficulty);
    drawIcon(p, iconNamed(strength.icon), QRectF(kSize - 4, (kSize - 18) / 2.0, 18, 18), iconColor);
}

// --- piece set

PieceSetMenu::PieceSetMenu(StateContainer& container, QWidget* parent)
    : ControlButton(Icon::style, QString(), parent),
      container_(container),
      menu_(makePopupMenu(this)) {
    setObjectName(QStringLiteral("PieceSetMenu"));
    // The rows are built once and never cleared, so the pointers and ids in their callbacks stay
    // valid for as long as the menu does.
    for (const PieceSetInfo& set : kPieceSets) {
        const QString id = qs(set.id);
        QAction* action = addRow(menu_, id, qs(set.label),
                                 [this, id, label = qs(set.label)](QPainter& p, const QRectF& box) {
                                     // The row finds its action by id at paint time, because the
                                     // callback is made before addRow() has returned the action.
                                     // The lookup succeeds since the action is in the menu by the
                                     // time a row is painted.
                                     const bool current = menuItem(*menu_, id)->isChecked();
                                     drawIcon(p, current ? Icon::check : Icon::circle,
                                              QRectF(10, (box.height() - 18) / 2, 18, 18),
                                              current ? QColor::fromRgba(colors::kAccent)
                                                      : QColor::fromRgba(kUnchecked));
                                     drawRowLabel(p, box, 38, label);
                                 });
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                [this, id] { container_.get(cells::pieceSet).setSet(id.toStdString()); });
    }
    watchWhileAlive(*this, container_, cells::pieceSet, [this](const auto&) { refresh(); });
    setOnClick([this] { popupBelow(this, menu_); });
    refresh();
}

void PieceSetMenu::refresh() {
    // An unknown identifier shows as the first set.
    const std::string current = container_.read(cells::pieceSet);
    const PieceSetInfo* shown = &kPieceSets.front();
    for (const PieceSetInfo& set : kPieceSets)
        if (set.id == current) shown = &set;
    setToolTip(QStringLiteral("Piece Set: ") + qs(shown->label));
    // Compared with the set shown and not with the stored text, so an unknown identifier still
    // ticks the first row.
    for (QAction* action : menu_->actions())
        action->setChecked(action->data().toString() == qs(shown->id));
}

// --- board theme

BoardThemeMenu::BoardThemeMenu(StateContainer& container, QWidget* parent)
    : ControlButton(Icon::dashboard, QString(), parent),
      container_(container),
      menu_(makePopupMenu(this)) {
    setObjectName(QStringLiteral("BoardThemeMenu"));
    for (const BoardTheme& theme : kBoardThemes) {
        const QString id = qs(theme.id);
        // The callback keeps copies of the theme, id and label, so painting does not depend on the
        // loop variables.
        QAction* action =
            addRow(menu_, id, qs(theme.label),
                   [this, id, theme, label = qs(theme.label)](QPainter& p, const QRectF& box) {
                       const double top = (box.height() - 16) / 2;
                       p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
                       p.setBrush(QColor::fromRgba(theme.light));
                       // The half-pixel offset puts the one-pixel outline on whole pixels: 10.5 to
                       // 25.5 covers 10 to 26. The dark square covers 28 to 44, which leaves a gap
                       // of 2.
                       p.drawRect(QRectF(10.5, top + 0.5, 15, 15));
                       p.setBrush(QColor::fromRgba(theme.dark));
                       p.drawRect(QRectF(28.5, top + 0.5, 15, 15));
                       drawRowLabel(p, box, 54, label);
                       if (menuItem(*menu_, id)->isChecked()) {
                           QFont f = p.font();
                           f.setPixelSize(text_size::px(14));
                           // The width is measured at the size drawRowLabel() uses, or the tick
                           // would overlap or drift. A label 70 pixels wide puts it at 54 + 70 + 8
                           // = 132.
                           const double after = 54 + QFontMetricsF(f).horizontalAdvance(label) + 8;
                           drawIcon(p, Icon::check, QRectF(after, (box.height() - 18) / 2, 18, 18),
                                    QColor::fromRgba(colors::kAccent));
                       }
                   });
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                [this, id] { container_.get(cells::boardTheme).setTheme(id.toStdString()); });
    }
    watchWhileAlive(*this, container_, cells::boardTheme, [this](const auto&) { refresh(); });
    setOnClick([this] { popupBelow(this, menu_); });
    refresh();
}

void BoardThemeMenu::refresh() {
    // The theme returned by the lookup decides both the tooltip and the ticked row, so the two
    // agree whatever text is stored.
    const BoardTheme& shown = boardThemeFor(container_.read(cells::boardTheme));
    setToolTip(QStringLiteral("Board: ") + qs(shown.label));
    for (QAction* action : menu_->actions())
        action->setChecked(action->data().toString() == qs(shown.id));
}

}  // namespace corvina
