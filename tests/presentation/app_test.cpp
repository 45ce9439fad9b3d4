/*
 * Drives a whole CorvinaApp through start-up, the change from the welcome screen to the game page,
 * loading of the opening book and opening a file named on the command line. A Harness supplies the
 * state container, the saved data and the engine; the container is moved into the app, so tests
 * that need it later take a reference first. Events are run by settle(), and what follows is read
 * from the state cells, the app's widgets, grabbed frames or captured output. Fades are paused and
 * set to chosen times by hand, so the frames do not depend on the clock.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "application/view_settings.h"
#include "corvina_app.h"
#include "presentation/support.h"
#include "presentation/views/pgn_dialog.h"

namespace corvina::testing {
namespace {

TEST(CorvinaAppTest, AfterTheFirstFrameRestoresSettingsAndCrossFadesToTheGame) {
    ensureApplication();
    Harness h;
    h.persistence->pieceSet = "glyph";
    h.persistence->boardTheme = "sage-green";
    // Taken before the move below: h.container is given away there, while the container itself
    // lives on inside the app.
    StateContainer& c = *h.container;
    RecordingWindow window;
    CorvinaApp app(std::move(h.container), window);
    app.resize(1200, 800);
    bool firstFrame = false;
    app.setOnFirstFrame([&firstFrame] { firstFrame = true; });
    // The saved "glyph" must not be applied yet. Settings are restored only after the first frame,
    // so the default still stands here.
    EXPECT_EQ(c.get(cells::pieceSet).state(), "staunton");
    app.show();
    // At most 20 rounds, so an app that never reports a frame fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 20 && !firstFrame; ++i) settle(h);
    ASSERT_TRUE(firstFrame);
    settle(h);
    EXPECT_EQ(c.get(cells::pieceSet).state(), "glyph");
    EXPECT_EQ(c.get(cells::boardTheme).state(), "sage-green");

    ASSERT_NE(app.welcomeScreen(), nullptr);
    EXPECT_EQ(app.gamePage(), nullptr);
    // No settle() follows: the page and the fade must exist as soon as the cell has changed.
    c.replace(cells::showWelcome, false);
    ASSERT_NE(app.gamePage(), nullptr);
    EXPECT_TRUE(app.isCrossFading());
    EXPECT_NE(app.welcomeScreen(), nullptr);  // both are shown while the fade runs
}

// Share of pixels in `frame` within a rounding step of `expected(x, y)`.
template <typename Expected>
double matching(const QImage& frame, Expected expected) {
    // Compares red, green and blue and leaves alpha out. A channel may differ by 3, so 100 against
    // 103 still counts as the same and 100 against 104 does not. At 1200 by 800 a share above 0.99
    // leaves fewer than 9600 differing pixels.
    int same = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor a = frame.pixelColor(x, y);
            const QColor b = expected(x, y);
            if (std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                std::abs(a.blue() - b.blue()) <= 3)
                ++same;
        }
    }
    // The cast comes before the division; dividing the integers would give 0 for anything but a
    // full match.
    return static_cast<double>(same) / (frame.width() * frame.height());
}

// The frames of the fade: the welcome screen at 0 ms, half over the fully drawn page at
// 200 ms (never the background showing through), the page alone at 400 ms.
TEST(CorvinaAppTest, TheWelcomeScreenFadesOutOverTheDrawnGamePage) {
    ensureApplication();
    Harness h;
    StateContainer& c = *h.container;
    RecordingWindow window;
    CorvinaApp app(std::move(h.container), window);
    app.resize(1200, 800);
    app.show();
    settle(h);
    ASSERT_NE(app.welcomeScreen(), nullptr);
    // The reference picture must show the finished welcome screen, not a stage of its own fade-in.
    app.welcomeScreen()->finishFadeIn();
    const QImage welcome = app.grab().toImage();
    c.replace(cells::showWelcome, false);
    QVariantAnimation& fade = app.crossFade();
    ASSERT_EQ(fade.duration(), CorvinaApp::kCrossFadeMs);
    // Paused, the animation moves only through setCurrentTime(), however long the grabs take.
    fade.pause();
    // Grabbed from the page itself, so the welcome screen fading above it is not in the picture.
    const QImage page = app.gamePage()->grab().toImage();
    ASSERT_LT(matching(page, [&](int x, int y) { return welcome.pixelColor(x, y); }), 0.95)
        << "the two screens must differ for the frames to tell anything";

    const auto frameAt = [&](int ms) {
        fade.setCurrentTime(ms);
        return app.grab().toImage();
    };
    EXPECT_GT(matching(frameAt(0), [&](int x, int y) { return welcome.pixelColor(x, y); }), 0.99);
    // 200 and 400 are written out, not derived from kCrossFadeMs: a new duration needs new numbers
    // here.
    const QImage half = frameAt(200);
    EXPECT_GT(matching(half,
                       [&](int x, int y) {
                           // The expected colour is the mean of both screens, rounded down: 255
                           // and 100 give 177. The tolerance in matching() absorbs such rounding.
                           const QColor w = welcome.pixelColor(x, y);
                           const QColor p = page.pixelColor(x, y);
                           return QColor((w.red() + p.red()) / 2, (w.green() + p.green()) / 2,
                                         (w.blue() + p.blue()) / 2);
                       }),
              0.99);
    EXPECT_GT(matching(frameAt(400), [&](int x, int y) { return page.pixelColor(x, y); }), 0.99);
    // Setting an animation to its end time stops it, even when paused, so the fade is over before
    // events run.
    EXPECT_FALSE(app.isCrossFading());
    settle(h);
    EXPECT_EQ(app.welcomeScreen(), nullptr);
}

// A Qt message handler is a plain function and cannot capture, so the list to fill is reached
// through this pointer. Null means nothing is collected.
std::vector<std::string>* paintWarnings = nullptr;
// Keeps messages containing "paint" in lower case and drops the rest; nothing is passed on to the
// previous handler.
void collectPaintWarnings(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (paintWarnings != nullptr && message.contains(QLatin1String("paint")))
        paintWarnings->push_back(message.toStdString());
}

// Leaving the welcome screen while it still fades in: its content's fade and the cross-fade
// over it are drawn by one painter at a time, with no warning.
TEST(CorvinaAppTest, LeavingDuringTheFadeInPaintsWithoutWarnings) {
    ensureApplication();
    Harness h;
    StateContainer& c = *h.container;
    RecordingWindow window;
    CorvinaApp app(std::move(h.container), window);
    app.resize(1200, 800);
    app.show();
    settle(h);
    ASSERT_NE(app.welcomeScreen(), nullptr);
    std::vector<std::string> warnings;
    paintWarnings = &warnings;
    // Until the handler is put back no ASSERT may stand in between: its early return would leave
    // the handler installed and paintWarnings pointing to a dead local.
    const QtMessageHandler previous = qInstallMessageHandler(collectPaintWarnings);
    c.replace(cells::showWelcome, false);
    QVariantAnimation& fade = app.crossFade();
    fade.pause();
    for (const int ms : {0, 100, 200, 300}) {
        fade.setCurrentTime(ms);
        // Two ways of painting at each step: repaint() draws the widget at once, grab() renders it
        // into a pixmap.
        app.repaint();
        app.grab();
    }
    qInstallMessageHandler(previous);
    paintWarnings = nullptr;
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first: "
                                  << (warnings.empty() ? "" : warnings.front());
    // The fade is still paused, so it has to be brought to its end by hand before the welcome
    // screen can go.
    fade.setCurrentTime(CorvinaApp::kCrossFadeMs);
    settle(h);
    EXPECT_EQ(app.welcomeScreen(), nullptr);
}

TEST(CorvinaAppTest, TheWindowCarriesTheProgramsIconInTheUsualSizes) {
    ensureApplication();
    Harness h;
    RecordingWindow window;
    QWidget host;
    // The host is declared last and so destroyed first, taking the app with it while the harness
    // and the window still exist.
    new CorvinaApp(std::move(h.container), window, &host);  // owned by the host window
    const QIcon icon = host.windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    // Drawn, not an empty square: the tile's centre is opaque.
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(16, 16).alpha(), 255);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST(CorvinaAppTest, ConsoleSaysWhatBecameOfTheOpeningBook) {
    ensureApplication();
    struct Case {
        bool engineTakesIt;
        std::optional<QString> folder;  // where the copy goes
        const char* line;
        bool loaded;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One success and three failures, each stopped at a different point. "missing/deeper" lies in
    // a folder that was never created, so the copy cannot be written there.
    for (const Case& c :
         {Case{true, dir.path(), "Opening book loaded (", true},
          Case{false, dir.path(), "the engine could not be started", false},
          Case{true, std::nullopt, "no private temporary folder", false},
          Case{true, dir.filePath("missing/deeper"), "its copy could not be written", false}}) {
        Harness h;
        h.engine->bookAccepted = c.engineTakesIt;
        StateContainer& container = *h.container;
        RecordingWindow window;
        std::ostringstream console;
        // The buffer belongs to this round's console, so std::cout must get its own back before
        // the round ends. The checks in between are EXPECTs, which do not return early.
        std::streambuf* const saved = std::cout.rdbuf(console.rdbuf());
        {
            // The app is destroyed at the end of this block, while its output is still captured.
            CorvinaApp app(std::move(h.container), window);
            app.setBookFolder([folder = c.folder] { return folder; });
            bool firstFrame = false;
            app.setOnFirstFrame([&firstFrame] { firstFrame = true; });
            app.show();
            for (int i = 0; i < 20 && !firstFrame; ++i) settle(h);
            settle(h);
            EXPECT_EQ(container.read(cells::bookLoaded), c.loaded) << c.line;
        }
        std::cout.rdbuf(saved);
        EXPECT_NE(console.str().find(c.line), std::string::npos) << console.str();
        // The success line must appear exactly when the book was loaded, so a failure cannot
        // report both.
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
    // Holds the bytes that args points to, so it must outlive the calls below.
    const QByteArray name = path.toUtf8();
    const char* args[] = {"-platform", "offscreen", name.constData()};
    // The arguments come without the program's name. With only the first two, "offscreen" is the
    // value of -platform and not a file.
    ASSERT_EQ(CorvinaApp::fileArgument(3, args), path);
    ASSERT_TRUE(CorvinaApp::fileArgument(2, args).isEmpty());
    // Any other argument is the file, also one that cannot be read: the dialog says why.
    const struct {
        // Covers options that take the next argument (-style, --platform), one that takes none
        // (-reverse), a value joined with "=", and "--", after which even a leading dash belongs
        // to a file name.
        std::vector<const char*> args;
        const char* file;
    } cases[] = {
        {{"/nonexistent.pgn"}, "/nonexistent.pgn"},
        {{"-style", "fusion", "--platform", "xcb", "-reverse", "a folder"}, "a folder"},
        {{"-style=fusion", "game.pgn"}, "game.pgn"},
        {{"--", "-named-so.pgn"}, "-named-so.pgn"},
        {{"-reverse"}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CorvinaApp::fileArgument(static_cast<int>(c.args.size()), c.args.data()),
                  QString::fromUtf8(c.file))
            << c.file;
    }

    Harness h;
    StateContainer& c = *h.container;
    // Set before the app is built, so it starts on the game page and no fade is involved.
    c.replace(cells::showWelcome, false);
    RecordingWindow window;
    CorvinaApp app(std::move(h.container), window);
    ASSERT_NE(app.gamePage(), nullptr);
    // The file is read by the PGN dialog's runner (a worker in the program); in place here, so
    // the test does not race the worker.
    ImportServices services;
    services.runner = [](std::function<void()> task) { task(); };
    app.gamePage()->setPgnDialogServices(services);
    app.openFileOnStart(path);
    app.resize(1200, 800);
    app.show();
    settle(h);
    // Half-moves are counted: d4, d5 and c4 make 3, and the closing "*" is the result, not a move.
    EXPECT_EQ(c.read(cells::gameState).moves().size(), 3u);
}

// A file named on the command line that cannot be read as a game: the window says so, in the
// open dialog, and neither the game on the board nor the saved one is touched.
TEST(CorvinaAppTest, AFileFromTheCommandLineThatIsNoGameIsReportedAndTheSavedGameKept) {
    ensureApplication();
    QTemporaryDir dir;
    const QString notPgn = dir.filePath(QStringLiteral("passwd"));
    {
        // The inner block closes the file, so its text is on disk before the app reads it.
        QFile file(notPgn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/bin/false\n");
    }
    const struct {
        QString path;
        QString status;
    } cases[] = {
        {notPgn, QString::fromUtf8("Could not parse PGN \u2014 check the content")},
        {dir.filePath(QStringLiteral("missing.pgn")),
         QStringLiteral("Error reading file: the file no longer exists")},
        {dir.path(), QStringLiteral("Error reading file: it is a folder, not a file")},
    };
    for (const auto& c : cases) {
        Harness h;
        StateContainer& c0 = *h.container;
        // In place before the app starts, so a save made during start-up would show up in the
        // checks below.
        h.persistence->game = "[Event \"Saved\"]\n\n1. e4 *";
        c0.replace(cells::showWelcome, false);
        RecordingWindow window;
        CorvinaApp app(std::move(h.container), window);
        ASSERT_NE(app.gamePage(), nullptr);
        ImportServices services;
        services.runner = [](std::function<void()> task) { task(); };  // read in place
        app.gamePage()->setPgnDialogServices(services);
        app.openFileOnStart(c.path);
        app.resize(1200, 800);
        app.show();
        settle(h);
        PgnDialog* dialog = nullptr;
        for (QWidget* w : app.findChildren<QWidget*>()) {
            if (auto* d = dynamic_cast<PgnDialog*>(w)) dialog = d;
        }
        ASSERT_NE(dialog, nullptr) << c.path.toStdString();
        EXPECT_EQ(dialog->statusMessage(), c.status);
        EXPECT_FALSE(dialog->statusIsSuccess());
        // The count also catches a save that writes the same text again, which comparing the text
        // alone would miss.
        EXPECT_EQ(h.persistence->gameSaves, 0);
        EXPECT_EQ(h.persistence->game, "[Event \"Saved\"]\n\n1. e4 *");
    }
}

}  // namespace
}  // namespace corvina::testing
