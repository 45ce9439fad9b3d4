// A reviewed game in the real program, on a laptop's screen of 1366 x 768: a game that carries
// an evaluation on every move shows its graph under the board, its glyphs and the summary at
// once, with no engine; a click on the blunder's dot in the graph shows that move, with the
// engine's better move as an arrow on the board; Alt+Right goes to White's next mistake; a
// small window's scrolling column holds the graph too. A game of bare moves has no graph until
// "Review the game" has our engine judge it: the graph appears and the hung queen is "??".
// Screenshots go to <build>/artifacts/.
#include "e2e_support.h"
#include "presentation/views/player_info_bar.h"

namespace {

using namespace e2e;

// The graph's plot and the judgement colours, as the theme has them.
constexpr QRgb kPlot = 0xFF2E3350;
constexpr QRgb kBlunder = 0xFFDF5353;
constexpr QRgb kInaccuracy = 0xFF56B4E9;

class GameReview : public EndToEnd {
  protected:
    QRect card() const { return {window_.center() - QPoint(320, 370), QSize(640, 740)}; }
    // Opens the file given on the command line and waits until its game is the one shown (the
    // dialog lists a file's games first, or has loaded its one game already).
    void openGame(const QString& path, const QString& marker) {
        ASSERT_TRUE(launch({path}));
        const auto inRecord = [&] { return savedGame().contains(marker); };
        const auto load = waitFor(30000, [&]() -> std::optional<QPoint> {
            if (inRecord()) return QPoint();
            const QImage image = screen();
            const QRect c = card().intersected(image.rect());
            for (int y = c.top() + 150; y < c.bottom() - 40; ++y) {
                int run = 0;
                for (int dy = 0; dy < 28 && near(image.pixel(c.left() + 599, y + dy), kAccent, 8);
                     ++dy) {
                    ++run;
                }
                if (run >= 28) return QPoint(c.left() + 599, y + 14);
            }
            return std::nullopt;
        });
        ASSERT_TRUE(load) << "no game list";
        if (!inRecord()) click(*load);
        ASSERT_TRUE(waitFor(10000, inRecord)) << savedGame().toStdString();
        settle(window_);
    }
    // The graph's plot, in screen coordinates: the rows and columns of its background colour.
    std::optional<QRect> plot() const {
        const QImage image = screen();
        const auto found = findBlock(image.copy(window_), kPlot, 10, 3);
        if (!found) return std::nullopt;
        const QPoint at = window_.topLeft() + *found;
        int left = at.x(), right = at.x(), top = at.y(), bottom = at.y();
        // Out along the row and the column while the plot (or what is drawn on it) goes on.
        const auto inPlot = [&](int x, int y) {
            return window_.contains(x, y) && !near(image.pixel(x, y), 0xFF1A1A2E, 3) &&
                   !near(image.pixel(x, y), 0xFF1E1E1E, 3);
        };
        while (inPlot(left - 1, at.y())) --left;
        while (inPlot(right + 1, at.y())) ++right;
        while (inPlot(at.x(), top - 1)) --top;
        while (inPlot(at.x(), bottom + 1)) ++bottom;
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
    // The pixels of a colour inside `region`.
    std::vector<QPoint> pixelsOf(QRgb colour, QRect region, int tolerance = 8) const {
        const QImage image = screen();
        std::vector<QPoint> found;
        region = region.intersected(image.rect());
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                if (near(image.pixel(x, y), colour, tolerance)) found.emplace_back(x, y);
        return found;
    }
    static QPoint centre(const std::vector<QPoint>& points) {
        QPoint sum;
        for (const QPoint& p : points) sum += p;
        return sum / static_cast<int>(points.size());
    }
    // Violet pixels over the board's squares: the better move's arrow (the squares are brown
    // and cream, the analysis arrows the accent red).
    int arrowPixels(QRect board) const {
        const QImage image = screen();
        int count = 0;
        board = board.intersected(image.rect());
        for (int y = board.top(); y <= board.bottom(); y += 2)
            for (int x = board.left(); x <= board.right(); x += 2) {
                const QRgb c = image.pixel(x, y);
                if (qBlue(c) > qGreen(c) + 80 && qRed(c) > qGreen(c) + 40) ++count;
            }
        return count;
    }
    // The board stands above the graph, as wide as the graph's frame (6 pixels either side of
    // the plot), over the player bar, the progress line and their gaps.
    static QRect boardAbove(QRect graph) {
        const int b = graph.width() + 12;
        const int bottom = graph.top() - 5 - 8 - 3 - 4 - corvina::PlayerInfoBar::kHeight - 8;
        return {graph.left() - 6, bottom - b, b, b};
    }
    void TearDown() override {
        if (HasFailure()) save(QStringLiteral("game_review_failure.png"));
        EndToEnd::TearDown();
    }
};

TEST_F(GameReview, AnEvaluatedGameShowsItsGraphAndAClickOnTheBlunderShowsIt) {
    openGame(QStringLiteral(CORVINA_E2E_FIXTURES "/reviewed_game.pgn"), QStringLiteral("Nxh4"));
    if (HasFatalFailure()) return;
    const auto graph = waitFor(10000, [&] { return plot(); });
    save(QStringLiteral("game_review_graph.png"));
    ASSERT_TRUE(graph) << "no evaluation graph";
    EXPECT_GT(graph->width(), 200);
    const QRect board = boardAbove(*graph);
    // The last move shown is not judged: no better move on the board.
    EXPECT_LT(arrowPixels(board), 10);
    // Both judged moves have their dots; White's inaccuracy is in its own colour.
    EXPECT_FALSE(pixelsOf(kInaccuracy, *graph).empty());
    const std::vector<QPoint> blunder = pixelsOf(kBlunder, *graph);
    ASSERT_FALSE(blunder.empty()) << "no blunder on the graph";

    const QPoint dot = centre(blunder);
    click(dot);
    const bool arrow = waitFor(10000, [&] { return arrowPixels(board) > 40; });
    settle(window_);
    save(QStringLiteral("game_review_blunder_shown.png"));
    EXPECT_TRUE(arrow) << "no better move on the board";
    // The graph marks the move shown with an accent line through the blunder's dot.
    const auto accentColumn = [&](int x) {
        return static_cast<int>(
            pixelsOf(kAccent, QRect(x - 2, graph->top(), 5, graph->height()), 12).size());
    };
    EXPECT_GT(accentColumn(dot.x()), graph->height() / 2);
    // The blunder's chip in the timeline under the graph carries its colour.
    const QRect timeline(graph->left(), graph->bottom() + 5, graph->width(), 60);
    EXPECT_GT(pixelsOf(kBlunder, timeline).size(), 30u) << "the chip has no blunder colour";

    // White's next mistake, by key: 5. Qe2?!, further right on the graph.
    const std::vector<QPoint> inaccuracy = pixelsOf(kInaccuracy, *graph);
    ASSERT_FALSE(inaccuracy.empty());
    const int next = centre(inaccuracy).x();
    xdo({QStringLiteral("key"), QStringLiteral("alt+Right")});
    EXPECT_TRUE(waitFor(5000, [&] { return accentColumn(next) > graph->height() / 2; }))
        << "Alt+Right did not go to White's inaccuracy";
    settle(window_);
    save(QStringLiteral("game_review_next_mistake.png"));

    // A small window: the narrow column keeps the graph under the board.
    xdo({QStringLiteral("windowsize"), windowId(), QStringLiteral("820"), QStringLiteral("700")});
    const bool small =
        waitFor(15000, [] { return windowGeometry().value_or(QRect()).size() == QSize(820, 700); });
    ASSERT_TRUE(small) << "the window did not take 820 x 700";
    window_ = *windowGeometry();
    settle(window_);
    save(QStringLiteral("game_review_narrow.png"));
    // The column scrolls there: the wheel brings the graph and the summary into view.
    xdo({QStringLiteral("mousemove"), QString::number(window_.center().x()),
         QString::number(window_.center().y())});
    for (int i = 0; i < 12; ++i) xdo({QStringLiteral("click"), QStringLiteral("5")});
    settle(window_);
    save(QStringLiteral("game_review_narrow_scrolled.png"));
    EXPECT_TRUE(plot()) << "no graph in the narrow layout";
}

TEST_F(GameReview, ReviewingAGameOfBareMovesDrawsItsGraphAndFindsTheHungQueen) {
    openGame(QStringLiteral(CORVINA_E2E_FIXTURES "/hung_queen.pgn"), QStringLiteral("Nxh4"));
    if (HasFatalFailure()) return;
    EXPECT_FALSE(plot()) << "a graph before any evaluation";
    // Free play's toolbar, in order: undo, redo, new game, openings, play, flip, coordinates,
    // pieces, board, analysis, engines, PGN, set-up, and then "Review the game".
    constexpr std::size_t kReviewButton = 13;
    const auto buttons = steadyToolbar();
    ASSERT_TRUE(buttons && buttons->size() > kReviewButton) << "no toolbar";
    save(QStringLiteral("game_review_before.png"));
    click(window_.topLeft() + (*buttons)[kReviewButton].centre);
    // While it runs, its button is lit.
    const bool started = waitFor(5000, [&] {
        const auto now = toolbar();
        return now.size() > kReviewButton && now[kReviewButton].active;
    });
    save(QStringLiteral("game_review_running.png"));
    EXPECT_TRUE(started) << "the toolbar's button " << kReviewButton << " started no review";
    // Every move evaluated, the queen's move judged, all written into the record.
    const bool reviewed = waitFor(120000, [&] {
        const QString game = savedGame();
        return game.count(QStringLiteral("[%eval")) >= 6 && game.contains(QStringLiteral("Qh4 $4"));
    });
    ASSERT_TRUE(reviewed) << savedGame().toStdString();
    const auto graph = waitFor(10000, [&] { return plot(); });
    settle(window_);
    save(QStringLiteral("game_review_reviewed.png"));
    ASSERT_TRUE(graph) << "no graph after the review";
    // Only the hung queen is a blunder: its dot is the only one of that colour on the graph.
    const std::vector<QPoint> blunder = pixelsOf(kBlunder, *graph);
    ASSERT_FALSE(blunder.empty()) << "no blunder on the graph";
    const QPoint dot = centre(blunder);
    // Its place: after the fourth of six moves.
    EXPECT_NEAR(dot.x(), graph->left() + graph->width() * 4 / 6, 4);
    click(dot);
    const bool arrow = waitFor(10000, [&] { return arrowPixels(boardAbove(*graph)) > 40; });
    settle(window_);
    save(QStringLiteral("game_review_hung_queen.png"));
    EXPECT_TRUE(arrow) << "no better move on the board at the hung queen";
}

}  // namespace
