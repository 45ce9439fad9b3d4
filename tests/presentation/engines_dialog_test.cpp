// The engines dialog with a real engine: adding Debian's stockfish through the dialog (its
// program checked by a real handshake), its options as a form, a value changed and the engine
// chosen for analysis, which puts a client for it in the engine cell.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "application/cells.h"
#include "application/engine_choice.h"
#include "infrastructure/time/qt_clock.h"
#include "presentation/views/engines_dialog.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/text_button.h"
#include "support.h"

namespace corvina {
namespace {

using testing::FakeEngine;
using testing::Harness;
using testing::settle;

constexpr const char* kStockfish = "/usr/games/stockfish";

class EnginesDialogTest : public ::testing::Test, public testing::WithApplication {
  protected:
    void SetUp() override {
        if (!QFileInfo(QString::fromUtf8(kStockfish)).isExecutable())
            GTEST_SKIP() << "stockfish not installed";
        EngineRoster::Services services;
        services.probe = [this](const std::string& path, std::function<void(ProbeResult)> done) {
            probes->probe(QString::fromStdString(path), std::move(done));
        };
        services.runnable = [](const std::string& p) {
            return isRunnableProgram(QString::fromStdString(p));
        };
        services.installed = [this] { return installed; };
        services.persistence = h_.persistence;
        roster = std::make_shared<EngineRoster>(services);
        h_.c().overrideValue(cells::engineRoster, roster);
        followEngineChoice(h_.c(), roster, [this](const EngineEntry& e) {
            made.push_back(e);
            return std::shared_ptr<EngineClient>(std::make_shared<FakeEngine>(*h_.clock));
        });
        window.resize(1000, 720);
        window.show();
    }
    // Guard only: the wait ends as soon as the condition holds.
    template <class F>
    bool waitUntil(F done) {
        return QTest::qWaitFor(
            [&] {
                settle(h_);
                return done();
            },
            10000);
    }
    template <class T>
    T* child(const QString& name) {
        return overlay ? overlay->findChild<T*>(name) : nullptr;
    }

    Harness h_;
    std::shared_ptr<Clock> realClock = std::make_shared<QtClock>();
    // A handshake still under way at the test's end is ended with these.
    std::shared_ptr<EngineProbes> probes = std::make_shared<EngineProbes>(realClock);
    std::shared_ptr<EngineRoster> roster;
    std::vector<EngineEntry> made;
    std::vector<std::string> installed;
    std::shared_ptr<testing::FakeFileDialog> files = std::make_shared<testing::FakeFileDialog>();
    QWidget window;
    QPointer<ModalOverlay> overlay;
};

TEST_F(EnginesDialogTest, AddStockfishSetThreadsAndChooseItForAnalysis) {
    // The analysis client in use before: ours.
    ASSERT_NE(h_.c().read(cells::engine), nullptr);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.back().id, kOwnEngineId);

    overlay = EnginesDialog::show(&window, h_.c(), files);
    auto* list = child<QListWidget>(QStringLiteral("EnginesList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1);

    files->answers.push_back(QString::fromUtf8(kStockfish));
    child<TextButton>(QStringLiteral("EnginesAdd"))->click();
    ASSERT_TRUE(waitUntil([&] { return list->count() == 2; }));
    EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("Stockfish")));
    EXPECT_TRUE(list->item(1)->text().contains(QStringLiteral("developers")));
    EXPECT_EQ(list->currentRow(), 1);

    // The form, built from the engine's own option lines, Hash and Threads first.
    QSpinBox* threads = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        threads = child<QSpinBox>(QStringLiteral("EngineOption:Threads"));
        return threads != nullptr;
    }));
    EXPECT_EQ(threads->value(), 1);
    EXPECT_EQ(threads->maximum(), 1024);
    EXPECT_EQ(child<QSpinBox>(QStringLiteral("EngineOption:UCI_Elo")), nullptr);
    threads->setValue(2);
    const std::string id = roster->entries()[1].id;
    ASSERT_EQ(roster->find(id)->values.size(), 1u);
    EXPECT_EQ(roster->find(id)->values[0].value, "2");

    auto* analysis = child<QComboBox>(QStringLiteral("EngineForAnalysis"));
    ASSERT_NE(analysis, nullptr);
    const int index = analysis->findData(QString::fromStdString(id));
    ASSERT_GE(index, 0);
    analysis->setCurrentIndex(index);
    emit analysis->activated(index);
    settle(h_);
    ASSERT_EQ(made.back().id, id);
    ASSERT_EQ(made.back().values.size(), 1u);
    EXPECT_EQ(made.back().values[0].name, "Threads");
    EXPECT_EQ(made.back().values[0].value, "2");
    EXPECT_EQ(roster->forGames().id, kOwnEngineId);

    // A button acts on the engine analysing now; it is not stored as a value.
    auto* clear = child<TextButton>(QStringLiteral("EngineOption:Clear Hash"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    settle(h_);
    const auto analysing = std::static_pointer_cast<FakeEngine>(h_.c().read(cells::engine));
    EXPECT_EQ(analysing->pressed, std::vector<std::string>{"Clear Hash"});
    EXPECT_EQ(roster->find(id)->values.size(), 1u);
    EXPECT_EQ(child<QLabel>(QStringLiteral("EnginesMessage"))->text(),
              QStringLiteral("\u201CClear Hash\u201D pressed in Stockfish 15.1."));

    // "Reset to defaults" forgets the value; the form shows the engine's default again.
    child<TextButton>(QStringLiteral("EnginesReset"))->click();
    EXPECT_TRUE(roster->find(id)->values.empty());
    ASSERT_TRUE(waitUntil([&] {
        threads = child<QSpinBox>(QStringLiteral("EngineOption:Threads"));
        return threads != nullptr && threads->value() == 1;
    }));

    if (qEnvironmentVariableIsSet("CORVINA_SCREENSHOTS"))
        window.grab().save(qEnvironmentVariable("CORVINA_SCREENSHOTS") + "/engines_dialog.png");
}

TEST_F(EnginesDialogTest, ABadProgramLeavesTheListUnchangedAndSaysWhy) {
    overlay = EnginesDialog::show(&window, h_.c(), files);
    files->answers.push_back(QStringLiteral("/bin/cat"));
    child<TextButton>(QStringLiteral("EnginesAdd"))->click();
    auto* message = child<QLabel>(QStringLiteral("EnginesMessage"));
    ASSERT_TRUE(waitUntil([&] { return message->text().contains(QStringLiteral("UCI")); }));
    EXPECT_EQ(child<QListWidget>(QStringLiteral("EnginesList"))->count(), 1);
}

// "Find Installed Engines" lists what passes its handshake and is not listed yet, and says so.
TEST_F(EnginesDialogTest, FindInstalledEnginesListsTheNewOnes) {
    installed = {kStockfish};
    overlay = EnginesDialog::show(&window, h_.c(), files);
    auto* list = child<QListWidget>(QStringLiteral("EnginesList"));
    auto* message = child<QLabel>(QStringLiteral("EnginesMessage"));
    child<TextButton>(QStringLiteral("EnginesFind"))->click();
    ASSERT_TRUE(waitUntil([&] { return list->count() == 2; }));
    EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("Stockfish")));
    ASSERT_TRUE(
        waitUntil([&] { return message->text() == QStringLiteral("Found 1 more engine."); }));
    child<TextButton>(QStringLiteral("EnginesFind"))->click();
    ASSERT_TRUE(waitUntil(
        [&] { return message->text() == QStringLiteral("No other installed engine was found."); }));
    EXPECT_EQ(list->count(), 2);
}

}  // namespace
}  // namespace corvina
