/*
 * Builds the game page's toolbar and keeps its buttons in step with the game. Widgets sit in slots
 * indexed by Item, so the enum's order decides the order on screen, whatever the order they are
 * created in. Clicks act on the container's cells and notifiers or call a hook; changes of the
 * watched cells come back through refresh(), which sets what is shown, active or relabelled.
 * placeSlots() refills the layout when a hook button is put in or taken out.
 */
#include "presentation/views/game_controls.h"

#include <utility>

#include "application/cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/game_review_notifier.h"
#include "application/game_session.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "presentation/views/confirm_dialog.h"
#include "presentation/views/control_button.h"
#include "presentation/views/flow_layout.h"
#include "presentation/views/message_bar.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/toolbar_menus.h"

namespace corvina {
namespace {

constexpr int kGap = 4;
constexpr QRgb kDrawAccepted = 0xFF336633;
constexpr QRgb kDrawDeclined = 0xFF663333;
constexpr QRgb kResignRed = 0xFFCC3333;

// Two buttons that are never shown together share one place in the row (Undo or Resign, Redo
// or Offer Draw), and the place stays when both are hidden: the row never re-wraps as a game
// starts or ends, and no button moves under the pointer.
class SharedPlace final : public QWidget {
  public:
    explicit SharedPlace(QWidget* parent) : QWidget(parent) {
        setFixedSize(ControlButton::kSize, ControlButton::kSize);
    }
    // Both buttons lie at the same spot, so at most one may be shown at a time; refresh() sees to
    // that. Changing the parent hides a widget, and refresh() sets its visibility afterwards.
    void hold(QWidget* button) {
        button->setParent(this);
        button->move(0, 0);
    }
    QSize sizeHint() const override { return {ControlButton::kSize, ControlButton::kSize}; }
};

}  // namespace

GameControls::GameControls(StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), flow_(new FlowLayout(this, kGap)) {
    setObjectName(QStringLiteral("GameControls"));
    flow_->setCentered(true);
    // Most actions capture this pointer by value; the container must outlive the toolbar.
    StateContainer* c = &container_;
    addButton(Item::undo, Icon::undo, QStringLiteral("Undo (Ctrl+Z)"),
              [c] { c->get(cells::gameState).goBack(); });
    addButton(Item::redo, Icon::redo, QStringLiteral("Redo (Ctrl+Y)"),
              [c] { c->get(cells::gameState).goForward(); });
    addButton(Item::newGame, Icon::add, QStringLiteral("New Game"),
              [c] { GameSession(*c).newGame(); });
    // The hook is looked up at the click, so it can be set or replaced after the button is made.
    // Calling an empty one would throw, which is why refresh() hides the button until its hook is
    // set.
    addButton(Item::openingBrowser, Icon::menuBook, QStringLiteral("Opening Encyclopedia (ECO)"),
              [this] { hooks_[index(Item::openingBrowser)](); });
    playButton_ = new PlayEngineWithDifficultyButton(container_, this);
    slots_[index(Item::playEngine)] = playButton_;
    addButton(Item::resign, Icon::flag, QStringLiteral("Resign"), [this] { confirmResign(); });
    addButton(Item::offerDraw, Icon::handshake, QStringLiteral("Offer Draw"),
              [this] { offerDraw(); });
    addButton(Item::flipBoard, Icon::rotate, QStringLiteral("Flip Board"),
              [c] { c->replace(cells::boardOrientation, !c->read(cells::boardOrientation)); });
    addButton(Item::coordinates, Icon::grid, QStringLiteral("Toggle Coordinates"),
              [c] { c->replace(cells::showCoordinates, !c->read(cells::showCoordinates)); });
    slots_[index(Item::pieceSet)] = new PieceSetMenu(container_, this);
    slots_[index(Item::boardTheme)] = new BoardThemeMenu(container_, this);
    addButton(Item::analysis, Icon::psychology, QStringLiteral("Toggle Engine Analysis"),
              [c] { c->get(cells::engineAnalysis).toggleAnalysis(); });
    addButton(Item::engines, Icon::memory, QStringLiteral("Engines"),
              [this] { hooks_[index(Item::engines)](); });
    addButton(Item::pgnDialog, Icon::importExport, QStringLiteral("Import / Export (PGN & FEN)"),
              [this] { hooks_[index(Item::pgnDialog)](); });
    addButton(Item::setupPosition, Icon::edit, QStringLiteral("Set Up Position"),
              [this] { hooks_[index(Item::setupPosition)](); });
    // One button both starts and cancels: the state is read at the click, and refresh() changes
    // the tooltip to match.
    addButton(Item::review, Icon::assessment, QStringLiteral("Review the game"), [c] {
        auto& review = c->get(cells::gameReview);
        if (review.state().running) {
            review.cancel();
        } else {
            review.start();
        }
    });
    // The tooltip starts empty because refresh() writes it, with the icon, from the sound setting.
    addButton(Item::sound, Icon::volumeUp, QString(),
              [c] { c->replace(cells::soundEnabled, !c->read(cells::soundEnabled)); });
    addButton(Item::shortcuts, Icon::help, QStringLiteral("Keyboard Shortcuts (?)"),
              [this] { hooks_[index(Item::shortcuts)](); });

    // Both items of a pair point to the same place, while slots_ still holds the buttons
    // themselves, so item() and refresh() go on working with each button on its own.
    for (const auto& [first, second] :
         {std::pair{Item::undo, Item::resign}, std::pair{Item::redo, Item::offerDraw}}) {
        auto* place = new SharedPlace(this);
        place->hold(item(first));
        place->hold(item(second));
        places_[index(first)] = place;
        places_[index(second)] = place;
    }

    // Board orientation is not watched, as no button here shows its state.
    const auto changed = [this](const auto&) { refresh(); };
    watchWhileAlive(*this, container_, cells::enginePlay, changed);
    watchWhileAlive(*this, container_, cells::gameState, changed);
    watchWhileAlive(*this, container_, cells::engineAnalysis, changed);
    watchWhileAlive(*this, container_, cells::gameReview, changed);
    watchWhileAlive(*this, container_, cells::showCoordinates, changed);
    watchWhileAlive(*this, container_, cells::soundEnabled, changed);
    placeSlots();
    refresh();
}

ControlButton* GameControls::addButton(Item item, Icon icon, const QString& tooltip,
                                       std::function<void()> action) {
    auto* button = new ControlButton(icon, tooltip, this);
    button->setOnClick(std::move(action));
    slots_[index(item)] = button;
    return button;
}

// Empties the layout and fills it again in the enum's order. Deleting a layout item leaves its
// widget alive, so the buttons survive this.
void GameControls::placeSlots() {
    while (QLayoutItem* old = flow_->takeAt(0)) delete old;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        QWidget* widget = places_[i] != nullptr ? places_[i] : slots_[i].data();
        // Skips empty hook slots and a shared place that is already in. Undo, at index 0, adds the
        // place; Resign, at index 5, finds it there and so appears where Undo stood.
        if (widget == nullptr || flow_->indexOf(widget) >= 0) continue;
        flow_->addWidget(widget);
    }
    updateGeometry();
}

// An empty function is stored like any other, and the refresh then hides the item.
void GameControls::setHookAction(Item item, std::function<void()> open) {
    hooks_[index(item)] = std::move(open);
    refresh();
}

void GameControls::setHookButton(Item item, QWidget* button) {
    QPointer<QWidget>& slot = slots_[index(item)];
    // Without this check, setting the same button again would schedule the very widget being kept
    // for deletion.
    if (slot == button) return;
    // Deletion waits for the event loop, so a button can be replaced from within its own click
    // handler.
    if (slot != nullptr) slot->deleteLater();
    slot = button;
    if (button != nullptr) {
        button->setParent(this);
        // Changing the parent hid the button, so it has to be shown again.
        button->show();
    }
    placeSlots();
}

void GameControls::setOpenOpeningBrowser(std::function<void()> open) {
    setHookAction(Item::openingBrowser, std::move(open));
}
void GameControls::setOpenPgnDialog(std::function<void()> open) {
    setHookAction(Item::pgnDialog, std::move(open));
}
void GameControls::setOpenShortcuts(std::function<void()> open) {
    setHookAction(Item::shortcuts, std::move(open));
}
void GameControls::setOpenEngines(std::function<void()> open) {
    setHookAction(Item::engines, std::move(open));
}
void GameControls::setOpenPositionEditor(std::function<void()> open) {
    setHookAction(Item::setupPosition, std::move(open));
}
void GameControls::setGuessTheMoveButton(QWidget* button) {
    setHookButton(Item::guessTheMove, button);
}
void GameControls::setCompareButton(QWidget* button) {
    setHookButton(Item::compare, button);
}
void GameControls::setGlassModeButton(QWidget* button) {
    setHookButton(Item::glassMode, button);
}

bool GameControls::isPresent(Item which) const {
    const QWidget* widget = item(which);
    // isHidden() tells whether the button itself was hidden, so the answer also holds before the
    // window is on screen, when isVisible() would still be false.
    return widget != nullptr && !widget->isHidden();
}

bool GameControls::isActive(Item which) const {
    // A slot can be empty or hold a widget of another type, such as a menu; both give a null
    // pointer here and count as inactive.
    const auto* button = dynamic_cast<const ControlButton*>(item(which));
    return button != nullptr && button->isActive();
}

void GameControls::refresh() {
    const EnginePlayState play = container_.read(cells::enginePlay);
    const bool engineGame = play.isPlaying();
    // An ended engine game still counts as an engine game. Then Undo, Redo, Resign and Offer Draw
    // are all hidden and their two places stay blank, while Review may appear again.
    const bool running = engineGame && !play.isEnded();
    const bool sound = container_.read(cells::soundEnabled);
    const auto show = [this](Item which, bool present) {
        if (QWidget* widget = item(which)) widget->setVisible(present);
    };
    show(Item::undo, !engineGame);
    show(Item::redo, !engineGame);
    show(Item::resign, running);
    // A draw can be offered just while the engine is not thinking.
    show(Item::offerDraw, running && !play.isThinking);
    // Only where its workers can be made, and not over a game against the engine.
    const bool reviewing = container_.read(cells::gameReview).running;
    show(Item::review, static_cast<bool>(container_.read(cells::reviewEngines)) && !running);
    for (Item hooked : {Item::openingBrowser, Item::engines, Item::pgnDialog, Item::setupPosition,
                        Item::shortcuts})
        show(hooked, static_cast<bool>(hooks_[index(hooked)]));
    // The unchecked casts hold because addButton() filled these slots with a ControlButton, and
    // the hook setters put widgets in other slots.
    static_cast<ControlButton*>(item(Item::coordinates))
        ->setActive(container_.read(cells::showCoordinates));
    static_cast<ControlButton*>(item(Item::analysis))
        ->setActive(container_.read(cells::engineAnalysis).isEnabled);
    auto* reviewButton = static_cast<ControlButton*>(item(Item::review));
    reviewButton->setActive(reviewing);
    reviewButton->setTooltipText(reviewing ? QStringLiteral("Cancel the review")
                                           : QStringLiteral("Review the game"));
    auto* soundButton = static_cast<ControlButton*>(item(Item::sound));
    soundButton->setIcon(sound ? Icon::volumeUp : Icon::volumeOff);
    soundButton->setTooltipText(sound ? QStringLiteral("Sound: On (click to mute)")
                                      : QStringLiteral("Sound: Off (click to unmute)"));
    // Hidden widgets take no room, so a change of visibility can alter the number of rows. The
    // layout drops what it has cached and the parent is told that the height may differ.
    flow_->invalidate();
    updateGeometry();
}

void GameControls::confirmResign() {
    StateContainer* c = &container_;
    // Resigning is handed to the dialog as its action instead of being done here. The action
    // captures the container and not the toolbar, so it does not rely on this widget.
    resignDialog_ = ConfirmDialog::show(
        this,
        {QStringLiteral("Resign?"), QStringLiteral("Are you sure you want to resign this game?"),
         QStringLiteral("Resign"), QColor::fromRgba(kResignRed)},
        /*dismissible=*/true, [c] { c->get(cells::enginePlay).resign(); });
    resignDialog_->setObjectName(QStringLiteral("ResignDialog"));
}

void GameControls::offerDraw() {
    // The answer may come after the toolbar has been destroyed or its page left. The guarded
    // pointer turns null in the first case and isVisible() covers the second; either way no
    // message is shown.
    QPointer<GameControls> self(this);
    container_.get(cells::enginePlay).offerDraw([self](bool accepted) {
        if (self == nullptr || !self->isVisible()) return;
        Clock& clock = *self->container_.read(cells::clock);
        MessageBar::show(self, clock,
                         accepted ? QStringLiteral("Draw accepted!")
                                  : QStringLiteral("Draw declined — the engine wants to play on."),
                         QColor::fromRgba(accepted ? kDrawAccepted : kDrawDeclined));
    });
}

int GameControls::heightForWidth(int width) const {
    return flow_->heightForWidth(width);
}

// The height depends on how the buttons wrap, so the hint assumes a width of 280 and gives the
// height needed there; layouts use heightForWidth() for the real width.
QSize GameControls::sizeHint() const {
    return {280, heightForWidth(280)};
}

}  // namespace corvina
