// On a laptop's screen of 1366 x 768 (its own X server, see CMakeLists.txt): the first window
// fits the screen with every view of the page in it, a screen scaled by two holds the whole
// window, the smallest window shows the whole board, and "New Game" after a mate leaves no
// second game-over dialog. Screenshots go to <build>/artifacts/.
#include "e2e_support.h"

namespace {

using namespace e2e;

constexpr QRgb kPage = 0xFF1E1E1E;
constexpr QRgb kActiveBar = 0xFF0F3460;  // the player bar of the side to move
constexpr QRgb kCard = 0xFF2A2A2A;

class SmallScreen : public EndToEnd {
  protected:
    QImage shot() const { return screen().copy(window_); }
    bool onScreen() const {
        const auto r = windowGeometry();
        return r && screen().rect().contains(*r);
    }
    // "Free Play" on the welcome screen: the dark card below the primary button.
    void freePlay() {
        // The pointer left by an earlier test would light a button up.
        xdo({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        const QRgb primary = blend(kAccent, kPage, 0.85);
        const auto play = waitFor(
            10000, [&]() -> std::optional<QPoint> { return findBlock(shot(), primary, 16, 4); });
        ASSERT_TRUE(play) << "no \"Play vs Engine\" button";
        settle(window_);
        const QRect below(play->x() - 40, play->y() + 40, 80, 200);
        const auto card = findBlock(shot().copy(below), kCard, 16, 3);
        if (!card) save(QStringLiteral("small_screen_no_free_play.png"));
        ASSERT_TRUE(card) << "no \"Free Play\" button";
        click(window_.topLeft() + below.topLeft() + *card);
        settle(window_);  // the cross-fade
    }
    // The wide layout's board, in screen coordinates, as the page places it.
    struct Board {
        QPoint topLeft;
        int size = 0;
        QPoint square(int file, int rank) const {
            const int s = (size - 44) / 8;
            return topLeft + QPoint(22 + file * s + s / 2, 22 + (7 - rank) * s + s / 2);
        }
    };
    Board wideBoard() const {
        const int b = corvina::wideBoardSize(window_.width(), window_.height() - 36);
        const int total = 40 + 16 + b + 16 + 280;
        return {window_.topLeft() + QPoint((window_.width() - total) / 2 + 56, 36 + 16 + 44 + 8),
                b};
    }
};

TEST_F(SmallScreen, TheFirstWindowFitsWithEveryViewOfThePage) {
    ASSERT_TRUE(launch());
    EXPECT_TRUE(onScreen()) << "window " << window_.width() << "x" << window_.height() << " at "
                            << window_.x() << "," << window_.y();
    freePlay();
    if (HasFatalFailure()) return;
    save(QStringLiteral("small_screen_page.png"));
    ASSERT_TRUE(corvina::isWideLayout(window_.width()));
    // The timeline is the lowest view of the board's column: it ends above the window's edge,
    // drawn on its own background over the page's.
    const Board board = wideBoard();
    const int timelineTop = board.topLeft.y() + board.size + 8 + 44 + 4 + 3 + 8;
    const int timelineBottom = timelineTop + 110;
    EXPECT_LE(timelineBottom, window_.bottom());
    const QImage image = screen();
    const QRgb inside = image.pixel(board.topLeft.x() + 12, timelineBottom - 8);
    EXPECT_FALSE(near(inside, kPage, 4)) << "no timeline at the bottom of the column";
    EXPECT_TRUE(near(inside, image.pixel(board.topLeft.x() + 12, timelineTop + 8), 4));
}

TEST_F(SmallScreen, AScreenScaledByTwoHoldsTheWholeWindow) {
    ASSERT_TRUE(launch({}, {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}}));
    settle(screen().rect());
    save(QStringLiteral("small_screen_scaled.png"));
    EXPECT_TRUE(onScreen()) << "window " << window_.width() << "x" << window_.height() << " at "
                            << window_.x() << "," << window_.y();
}

TEST_F(SmallScreen, TheSmallestWindowShowsTheWholeBoard) {
    ASSERT_TRUE(launch());
    freePlay();
    if (HasFatalFailure()) return;
    xdo({QStringLiteral("windowsize"), windowId(), QStringLiteral("600"), QStringLiteral("500")});
    const bool small =
        waitFor(15000, [] { return windowGeometry().value_or(QRect()).size() == QSize(600, 500); });
    ASSERT_TRUE(small) << "the window did not take 600 x 500";
    window_ = *windowGeometry();
    settle(window_);
    save(QStringLiteral("small_screen_minimum.png"));
    // White's bar, under the board, lights up: with it in view the whole board is.
    const auto bar = findBlock(shot(), kActiveBar, 16, 4);
    ASSERT_TRUE(bar) << "the bar under the board is out of view";
    EXPECT_LT(bar->y(), window_.height() - 12);
}

TEST_F(SmallScreen, NewGameAfterAMateLeavesNoSecondDialog) {
    ASSERT_TRUE(launch());
    freePlay();
    if (HasFatalFailure()) return;
    const Board board = wideBoard();
    const std::pair<QPoint, QPoint> moves[] = {
        {board.square(5, 1), board.square(5, 2)},  // f3
        {board.square(4, 6), board.square(4, 4)},  // e5
        {board.square(6, 1), board.square(6, 3)},  // g4
        {board.square(3, 7), board.square(7, 3)},  // Qh4#
    };
    for (const auto& [from, to] : moves) {
        dragOnScreen(from, to);
        settle(window_);
    }
    // The game-over dialog's "New Game" is its solid accent button, in the window's middle.
    const QRect middle(window_.width() / 4, window_.height() / 4, window_.width() / 2,
                       window_.height() / 2);
    const auto newGame = waitFor(10000, [&]() -> std::optional<QPoint> {
        return findBlock(shot().copy(middle), kAccent, 14, 3);
    });
    ASSERT_TRUE(newGame) << "no game-over dialog after the mate";
    save(QStringLiteral("small_screen_mate.png"));
    click(window_.topLeft() + middle.topLeft() + *newGame);
    settle(window_);
    save(QStringLiteral("small_screen_new_game.png"));
    // No dialog dims the page: its margin shows the page's own colour again.
    EXPECT_TRUE(near(shot().pixel(12, window_.height() / 2), kPage, 4))
        << "a dialog still covers the page";
    EXPECT_FALSE(findBlock(shot().copy(middle), kAccent, 14, 3)) << "a second game-over dialog";
}

}  // namespace
