// A hung engine in the real program. CORVINA_ENGINE names a stand-in that goes deaf at "go": it
// reads and logs on but answers nothing, so to the program it hangs, and its log shows what it
// was sent. In a game against it and in analysis, the hung engine is ended, a fresh one is asked
// and hangs too, and the notice over the board asks the user; "Continue without engine" ends the
// engine game, or switches analysis off. The engine log, opened from the engine panel, tells of
// each failure. Screenshots go to <build>/artifacts/.
#include <QClipboard>
#include <QFontMetrics>
#include <QTextStream>
#include <iostream>

#include "e2e_support.h"
#include "presentation/views/engine_failure_notice.h"

namespace {

using namespace e2e;
using corvina::EngineFailureNotice;

constexpr QRgb kPage = 0xFF1E1E1E;
constexpr QRgb kCard = 0xFF2A2A2A;
constexpr QRgb kActiveBar = 0xFF0F3460;
constexpr QRgb kBoardFrame = 0xFF5C3A1E;
constexpr int kBarHeight = 44;
constexpr int kFrame = 22;
// Two failures of the hung engine take up to 2 x 15 s; a loaded machine adds its starts.
constexpr int kNoticeTimeoutMs = 90000;

struct Rects {
    QRect board;  // with its frame
    QRect topBar;
    QRect bottomBar;
    QRect progress;  // the line under the bottom bar while the engine thinks
    QRect evalBar;   // left of the board
};

// The stand-in's log, one run per "#start".
std::vector<QStringList> runsIn(const QString& log) {
    std::vector<QStringList> runs;
    for (const QString& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line == QLatin1String("#start")) {
            runs.emplace_back();
        } else if (!runs.empty()) {
            runs.back().push_back(line);
        }
    }
    return runs;
}

// "isready" sent after "go": the client's question to a silent search.
bool askedDuringItsSearch(const QStringList& run) {
    bool searching = false;
    for (const QString& line : run) {
        searching = searching || line.startsWith(QLatin1String("go "));
        if (searching && line == QLatin1String("isready")) return true;
    }
    return false;
}

// The width of the text drawn in `band`: from its first column with light pixels to its last.
int inkWidth(const QImage& image, const QRect& band) {
    int first = -1;
    int last = -1;
    for (int x = band.left(); x <= band.right(); ++x) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 110) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

int textWidth(const QString& text, int pixels, bool bold) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return QFontMetrics(font).boundingRect(text).width();
}

class EngineHang : public EndToEnd {
  protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(standIn_.isValid());
        QFile script(standIn_.filePath(QStringLiteral("script")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("go => @deaf\n");
        script.close();
        // Started directly by the program, as CORVINA_ENGINE asks: no arguments of its own.
        QFile wrapper(enginePath());
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        QTextStream(&wrapper) << "#!/bin/sh\nexec '" CORVINA_BIN_DIR "/corvina_fake_engine' '"
                              << script.fileName() << "' '" << logPath() << "'\n";
        wrapper.close();
        ASSERT_TRUE(wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner));
    }

    QString enginePath() const { return standIn_.filePath(QStringLiteral("hung_engine")); }
    QString logPath() const { return standIn_.filePath(QStringLiteral("engine.log")); }
    std::vector<QStringList> engineRuns() const {
        QFile log(logPath());
        return log.open(QIODevice::ReadOnly) ? runsIn(QString::fromUtf8(log.readAll()))
                                             : std::vector<QStringList>{};
    }
    int goesSent() const {
        int n = 0;
        for (const QStringList& run : engineRuns())
            for (const QString& line : run) n += line.startsWith(QLatin1String("go "));
        return n;
    }

    QImage shot() const { return screen().copy(window_); }

    // The wide game page, in window coordinates.
    Rects widePage() const {
        const int b = corvina::wideBoardSize(window_.width(), window_.height() - 36);
        const int left = (window_.width() - (40 + 16 + b + 16 + 280)) / 2 + 56;
        Rects r;
        r.topBar = QRect(left, 36 + 16, b, kBarHeight);
        r.board = QRect(left, r.topBar.bottom() + 1 + 8, b, b);
        r.bottomBar = QRect(left, r.board.bottom() + 1 + 8, b, kBarHeight);
        r.progress = QRect(left, r.bottomBar.bottom() + 1 + 4, b, 3);
        r.evalBar = QRect(left - 56, r.board.top(), 40, b);
        return r;
    }
    QPoint squareCentre(int file, int rank) const {
        const QRect board = widePage().board;
        const int s = (board.width() - 2 * kFrame) / 8;
        return window_.topLeft() + board.topLeft() +
               QPoint(kFrame + file * s + s / 2, kFrame + (7 - rank) * s + s / 2);
    }
    bool isThinking() const {
        const QImage image = shot();
        const QRect line = widePage().progress;
        int drawn = 0;
        for (int x = line.left(); x <= line.right(); ++x)
            drawn += !near(image.pixel(x, line.center().y()), kPage, 4);
        return drawn > line.width() * 9 / 10;
    }
    // The evaluation bar gives way during a game against the engine; its lower half is light.
    bool evaluationBarShown() const {
        const QRect bar = widePage().evalBar;
        return qGray(shot().pixel(bar.center().x(), bar.top() + bar.height() * 3 / 4)) > 180;
    }
    // Keeps the pointer off the board, where the notice's buttons will be.
    void pointerAside() {
        xdo({QStringLiteral("mousemove"), QString::number(window_.left() + 10),
             QString::number(window_.bottom() - 10)});
    }

    // The notice's card, centred over the board, in window coordinates.
    QRect noticeCard() const {
        const QPoint c = widePage().board.center();
        return {c.x() - 170, c.y() - 64, 340, 128};
    }
    // The notice's subtitle when the notice is shown: whichever of the two its text is as wide
    // as. Shown: the card's ground and its Retry button's accent fill where they belong.
    std::optional<QString> noticeShown() const {
        const QImage image = shot();
        const QRect card = noticeCard();
        for (const QPoint p : {QPoint(8, 64), QPoint(332, 64), QPoint(170, 72)})
            if (!near(image.pixel(card.topLeft() + p), kCard, 4)) return std::nullopt;
        for (int x = 20; x <= 108; x += 4)
            for (const int y : {84, 108})
                if (!near(image.pixel(card.topLeft() + QPoint(x, y)), kAccent, 6))
                    return std::nullopt;
        const int width = inkWidth(image, QRect(card.left() + 16, card.top() + 42, 308, 20));
        const auto off = [width](const QString& text) {
            return std::abs(width - textWidth(text, 12, false));
        };
        return off(EngineFailureNotice::kAnalysisPaused) < off(EngineFailureNotice::kClockRuns)
                   ? EngineFailureNotice::kAnalysisPaused
                   : EngineFailureNotice::kClockRuns;
    }
    // The title's text is as wide as it should be.
    void expectTitle() const {
        const QRect card = noticeCard();
        const int width = inkWidth(shot(), QRect(card.left() + 16, card.top() + 16, 308, 24));
        const int expected = textWidth(EngineFailureNotice::kMessage, 15, true);
        EXPECT_NEAR(width, expected, expected / 8) << "no title on the notice";
    }
    void clickRetry() { click(window_.topLeft() + noticeCard().topLeft() + QPoint(64, 96)); }
    void clickContinue() { click(window_.topLeft() + noticeCard().topLeft() + QPoint(224, 96)); }
    // Waits for the notice with `subtitle`; `goesBefore` counts the "go"s sent before the action
    // that leads to it. Reports the time from the first "go" after those, and from the last.
    bool awaitNotice(const QString& subtitle, int goesBefore) {
        QElapsedTimer sinceFirst;
        QElapsedTimer sinceLast;
        int goes = goesBefore;
        const auto shown = waitFor(kNoticeTimeoutMs, [&] {
            if (const int now = goesSent(); now > goes) {
                if (!sinceFirst.isValid()) sinceFirst.start();
                sinceLast.start();
                goes = now;
            }
            return noticeShown();
        });
        if (!shown) {
            ADD_FAILURE() << "no notice; the stand-in's runs: " << engineRuns().size();
            return false;
        }
        EXPECT_EQ(shown->toStdString(), subtitle.toStdString());
        if (!sinceFirst.isValid()) {
            ADD_FAILURE() << "the notice came before any \"go\"";
            return false;
        }
        std::cout << "\"" << subtitle.toStdString() << "\" " << sinceFirst.elapsed()
                  << " ms after the first \"go\", " << sinceLast.elapsed() << " ms after the last ("
                  << goes - goesBefore << " sent)" << std::endl;
        return true;
    }
    // Every run of the stand-in searched and was asked "isready" while it was silent.
    void expectEveryRunPinged() const {
        const auto runs = engineRuns();
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_TRUE(askedDuringItsSearch(runs[i]))
                << "run " << i + 1 << ": " << runs[i].join(QLatin1String(" / ")).toStdString();
    }

    // From the welcome screen into a game as White, with the game page fully shown.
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
        // The new game dialog: "Start Game" is its one solid accent button.
        const auto start = waitFor(
            15000, [&]() -> std::optional<QPoint> { return findBlock(shot(), kAccent, 14, 3); });
        ASSERT_TRUE(start) << "no \"Start Game\" button";
        click(window_.topLeft() + *start);
        // The page is in when the board's frame has its own colour (the welcome screen has
        // faded out) and the user's bar is lit.
        const Rects page = widePage();
        const bool shown = waitFor(10000, [&] {
            const QImage image = shot();
            return near(image.pixel(page.board.topLeft() + QPoint(3, 40)), kBoardFrame, 2) &&
                   near(image.pixel(page.bottomBar.center()), kActiveBar, 4);
        });
        ASSERT_TRUE(shown) << "no game page";
    }

    QTemporaryDir standIn_;
};

TEST_F(EngineHang, TheUserIsAskedInAGameAndInAnalysisAndTheLogTellsOfIt) {
    ASSERT_TRUE(launch({}, {{QStringLiteral("CORVINA_ENGINE"), enginePath()}}));
    startEngineGame();
    if (HasFatalFailure()) return;

    // 1. e4: the engine is asked, hangs, is replaced, and the fresh one hangs too.
    dragOnScreen(squareCentre(4, 1), squareCentre(4, 3));
    pointerAside();
    // A drag lost on a loaded machine is made again (once the move is on, another drag from e2
    // plays nothing): the engine must have been asked before its hang is waited for.
    for (int again = 0; again < 2 && !waitFor(15000, [&] { return goesSent() > 0; }); ++again) {
        dragOnScreen(squareCentre(4, 1), squareCentre(4, 3));
        pointerAside();
    }
    ASSERT_TRUE(awaitNotice(EngineFailureNotice::kClockRuns, 0));
    expectTitle();
    EXPECT_EQ(engineRuns().size(), 2u) << "not started, then restarted once";
    expectEveryRunPinged();
    EXPECT_FALSE(evaluationBarShown()) << "not a game against the engine";
    const QRect engineClock = widePage().topBar.adjusted(widePage().topBar.width() - 130, 0, 0, 0);
    const QImage clockBefore = shot().copy(engineClock);
    EXPECT_TRUE(waitFor(15000, [&] { return shot().copy(engineClock) != clockBefore; }))
        << "the engine's clock stands still";
    save(QStringLiteral("engine_hang_game_notice.png"));

    // Continue without engine: the game against the engine is over, the board is free play,
    // where the evaluation bar stands again and nobody thinks.
    clickContinue();
    ASSERT_TRUE(waitFor(10000, [&] { return !noticeShown() && evaluationBarShown(); }))
        << "the notice stays, or the engine game goes on";
    pointerAside();
    EXPECT_TRUE(waitFor(5000, [&] { return !isThinking(); })) << "still waiting for the engine";
    settle(window_);
    save(QStringLiteral("engine_hang_game_continued.png"));

    // Analysis from the toolbar: in free play it stands three buttons after the first active
    // one, Toggle Coordinates.
    auto buttons = steadyToolbar();
    ASSERT_TRUE(buttons) << "no toolbar";
    const auto coordinates = nthActive(*buttons, 0);
    ASSERT_TRUE(coordinates);
    ASSERT_LT(*coordinates + 3, buttons->size());
    const std::size_t analysis = *coordinates + 3;
    ASSERT_FALSE((*buttons)[analysis].active);
    int goes = goesSent();
    click(window_.topLeft() + (*buttons)[analysis].centre);
    pointerAside();
    ASSERT_TRUE(awaitNotice(EngineFailureNotice::kAnalysisPaused, goes));
    expectTitle();
    EXPECT_EQ(engineRuns().size(), 4u) << "analysis did not start and restart one engine";
    expectEveryRunPinged();
    save(QStringLiteral("engine_hang_analysis_notice.png"));

    // Retry asks two more engines, which hang as well.
    goes = goesSent();
    clickRetry();
    pointerAside();
    ASSERT_TRUE(waitFor(10000, [&] { return !noticeShown(); })) << "Retry left the notice";
    ASSERT_TRUE(awaitNotice(EngineFailureNotice::kAnalysisPaused, goes));
    EXPECT_EQ(engineRuns().size(), 6u);
    expectEveryRunPinged();

    // Continue without engine: the notice goes and analysis is off.
    clickContinue();
    pointerAside();
    ASSERT_TRUE(waitFor(10000, [&] { return !noticeShown(); })) << "the notice stays";
    buttons = steadyToolbar();
    ASSERT_TRUE(buttons);
    ASSERT_LT(analysis, buttons->size());
    EXPECT_FALSE((*buttons)[analysis].active) << "analysis is still on";
    save(QStringLiteral("engine_hang_analysis_off.png"));

    // The engine log: the button at the right end of the engine panel's header, below the
    // toolbar's rows.
    int rows = 0;
    for (const auto& b : *buttons)
        rows =
            std::max(rows, (b.centre.y() - sideColumn().y()) / (kToolbarButton + kToolbarGap) + 1);
    const QPoint logButton =
        sideColumn() + QPoint(280 - 20, rows * (kToolbarButton + kToolbarGap) + 4 + 20);
    EXPECT_GT(inkWidth(shot(), QRect(logButton - QPoint(8, 8), QSize(16, 16))), 6)
        << "no log button";
    click(window_.topLeft() + logButton);
    // The dialog's card stands in the window's middle, its Close button in accent at the
    // bottom right.
    const QRect dialog(window_.width() / 2 - 380, window_.height() / 2 - 260, 760, 520);
    const QRect buttonRow = dialog.adjusted(dialog.width() / 2, dialog.height() - 70, 0, 0);
    const auto close = waitFor(10000, [&]() -> std::optional<QPoint> {
        const auto found = findBlock(shot().copy(buttonRow), kAccent, 14, 3);
        return found ? std::optional(*found + buttonRow.topLeft()) : std::nullopt;
    });
    ASSERT_TRUE(close) << "no engine log";
    settle(window_);
    save(QStringLiteral("engine_hang_log.png"));

    // Copy, left of Close, puts the log on the clipboard: six engines ended.
    int closeLeft = close->x();
    const QImage image = shot();
    while (near(image.pixel(closeLeft - 1, close->y()), kAccent, 40)) --closeLeft;
    QGuiApplication::clipboard()->clear();
    click(window_.topLeft() + QPoint(closeLeft - 40, close->y()));
    QString log;
    const bool copied = waitFor(10000, [&] {
        log = QGuiApplication::clipboard()->text();
        return log.count(QStringLiteral("; the engine is ended")) == 6;
    });
    EXPECT_TRUE(copied) << "the copied log: " << log.right(3000).toStdString();
    EXPECT_GE(log.count(QRegularExpression(QStringLiteral("\\bisready\\b"))), 6);

    click(window_.topLeft() + *close);
    EXPECT_TRUE(waitFor(10000, [&] {
        return !findBlock(shot().copy(buttonRow), kAccent, 14, 3).has_value();
    })) << "the log stays open";
}

}  // namespace
