// Analysis in the real program with our engine: a short game opened from the command line,
// analysis switched on from the toolbar, three lines in the engine panel with arrows on the
// board; two steps back with the Left key, and the lines and the arrows follow the position
// shown. Screenshots go to <build>/artifacts/.
#include "e2e_support.h"

namespace {

using namespace e2e;

class AnalysisEndToEnd : public EndToEnd {
  protected:
    void TearDown() override {
        if (HasFailure()) save(QStringLiteral("analysis_failure.png"));
        EndToEnd::TearDown();
    }
    // The board with its frame, beside the evaluation bar, under the title bar (36), the
    // margin (16) and the top player's bar (52); the player bars' and the move strip's accents
    // stay outside.
    QRect boardRect() const {
        const int board = corvina::wideBoardSize(window_.width(), window_.height() - 36);
        const int total = 40 + 16 + board + 16 + 280;
        return {(window_.width() - total) / 2 + 56, 36 + 16 + 52, board, board};
    }
    // Pixels of the best line's arrow: the accent laid over a square (the board's squares and
    // pieces are nowhere this red).
    QImage arrowMask() const {
        const QImage board = screen().copy(window_).copy(boardRect());
        QImage mask(board.size(), QImage::Format_Mono);
        mask.fill(0);
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x) {
                const QRgb c = board.pixel(x, y);
                if (qRed(c) > 180 && qRed(c) - qGreen(c) > 100 && qBlue(c) > qGreen(c))
                    mask.setPixel(x, y, 1);
            }
        return mask;
    }
    static int count(const QImage& mask) {
        int n = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) n += mask.pixelIndex(x, y);
        return n;
    }
    // The engine panel's rows of lines, under its header (40), its choices (30), the best move
    // and depth rows (2 + 2 x 22) and the "Lines:" label (18): 22 pixels a line.
    QRect lineRow(int rows, int line) const {
        const QPoint side = sideColumn();
        const int top = side.y() + rows * (kToolbarButton + kToolbarGap) + 4 + 40 + 30 + 46 + 18;
        return {window_.x() + side.x() + 12, window_.y() + top + line * 22, 256, 22};
    }
    // Bright ink in a row: the moves are white or light grey, the scores green or red; the
    // figures line under the lines is dim.
    int inkIn(const QRect& row) const {
        const QImage image = screen().copy(row);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                n += std::max({qRed(c), qGreen(c), qBlue(c)}) > 150;
            }
        return n;
    }
    bool threeLines(int rows) const {
        return inkIn(lineRow(rows, 0)) > 30 && inkIn(lineRow(rows, 1)) > 30 &&
               inkIn(lineRow(rows, 2)) > 30 && inkIn(lineRow(rows, 3)) == 0;
    }
    void key(const QString& name) {
        xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), name});
    }
};

TEST_F(AnalysisEndToEnd, ThreeLinesWithArrowsFollowTheStepsBack) {
    const QString pgn = home_.path() + QStringLiteral("/short.pgn");
    {
        QFile file(pgn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Event \"Short\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 *\n");
    }
    ASSERT_TRUE(launch({pgn}));

    // Free play: the first active button is Toggle Coordinates; analysis is three after it.
    const auto buttons = steadyToolbar();
    ASSERT_TRUE(buttons) << "no toolbar";
    const auto coordinates = nthActive(*buttons, 0);
    ASSERT_TRUE(coordinates);
    ASSERT_LT(*coordinates + 3, buttons->size());
    int rows = 0;
    for (const auto& b : *buttons)
        rows =
            std::max(rows, (b.centre.y() - sideColumn().y()) / (kToolbarButton + kToolbarGap) + 1);
    EXPECT_EQ(count(arrowMask()), 0) << "arrows before analysis";
    click(window_.topLeft() + (*buttons)[*coordinates + 3].centre);

    const bool shown = waitFor(20000, [&] { return threeLines(rows) && count(arrowMask()) > 200; });
    save(QStringLiteral("analysis_three_lines.png"));
    ASSERT_TRUE(shown) << "no three lines with an arrow";
    // Let the first lines deepen a little, so the steps back interrupt a search under way.
    waitFor(1500, [] { return false; });
    const QImage linesBefore = screen().copy(lineRow(rows, 0).united(lineRow(rows, 2)));
    const QImage arrowsBefore = arrowMask();

    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId()});
    key(QStringLiteral("Left"));
    key(QStringLiteral("Left"));
    // Both steps taken: whatever is shown from here on is about the position after them.
    waitFor(500, [] { return false; });
    // The position after 3...a6: White's bishop on b5, so other lines and other arrows.
    const bool followed = waitFor(20000, [&] {
        if (!threeLines(rows) || count(arrowMask()) < 200) return false;
        const QImage lines = screen().copy(lineRow(rows, 0).united(lineRow(rows, 2)));
        QImage arrows = arrowMask();
        int moved = 0;
        for (int y = 0; y < arrows.height(); ++y)
            for (int x = 0; x < arrows.width(); ++x)
                moved += arrows.pixelIndex(x, y) != arrowsBefore.pixelIndex(x, y);
        return lines != linesBefore && moved > 200;
    });
    save(QStringLiteral("analysis_two_steps_back.png"));
    EXPECT_TRUE(followed) << "the lines or the arrows did not follow the steps back";
}

}  // namespace
