/*
 * Drives the welcome screen through its buttons, keys and title bar, and checks what reaches the
 * application's state. Each fixture test builds a screen on a fresh harness and clicks buttons
 * found by title. It then lets pending work settle and reads the cells or the persistence fake.
 * Starting an engine game takes two overlays in turn, a colour picker and then a new game dialog,
 * which two free helpers find and press by object name.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "application/engine_play_notifier.h"
#include "presentation/support.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/welcome_screen.h"

namespace corvina::testing {
namespace {

// A full stop anywhere in the text is enough, even outside the moves: the date tag "2024.01.02"
// passes with no move played, while the Event tag followed by "*" has none and fails.
TEST(WelcomeRule, ContinueGameNeedsTextWithAFullStop) {
    EXPECT_FALSE(isContinuableSavedGame(std::nullopt));
    EXPECT_FALSE(isContinuableSavedGame(std::string()));
    EXPECT_FALSE(isContinuableSavedGame(std::string(" \n\t ")));
    EXPECT_FALSE(isContinuableSavedGame(std::string("[Event \"?\"] *")));
    EXPECT_TRUE(isContinuableSavedGame(std::string("[Date \"2024.01.02\"]\n\n*")));
    EXPECT_TRUE(isContinuableSavedGame(std::string("1. e4 e5 *")));
}

// The harness and window are fixture members and the screen is a local of each test, so the screen
// is destroyed before the things it was built on.
class WelcomeTest : public ::testing::Test, public WithApplication {
  protected:
    // Tests that need a saved game or a running engine game put it into h_ before calling this, so
    // that the screen starts from that state.
    std::unique_ptr<WelcomeScreen> open() {
        auto screen = std::make_unique<WelcomeScreen>(h_.c(), window_);
        screen->resize(1200, 800);
        screen->show();
        settle(h_);
        return screen;
    }
    // Keeps the order of buttons(), so comparing the list checks the placing of the buttons as
    // well as their presence.
    QStringList titles(const WelcomeScreen& s) {
        QStringList list;
        for (WelcomeButton* b : s.buttons()) list << b->title();
        return list;
    }
    Harness h_;
    RecordingWindow window_;
};

TEST_F(WelcomeTest, ScrollBarsAreTheThemesThinDarkOnes) {
    const auto screen = open();
    const auto areas = screen->findChildren<QScrollArea*>();
    // Without this check an empty list would skip the loop and the test would pass having compared
    // nothing.
    ASSERT_FALSE(areas.isEmpty());
    for (QScrollArea* area : areas)
        EXPECT_EQ(area->verticalScrollBar()->styleSheet(), AppTheme::scrollBarStyleSheet());
}

TEST_F(WelcomeTest, ContinueGameStandsBetweenTheOthers) {
    // The full stop in "1." makes this text continuable. Its e4 and e5 count as separate moves,
    // hence the size of 2 expected below.
    h_.persistence->game = "[Event \"?\"]\n\n1. e4 e5 *";
    auto screen = open();
    EXPECT_EQ(titles(*screen), (QStringList{"Play vs Engine", "Continue Game", "Free Play"}));
    screen->button(QStringLiteral("Continue Game"))->click();
    settle(h_);
    EXPECT_FALSE(h_.c().read(cells::showWelcome));
    EXPECT_EQ(h_.board().moves().size(), 2u);
}

// The hint "? for keyboard shortcuts" holds on this screen too.
TEST_F(WelcomeTest, QuestionMarkOpensTheShortcuts) {
    auto screen = open();
    EXPECT_TRUE(pressKey(*screen, Qt::Key_Question, Qt::ShiftModifier, false, h_));
    EXPECT_TRUE(ModalOverlay::isOpenIn(screen.get()));
}

TEST_F(WelcomeTest, NoSavedGameNoContinue) {
    auto screen = open();
    EXPECT_EQ(titles(*screen), (QStringList{"Play vs Engine", "Free Play"}));
}

TEST_F(WelcomeTest, FreePlayLeavesEnginePlay) {
    // Engine play is off by default, so it is turned on first; otherwise the check for off would
    // hold even if the button did nothing.
    h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl(1, 0));
    auto screen = open();
    screen->button(QStringLiteral("Free Play"))->click();
    settle(h_);
    EXPECT_EQ(h_.c().read(cells::enginePlay).mode, EnginePlayMode::off);
    EXPECT_FALSE(h_.c().read(cells::showWelcome));
    EXPECT_TRUE(h_.persistence->game.has_value());  // the new game was saved
}

// Searches only the direct children of the top-level window. A hidden overlay counts as closed
// even if its object still exists, and nullptr means that none of that name is showing.
ModalOverlay* openOverlay(QWidget* w, const char* name) {
    for (QObject* o : w->window()->children()) {
        auto* overlay = dynamic_cast<ModalOverlay*>(o);
        if (overlay != nullptr && overlay->objectName() == QLatin1String(name) &&
            overlay->isVisible())
            return overlay;
    }
    return nullptr;
}

// Clicks the first HoverButton of that name and returns at once, as the click may close the
// dialog. The dialog must not be null. FAIL() needs a void function and leaves only this helper,
// so the calling test runs on.
void press(QWidget* dialog, const char* name) {
    for (QObject* o : dialog->findChildren<QObject*>()) {
        if (o->objectName() == QLatin1String(name)) {
            if (auto* b = dynamic_cast<HoverButton*>(o)) {
                b->click();
                return;
            }
        }
    }
    FAIL() << "no button " << name;
}

TEST_F(WelcomeTest, PlayVsEngineAsBlack) {
    auto screen = open();
    screen->button(QStringLiteral("Play vs Engine"))->click();
    ModalOverlay* picker = openOverlay(screen.get(), "ColorPickerDialog");
    ASSERT_NE(picker, nullptr);
    press(picker, "Black");
    settle(h_);
    EXPECT_EQ(openOverlay(screen.get(), "ColorPickerDialog"), nullptr);
    ModalOverlay* dialog = openOverlay(screen.get(), "NewGameDialog");
    ASSERT_NE(dialog, nullptr);
    press(dialog, "Start Game");
    settle(h_);
    const EnginePlayState play = h_.c().read(cells::enginePlay);
    EXPECT_EQ(play.mode, EnginePlayMode::playAsBlack);
    // Nothing in the dialog was changed before Start Game, so this difficulty and the 10, 5 time
    // control are the ones it offers by default.
    EXPECT_EQ(play.difficulty, DifficultyLevel::clubPlayer);
    EXPECT_EQ(play.timeControl, TimeControl(10, 5));
    EXPECT_FALSE(h_.c().read(cells::showWelcome));
}

// Choosing a colour only leads on to the second dialog; cancelling there must leave both the
// welcome screen and the engine mode as they were.
TEST_F(WelcomeTest, CancellingTheNewGameDialogStartsNothing) {
    auto screen = open();
    screen->button(QStringLiteral("Play vs Engine"))->click();
    press(openOverlay(screen.get(), "ColorPickerDialog"), "White");
    settle(h_);
    press(openOverlay(screen.get(), "NewGameDialog"), "Cancel");
    settle(h_);
    EXPECT_TRUE(h_.c().read(cells::showWelcome));
    EXPECT_EQ(h_.c().read(cells::enginePlay).mode, EnginePlayMode::off);
}

TEST_F(WelcomeTest, DoubleClickTogglesMaximised) {
    auto screen = open();
    QTest::mouseDClick(reinterpret_cast<QWidget*>(screen->titleBar()), Qt::LeftButton, {},
                       QPoint(300, 18));
    EXPECT_TRUE(window_.maximized);
    // The same gesture again must undo the first, which shows a toggle and not just a request to
    // maximise.
    QTest::mouseDClick(reinterpret_cast<QWidget*>(screen->titleBar()), Qt::LeftButton, {},
                       QPoint(300, 18));
    EXPECT_FALSE(window_.maximized);
}

}  // namespace
}  // namespace corvina::testing
