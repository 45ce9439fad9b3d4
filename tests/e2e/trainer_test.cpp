// The trainer, glass mode and the side boards in the real program under a window manager
// (openbox): the trainer grades a move against the real engine; glass mode's opacity and
// always-on-top state are read from the X server as the slider moves and the mode ends; three
// side boards are shown. Screenshots go to <build>/artifacts/.
#include "e2e_support.h"

#include "presentation/views/icons.h"

namespace {

using namespace e2e;

constexpr QRgb kPage = 0xFF1E1E1E;
constexpr QRgb kBadge = 0xFF0D0D14;  // the trainer's score box
constexpr QRgb kGradeColours[] = {0xFF4CAF50, 0xFFFF9800, 0xFFF44336};

// Where a white icon of `size` pixels stands on the page background: the icon is painted here
// as the program paints it, then looked up in the screen image. Sub-pixel placement blurs the
// edges a little, so a mean difference below a bound counts as a match.
std::optional<QPoint> findIcon(const QImage& image, corvina::Icon icon, int size,
                               QRect within = {}) {
    QImage glyph(size, size, QImage::Format_RGB32);
    glyph.fill(kPage);
    {
        QPainter p(&glyph);
        corvina::drawIcon(p, icon, QRectF(0, 0, size, size), Qt::white);
    }
    const QImage screen = image.convertToFormat(QImage::Format_RGB32);
    if (within.isNull()) within = screen.rect();
    within &= screen.rect().adjusted(0, 0, -size, -size);
    const long limit = 30L * size * size;
    long best = limit;
    std::optional<QPoint> found;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            long sum = 0;
            for (int dy = 0; dy < size && sum < best; ++dy) {
                const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y + dy)) + x;
                const auto* want = reinterpret_cast<const QRgb*>(glyph.constScanLine(dy));
                for (int dx = 0; dx < size; ++dx) sum += std::abs(qGray(row[dx]) - qGray(want[dx]));
            }
            if (sum < best) {
                best = sum;
                found = QPoint(x + size / 2, y + size / 2);
            }
        }
    }
    return found;
}

// The chess boards shown in `area`, of squares at least `minSquare` pixels wide: a row of eight
// equal runs alternating light and dark (an empty rank) marks a board, and such rows that stand
// over one another, close together, are the same board.
int countBoards(const QImage& image, QRect area, int minSquare) {
    struct Board {
        int x;
        int lastY;
    };
    std::vector<Board> boards;
    const auto kind = [](QRgb c) { return qGray(c) > 170 ? 1 : qGray(c) > 80 ? 2 : 0; };
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        std::vector<std::array<int, 3>> runs;  // kind, start, length
        for (int x = area.left(); x <= area.right(); ++x) {
            const int k = kind(image.pixel(x, y));
            if (!runs.empty() && runs.back()[0] == k) {
                ++runs.back()[2];
            } else {
                runs.push_back({k, x, 1});
            }
        }
        for (std::size_t i = 0; i + 8 <= runs.size(); ++i) {
            bool rank = true;
            for (std::size_t j = i; j < i + 8 && rank; ++j) {
                rank = runs[j][0] != 0 && std::abs(runs[j][2] - runs[i][2]) <= 3 &&
                       runs[j][2] >= minSquare && (j == i || runs[j][0] != runs[j - 1][0]);
            }
            if (!rank) continue;
            const int x = runs[i][1];
            auto same = std::find_if(boards.begin(), boards.end(), [&](const Board& b) {
                return std::abs(b.x - x) < 10 && y - b.lastY <= 60;
            });
            if (same == boards.end()) {
                boards.push_back({x, y});
            } else {
                same->lastY = y;
            }
            i += 7;
        }
    }
    return static_cast<int>(boards.size());
}

class GlassAndTrainer : public EndToEnd {
  protected:
    QString property(const char* name) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), windowId(), QString::fromLatin1(name)});
        xprop.waitForFinished(5000);
        return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    }
    // The opacity the window carries, 1 when it carries none.
    double opacity() {
        const QRegularExpression value(QStringLiteral("= (\\d+)"));
        const auto match = value.match(property("_NET_WM_WINDOW_OPACITY"));
        return match.hasMatch() ? match.captured(1).toDouble() / 0xFFFFFFFFu : 1.0;
    }
    bool above() { return property("_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"); }
    QImage shot() { return screen().copy(window_); }
    void clickAt(QPoint inWindow) { click(window_.topLeft() + inWindow); }
    // A toolbar icon's centre in window coordinates.
    QPoint toolbarIcon(corvina::Icon icon, int size = 22) {
        const auto found = waitFor(5000, [&] { return findIcon(shot(), icon, size); });
        EXPECT_TRUE(found) << "no toolbar icon " << static_cast<int>(icon);
        return found.value_or(QPoint());
    }
    void drag(QPoint from, QPoint to) {
        dragOnScreen(from + window_.topLeft(), to + window_.topLeft());
    }
    QString stats() const {
        QFile file(home_.path() + QStringLiteral("/data/corvina_data/guess_stats.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(GlassAndTrainer, GradeAGuessThenGlassModeThenThreeSideBoards) {
    corvina::setIconAssetRoot(QStringLiteral(CORVINA_BIN_DIR));
    ASSERT_TRUE(startWindowManager()) << "openbox did not start";

    ASSERT_TRUE(launch());
    // Not in glass mode at the start: opaque and not on top; the window has an alpha channel.
    EXPECT_DOUBLE_EQ(opacity(), 1.0);
    EXPECT_FALSE(above());
    {
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId()});
        info.waitForFinished(5000);
        EXPECT_TRUE(info.readAllStandardOutput().contains("Depth: 32"));
    }

    // "Free Play": the grey card under the accent "Play vs Engine" (a fresh home has no
    // saved game to continue).
    const QRgb primary = blend(kAccent, kPage, 0.85);
    const auto play = waitFor(
        10000, [&]() -> std::optional<QPoint> { return findBlock(shot(), primary, 16, 4); });
    ASSERT_TRUE(play) << "no \"Play vs Engine\" button";
    settle(screen().rect());
    const QRect below(play->x() - 40, play->y() + 40, 80, 200);
    const auto card = findBlock(shot().copy(below), 0xFF2A2A2A, 16, 3);
    ASSERT_TRUE(card) << "no \"Free Play\" button";
    const auto free = std::optional<QPoint>(below.topLeft() + *card);
    clickAt(*free);
    settle(screen().rect());  // the cross-fade

    // The trainer: analysing, then the prompt with its score box over the board.
    const int h = window_.height() - 36;
    ASSERT_TRUE(corvina::isWideLayout(window_.width()));
    const int board = corvina::wideBoardSize(window_.width(), h);
    const int total = 40 + 16 + board + 16 + 280;
    const QPoint boardTopLeft((window_.width() - total) / 2 + 56, 36 + 16 + 44 + 8);
    const int s = (board - 44) / 8;
    const auto square = [&](QPoint topLeft, int file, int rank) {
        return topLeft + QPoint(22 + file * s + s / 2, 22 + (7 - rank) * s + s / 2);
    };
    // The trainer's panel stands in the side panel, right of the board: no square under it.
    const QRect boardArea(boardTopLeft, QSize(board, board));
    const QRect overlayArea(boardTopLeft.x() + board + 16, 36, 280, window_.height() - 36);
    const QPoint quiz = toolbarIcon(corvina::Icon::quiz, 20);
    clickAt(quiz);
    const auto badge = waitFor(60000, [&]() -> std::optional<QPoint> {
        return findBlock(shot().copy(overlayArea), kBadge, 8, 3);
    });
    ASSERT_TRUE(badge) << "no prompt after the analysis";
    save(QStringLiteral("trainer_prompt.png"));
    EXPECT_FALSE(findBlock(shot().copy(boardArea), kBadge, 8, 3)) << "the panel covers the board";
    drag(square(boardTopLeft, 4, 1), square(boardTopLeft, 4, 3));
    const bool graded = waitFor(10000, [&] {
        return stats().contains("\"totalGuesses\": 1") || stats().contains("\"totalGuesses\":1");
    });
    ASSERT_TRUE(graded) << "stats: " << stats().toStdString();
    settle(screen().rect(), 3000);
    save(QStringLiteral("trainer_result.png"));
    bool gradeShown = false;
    for (const QRgb colour : kGradeColours)
        gradeShown = gradeShown || findBlock(shot().copy(overlayArea), colour, 6, 8).has_value();
    EXPECT_TRUE(gradeShown) << "no grade colour in the result";
    clickAt(quiz);  // the trainer off again

    // Glass mode: 0.85 and on top, as the X server holds them, on the same native window (a
    // re-created one would blink).
    const QString nativeWindow = windowId();
    const QPoint layers = toolbarIcon(corvina::Icon::layers);
    clickAt(layers);
    EXPECT_TRUE(waitFor(5000, [&] { return above(); }));
    EXPECT_EQ(windowId().toStdString(), nativeWindow.toStdString());
    EXPECT_NEAR(opacity(), 0.85, 0.001);
    settle(screen().rect(), 3000);
    if (const auto moved = findWindow()) window_ = *moved;
    save(QStringLiteral("glass_mode.png"));
    // The slider's knob, in the accent, in the top right corner; dragged past its left end.
    const QRect corner(window_.width() - 220, 36, 220, 60);
    const auto knob = findBlock(shot().copy(corner), kAccent, 8, 6);
    ASSERT_TRUE(knob) << "no opacity slider";
    const QPoint knobAt = corner.topLeft() + *knob;
    drag(knobAt, knobAt - QPoint(200, 0));
    EXPECT_TRUE(waitFor(3000, [&] { return std::abs(opacity() - 0.3) < 0.001; }))
        << "opacity " << opacity();
    EXPECT_TRUE(above());
    // The strip's close button, right of the slider, leaves: opaque and not on top.
    const auto exit = findIcon(shot(), corvina::Icon::close, 20, corner);
    ASSERT_TRUE(exit) << "no exit button on the strip";
    clickAt(*exit);
    EXPECT_TRUE(waitFor(5000, [&] { return !above(); }));
    EXPECT_DOUBLE_EQ(opacity(), 1.0);
    EXPECT_EQ(windowId().toStdString(), nativeWindow.toStdString());

    // Three side boards.
    if (const auto moved = findWindow()) window_ = *moved;
    clickAt(toolbarIcon(corvina::Icon::compare));
    const QRect header(window_.width() / 2, 36, window_.width() / 2, 60);
    const QRect boardsArea(0, 100, window_.width(), window_.height() - 100);
    EXPECT_TRUE(waitFor(5000, [&] { return countBoards(shot(), boardsArea, 20) == 1; }))
        << countBoards(shot(), boardsArea, 20) << " side boards at the start";
    for (int i = 0; i < 2; ++i) {
        const auto add =
            waitFor(5000, [&] { return findIcon(shot(), corvina::Icon::add, 18, header); });
        ASSERT_TRUE(add) << "no \"Add Board\"";
        clickAt(*add);
        settle(screen().rect(), 3000);
    }
    save(QStringLiteral("compare_three_boards.png"));
    EXPECT_EQ(countBoards(shot(), boardsArea, 20), 3);
    // The third board, the active one, is framed in the accent: its top and its bottom edge
    // are both on screen, rows of accent far apart in the lower half.
    const QImage boards = shot();
    std::vector<int> edges;
    for (int y = boards.height() / 2; y < boards.height(); ++y) {
        int run = 0;
        for (int x = 0; x < boards.width() / 2; ++x) run += near(boards.pixel(x, y), kAccent, 40);
        if (run >= 100 && (edges.empty() || y - edges.back() > 100)) edges.push_back(y);
    }
    EXPECT_GE(edges.size(), 2u) << "the third board is cut off";
}

}  // namespace
