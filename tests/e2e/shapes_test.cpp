// Drawing on the board in the real program: a game opened from the command line shows the
// circle its file holds at its move; a right-drag draws a green arrow and a right-click with
// Shift a red circle; a step back and forward with the arrow keys shows them gone and back;
// analysis arrows lie under them; the autosaved game and its export hold them. Screenshots go to
// <build>/artifacts/.
#include "e2e_support.h"

namespace {

using namespace e2e;

class ShapesEndToEnd : public EndToEnd {
  protected:
    void TearDown() override {
        if (HasFailure()) save(QStringLiteral("shapes_failure.png"));
        EndToEnd::TearDown();
    }
    // The board with its frame, under the title bar (36), the margin (16) and the top
    // player's bar (52), in screen coordinates.
    QRect boardRect() const {
        const int board = corvina::wideBoardSize(window_.width(), window_.height() - 36);
        const int total = 40 + 16 + board + 16 + 280;
        return {window_.x() + (window_.width() - total) / 2 + 56, window_.y() + 36 + 16 + 52, board,
                board};
    }
    QPoint square(const char* name) const {
        const QRect board = boardRect();
        const int s = (board.width() - 44) / 8;
        const int file = name[0] - 'a';
        const int rank = name[1] - '1';
        return board.topLeft() + QPoint(22 + file * s + s / 2, 22 + (7 - rank) * s + s / 2);
    }
    // Pixels of a colour no square or piece of the board has.
    int pixels(const std::function<bool(QRgb)>& is) const {
        const QImage board = screen().copy(boardRect());
        int n = 0;
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x) n += is(board.pixel(x, y));
        return n;
    }
    static bool green(QRgb c) { return qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40; }
    static bool red(QRgb c) {
        return qRed(c) > qGreen(c) + 70 && qGreen(c) < 90 && qBlue(c) < qGreen(c) + 20;
    }
    // The analysis arrows' accent over a square.
    static bool accent(QRgb c) {
        return qRed(c) > 180 && qRed(c) - qGreen(c) > 100 && qBlue(c) > qGreen(c);
    }
    static bool yellow(QRgb c) {
        return qRed(c) > 200 && qGreen(c) > 120 && qGreen(c) < 170 && qBlue(c) < 60;
    }
    void key(const QString& name) {
        xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), name});
    }
    void mouse(const char* action, QPoint at) {
        xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        xdo({QString::fromLatin1(action), QStringLiteral("3")});
    }
};

TEST_F(ShapesEndToEnd, RightButtonDrawsShapesKeptAtTheirMoveAndExported) {
    const QString pgn = home_.path() + QStringLiteral("/short.pgn");
    {
        QFile file(pgn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Event \"Shapes\"]\n\n1. e4 e5 2. Nf3 {[%csl Yd5]} Nc6 *\n");
    }
    ASSERT_TRUE(launch({pgn}));
    ASSERT_TRUE(steadyToolbar()) << "no toolbar";
    ASSERT_TRUE(waitFor(10000, [&] { return savedGame().contains("Nc6"); }));
    settle(window_);
    EXPECT_EQ(pixels(green), 0);
    EXPECT_EQ(pixels(red), 0);

    // After 2... Nc6: an arrow f1 to b5, drawn by dragging, and a red circle on e5.
    const QPoint from = square("f1"), to = square("b5");
    mouse("mousedown", from);
    for (int step = 1; step <= 8; ++step) {
        const QPoint p = from + (to - from) * step / 8;
        xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }
    xdo({QStringLiteral("mouseup"), QStringLiteral("3")});
    xdo({QStringLiteral("keydown"), QStringLiteral("shift")});
    mouse("click", square("e5"));
    xdo({QStringLiteral("keyup"), QStringLiteral("shift")});
    const bool saved =
        waitFor(10000, [&] { return savedGame().contains("Nc6 {[%csl Re5] [%cal Gf1b5]}"); });
    ASSERT_TRUE(saved) << savedGame().toStdString();
    settle(window_);
    save(QStringLiteral("shapes_drawn.png"));
    const int arrow = pixels(green), circle = pixels(red);
    EXPECT_GT(arrow, 500);
    EXPECT_GT(circle, 200);

    // One step back: the loaded circle of 2. Nf3 and none of the new shapes; forward again.
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId()});
    key(QStringLiteral("Left"));
    const bool away = waitFor(5000, [&] { return pixels(green) == 0 && pixels(red) == 0; });
    settle(window_);
    save(QStringLiteral("shapes_step_back.png"));
    EXPECT_TRUE(away) << "the shapes stayed on another position";
    EXPECT_GT(pixels(yellow), 200) << "the file's circle is not shown at its move";
    key(QStringLiteral("Right"));
    const bool back = waitFor(5000, [&] {
        return std::abs(pixels(green) - arrow) < 50 && std::abs(pixels(red) - circle) < 50;
    });
    settle(window_);
    save(QStringLiteral("shapes_back.png"));
    EXPECT_TRUE(back) << "the shapes did not come back with their move";

    // With analysis on (the fourth button after Toggle Coordinates, the first active one), its
    // arrows lie under the drawn ones, both in sight.
    const auto buttons = steadyToolbar();
    ASSERT_TRUE(buttons);
    const auto coordinates = nthActive(*buttons, 0);
    ASSERT_TRUE(coordinates && *coordinates + 3 < buttons->size());
    click(window_.topLeft() + (*buttons)[*coordinates + 3].centre);
    const bool analysed = waitFor(20000, [&] { return pixels(accent) > 200; });
    settle(boardRect());
    save(QStringLiteral("shapes_over_analysis.png"));
    EXPECT_TRUE(analysed) << "no analysis arrow";
    EXPECT_GT(pixels(green), arrow / 2);

    // The saved game exported through the command line keeps them.
    const QString saves = home_.path() + QStringLiteral("/saved.pgn");
    {
        QFile file(saves);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(savedGame().toUtf8());
    }
    const QString out = home_.path() + QStringLiteral("/exported.pgn");
    QProcess exporter;
    exporter.start(QStringLiteral(CORVINA_BIN_DIR "/corvina"),
                   {QStringLiteral("--export"), saves, QStringLiteral("-o"), out});
    ASSERT_TRUE(exporter.waitForFinished(30000));
    EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll()).simplified();
    EXPECT_TRUE(
        text.contains(QStringLiteral("2. Nf3 {[%csl Yd5]} 2... Nc6 {[%csl Re5] [%cal Gf1b5]}")))
        << text.toStdString();
}

}  // namespace
