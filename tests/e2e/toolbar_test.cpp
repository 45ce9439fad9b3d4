// The toolbar in the real program with the real engine: in a game against the engine, a draw
// offer shows its message bar and resigning through the confirmation ends in the game-over
// dialog; afterwards analysis switched on from the toolbar shows a best move in the engine
// panel. Screenshots of the page with analysis on, in both layouts, go to <build>/artifacts/.
#include "e2e_support.h"

namespace {

using namespace e2e;

constexpr QRgb kDrawDeclined = 0xFF663333;
constexpr QRgb kResignRed = 0xFFCC3333;
class ToolbarEndToEnd : public EndToEnd {
  protected:
    // Accent pixels in the engine panel's result lines (its best move).
    int accentInEnginePanel(int toolbarRows) const {
        const QImage image = screen().copy(window_);
        const QPoint side = sideColumn();
        // The best move's row, under the panel's header (40) and its row of choices (30).
        const int top = side.y() + toolbarRows * (kToolbarButton + kToolbarGap) + 4 + 40 + 30;
        int count = 0;
        for (int y = top; y < top + 30; ++y)
            for (int x = side.x() + 40; x < side.x() + 200; ++x)
                count += near(image.pixel(x, y), kAccent, 30);
        return count;
    }
    std::optional<QPoint> inCentre(QRgb colour, int size) const {
        const QRect middle(window_.width() / 2 - 260, window_.height() / 2 - 200, 520, 400);
        const auto found = findBlock(screen().copy(window_).copy(middle), colour, size, 3);
        if (!found) return std::nullopt;
        return *found + middle.topLeft();
    }
};

TEST_F(ToolbarEndToEnd, DrawResignAndAnalysisFromTheToolbar) {
    ASSERT_TRUE(launch());

    // Into a game against the engine as White, as in the play test.
    const QRgb primary = blend(kAccent, 0xFF1E1E1E, 0.85);
    const auto playButton = waitFor(10000, [this, primary]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), primary, 16, 4);
    });
    ASSERT_TRUE(playButton);
    click(window_.topLeft() + *playButton);
    settle(window_);
    click(window_.center() + QPoint(-93, 0));
    const auto start = waitFor(10000, [this]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), kAccent, 14, 3);
    });
    ASSERT_TRUE(start);
    click(window_.topLeft() + *start);
    settle(window_);  // the cross-fade

    // Engine game, the user to move: Resign and Offer Draw stand first, in the places Undo and
    // Redo hold in free play; the play button is active.
    auto buttons = steadyToolbar();
    ASSERT_TRUE(buttons) << "no toolbar";
    const auto play = nthActive(*buttons, 0);
    ASSERT_TRUE(play) << "no active play button";
    ASSERT_GE(*play, 2u);
    const QPoint resign = (*buttons)[0].centre;
    const QPoint draw = (*buttons)[1].centre;
    save(QStringLiteral("toolbar_engine_game.png"));

    // Too early for a draw: declined at once, on the red bar.
    click(window_.topLeft() + draw);
    const auto declined = waitFor(1500, [this]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), kDrawDeclined, 12, 3);
    });
    ASSERT_TRUE(declined) << "no draw message bar";
    save(QStringLiteral("toolbar_draw_declined.png"));

    // Resign asks first; its red button resigns and the game-over dialog follows.
    click(window_.topLeft() + resign);
    const auto confirm = waitFor(5000, [this] { return inCentre(kResignRed, 12); });
    ASSERT_TRUE(confirm) << "no resign confirmation";
    save(QStringLiteral("toolbar_resign_confirmation.png"));
    click(window_.topLeft() + *confirm);
    const auto newGame = waitFor(5000, [this] { return inCentre(kAccent, 14); });
    ASSERT_TRUE(newGame) << "no game-over dialog";
    save(QStringLiteral("toolbar_game_over.png"));
    click(window_.topLeft() + *newGame);
    // The message bar lives two seconds.
    const bool gone = waitFor(3000, [this] {
        return !findBlock(screen().copy(window_), kDrawDeclined, 12, 3).has_value();
    });
    EXPECT_TRUE(gone) << "the draw message bar stays";

    // Free play: the first active button is Toggle Coordinates; analysis is three after it.
    buttons = steadyToolbar();
    ASSERT_TRUE(buttons);
    const auto coordinates = nthActive(*buttons, 0);
    ASSERT_TRUE(coordinates);
    ASSERT_LT(*coordinates + 3, buttons->size());
    int rows = 0;
    for (const auto& b : *buttons)
        rows =
            std::max(rows, (b.centre.y() - sideColumn().y()) / (kToolbarButton + kToolbarGap) + 1);
    EXPECT_EQ(accentInEnginePanel(rows), 0);
    click(window_.topLeft() + (*buttons)[*coordinates + 3].centre);
    const bool best = waitFor(15000, [&] { return accentInEnginePanel(rows) > 10; });
    EXPECT_TRUE(best) << "no best move in the engine panel";
    settle(window_, 3000);  // the bar pulses while the engine thinks
    save(QStringLiteral("toolbar_analysis_wide.png"));

    // The narrow layout, analysis still on.
    const QString id = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"), QStringLiteral("^Corvina Chess$")})
                           .section(QLatin1Char('\n'), 0, 0);
    xdo({QStringLiteral("windowsize"), id, QStringLiteral("760"), QStringLiteral("990")});
    xdo({QStringLiteral("windowmove"), id, QStringLiteral("0"), QStringLiteral("0")});
    const bool narrow = waitFor(5000, [&] {
        const QString shell =
            run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        return shell.contains(QStringLiteral("WIDTH=760"));
    });
    EXPECT_TRUE(narrow);
    settle(QRect(0, 0, 760, 990));
    window_ = QRect(0, 0, 760, 990);
    save(QStringLiteral("toolbar_analysis_narrow.png"));
}

}  // namespace
