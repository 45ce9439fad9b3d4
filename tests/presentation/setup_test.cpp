/*
 * Checks how a time control and a strength are chosen, from the plain selection state up to the
 * dialogs and compact rows built around it. The dialog tests open an overlay on a bare window,
 * press buttons found by object name, and read what the callback received. An optional holds that
 * answer, so a dialog not yet answered can be told from one that returned a choice.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "application/engine_roster.h"
#include "presentation/support.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/setup_dialogs.h"
#include "presentation/views/setup_widgets.h"

namespace corvina::testing {
namespace {

// Traces the custom chip as a toggle. The first tap opens it at 10+5, and while it is open no
// preset counts as selected, not even the equal one. The second tap closes it and the 10+5 preset
// shows again. Opened once more with minutes set to 7, it keeps the increment and closes as 7+5.
TEST(SetupChoices, CustomChipRules) {
    SetupChoices c;
    c.tapCustom();
    EXPECT_EQ(c.selectedTimeControl, TimeControl(10, 5));
    EXPECT_FALSE(c.isPresetSelected(TimeControl(10, 5)));
    c.tapCustom();
    EXPECT_TRUE(c.isPresetSelected(TimeControl(10, 5)));
    c.tapCustom();
    c.setCustomMinutes(7);
    c.tapCustom();  // closing keeps the custom value, which is no preset
    EXPECT_EQ(c.selectedTimeControl, TimeControl(7, 5));
    for (const TimeControl& preset : kTimeControlPresets) EXPECT_FALSE(c.isPresetSelected(preset));
    c.tapPreset(TimeControl(3, 2));
    EXPECT_TRUE(c.isPresetSelected(TimeControl(3, 2)));
}

// 1199 and 1200 pin an edge: 1200 already belongs to the higher band. The other values are
// samples, each from a band of its own, and do not fix where those bands begin.
TEST(SetupChoices, RatingColours) {
    EXPECT_EQ(ratingColour(1199), 0xFF4CAF50u);
    EXPECT_EQ(ratingColour(1200), 0xFFFFEB3Bu);
    EXPECT_EQ(ratingColour(1640), 0xFFFF9800u);
    EXPECT_EQ(ratingColour(1920), 0xFFFF5722u);
    EXPECT_EQ(ratingColour(2200), 0xFFF44336u);
}

class SetupDialogTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override { window_.resize(1000, 900); }
    // Takes the first descendant that has the name and is also a HoverButton, so another kind of
    // object with the same name is passed over. FAIL returns only from this helper; the calling
    // test carries on, which is why callers assert the result afterwards.
    void press(ModalOverlay* overlay, const char* name) {
        for (QObject* o : overlay->findChildren<QObject*>()) {
            if (o->objectName() == QLatin1String(name)) {
                if (auto* b = dynamic_cast<HoverButton*>(o)) {
                    b->click();
                    return;
                }
            }
        }
        FAIL() << "no button " << name;
    }
    QWidget window_;
};

// Gives the first SetupBody below the overlay, or null when there is none.
SetupBody* findBody(QWidget* overlay) {
    for (QObject* o : overlay->findChildren<QObject*>()) {
        if (auto* b = dynamic_cast<SetupBody*>(o)) return b;
    }
    return nullptr;
}

// 7+3 matches no preset, so no chip may light up for it. Changing the strength alone must still
// hand back 7+3, not a nearby preset.
TEST_F(SetupDialogTest, GameSetupKeepsAnUnlistedTimeControl) {
    std::optional<GameSetupResult> result;
    auto* dialog = DifficultySelector::show(&window_, DifficultyLevel::veteran, TimeControl(7, 3),
                                            [&](std::optional<GameSetupResult> r) { result = r; });
    SetupBody* b = findBody(dialog);
    ASSERT_NE(b, nullptr);
    for (const TimeControl& preset : kTimeControlPresets)
        EXPECT_FALSE(b->presetChip(preset)->isSelected());
    press(dialog, "Strategist");
    press(dialog, "Play");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->timeControl, TimeControl(7, 3));
    EXPECT_EQ(result->difficulty, DifficultyLevel::strategist);
}

TEST_F(SetupDialogTest, CustomRowSummaryFollowsTheDropdowns) {
    std::optional<NewGameResult> result;
    auto* dialog =
        NewGameDialog::show(&window_, true, [&](std::optional<NewGameResult> r) { result = r; });
    SetupBody* b = findBody(dialog);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->presetChip(TimeControl(10, 5))->isSelected());
    b->customChip()->click();
    EXPECT_TRUE(b->isCustomRowShown());
    EXPECT_FALSE(b->presetChip(TimeControl(10, 5))->isSelected());
    // Each pair of cases differs only in the increment, and that alone changes the class: 2+1 is
    // Bullet and 2+2 Blitz, 7+3 is Blitz and 7+5 Rapid.
    const std::tuple<int, int, const char*> cases[] = {
        {2, 2, "2+2  Blitz"}, {2, 1, "2+1  Bullet"}, {7, 3, "7+3  Blitz"}, {7, 5, "7+5  Rapid"}};
    for (const auto& [minutes, increment, summary] : cases) {
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so the test emits it itself. findData looks the entry up by its stored number, not by
        // its place in the list.
        b->minutesBox()->setCurrentIndex(b->minutesBox()->findData(minutes));
        emit b->minutesBox()->activated(b->minutesBox()->currentIndex());
        b->incrementBox()->setCurrentIndex(b->incrementBox()->findData(increment));
        emit b->incrementBox()->activated(b->incrementBox()->currentIndex());
        EXPECT_EQ(b->customSummary().toStdString(), summary);
    }
    // The last case is still in the boxes, so the answer is 7+5, with the strength the dialog
    // opened with.
    press(dialog, "Start Game");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->timeControl, TimeControl(7, 5));
    EXPECT_EQ(result->difficulty, DifficultyLevel::clubPlayer);
}

TEST_F(SetupDialogTest, NewGameForBlackAndDismissal) {
    std::optional<NewGameResult> result;
    // A dismissal passes an empty optional, which looks the same as no call at all after the
    // reset. The count tells them apart: one answer from each dialog makes 2.
    int answers = 0;
    auto* dialog = NewGameDialog::show(&window_, false, [&](std::optional<NewGameResult> r) {
        result = r;
        ++answers;
    });
    const auto labels = dialog->findChildren<QLabel*>();
    const bool namesBlack = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->text() == QLatin1String("Playing as Black");
    });
    EXPECT_TRUE(namesBlack);
    press(dialog, "Maestro");
    press(dialog, "Start Game");
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->playerIsWhite);

    // A click outside the card: no result.
    result.reset();
    dialog = NewGameDialog::show(&window_, true, [&](std::optional<NewGameResult> r) {
        result = r;
        ++answers;
    });
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(result);
    EXPECT_EQ(answers, 2);
}

TEST_F(SetupDialogTest, CompactSelectors) {
    std::optional<DifficultyLevel> level;
    CompactDifficultySelector strengths(DifficultyLevel::clubPlayer,
                                        [&](DifficultyLevel l) { level = l; });
    EXPECT_TRUE(strengths.chip(DifficultyLevel::clubPlayer)->isSelected());
    EXPECT_EQ(strengths.chip(DifficultyLevel::clubPlayer)->text(), "Clu");
    EXPECT_EQ(strengths.chip(DifficultyLevel::clubPlayer)->toolTip(), "Club Player (~1640 ELO)");
    strengths.chip(DifficultyLevel::veteran)->click();
    EXPECT_EQ(level, DifficultyLevel::veteran);

    std::optional<TimeControl> time;
    CompactTimeSelector times(TimeControl(5, 3), [&](TimeControl t) { time = t; });
    EXPECT_TRUE(times.chip(TimeControl(5, 3))->isSelected());
    EXPECT_EQ(times.chip(TimeControl(15, 10))->toolTip(), "Rapid");
    // A time the compact row does not offer has no chip, and the lookup gives null.
    EXPECT_EQ(times.chip(TimeControl(3, 2)), nullptr);
    times.chip(TimeControl(1, 0))->click();
    EXPECT_EQ(time, TimeControl(1, 0));
}

// For an engine that cannot play at a level's rating, both setup dialogs say under the levels,
// right below the last one, that the level is its thinking time alone; for one that can, nothing.
TEST_F(SetupDialogTest, AnEngineWithoutARatingIsNotedUnderTheLevels) {
    EngineEntry toga;
    toga.label = "Toga II 3.0";
    toga.limitsStrength = false;
    // This entry leaves limitsStrength at its default, which counts as able to play at a rating
    // and so gives an empty note.
    EngineEntry fish;
    fish.label = "Stockfish 15.1";
    EXPECT_EQ(levelNoteFor(fish), QString());
    const QString note = levelNoteFor(toga);
    EXPECT_EQ(note, QStringLiteral("Toga II 3.0 cannot limit its strength: a level sets only its "
                                   "thinking time."));
    window_.show();
    // Wraps both dialogs in one signature so that the same checks run on each. No callback is
    // given, since only the layout matters here.
    const std::function<ModalOverlay*(const QString&)> dialogs[] = {
        [this](const QString& n) {
            return DifficultySelector::show(&window_, DifficultyLevel::veteran, TimeControl(5, 0),
                                            QStringLiteral("Engine Strength"), {}, n);
        },
        [this](const QString& n) { return NewGameDialog::show(&window_, true, {}, n); },
    };
    for (const auto& open : dialogs) {
        // An empty note must create no label at all, rather than a blank one that would take up
        // space.
        ModalOverlay* plain = open(QString());
        EXPECT_EQ(plain->findChild<QLabel*>(QStringLiteral("SetupLevelNote")), nullptr);
        plain->dismiss();
        ModalOverlay* dialog = open(note);
        // Lets pending layout events run first; the positions measured below depend on them.
        QApplication::processEvents();
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("SetupLevelNote"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), note);
        const QWidget* last = findBody(dialog)->tile(DifficultyLevel::maestro);
        // Both edges are mapped into the dialog's coordinates, because the tile and the label may
        // have different parents. The gap between them may be 0 to 23 pixels.
        const int lastBottom = last->mapTo(dialog, QPoint(0, last->height())).y();
        const int noteTop = label->mapTo(dialog, QPoint(0, 0)).y();
        EXPECT_GE(noteTop, lastBottom);
        EXPECT_LT(noteTop - lastBottom, 24);  // the body's spacing, nothing between
        dialog->dismiss();
    }
}

}  // namespace
}  // namespace corvina::testing
