#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <iostream>
#include <sstream>

#include "application/view_settings.h"
#include "corvina_app.h"
#include "presentation/support.h"

namespace corvina::testing {
namespace {

TEST(CorvinaAppTest, AfterTheFirstFrameRestoresSettingsAndCrossFadesToTheGame) {
    ensureApplication();
    Harness h;
    h.persistence->pieceSet = "glyph";
    h.persistence->boardTheme = "sage-green";
    StateContainer& c = *h.container;
    RecordingWindow window;
    CorvinaApp app(std::move(h.container), window);
    app.resize(1200, 800);
    bool firstFrame = false;
    app.setOnFirstFrame([&firstFrame] { firstFrame = true; });
    EXPECT_EQ(c.get(cells::pieceSet).state(), "staunton");
    app.show();
    for (int i = 0; i < 20 && !firstFrame; ++i) settle(h);
    ASSERT_TRUE(firstFrame);
    settle(h);
    EXPECT_EQ(c.get(cells::pieceSet).state(), "glyph");
    EXPECT_EQ(c.get(cells::boardTheme).state(), "sage-green");

    ASSERT_NE(app.welcomeScreen(), nullptr);
    EXPECT_EQ(app.gamePage(), nullptr);
    c.replace(cells::showWelcome, false);
    ASSERT_NE(app.gamePage(), nullptr);
    EXPECT_TRUE(app.isCrossFading());
    EXPECT_NE(app.welcomeScreen(), nullptr);  // both are shown while the fade runs
}

TEST(CorvinaAppTest, ConsoleSaysWhatBecameOfTheOpeningBook) {
    ensureApplication();
    struct Case {
        BookOutcome outcome;
        const char* line;
        bool loaded;
    };
    for (const Case& c :
         {Case{BookOutcome::loaded, "Opening book loaded (", true},
          Case{BookOutcome::engineUnavailable, "the engine could not be started", false},
          Case{BookOutcome::noFolder, "no private temporary folder", false},
          Case{BookOutcome::notWritten, "its copy could not be written", false}}) {
        Harness h;
        h.engine->bookOutcome = c.outcome;
        StateContainer& container = *h.container;
        RecordingWindow window;
        std::ostringstream console;
        std::streambuf* const saved = std::cout.rdbuf(console.rdbuf());
        {
            CorvinaApp app(std::move(h.container), window);
            bool firstFrame = false;
            app.setOnFirstFrame([&firstFrame] { firstFrame = true; });
            app.show();
            for (int i = 0; i < 20 && !firstFrame; ++i) settle(h);
            settle(h);
            EXPECT_EQ(container.read(cells::bookLoaded), c.loaded) << c.line;
        }
        std::cout.rdbuf(saved);
        EXPECT_NE(console.str().find(c.line), std::string::npos) << console.str();
        EXPECT_EQ(console.str().find("Opening book loaded") != std::string::npos, c.loaded);
    }
}

TEST(CorvinaAppTest, AFileFromTheCommandLineOpensOnTheGamePage) {
    ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.pgn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Event \"Test\"]\n\n1. d4 d5 2. c4 *\n");
    file.close();
    const QByteArray name = path.toUtf8();
    const char* args[] = {"-platform", "offscreen", name.constData()};
    ASSERT_EQ(CorvinaApp::fileArgument(3, args), path);
    ASSERT_TRUE(CorvinaApp::fileArgument(2, args).isEmpty());

    Harness h;
    StateContainer& c = *h.container;
    c.replace(cells::showWelcome, false);
    RecordingWindow window;
    CorvinaApp app(std::move(h.container), window);
    app.openFileOnStart(path);
    app.resize(1200, 800);
    app.show();
    // The file is read off the UI thread, as the PGN dialog reads it.
    for (int i = 0; i < 50 && c.read(cells::gameState).moves().size() != 3; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        settle(h);
    }
    EXPECT_EQ(c.read(cells::gameState).moves().size(), 3u);
}

}  // namespace
}  // namespace corvina::testing
