/*
 * Drives the toolbar, its menus and dialogs and a few smaller widgets against the fake engine and
 * the manual clock. A test acts on a widget or a notifier, lets the harness settle, then compares
 * what the widgets show with what the state cells and the board hold. Settling matters because
 * clicks and clock steps leave queued Qt events and posted tasks behind. Engine replies come from
 * answer() or from an autoAnswer hook, and delays pass when a test advances the clock. The icon
 * tests paint into images and need no harness.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>

#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/view_settings.h"
#include "presentation/support.h"
#include "presentation/views/control_button.h"
#include "presentation/views/game_controls.h"
#include "presentation/views/icons.h"
#include "presentation/views/message_bar.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/navigation_button.h"
#include "presentation/views/setup_widgets.h"
#include "presentation/views/toolbar_menus.h"

namespace corvina::testing {
namespace {

using Item = GameControls::Item;

// Counts the pixels that are more than half opaque. Colour plays no part, and faint antialiased
// edges drop out, so the count follows the area of the glyph.
int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

// `size` is in logical units and the image holds size times ratio pixels a side: 24 at ratio 2
// gives 48 by 48. The ratio is set before the painter starts, so the same 24 by 24 rectangle fills
// the image at either ratio.
QImage iconImageAt(Icon icon, int size, qreal ratio) {
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory; without the fill, leftover bits could count as ink
    // or make two equal icons compare unequal.
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawIcon(p, icon, QRectF(0, 0, size, size), Qt::white);
    return image;
}

TEST(Icons, EveryIconIsAGlyphOfTheFontDrawnInsideItsBox) {
    // Walks the enumerators by number from 0 to pushPin. An icon added after pushPin is not
    // reached until this bound is moved.
    for (int i = 0; i <= static_cast<int>(Icon::pushPin); ++i) {
        const auto icon = static_cast<Icon>(i);
        const QRectF bounds = iconPath(icon).boundingRect();
        EXPECT_FALSE(bounds.isEmpty()) << i;
        // The path is expected in a unit box from 0 to 1, with 0.01 allowed on every side for
        // rounding in the outline.
        EXPECT_GE(bounds.left(), -0.01) << i;
        EXPECT_LE(bounds.right(), 1.01) << i;
        EXPECT_GE(bounds.top(), -0.01) << i;
        EXPECT_LE(bounds.bottom(), 1.01) << i;
    }
    // The same outline at twice the pixel ratio: four times the pixels, drawn at full resolution.
    const int one = inkedPixels(iconImageAt(Icon::flag, 24, 1));
    const int two = inkedPixels(iconImageAt(Icon::flag, 24, 2));
    // Rules out a blank drawing, which would pass the next check as 0 against 0. That check allows
    // a tenth of the expected count: 100 pixels at ratio 1 ask for 360 to 440 at ratio 2.
    EXPECT_GT(one, 60);
    EXPECT_NEAR(two, 4 * one, one * 0.4);
}

TEST(Icons, NamesAreTheFontsGlyphNames) {
    EXPECT_EQ(iconNamed("school"), Icon::school);
    // The enumerator need not be spelt like the glyph, so the lookup goes by the font's name for
    // it.
    EXPECT_EQ(iconNamed("emoji_events"), Icon::trophy);
    EXPECT_EQ(iconNamed("menu_book"), Icon::menuBook);
    // An unknown name still yields an icon that can be drawn, the circle.
    EXPECT_EQ(iconNamed("no_such_glyph"), Icon::circle);
}

// WithApplication is a base because bases are constructed before members: the application has been
// checked for before any widget member exists.
class ToolbarTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        controls_ = std::make_unique<GameControls>(h_.c());
        controls_->resize(280, 200);
        controls_->show();
        settle(h_);
    }
    // Starts the game through the notifier, without the menu or the setup dialog. Tests that
    // expect "Club Player | 5+0" rely on these two arguments.
    void playAsWhite() {
        h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 0));
        settle(h_);
    }
    // The result is in the numeric order of Item, so a list compared with it has to be in that
    // order too.
    std::vector<Item> present() const {
        std::vector<Item> items;
        for (int i = 0; i < GameControls::kItemCount; ++i)
            if (controls_->isPresent(static_cast<Item>(i))) items.push_back(static_cast<Item>(i));
        return items;
    }
    // The cast gives null for an item that is not a HoverButton, so pass button items here.
    // Settling afterwards lets a test check the outcome on its next line.
    void click(Item item) {
        dynamic_cast<HoverButton*>(controls_->item(item))->click();
        settle(h_);
    }

    // Declared before controls_ and so destroyed after it: the toolbar is built on this harness's
    // container and must not outlive it.
    Harness h_;
    std::unique_ptr<GameControls> controls_;
};

TEST_F(ToolbarTest, PresenceAcrossTheStatesThatMatter) {
    // Keep this list in the order of the enum. After the resignation it is compared with present()
    // as it stands, without the sorting done in `with`.
    const std::vector<Item> always = {Item::newGame,     Item::playEngine, Item::flipBoard,
                                      Item::coordinates, Item::pieceSet,   Item::boardTheme,
                                      Item::analysis,    Item::sound};
    // Works on a copy, so extras from one state do not leak into the next, and sorts because
    // present() reports in enum order while the extras are appended at the end.
    auto with = [&](std::vector<Item> extra) {
        std::vector<Item> all = always;
        all.insert(all.end(), extra.begin(), extra.end());
        std::sort(all.begin(), all.end());
        return all;
    };
    // Free play: undo and redo, no resign or draw; hooks without views are absent.
    EXPECT_EQ(present(), with({Item::undo, Item::redo}));

    // Engine game, engine thinking (the user plays Black, so the engine moves first).
    h_.c().get(cells::enginePlay).playAsBlack(DifficultyLevel::clubPlayer, TimeControl(5, 0));
    // Time stands still unless it is moved by hand; this runs out the delay before the engine's
    // first move.
    h_.clock->advance(EnginePlayNotifier::kFirstMoveDelayMs);
    settle(h_);
    ASSERT_TRUE(h_.c().read(cells::enginePlay).isThinking);
    EXPECT_EQ(present(), with({Item::resign}));

    // Engine game, the user to move.
    h_.engine->answer("e7e5");
    settle(h_);
    EXPECT_EQ(present(), with({Item::resign, Item::offerDraw}));

    // After a resignation neither resign nor draw, and still no undo.
    h_.c().get(cells::enginePlay).resign();
    settle(h_);
    EXPECT_EQ(present(), always);

    // Hooked views appear once their hook is set.
    int opened = 0;
    // The three hooks share one counter, so the total of 3 below means that each of the three
    // clicks ran one hook.
    controls_->setOpenOpeningBrowser([&] { ++opened; });
    controls_->setOpenPgnDialog([&] { ++opened; });
    controls_->setOpenShortcuts([&] { ++opened; });
    controls_->setCompareButton(new ControlButton(Icon::compare, QStringLiteral("Compare")));
    settle(h_);
    EXPECT_EQ(present(),
              with({Item::openingBrowser, Item::pgnDialog, Item::compare, Item::shortcuts}));
    click(Item::openingBrowser);
    click(Item::pgnDialog);
    click(Item::shortcuts);
    EXPECT_EQ(opened, 3);
}

// Every button of the row looks different from every other (Flip Board once drew the same
// arrows as Import / Export).
TEST_F(ToolbarTest, EveryIconIsDistinct) {
    controls_->setOpenOpeningBrowser([] {});
    controls_->setOpenPgnDialog([] {});
    controls_->setOpenShortcuts([] {});
    settle(h_);
    std::vector<std::pair<QString, QImage>> seen;
    for (int i = 0; i < GameControls::kItemCount; ++i) {
        // Items that are not ControlButtons come back as null from the cast and are left out of
        // the comparison.
        const auto* button =
            dynamic_cast<const ControlButton*>(controls_->item(static_cast<Item>(i)));
        if (button == nullptr) continue;
        // Draws the icon afresh instead of grabbing the button, so hover, active colour and size
        // cannot make two equal glyphs look different.
        const QImage image = iconImageAt(button->icon(), 24, 1);
        // Compares with the buttons seen so far, which covers each pair once: 12 buttons make 66
        // comparisons.
        for (const auto& [other, otherImage] : seen)
            EXPECT_NE(image, otherImage)
                << button->toolTip().toStdString() << " looks like " << other.toStdString();
        seen.emplace_back(button->toolTip(), image);
    }
    // Without a lower bound the test would pass with nothing compared, for instance if the casts
    // stopped matching.
    EXPECT_GE(seen.size(), 12u);
}

// Starting and ending a game leaves every button that stays where it was: Resign and Offer Draw
// take the places of Undo and Redo, and the play button keeps its width.
TEST_F(ToolbarTest, ButtonsKeepTheirPlaces) {
    controls_->setOpenOpeningBrowser([] {});
    controls_->setOpenPgnDialog([] {});
    controls_->setOpenShortcuts([] {});
    // Asks for the height after the hooks are set, since they add buttons and the rows needed at
    // 280 pixels may change.
    controls_->resize(280, controls_->heightForWidth(280));
    settle(h_);
    // The items listed are present in free play, during a game and after it. Positions are taken
    // relative to the toolbar, whatever widgets lie between.
    const auto places = [this] {
        std::vector<QPoint> at;
        for (const Item which : {Item::newGame, Item::playEngine, Item::flipBoard, Item::analysis,
                                 Item::pgnDialog, Item::sound, Item::shortcuts})
            at.push_back(controls_->item(which)->mapTo(controls_.get(), QPoint()));
        return at;
    };
    const std::vector<QPoint> freePlay = places();
    // Taken before the game starts, while Undo is still shown; Resign must later appear at this
    // very point.
    const QPoint undo = controls_->item(Item::undo)->mapTo(controls_.get(), QPoint());
    h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 0));
    settle(h_);
    EXPECT_EQ(places(), freePlay);
    EXPECT_EQ(controls_->item(Item::resign)->mapTo(controls_.get(), QPoint()), undo);
    h_.c().get(cells::enginePlay).resign();  // neither pair shown
    settle(h_);
    EXPECT_EQ(places(), freePlay);
    h_.c().get(cells::enginePlay).stopPlaying();
    settle(h_);
    EXPECT_EQ(places(), freePlay);
}

TEST_F(ToolbarTest, ActiveStatesAndToggles) {
    EXPECT_TRUE(controls_->isActive(Item::coordinates));
    EXPECT_FALSE(controls_->isActive(Item::analysis));
    click(Item::coordinates);
    EXPECT_FALSE(h_.c().read(cells::showCoordinates));
    EXPECT_FALSE(controls_->isActive(Item::coordinates));

    click(Item::analysis);
    EXPECT_TRUE(h_.c().read(cells::engineAnalysis).isEnabled);
    EXPECT_TRUE(controls_->isActive(Item::analysis));
    EXPECT_EQ(h_.engine->last().fen, h_.board().fen());  // the position shown, analysed

    // The pointer is kept across the click, so the same widget has to change its tooltip rather
    // than be replaced.
    auto* sound = controls_->item(Item::sound);
    EXPECT_EQ(sound->toolTip(), QStringLiteral("Sound: On (click to mute)"));
    click(Item::sound);
    EXPECT_FALSE(h_.c().read(cells::soundEnabled));
    EXPECT_EQ(sound->toolTip(), QStringLiteral("Sound: Off (click to unmute)"));
    EXPECT_FALSE(controls_->isActive(Item::sound));

    click(Item::flipBoard);
    // The cell starts as true, so one click on Flip Board leaves it false.
    EXPECT_FALSE(h_.c().read(cells::boardOrientation));
}

TEST_F(ToolbarTest, UndoRedoAndNewGame) {
    click(Item::undo);  // nothing to undo: nothing happens
    // The index is that of the last move shown, and -1 stands before the first. After two plies it
    // is 1, Undo makes it 0, the first Redo 1 again, and the second Redo finds nothing further and
    // leaves it there.
    EXPECT_EQ(h_.board().currentIndex(), -1);
    h_.playMoves({"e2e4", "e7e5"});
    click(Item::undo);
    EXPECT_EQ(h_.board().currentIndex(), 0);
    click(Item::redo);
    click(Item::redo);
    EXPECT_EQ(h_.board().currentIndex(), 1);

    playAsWhite();
    // During an engine game this does two things: it ends the game against the engine and leaves
    // an empty move list.
    click(Item::newGame);
    EXPECT_FALSE(h_.c().read(cells::enginePlay).isPlaying());
    EXPECT_TRUE(h_.board().moves().empty());
}

TEST_F(ToolbarTest, PlayButtonMenusAndTooltip) {
    PlayEngineWithDifficultyButton* play = controls_->playButton();
    EXPECT_EQ(play->toolTip(), QStringLiteral("Play vs Engine"));
    QMenu* menu = play->menu();
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menuItem(*menu, "white")->text(), QStringLiteral("Play as White"));
    EXPECT_EQ(menuItem(*menu, "black")->text(), QStringLiteral("Play as Black"));
    EXPECT_EQ(menuItem(*menu, "position")->text(), QStringLiteral("Play from this position"));

    playAsWhite();
    EXPECT_EQ(play->toolTip(), QStringLiteral("Club Player | 5+0"));
    EXPECT_TRUE(play->isActive());
    // Asked for again instead of using the pointer from free play, because a running game offers
    // other entries.
    menu = play->menu();
    EXPECT_EQ(menuItem(*menu, "settings")->text(), QStringLiteral("Club Player | 5+0"));
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    menuItem(*menu, "stop")->trigger();
    settle(h_);
    EXPECT_FALSE(h_.c().read(cells::enginePlay).isPlaying());
}

// After "Stop Playing" the setup dialog offers the last game's strength and time control, and
// its title names the colour chosen.
TEST_F(ToolbarTest, SetupRemembersTheLastGameAndNamesTheColour) {
    h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::veteran, TimeControl(3, 2));
    settle(h_);
    PlayEngineWithDifficultyButton* play = controls_->playButton();
    menuItem(*play->menu(), "stop")->trigger();
    settle(h_);
    play->choose(QStringLiteral("black"));
    settle(h_);
    // Looks through the toolbar's descendants, the setup dialog among them. Hidden widgets are
    // passed over, and null means nothing visible has that name.
    const auto named = [this](const char* name) -> QWidget* {
        for (QWidget* w : controls_->findChildren<QWidget*>())
            if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
        return nullptr;
    };
    QWidget* title = named("SetupTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->accessibleName(), "New Game as Black");
    auto* start = dynamic_cast<HoverButton*>(named("Play"));
    ASSERT_NE(start, nullptr);
    // Nothing is picked in the dialog before this click, so the strength and time control of the
    // new game are the ones it had preselected.
    start->click();
    settle(h_);
    const EnginePlayState state = h_.c().read(cells::enginePlay);
    EXPECT_EQ(state.mode, EnginePlayMode::playAsBlack);
    EXPECT_EQ(state.difficulty, DifficultyLevel::veteran);
    EXPECT_EQ(state.timeControl, TimeControl(3, 2));
}

// The strength item during a game opens the setup dialog on the game's choices; confirming
// applies only the strength: the game, its moves and its time control go on.
TEST_F(ToolbarTest, ChoosingAStrengthDuringAGameChangesOnlyTheStrength) {
    playAsWhite();
    ASSERT_TRUE(h_.userMove("e2e4"));
    // Runs out the engine's delay so that the answer below can become the second ply. The game
    // then has two moves whose survival can be checked.
    h_.clock->advance(EnginePlayNotifier::kFirstMoveDelayMs);
    h_.engine->answer("e7e5");
    settle(h_);
    ASSERT_EQ(h_.board().moves().size(), 2u);
    // Opens the dialog from the menu; `choose` picks in it before "Play".
    const auto confirm = [this](const std::function<void(SetupBody&)>& choose) {
        menuItem(*controls_->playButton()->menu(), "settings")->trigger();
        settle(h_);
        // The one open now: a closed one may wait for its deletion.
        QWidget* dialog = nullptr;
        for (QWidget* w : controls_->findChildren<QWidget*>(QStringLiteral("GameSetupDialog")))
            if (!w->isHidden()) dialog = w;
        ASSERT_NE(dialog, nullptr);
        // The widgets declare no meta-objects of their own: found by their C++ type.
        SetupBody* body = nullptr;
        HoverButton* play = nullptr;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (auto* b = dynamic_cast<SetupBody*>(w)) body = b;
            auto* button = dynamic_cast<HoverButton*>(w);
            if (button != nullptr && w->objectName() == QLatin1String("Play")) play = button;
        }
        // A failed ASSERT returns from this lambda alone; the test goes on with the checks after
        // the call.
        ASSERT_NE(body, nullptr);
        ASSERT_NE(play, nullptr);
        // The game's time control is the one chosen when the dialog opens.
        EXPECT_TRUE(body->presetChip(TimeControl(5, 0))->isSelected());
        choose(*body);
        play->click();
        settle(h_);
    };
    const auto expectGameGoesOnWith = [this](DifficultyLevel level, const char* tooltip) {
        const EnginePlayState play = h_.c().read(cells::enginePlay);
        EXPECT_EQ(play.difficulty, level);
        EXPECT_EQ(play.timeControl, TimeControl(5, 0));
        EXPECT_EQ(play.mode, EnginePlayMode::playAsWhite);
        EXPECT_EQ(h_.board().moves().size(), 2u);
        EXPECT_EQ(controls_->playButton()->toolTip(), QString::fromLatin1(tooltip));
    };

    // Another time control alone: the game's strength was preselected and stays.
    confirm([](SetupBody& body) { body.presetChip(TimeControl(3, 2))->click(); });
    // The dialog was confirmed with 3+2 chosen, yet the running game must still report 5+0.
    expectGameGoesOnWith(DifficultyLevel::clubPlayer, "Club Player | 5+0");
    confirm([](SetupBody& body) {
        body.tile(DifficultyLevel::strategist)->click();
        body.presetChip(TimeControl(3, 2))->click();
    });
    expectGameGoesOnWith(DifficultyLevel::strategist, "Strategist | 5+0");
}

TEST_F(ToolbarTest, ResignAsksFirst) {
    playAsWhite();
    click(Item::resign);
    ModalOverlay* dialog = controls_->resignDialog();
    ASSERT_NE(dialog, nullptr);
    // Captures `dialog` by reference, so after the second click on Resign the same lambda searches
    // the new dialog.
    auto button = [&](const char* name) {
        for (auto* b : dialog->findChildren<HoverButton*>())
            if (b->objectName() == QLatin1String(name)) return b;
        // The cast gives both return statements the type HoverButton*, which the deduced return
        // type of the lambda needs; a bare nullptr has a type of its own.
        return static_cast<HoverButton*>(nullptr);
    };
    button("Cancel")->click();
    settle(h_);
    EXPECT_FALSE(h_.c().read(cells::enginePlay).resigned);

    click(Item::resign);
    dialog = controls_->resignDialog();
    button("Resign")->click();
    settle(h_);
    EXPECT_TRUE(h_.c().read(cells::enginePlay).resigned);
}

TEST_F(ToolbarTest, DeclinedDrawShowsTheRedBarForTwoSeconds) {
    playAsWhite();
    click(Item::offerDraw);  // too early in the game: declined at once
    MessageBar* bar = MessageBar::current(controls_.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Draw declined — the engine wants to play on."));
    EXPECT_EQ(bar->background().rgba(), 0xFF663333u);
    h_.clock->advance(1999);
    settle(h_);
    // Compares pointers: at 1999 ms the very same bar is still up, and the one millisecond more
    // below brings it to 2000 and removes it.
    EXPECT_EQ(MessageBar::current(controls_.get()), bar);
    h_.clock->advance(1);
    settle(h_);
    EXPECT_EQ(MessageBar::current(controls_.get()), nullptr);
}

TEST_F(ToolbarTest, AcceptedDrawShowsTheGreenBar) {
    // The engine replies at once with a move that keeps the game going, at a level score.
    h_.engine->autoAnswer = [this](const FakeEngine::Request&) {
        return std::optional<EngineResultPtr>(FakeEngine::result(h_.nextHistoryMove(), 0));
    };
    playAsWhite();
    while (h_.board().moves().size() <
           static_cast<std::size_t>(EnginePlayNotifier::kMinDrawOfferPlies)) {
        // The ASSERT also ends the loop: a refused move would leave the move count unchanged and
        // the loop would go on for good.
        ASSERT_TRUE(h_.userMove(h_.nextHistoryMove()));
        h_.clock->advance(EnginePlayNotifier::kFirstMoveDelayMs);
        settle(h_);
    }
    ASSERT_TRUE(controls_->isPresent(Item::offerDraw));
    click(Item::offerDraw);
    EXPECT_TRUE(h_.c().read(cells::enginePlay).drawAgreed);
    MessageBar* bar = MessageBar::current(controls_.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Draw accepted!"));
    EXPECT_EQ(bar->background().rgba(), 0xFF336633u);
}

// Checks the starting choices and a pick from each menu. Neither starting choice is the first
// entry; the fallback for an unknown identifier is tested further down, where Classic and Walnut &
// Maple come first.
TEST_F(ToolbarTest, PieceSetAndThemeMenusFallBackToTheFirstEntry) {
    auto* sets = static_cast<PieceSetMenu*>(controls_->item(Item::pieceSet));
    auto* themes = static_cast<BoardThemeMenu*>(controls_->item(Item::boardTheme));
    EXPECT_EQ(sets->toolTip(), QStringLiteral("Piece Set: Staunton"));
    EXPECT_EQ(themes->toolTip(), QStringLiteral("Board: Tournament Slate"));
    EXPECT_TRUE(menuItem(*sets->menu(), "staunton")->isChecked());
    ASSERT_EQ(sets->menu()->actions().size(), 8);
    ASSERT_EQ(themes->menu()->actions().size(), 6);  // the five of the table and high contrast

    menuItem(*sets->menu(), "marble")->trigger();
    menuItem(*themes->menu(), "sage-green")->trigger();
    settle(h_);
    EXPECT_EQ(h_.c().read(cells::pieceSet), "marble");
    EXPECT_EQ(themes->toolTip(), QStringLiteral("Board: Sage Green"));
    EXPECT_TRUE(menuItem(*themes->menu(), "sage-green")->isChecked());
    EXPECT_FALSE(menuItem(*themes->menu(), "tournament-slate")->isChecked());
}

// The notifiers never store an unknown identifier, so these publish one themselves.
template <class Base>
struct Unchecked : Base {
    using Base::Base;
    // `this->` is required: publish comes from a base that depends on the template parameter, and
    // a plain call would not look for it there.
    void force(std::string id) { this->publish(std::move(id)); }
};

TEST(ToolbarMenus, UnknownIdentifiersShowTheFirstEntry) {
    ensureApplication();
    Harness h;
    // Both overrides come before the menus are built, so that the cells are already backed by the
    // Unchecked types. The static_casts below are valid for that reason alone.
    h.c().overrideWith(cells::pieceSet, [](StateContainer& c) {
        return std::make_unique<Unchecked<PieceSetNotifier>>(c);
    });
    h.c().overrideWith(cells::boardTheme, [](StateContainer& c) {
        return std::make_unique<Unchecked<BoardThemeNotifier>>(c);
    });
    PieceSetMenu sets(h.c());
    BoardThemeMenu themes(h.c());
    static_cast<Unchecked<PieceSetNotifier>&>(h.c().get(cells::pieceSet)).force("nonsense");
    static_cast<Unchecked<BoardThemeNotifier>&>(h.c().get(cells::boardTheme)).force("nonsense");
    // There is no settle after force(): the tooltip has to follow the published value at once.
    EXPECT_EQ(sets.toolTip(), QStringLiteral("Piece Set: Classic"));
    EXPECT_TRUE(menuItem(*sets.menu(), "classic")->isChecked());
    EXPECT_EQ(themes.toolTip(), QStringLiteral("Board: Walnut & Maple"));
    EXPECT_TRUE(menuItem(*themes.menu(), "walnut-maple")->isChecked());
}

TEST(NavigationButtonTest, EnabledOnlyWithAnAction) {
    ensureApplication();
    NavigationButton button(Icon::skipNext, QStringLiteral("Go to end"));
    EXPECT_FALSE(button.isEnabled());
    int clicks = 0;
    button.setAction([&] { ++clicks; });
    EXPECT_TRUE(button.isEnabled());
    button.click();
    // An empty action takes the old one away and disables the button again, so a button without a
    // function cannot look usable.
    button.setAction({});
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Go to end"));
}

}  // namespace
}  // namespace corvina::testing
