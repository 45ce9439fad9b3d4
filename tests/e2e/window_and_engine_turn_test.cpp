// What a user meets first, in the real program under a window manager (openbox): the frameless
// window resized from its edges and corners down to its minimum; the narrow layout at that
// minimum, scrolled until the board's first rank and the user's own clock are in view; and
// navigation keys pressed during the engine's turn, after which the engine still answers and the
// clocks still run. The engine is held with SIGSTOP while the keys are pressed, so that its
// turn lasts as long as the test needs. Screenshots go to <build>/artifacts/.
#include <signal.h>
#include <sys/types.h>

#include "e2e_support.h"

namespace {

using namespace e2e;

constexpr QRgb kPage = 0xFF1E1E1E;
constexpr QRgb kActiveBar = 0xFF0F3460;
constexpr QRgb kCard = 0xFF2A2A2A;  // an inactive bar, a grey clock, the progress line's track
constexpr QRgb kBoardFrame = 0xFF5C3A1E;
constexpr int kBarHeight = 44;
constexpr int kFrame = 22;  // the board's frame, where the coordinates stand

struct Rects {
    QRect board;  // the board with its frame
    QRect topBar;
    QRect bottomBar;
    QRect progress;  // the thin line under the bottom bar while the engine thinks
};

class WindowAndEngineTurn : public EndToEnd {
  protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(startWindowManager()) << "openbox did not start";
    }
    void TearDown() override {
        // A stopped engine would outlive the program.
        resumeEngine();
        EndToEnd::TearDown();
    }

    QImage shot() const { return screen().copy(window_); }

    // The wide game page, in window coordinates.
    Rects widePage() const {
        const int b = corvina::wideBoardSize(window_.width(), window_.height() - 36);
        const int left = (window_.width() - (40 + 16 + b + 16 + 280)) / 2 + 56;
        const int top = 36 + 16;
        Rects r;
        r.topBar = QRect(left, top, b, kBarHeight);
        r.board = QRect(left, r.topBar.bottom() + 1 + 8, b, b);
        r.bottomBar = QRect(left, r.board.bottom() + 1 + 8, b, kBarHeight);
        r.progress = QRect(left, r.bottomBar.bottom() + 1 + 4, b, 3);
        return r;
    }
    QPoint squareCentre(const QRect& board, int file, int rank) const {
        const int s = (board.width() - 2 * kFrame) / 8;
        return window_.topLeft() + board.topLeft() +
               QPoint(kFrame + file * s + s / 2, kFrame + (7 - rank) * s + s / 2);
    }
    void move(const QRect& board, QPoint from, QPoint to) {
        dragOnScreen(squareCentre(board, from.x(), from.y()), squareCentre(board, to.x(), to.y()));
    }
    // An active player bar shows its colour in the gap between its label and its clock.
    bool isActive(const QRect& bar) const {
        return near(shot().pixel(bar.center()), kActiveBar, 4);
    }
    bool isThinking() const {
        const QImage image = shot();
        const QRect line = widePage().progress;
        int drawn = 0;
        for (int x = line.left(); x <= line.right(); ++x)
            drawn += !near(image.pixel(x, line.center().y()), kPage, 4);
        return drawn > line.width() * 9 / 10;
    }
    // The clock at the right end of a bar.
    QImage clockOf(const QRect& bar) const {
        return shot().copy(bar.adjusted(bar.width() - 130, 0, 0, 0));
    }
    bool clockRuns(const QRect& bar) {
        const QImage before = clockOf(bar);
        return waitFor(15000, [&] { return clockOf(bar) != before; });
    }
    void key(const char* name) { xdo({QStringLiteral("key"), QString::fromLatin1(name)}); }

    // From the welcome screen into a game as White against the weakest, quickest strength, with
    // the game page fully shown.
    void startEngineGame() {
        const QRgb primary = blend(kAccent, kPage, 0.85);
        const auto play = waitFor(
            10000, [&]() -> std::optional<QPoint> { return findBlock(shot(), primary, 16, 4); });
        ASSERT_TRUE(play) << "no \"Play vs Engine\" button";
        click(window_.topLeft() + *play);
        // The colour picker: the White card's king stands left of the centre.
        const QRect whiteCard(window_.width() / 2 - 180, window_.height() / 2 - 100, 170, 200);
        const auto king = waitFor(15000, [&]() -> std::optional<QPoint> {
            return findBlock(shot().copy(whiteCard), 0xFFFFFFFF, 12, 3);
        });
        ASSERT_TRUE(king) << "no colour picker";
        click(window_.topLeft() + whiteCard.topLeft() + *king);
        // The new game dialog: the chosen strength's check mark, right of the dialog's middle;
        // the first strength, Apprentice, is one card (66 pixels) above the preselected one.
        const QRect checks(window_.width() / 2 + 150, window_.height() / 2 - 200, 120, 400);
        const auto check = [&]() -> std::optional<QPoint> {
            return findBlock(shot().copy(checks), kAccent, 6, 3);
        };
        const auto preselected = waitFor(15000, check);
        ASSERT_TRUE(preselected) << "no new game dialog";
        click(window_.topLeft() + checks.topLeft() + *preselected - QPoint(0, 66));
        const bool apprentice = waitFor(15000, [&] {
            const auto now = check();
            return now && now->y() < preselected->y() - 40;
        });
        ASSERT_TRUE(apprentice) << "Apprentice not chosen";
        const auto start = findBlock(shot(), kAccent, 14, 3);
        ASSERT_TRUE(start) << "no \"Start Game\" button";
        save(QStringLiteral("engine_turn_new_game.png"));
        click(window_.topLeft() + *start);
        // The page is in when the board's frame has its own colour (the welcome screen has
        // faded out) and the user's bar is lit.
        const Rects page = widePage();
        const bool shown = waitFor(10000, [&] {
            return near(shot().pixel(page.board.topLeft() + QPoint(3, 40)), kBoardFrame, 2) &&
                   isActive(page.bottomBar);
        });
        ASSERT_TRUE(shown) << "no game page";
    }

    // The engine the program started: its child process of that name.
    std::optional<pid_t> enginePid() const {
        const QByteArray parent = QByteArray::number(program_.processId());
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            // "pid (name) state ppid ..."
            const QByteArray text = stat.readAll();
            const auto open = text.indexOf('(');
            const auto close = text.lastIndexOf(')');
            if (open < 0 || close < open) continue;
            const QList<QByteArray> fields = text.mid(close + 2).split(' ');
            if (text.mid(open + 1, close - open - 1) == "corvina_engine" &&
                fields.value(1) == parent)
                return static_cast<pid_t>(entry.toInt());
        }
        return std::nullopt;
    }
    // Holds the engine: it reads nothing and answers nothing until resumed.
    void freezeEngine() {
        const auto pid = waitFor(15000, [this] { return enginePid(); });
        ASSERT_TRUE(pid) << "no engine process";
        ASSERT_EQ(::kill(*pid, SIGSTOP), 0);
        frozen_ = pid;
    }
    void resumeEngine() {
        if (frozen_) ::kill(*std::exchange(frozen_, std::nullopt), SIGCONT);
    }
    bool replied(const char* pattern) const {
        return QRegularExpression(QString::fromLatin1(pattern)).match(savedGame()).hasMatch();
    }

    std::optional<pid_t> frozen_;
};

TEST_F(WindowAndEngineTurn, EdgesAndCornersResizeTheWindowButNotBelowItsMinimum) {
    ASSERT_TRUE(launch());
    const QRgb primary = blend(kAccent, kPage, 0.85);
    ASSERT_TRUE(waitFor(10000, [&] { return findBlock(shot(), primary, 16, 4).has_value(); }))
        << "no welcome screen";
    // Each drag starts two pixels inside an edge, in its resize border. The window manager
    // anchors the resize where the pointer is once the program has handed it over, so the
    // first steps are single pixels and a drag may come up to `slack` pixels short.
    const auto resize = [this](const char* what, QPoint from, QPoint to, QRect expected,
                               int slack) {
        const QPoint unit((to.x() > from.x()) - (to.x() < from.x()),
                          (to.y() > from.y()) - (to.y() < from.y()));
        const auto moveTo = [](QPoint p) {
            xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        };
        moveTo(from);
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 4; ++step) moveTo(from + unit * step);
        for (int step = 1; step <= 8; ++step) moveTo(from + (to - from) * step / 8);
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        const auto fits = [&](const QRect& g) {
            return std::abs(g.left() - expected.left()) <= slack &&
                   std::abs(g.top() - expected.top()) <= slack &&
                   std::abs(g.right() - expected.right()) <= slack &&
                   std::abs(g.bottom() - expected.bottom()) <= slack;
        };
        // Settled: two reads agree and fit.
        QRect now;
        const bool done = waitFor(15000, [&] {
            const QRect first = windowGeometry().value_or(QRect());
            now = windowGeometry().value_or(QRect());
            return first == now && fits(now);
        });
        EXPECT_TRUE(done) << what << ": " << now.x() << "," << now.y() << " " << now.width() << "x"
                          << now.height();
        EXPECT_GE(now.width(), 600) << what;
        EXPECT_GE(now.height(), 500) << what;
        return now;
    };
    QRect r = window_;
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    r = resize("right edge", QPoint(r.right() - 1, r.center().y()),
               QPoint(r.right() + 119, r.center().y()), r.adjusted(0, 0, 120, 0), 12);
    r = resize("bottom-right corner", r.bottomRight() - QPoint(1, 1),
               r.bottomRight() - QPoint(221, 151), r.adjusted(0, 0, -220, -150), 12);
    // Far past the minimum: the size stops there and the opposite edge stays where it is.
    r = resize("left edge", QPoint(r.left() + 1, r.center().y()),
               QPoint(screenRect.right() - 10, r.center().y()),
               QRect(r.right() - 599, r.top(), 600, r.height()), 0);
    r = resize("top edge", QPoint(r.center().x(), r.top() + 1),
               QPoint(r.center().x(), screenRect.bottom() - 10),
               QRect(r.left(), r.bottom() - 499, 600, 500), 0);
    r = resize("bottom-right corner, inwards", r.bottomRight() - QPoint(1, 1),
               r.topLeft() + QPoint(100, 100), r, 0);
    window_ = r;
    save(QStringLiteral("resized_to_minimum.png"));
}

TEST_F(WindowAndEngineTurn, TheNarrowLayoutAtTheMinimumScrollsToTheUsersClock) {
    ASSERT_TRUE(launch());
    startEngineGame();
    if (HasFatalFailure()) return;
    xdo({QStringLiteral("windowsize"), windowId(), QStringLiteral("600"), QStringLiteral("500")});
    const bool small =
        waitFor(15000, [] { return windowGeometry().value_or(QRect()).size() == QSize(600, 500); });
    ASSERT_TRUE(small) << "the window did not take 600 x 500";
    window_ = *windowGeometry();
    // The board fits the height under the toolbar, whose buttons take two rows at this width.
    const int b = corvina::narrowBoardSize(600, 500 - 36, 2 * 40 + 4);
    const int left = (600 - b) / 2;  // no evaluation bar during an engine game

    // The user's bar is wholly in view when its colour runs down its middle between its two
    // accent borders, all below the title bar.
    const auto userBar = [&](const QImage& image) -> std::optional<QRect> {
        const int x = left + b / 2;
        for (int y = 36; y < image.height(); ++y) {
            if (!near(image.pixel(x, y), kActiveBar, 4)) continue;
            int end = y;
            while (end + 1 < image.height() && near(image.pixel(x, end + 1), kActiveBar, 4)) ++end;
            const bool closed = y > 37 && end + 1 < image.height() &&
                                near(image.pixel(x, y - 1), kAccent, 60) &&
                                near(image.pixel(x, end + 1), kAccent, 60);
            if (closed && end - y >= kBarHeight - 8) return QRect(left, y - 2, b, end - y + 5);
            y = end;
        }
        return std::nullopt;
    };
    xdo({QStringLiteral("mousemove"), QString::number(window_.left() + 300),
         QString::number(window_.top() + 250)});
    save(QStringLiteral("narrow_600x500_top.png"));
    for (int wheel = 0; wheel < 30 && !userBar(shot()); ++wheel) {
        const QImage before = shot();
        xdo({QStringLiteral("click"), QStringLiteral("5")});
        if (!waitFor(2000, [&] { return shot() != before; })) break;  // nothing scrolls
    }
    const QImage image = shot();
    image.save(QStringLiteral(CORVINA_ARTIFACTS_DIR "/narrow_600x500_users_clock.png"));
    const auto bar = userBar(image);
    ASSERT_TRUE(bar) << "the user's bar is not in view";

    // Its clock: the grey face at the bar's right end, with the time written on it.
    const QRect clockArea = bar->adjusted(b - 130, 0, 0, 0);
    EXPECT_TRUE(findBlock(image.copy(clockArea), kCard, 10, 3)) << "no clock in the user's bar";
    int ink = 0;
    for (int y = clockArea.top(); y <= clockArea.bottom(); ++y)
        for (int x = clockArea.left(); x <= clockArea.right(); ++x)
            ink += qGray(image.pixel(x, y)) > 140;
    EXPECT_GT(ink, 30) << "the clock shows no time";

    // Above the bar: the board's lower frame, and over it the first rank, whose squares
    // alternate between two colours.
    int frameBottom = bar->top() - 1;
    while (frameBottom > 36 && !near(image.pixel(left + kFrame + 2, frameBottom), kBoardFrame, 6))
        --frameBottom;
    ASSERT_GT(frameBottom, bar->top() - 20) << "no board above the user's bar";
    const int s = (b - 2 * kFrame) / 8;
    const int rankY = frameBottom - kFrame - 3;
    ASSERT_GT(rankY - s, 36) << "the first rank is under the title bar";
    QRgb squares[8];
    for (int file = 0; file < 8; ++file)
        squares[file] = image.pixel(left + kFrame + file * s + 3, rankY);
    for (int file = 2; file < 8; ++file)
        EXPECT_TRUE(near(squares[file], squares[file - 2], 3)) << "file " << file;
    EXPECT_FALSE(near(squares[0], squares[1], 20));
    EXPECT_FALSE(near(squares[0], kBoardFrame, 6));
}

TEST_F(WindowAndEngineTurn, TheEngineAnswersAfterNavigationDuringItsTurn) {
    ASSERT_TRUE(launch());
    startEngineGame();
    if (HasFatalFailure()) return;
    const Rects page = widePage();

    // 1. e4 with the engine held. End at the end of the record changes nothing; two board
    // flips after it show that the key has been handled while the engine still thinks.
    freezeEngine();
    move(page.board, {4, 1}, {4, 3});
    ASSERT_TRUE(waitFor(15000, [&] { return isThinking(); })) << "the engine was not asked";
    key("End");
    key("ctrl+f");
    ASSERT_TRUE(waitFor(15000, [&] { return isActive(page.bottomBar); })) << "no flip";
    key("ctrl+f");
    ASSERT_TRUE(waitFor(15000, [&] { return isActive(page.topBar); })) << "no flip back";
    EXPECT_TRUE(isThinking()) << "End stopped the engine";
    save(QStringLiteral("engine_turn_thinking.png"));
    resumeEngine();
    ASSERT_TRUE(waitFor(30000, [&] { return replied("1\\. e4 [a-hNBRQKO]"); }))
        << "no reply to 1. e4: " << savedGame().toStdString();

    // 2. d4 (legal after any first reply) with the engine held: Left stops its search, Right
    // back at the end asks again and its clock runs on.
    ASSERT_TRUE(waitFor(15000, [&] { return isActive(page.bottomBar); })) << "not the user's turn";
    freezeEngine();
    move(page.board, {3, 1}, {3, 3});
    ASSERT_TRUE(waitFor(15000, [&] { return isThinking(); })) << "the engine was not asked";
    key("Left");
    ASSERT_TRUE(waitFor(15000, [&] { return !isThinking(); })) << "Left did not stop the search";
    key("Right");
    ASSERT_TRUE(waitFor(15000, [&] { return isThinking(); })) << "not asked again after Right";
    EXPECT_TRUE(clockRuns(page.topBar)) << "the engine's clock stands still";
    resumeEngine();
    ASSERT_TRUE(waitFor(30000, [&] { return replied("2\\. d4 [a-hNBRQKO]"); }))
        << "no reply to 2. d4: " << savedGame().toStdString();
    EXPECT_TRUE(waitFor(15000, [&] { return isActive(page.bottomBar); }));
    EXPECT_TRUE(clockRuns(page.bottomBar)) << "the user's clock stands still";
    save(QStringLiteral("engine_turn_replied.png"));
}

}  // namespace
