/*
 * Checks the start-up and window logic around the main window: scaling to a monitor's DPI,
 * arguments turned into UTF-8, the choice between opening a window and printing text, the title
 * bar's theme, and placing and pinning the window. The plain functions are called with literal
 * values, while the window control acts on real widgets, so those tests call ensureApplication()
 * first, as Qt allows no QWidget without an application. The sizing test replaces the screen with
 * fixed areas, which keeps its results independent of the monitor.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "host_logic.h"
#include "infrastructure/window/qt_screen_info.h"
#include "infrastructure/window/qt_window_control.h"
#include "infrastructure/window/window_geometry.h"
#include "presentation/support.h"

namespace corvina {
namespace {

TEST(HostGeometry, ScaledByTheMonitorsDpi) {
    const host::Rect logical{10, 10, 1280, 720};
    EXPECT_EQ(host::scaleToDpi(logical, 96), logical);
    EXPECT_EQ(host::scaleToDpi(logical, 144), (host::Rect{15, 15, 1920, 1080}));
    // 120 / 96 is 1.25, so 1280 x 720 becomes 1600 x 900 exactly, but the corner at 10 gives 12.5
    // and is expected as 12, not 13.
    EXPECT_EQ(host::scaleToDpi(logical, 120), (host::Rect{12, 12, 1600, 900}));
}

TEST(HostArguments, StrictUtf8AfterTheProgramName) {
    const std::u16string bad(1, static_cast<char16_t>(0xD800));  // a lone surrogate
    const std::u16string_view argv[] = {u"corvina.exe", u"--flag", u"\u00e9t\u00e9",
                                        u"\U0001F600",  bad,       u""};
    const auto args = host::argumentsFromUtf16(argv);
    // Six go in and five come out: the program name is dropped, while the argument that cannot be
    // converted stays as an empty string, so the later ones keep their positions.
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "--flag");
    EXPECT_EQ(args[1], "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(args[2], "\xf0\x9f\x98\x80");
    EXPECT_EQ(args[3], "");
    EXPECT_EQ(args[4], "");
}

TEST(HostArguments, HelpAndVersionAreAnsweredBeforeAnyWindow) {
    using host::StartRequest;
    // The first of the two options found decides, wherever it stands among other arguments, and it
    // must match as a whole word.
    const struct {
        std::vector<std::string> arguments;
        StartRequest request;
    } cases[] = {
        {{}, StartRequest::openWindow},
        {{"game.pgn"}, StartRequest::openWindow},
        {{"-platform", "xcb", "game.pgn"}, StartRequest::openWindow},
        {{"--help"}, StartRequest::printUsage},
        {{"-h"}, StartRequest::printUsage},
        {{"game.pgn", "--version"}, StartRequest::printVersion},
        {{"--version", "--help"}, StartRequest::printVersion},
        {{"--", "--help"}, StartRequest::openWindow},  // a file named --help
        {{"--helpful"}, StartRequest::openWindow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::startRequest(c.arguments), c.request)
            << (c.arguments.empty() ? std::string("(none)") : c.arguments.front());
    }
    EXPECT_TRUE(host::usageText().starts_with("Usage: corvina [FILE.pgn]\n"));
    EXPECT_TRUE(host::versionText().starts_with("corvina "));
    EXPECT_TRUE(host::versionText().ends_with("\n"));
}

TEST(HostTheme, AppsUseLightThemeToDarkTitleBar) {
    EXPECT_EQ(host::darkTitleBar(0u), true);
    EXPECT_EQ(host::darkTitleBar(1u), false);
    // With no value to read, the answer is no preference, which stays distinct from a light title
    // bar.
    EXPECT_EQ(host::darkTitleBar(std::nullopt), std::nullopt);
}

TEST(WindowGeometry, CentredOnTheAvailableArea) {
    EXPECT_EQ(centredRect(QRect(0, 0, 1600, 1000), QSize(1200, 800)), QRect(200, 100, 1200, 800));
    // The area's own origin counts on a second monitor: 1920 + (1280 - 1200) / 2 = 1960 across and
    // (1024 - 800) / 2 = 112 down.
    EXPECT_EQ(centredRect(QRect(1920, 0, 1280, 1024), QSize(1200, 800)),
              QRect(1960, 112, 1200, 800));
    // Larger than the screen: the title bar stays on it.
    EXPECT_EQ(centredRect(QRect(0, 0, 1024, 600), QSize(1200, 800)).topLeft(), QPoint(0, 0));
}

TEST(WindowGeometry, TheFirstSizeFitsTheAvailableArea) {
    EXPECT_EQ(fittedSize(QRect(0, 0, 1600, 1000), QSize(1200, 800)), QSize(1200, 800));
    EXPECT_EQ(fittedSize(QRect(0, 0, 800, 500), QSize(1200, 800)), QSize(800, 500));
    // Width and height are limited separately, without keeping the proportions: 1200 fits into
    // 1366 and stays, 800 is cut to 740.
    EXPECT_EQ(fittedSize(QRect(0, 0, 1366, 740), QSize(1200, 800)), QSize(1200, 740));
}

// A screen scaled by two: 1600 x 1000 pixels are 800 x 500 logical ones.
class ScaledScreen final : public ScreenInfo {
  public:
    QPoint cursorPosition() const override { return {}; }
    QRect availableAreaAt(QPoint) const override { return {0, 0, 800, 500}; }
    double devicePixelRatioAt(QPoint) const override { return 2.0; }
};

TEST(QtWindowControlTest, TheStartingWindowStaysOnTheScreen) {
    testing::ensureApplication();
    const ScaledScreen screens;
    QWidget window;
    QtWindowControl control(&window, screens);
    WindowOptions options;
    options.size = QSize(1200, 800);
    options.minimumSize = QSize(600, 500);
    options.centre = true;
    bool ready = false;
    control.waitUntilReadyToShow(options, [&ready] { ready = true; });
    while (!ready) QCoreApplication::processEvents();
    // The area is already in logical pixels, so 1200 x 800 is cut to 800 x 500 without applying
    // the ratio of two again; filling the area leaves no margin, hence the corner at 0, 0.
    EXPECT_EQ(window.size(), QSize(800, 500));
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    // A screen smaller than the smallest window: the smallest is the screen.
    const class : public ScreenInfo {
      public:
        QPoint cursorPosition() const override { return {}; }
        QRect availableAreaAt(QPoint) const override { return {0, 0, 683, 384}; }
        double devicePixelRatioAt(QPoint) const override { return 2.0; }
    } tiny;
    QWidget other;
    QtWindowControl small(&other, tiny);
    // Reset before the call, or the loop below would end at once on the first window's result.
    ready = false;
    small.waitUntilReadyToShow(options, [&ready] { ready = true; });
    while (!ready) QCoreApplication::processEvents();
    EXPECT_EQ(other.size(), QSize(683, 384));
    // Only the height of the minimum gives way, from 500 to 384; kept at 500 it would force the
    // window taller than the screen.
    EXPECT_EQ(other.minimumSize(), QSize(600, 384));
}

// Counts the times a widget is hidden.
class HideCounter final : public QObject {
  public:
    int hides = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) ++hides;
        // False passes the event on, so the widget still handles it as usual.
        return false;
    }
};

// Changing the flag through QWidget::setWindowFlags hides the window (and on X11 re-creates
// it) for a moment: the switch keeps it shown, with the same native window.
TEST(QtWindowControlTest, AlwaysOnTopKeepsTheWindowShown) {
    testing::ensureApplication();
    const QtScreenInfo screens;
    QWidget window;
    QtWindowControl control(&window, screens);
    control.setAlwaysOnTop(true);  // before the native window exists
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

    // Installed after show(), so only what the switches below cause is counted.
    HideCounter counter;
    window.installEventFilter(&counter);
    // A QPointer turns null when its object is deleted, which reveals a re-created window even if
    // the new one got the same address.
    const QPointer<QWindow> handle = window.windowHandle();
    // The flag is on at this point, so each step is a real change and both directions are covered.
    for (const bool onTop : {false, true, false}) {
        control.setAlwaysOnTop(onTop);
        EXPECT_EQ(control.isAlwaysOnTop(), onTop);
        ASSERT_FALSE(handle.isNull()) << "re-created";
        EXPECT_EQ(window.windowHandle(), handle.data());
        EXPECT_EQ(handle->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    }
    EXPECT_EQ(counter.hides, 0);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace corvina
