// Shared by the end-to-end tests: the real program in an X server, driven by xdotool.
#pragma once

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "presentation/pages/game_page.h"

namespace e2e {

constexpr QRgb kAccent = 0xFFE94560;
constexpr QRgb kCloseRed = 0xFFE81123;

inline int argc = 1;
inline char arg0[] = "e2e_tests";
inline char* argv[] = {arg0, nullptr};

inline bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Polls until `ready` answers, or the deadline passes; events keep running meanwhile.
template <class F>
auto waitFor(int timeoutMs, F ready) -> decltype(ready()) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (auto answer = ready()) return answer;
        QThread::msleep(100);
        QCoreApplication::processEvents();
    }
    return ready();
}

inline QString run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(XDOTOOL), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline void xdo(const QStringList& args) {
    run(args);
}

// The centre of the first block of `size` x `size` pixels all close to `colour`.
inline std::optional<QPoint> findBlock(const QImage& image, QRgb colour, int size,
                                       int tolerance = 6) {
    for (int y = 0; y + size < image.height(); y += 2) {
        for (int x = 0; x + size < image.width(); x += 2) {
            if (!near(image.pixel(x, y), colour, tolerance)) continue;
            bool all = true;
            for (int dy = 0; dy < size && all; dy += 3)
                for (int dx = 0; dx < size && all; dx += 3)
                    all = near(image.pixel(x + dx, y + dy), colour, tolerance);
            if (all) return QPoint(x + size / 2, y + size / 2);
        }
    }
    return std::nullopt;
}

inline QRgb blend(QRgb top, QRgb bottom, double alpha) {
    const auto mix = [alpha](int a, int b) {
        return static_cast<int>(a * alpha + b * (1 - alpha) + 0.5);
    };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)),
                mix(qBlue(top), qBlue(bottom)));
}

// The toolbar above the side column: buttons of 40 pixels, 4 apart, in rows.
constexpr int kToolbarButton = 40;
constexpr int kToolbarGap = 4;

inline bool isIconPixel(QRgb c) {
    return (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200) || near(c, kAccent, 40);
}

struct ToolbarButton {
    QPoint centre;  // in the window
    bool active;    // drawn in the accent colour
};

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
        app_ = std::make_unique<QGuiApplication>(argc, argv);
        ASSERT_TRUE(home_.isValid());
        QDir().mkpath(QStringLiteral(CORVINA_ARTIFACTS_DIR));
    }
    void TearDown() override {
        for (QProcess* p : {&program_, &wm_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(5000);
        }
    }

    // Starts openbox on the test's display; true once it manages the screen.
    bool startWindowManager() {
        // The check property outlives a killed window manager, so an earlier test's would answer
        // the wait below before this one manages anything: a window mapped then is never shown.
        QProcess::execute(QStringLiteral("xprop"),
                          {QStringLiteral("-root"), QStringLiteral("-remove"),
                           QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        // --replace: the server may not yet have let go of the earlier one.
        wm_.start(QStringLiteral("openbox"), {QStringLiteral("--replace")});
        if (!wm_.waitForStarted(5000)) return false;
        return waitFor(10000, [this] {
            if (wm_.state() != QProcess::Running) return false;
            QProcess root;
            root.start(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            root.waitForFinished(5000);
            return root.readAllStandardOutput().contains("window id");
        });
    }

    // Starts the real program with a home of its own, and `environment` on top of the test's;
    // true once its window is up (window_).
    bool launch(const QStringList& arguments = {},
                const std::vector<std::pair<QString, QString>>& environment = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The installed engines are looked for only by a test that asks for it.
        env.insert(QStringLiteral("CORVINA_DISCOVER_ENGINES"), QStringLiteral("0"));
        for (const auto& [name, value] : environment) env.insert(name, value);
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.setProgram(QStringLiteral(CORVINA_BIN_DIR "/corvina"));
        program_.setArguments(arguments);
        program_.start();
        if (!program_.waitForStarted(10000)) {
            ADD_FAILURE() << "the program did not start";
            return false;
        }
        // A busy machine can take long to start a debug or sanitizer build; the wait ends as
        // soon as the window is up.
        const auto found = waitFor(60000, [this] { return findWindow(); });
        if (!found) {
            // Windows of that name that are not shown point at the window manager.
            const QString ids = run(
                {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("Corvina")});
            const bool gone = program_.state() == QProcess::NotRunning;
            ADD_FAILURE() << "no window titled Corvina Chess; the program "
                          << (gone ? "exited with " + std::to_string(program_.exitCode())
                                   : std::string("runs"))
                          << "; windows of that name: " << ids.simplified().toStdString();
            return false;
        }
        window_ = *found;
        return true;
    }

    QImage screen() const { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
    void save(const QString& name) const {
        screen().copy(window_).save(QStringLiteral(CORVINA_ARTIFACTS_DIR "/") + name);
    }
    // Until two grabs of `region` a poll apart are alike: a fade, a repaint or a popup has ended.
    bool settle(QRect region, int timeoutMs = 10000) const {
        QImage last = screen().copy(region);
        return waitFor(timeoutMs, [&, first = true]() mutable {
            QImage now = screen().copy(region);
            const bool still = !std::exchange(first, false) && now == last;
            last = std::move(now);
            return still;
        });
    }
    // Until `region` no longer looks as `before` does, then until it is still.
    bool changedAndSettled(QRect region, const QImage& before, int timeoutMs = 10000) const {
        return waitFor(timeoutMs, [&] { return screen().copy(region) != before; }) &&
               settle(region, timeoutMs);
    }
    void click(QPoint p) {
        xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        xdo({QStringLiteral("click"), QStringLiteral("1")});
    }
    QString savedGame() const {
        QFile file(home_.path() + QStringLiteral("/data/corvina_data/current_game.pgn"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The program's window as the X server knows it (empty when it is not shown).
    static QString windowId() {
        return run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QStringLiteral("^Corvina Chess$")})
            .section(QLatin1Char('\n'), 0, 0);
    }
    // The window's rectangle on the screen, from the X server, whatever its size.
    static std::optional<QRect> windowGeometry() {
        const QString id = windowId();
        if (id.isEmpty()) return std::nullopt;
        const QString shell =
            run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        const auto value = [&shell](const char* key) {
            const QRegularExpression re(QStringLiteral("%1=(-?\\d+)").arg(QLatin1String(key)));
            return re.match(shell).captured(1).toInt();
        };
        return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
    }
    // The window once it has its starting size.
    std::optional<QRect> findWindow() {
        const auto r = windowGeometry();
        return r && r->width() >= 1000 ? r : std::nullopt;
    }
    // A press at `from`, eight steps of motion and a release at `to`, in screen coordinates.
    void dragOnScreen(QPoint from, QPoint to) {
        xdo({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 8; ++step) {
            const QPoint p = from + (to - from) * step / 8;
            xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        }
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    // The wide layout's side column, where the toolbar and the engine panel stand.
    QPoint sideColumn() const {
        const int board = corvina::wideBoardSize(window_.width(), window_.height() - 36);
        const int total = 40 + 16 + board + 16 + 280;
        return {(window_.width() - total) / 2 + 56 + board + 16, 36 + 16};
    }
    // The toolbar's buttons in their order, found from the icons drawn in each row.
    std::vector<ToolbarButton> toolbar() const {
        const QImage image = screen().copy(window_);
        const QPoint side = sideColumn();
        std::vector<ToolbarButton> buttons;
        for (int row = 0; row < 4; ++row) {
            const int top = side.y() + row * (kToolbarButton + kToolbarGap);
            // Below the toolbar stands the engine panel's card.
            if (near(image.pixel(side.x() + 3, top + 20), 0xFF2A2A2A, 3)) break;
            std::optional<int> start;
            int last = -100;
            bool accent = false;
            const auto close = [&] {
                if (start) buttons.push_back({QPoint((*start + last) / 2, top + 20), accent});
                start.reset();
                accent = false;
            };
            for (int x = side.x(); x < side.x() + 280; ++x) {
                bool ink = false;
                bool accentInk = false;
                for (int y = top + 8; y < top + 32; ++y) {
                    const QRgb c = image.pixel(x, y);
                    if (!isIconPixel(c)) continue;
                    ink = true;
                    accentInk = accentInk || near(c, kAccent, 40);
                }
                if (!ink) continue;
                // Icons of neighbouring buttons stand at least 18 pixels apart.
                if (start && x - last > 16) close();
                if (!start) start = x;
                last = x;
                accent = accent || accentInk;
            }
            close();
        }
        return buttons;
    }
    // The toolbar once three polls in a row find the same buttons: the page's fade-in and a
    // button's hover fade have ended.
    std::optional<std::vector<ToolbarButton>> steadyToolbar() {
        std::vector<ToolbarButton> last;
        int alike = 0;
        return waitFor(10000, [&]() -> std::optional<std::vector<ToolbarButton>> {
            auto now = toolbar();
            const auto same = [](const ToolbarButton& a, const ToolbarButton& b) {
                return a.centre == b.centre && a.active == b.active;
            };
            const bool again = now.size() >= 8 && now.size() == last.size() &&
                               std::equal(now.begin(), now.end(), last.begin(), same);
            alike = again ? alike + 1 : 0;
            last = std::move(now);
            return alike >= 2 ? std::optional(last) : std::nullopt;
        });
    }
    std::optional<std::size_t> nthActive(const std::vector<ToolbarButton>& buttons, int n) {
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].active && n-- == 0) return i;
        return std::nullopt;
    }

    std::unique_ptr<QGuiApplication> app_;
    QTemporaryDir home_;
    QProcess program_;
    QProcess wm_;
    QRect window_;
};

}  // namespace e2e
