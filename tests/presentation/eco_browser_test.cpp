/*
 * Drives the opening browser dialog with clicks and typed text, then checks what its list model,
 * search field and action panel report. A volume request goes from the dialog to a loader, and the
 * answer comes back as a callback, so the helpers that open the dialog or tap a row or tab run
 * settle before they return. The fixture's loader answers from the tables in the source tree and
 * can hold answers back to change their order. Tests that start play or study also look at the
 * engine play cell, the board and the recorded engine requests. The last test uses the threaded
 * loader instead, where the thread pool has to finish before the event loop is settled.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include "application/engine_play_notifier.h"
#include "infrastructure/services/eco_service.h"
#include "infrastructure/services/eco_volume_loader.h"
#include "presentation/support.h"
#include "presentation/views/eco_browser_dialog.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/setup_widgets.h"

namespace corvina::testing {
namespace {

// The committed tables, answered on the next turn of the event loop as the real loader does.
class TableLoader final : public EcoVolumeLoader {
  public:
    void byVolume(std::string letter, QObject* context, Done done) override {
        ++requests;
        // A held request keeps the letter and the callback but not the context, so destroying the
        // dialog does not cancel it. Release it while the dialog is still open.
        if (hold) {
            held.push_back({letter, std::move(done)});
            return;
        }
        auto groups = service().byVolume(letter);
        if (!groups) return;  // a table that cannot be read never answers
        // The groups move into the lambda because the local optional is gone by the time the timer
        // fires. Passing the context makes Qt drop the call if that object is destroyed first.
        QTimer::singleShot(0, context, [done, g = std::move(*groups)] { done(g); });
    }
    // Answers in the caller's own stack, without a trip through the event loop. The index is the
    // order of asking, from 0, and entries are not removed, so indices stay valid after a release.
    // The volume's table must be readable, because the optional is dereferenced unchecked.
    void release(std::size_t i) { held[i].second(*service().byVolume(held[i].first)); }
    static EcoService& service() {
        // Built on the first call and then shared by the tests in the process, so expected values
        // come from the same tables the dialog is given.
        static EcoService s(AssetLoader(QStringLiteral(CORVINA_SOURCE_DIR)));
        return s;
    }
    int requests = 0;
    bool hold = false;
    std::vector<std::pair<std::string, Done>> held;
};

// The widgets have no meta-object of their own, so findChild cannot tell them apart.
EcoBrowserDialog* dialogIn(QWidget* overlay) {
    for (QObject* o : overlay->findChildren<QObject*>()) {
        if (auto* d = dynamic_cast<EcoBrowserDialog*>(o)) return d;
    }
    return nullptr;
}

// WithApplication is a base and not a member because bases are constructed first, and Qt needs the
// application before the QWidget member window_. Members go in reverse order, so h_ outlives both
// the loader and the window.
class EcoBrowserTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        window_.resize(1200, 800);
        // Without a shown window isVisible would be false for the dialog's widgets, and the button
        // visibility test could not pass.
        window_.show();
    }
    EcoBrowserDialog* open(EcoVolumeLoader& loader) {
        overlay_ = EcoBrowserDialog::show(&window_, h_.c(), loader);
        // Settling delivers the loader's zero-delay answer, so the first volume is loaded on
        // return unless loader_.hold was set before.
        settle(h_);
        return dialogIn(overlay_);
    }
    EcoBrowserDialog* open() { return open(loader_); }
    // Replaces the whole text at once and does not settle. Tests read the filtered groups straight
    // afterwards, so they also require the filter to run within setText.
    void type(EcoBrowserDialog* d, const QString& text) { d->searchField()->setText(text); }
    void tapRow(EcoBrowserDialog* d, int row) {
        QListView* list = d->list();
        // visualRect is in viewport coordinates, hence the click on the viewport and not on the
        // list. A row scrolled out of view still has a valid rectangle but lies outside the
        // clickable area, so scroll to a distant row first.
        const QRect r = list->visualRect(d->model().index(row));
        ASSERT_TRUE(r.isValid()) << "row " << row;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        settle(h_);
    }
    // Groups are matched by address and must be in the current filter; otherwise the index passed
    // on is one past the last group. Group index and row differ below an expanded group: with
    // group 2 open on three lines, group 5 sits at row 8.
    int rowOf(EcoBrowserDialog* d, const EcoOpeningGroup* g) {
        const auto groups = d->filteredGroups();
        const auto at = std::find(groups.begin(), groups.end(), g);
        return d->model().rowOfGroup(static_cast<int>(at - groups.begin()));
    }
    void tapTab(EcoBrowserDialog* d, const char* letter) {
        d->volumeTab(letter)->click();
        settle(h_);
    }
    // Selects the first one-line group whose line has four half-moves.
    const EcoOpening* selectFourPlyLine(EcoBrowserDialog* d) {
        // A one-line group is selected by a single tap, with no expansion. The returned pointer
        // aims into the group and not into the local vector, so it survives the return. It is null
        // if no group fits.
        const auto groups = d->filteredGroups();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (groups[i]->openings.size() == 1 && groups[i]->openings[0].plyCount() == 4) {
                tapRow(d, d->model().rowOfGroup(static_cast<int>(i)));
                return &groups[i]->openings[0];
            }
        }
        return nullptr;
    }
    std::vector<std::string> codes(EcoBrowserDialog* d) {
        std::vector<std::string> out;
        for (const auto* g : d->filteredGroups()) out.push_back(g->eco);
        return out;
    }

    Harness h_;
    QWidget window_;
    TableLoader loader_;
    ModalOverlay* overlay_ = nullptr;
};

TEST_F(EcoBrowserTest, OpensOnVolumeBWithItsDescription) {
    EcoBrowserDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->selectedVolume(), "B");
    EXPECT_EQ(d->description(), QStringLiteral("Semi-Open Games (e4 without e5)"));
    EXPECT_FALSE(d->isLoading());
    EXPECT_EQ(d->filteredGroups().size(), TableLoader::service().byVolume("B")->size());
    for (const auto& code : codes(d)) EXPECT_EQ(code[0], 'B');
    EXPECT_FALSE(d->showsActionPanel());
    EXPECT_EQ(d->searchField()->placeholderText(), QStringLiteral("Search by name or ECO code..."));
}

TEST_F(EcoBrowserTest, SearchByNameOrCodeAndClearing) {
    EcoBrowserDialog* d = open();
    tapTab(d, "C");
    const std::size_t whole = d->filteredGroups().size();
    type(d, QStringLiteral("FrEnch"));
    const auto french = d->filteredGroups();
    ASSERT_FALSE(french.empty());
    EXPECT_LT(french.size(), whole);
    // A group may match through its own name or through one of its lines, so either is accepted.
    for (const auto* g : french) {
        bool named =
            QString::fromStdString(g->name).contains(QLatin1String("french"), Qt::CaseInsensitive);
        for (const auto& line : g->openings)
            named = named || QString::fromStdString(line.name).contains(QLatin1String("french"),
                                                                        Qt::CaseInsensitive);
        EXPECT_TRUE(named) << g->eco << " " << g->name;
    }
    type(d, QStringLiteral("c0"));
    ASSERT_FALSE(d->filteredGroups().empty());
    for (const auto& code : codes(d)) EXPECT_TRUE(code.starts_with("C0")) << code;
    type(d, QString());
    EXPECT_EQ(d->filteredGroups().size(), whole);
    // Nothing is expanded here, so there is one row per group.
    EXPECT_EQ(d->model().rowCount(), static_cast<int>(whole));

    type(d, QStringLiteral("zzzz"));
    EXPECT_TRUE(d->showsNoOpeningsFound());
    EXPECT_TRUE(d->filteredGroups().empty());
    // Switching volume empties the field without a search; coming back shows all of it.
    tapTab(d, "D");
    tapTab(d, "C");
    EXPECT_TRUE(d->searchField()->text().isEmpty());
    EXPECT_EQ(d->filteredGroups().size(), whole);
    EXPECT_FALSE(d->showsNoOpeningsFound());
}

// A group found by one of its lines is titled by that line, not by its family alone.
TEST_F(EcoBrowserTest, SearchResultsNameTheMatchingVariation) {
    EcoBrowserDialog* d = open();
    type(d, QStringLiteral("najdorf"));
    // Keeps the loop below from passing on an empty result.
    ASSERT_GT(d->model().rowCount(), 0);
    for (int row = 0; row < d->model().rowCount(); ++row) {
        const QString title = d->model().data(d->model().index(row), Qt::DisplayRole).toString();
        EXPECT_TRUE(title.contains(QLatin1String("Najdorf"), Qt::CaseInsensitive))
            << title.toStdString();
    }
    type(d, QString());
    for (int row = 0; row < d->model().rowCount(); ++row) {
        const auto& g = d->model().group(d->model().rowAt(row).group);
        EXPECT_EQ(d->model().groupTitle(d->model().rowAt(row).group).toStdString(), g.name);
    }
}

// At the default window the panel's buttons are wholly in view, even for the longest line.
TEST_F(EcoBrowserTest, PlayButtonsStayInViewForALongLine) {
    EcoBrowserDialog* d = open();
    tapTab(d, "C");
    const auto groups = d->filteredGroups();
    std::size_t longest = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i]->openings.size() == 1 &&
            groups[i]->openings[0].pgn.size() > groups[longest]->openings[0].pgn.size())
            longest = i;
    }
    // Guards the premise: with short lines alone, the buttons would fit whatever the layout did.
    ASSERT_GT(groups[longest]->openings[0].pgn.size(), 100u);
    const QModelIndex index = d->model().index(d->model().rowOfGroup(static_cast<int>(longest)));
    d->list()->scrollTo(index);
    settle(h_);
    tapRow(d, index.row());
    ASSERT_TRUE(d->showsActionPanel());
    for (QWidget* button :
         {static_cast<QWidget*>(d->whiteButton()), static_cast<QWidget*>(d->blackButton()),
          static_cast<QWidget*>(d->studyButton())}) {
        EXPECT_TRUE(button->isVisible());
        // visibleRegion leaves out clipped parts, so it equals the full rectangle only when the
        // whole button shows.
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect())
            << button->objectName().toStdString();
        const QRect onWindow(button->mapTo(&window_, QPoint()), button->size());
        EXPECT_TRUE(window_.rect().contains(onWindow));
    }
}

TEST_F(EcoBrowserTest, ExpandingAndCollapsingKeepTheSelection) {
    EcoBrowserDialog* d = open();
    const auto groups = d->filteredGroups();
    const auto three = std::find_if(groups.begin(), groups.end(),
                                    [](const auto* g) { return g->openings.size() == 3; });
    const auto single = std::find_if(groups.begin(), groups.end(),
                                     [](const auto* g) { return g->openings.size() == 1; });
    ASSERT_NE(three, groups.end());
    ASSERT_NE(single, groups.end());
    const int before = d->model().rowCount();

    const int row = rowOf(d, *three);
    tapRow(d, row);
    EXPECT_EQ(d->expandedGroup(), *three);
    EXPECT_EQ(d->model().rowCount(), before + 3);
    ASSERT_TRUE(d->selectedOpening());
    EXPECT_EQ(*d->selectedOpening(), (*three)->openings[0]);
    EXPECT_TRUE(d->showsActionPanel());

    // The header is at row, its first line at row + 1 and its second at row + 2.
    tapRow(d, row + 2);  // the second line
    EXPECT_EQ(*d->selectedOpening(), (*three)->openings[1]);
    tapRow(d, row);  // collapse: the line stays selected
    EXPECT_EQ(d->expandedGroup(), nullptr);
    EXPECT_EQ(d->model().rowCount(), before);
    EXPECT_EQ(*d->selectedOpening(), (*three)->openings[1]);
    EXPECT_TRUE(d->model().holdsSelection(d->model().rowAt(row).group));

    tapRow(d, row);  // expand again, then a one-line group: it selects, expansion stays
    // The row is looked up again because the expansion pushes later groups down by three.
    tapRow(d, rowOf(d, *single));
    EXPECT_EQ(*d->selectedOpening(), (*single)->openings[0]);
    EXPECT_EQ(d->expandedGroup(), *three);
    EXPECT_EQ(d->model().rowCount(), before + 3);

    // A search keeps expansion and selection; the expanded lines follow their group.
    type(d, QString::fromStdString((*three)->name));
    EXPECT_EQ(d->expandedGroup(), *three);
    EXPECT_EQ(*d->selectedOpening(), (*single)->openings[0]);
    // Searching for the expanded group's own name keeps it in the results, so its three line rows
    // still count.
    EXPECT_EQ(d->model().rowCount(), static_cast<int>(d->filteredGroups().size()) + 3);
}

TEST_F(EcoBrowserTest, StudyLoadsTheLineAndEndsEngineGames) {
    // Starts a game for the study button to end. The user has White, so no engine request is due
    // before that.
    h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::veteran, TimeControl(3, 2));
    settle(h_);
    EcoBrowserDialog* d = open();
    const EcoOpening* line = selectFourPlyLine(d);
    ASSERT_NE(line, nullptr);
    d->studyButton()->click();
    settle(h_);
    EXPECT_EQ(h_.board().moves().size(), 4u);
    // The index counts from 0, so 3 is the last of the four half-moves.
    EXPECT_EQ(h_.board().currentIndex(), 3);
    EXPECT_EQ(h_.c().read(cells::enginePlay).mode, EnginePlayMode::off);
    EXPECT_FALSE(ModalOverlay::isOpenIn(&window_));
    // Gives a request left over from the ended game time to fire before the list is checked.
    h_.clock->advance(1000);
    EXPECT_TRUE(h_.engine->requests.empty());
}

TEST_F(EcoBrowserTest, BlackPlaysOnAtTheChosenStrengthAndTime) {
    EcoBrowserDialog* d = open();
    // The panel starts from the controller's strength and time control.
    EXPECT_EQ(d->difficulty(), h_.c().read(cells::enginePlay).difficulty);
    EXPECT_EQ(d->timeControl(), h_.c().read(cells::enginePlay).timeControl);
    const EcoOpening* line = selectFourPlyLine(d);
    ASSERT_NE(line, nullptr);
    d->difficultySelector()->chip(DifficultyLevel::tactician)->click();
    d->timeSelector()->chip(TimeControl(3, 0))->click();
    EXPECT_TRUE(d->difficultySelector()->chip(DifficultyLevel::tactician)->isSelected());
    EXPECT_FALSE(d->difficultySelector()->chip(DifficultyLevel::maestro)->isSelected());
    EXPECT_TRUE(d->timeSelector()->chip(TimeControl(3, 0))->isSelected());
    // Choosing in the panel hands nothing to the controller yet.
    EXPECT_EQ(h_.c().read(cells::enginePlay).difficulty, DifficultyLevel::maestro);

    d->blackButton()->click();
    settle(h_);
    const EnginePlayState play = h_.c().read(cells::enginePlay);
    EXPECT_EQ(play.mode, EnginePlayMode::playAsBlack);
    EXPECT_EQ(play.difficulty, DifficultyLevel::tactician);
    EXPECT_EQ(play.timeControl, TimeControl(3, 0));
    // With true the page puts White's clock in the bottom bar, so false is the orientation that
    // suits a user playing Black.
    EXPECT_FALSE(h_.c().read(cells::boardOrientation));
    ASSERT_EQ(h_.board().moves().size(), 4u);
    EXPECT_EQ(h_.board().currentIndex(), 3);
    // White to move after four half-moves: the engine answers from the line's last position.
    h_.clock->advance(200);
    ASSERT_FALSE(h_.engine->requests.empty());
    EXPECT_EQ(h_.engine->last().fen, h_.board().fen());
    EXPECT_FALSE(ModalOverlay::isOpenIn(&window_));
}

TEST_F(EcoBrowserTest, OnlyTheLastVolumeAskedForIsShown) {
    // Must be set before opening, so that the first request, for B, is held as entry 0 and the tap
    // on E becomes entry 1.
    loader_.hold = true;
    EcoBrowserDialog* d = open();
    EXPECT_TRUE(d->isLoading());
    EXPECT_TRUE(d->showsProgress());
    tapTab(d, "E");
    loader_.release(1);
    loader_.release(0);  // B's late answer is dropped
    settle(h_);
    EXPECT_FALSE(d->isLoading());
    EXPECT_EQ(d->selectedVolume(), "E");
    for (const auto& code : codes(d)) EXPECT_EQ(code[0], 'E');
}

TEST(EcoBrowserLoading, MissingTablesKeepTheProgressAndClosingWhileLoadingIsSafe) {
    // This test has no fixture, so the application has to be created before the first QWidget.
    ensureApplication();
    Harness h;
    QWidget window;
    window.resize(1000, 700);
    EcoService missing(AssetLoader(QStringLiteral("/nonexistent")));
    ThreadedEcoLoader loader(missing);
    ModalOverlay* overlay = EcoBrowserDialog::show(&window, h.c(), loader);
    auto* d = dialogIn(overlay);
    // Waiting lets the worker finish, and settle then runs whatever it posted to this thread. In
    // the other order an answer could still be on its way when the checks run.
    QThreadPool::globalInstance()->waitForDone();
    settle(h);
    EXPECT_TRUE(d->showsProgress());
    d->volumeTab("C")->click();  // another tab still answers the tap
    QThreadPool::globalInstance()->waitForDone();
    settle(h);
    EXPECT_EQ(d->selectedVolume(), "C");
    EXPECT_TRUE(d->showsProgress());
    overlay->dismiss();
    settle(h);

    // The real tables on the thread pool; the dialog goes before the answer arrives.
    EcoService real(AssetLoader(QStringLiteral(CORVINA_SOURCE_DIR)));
    ThreadedEcoLoader threaded(real);
    // Deletes the overlay before the event loop runs, while its request is outstanding. The wait
    // and settle that follow give the late answer its chance to arrive with the dialog gone.
    delete EcoBrowserDialog::show(&window, h.c(), threaded);
    QThreadPool::globalInstance()->waitForDone();
    settle(h);
    overlay = EcoBrowserDialog::show(&window, h.c(), threaded);
    QThreadPool::globalInstance()->waitForDone();
    settle(h);
    // The earlier pointer belonged to the dismissed overlay, so the dialog is looked up again.
    d = dialogIn(overlay);
    EXPECT_FALSE(d->isLoading());
    EXPECT_FALSE(d->filteredGroups().empty());
}

}  // namespace
}  // namespace corvina::testing
