/*
 * Tests how engine results reach the user: as formatted text, in the evaluation bar, in the engine
 * panel with its log, and on the move timeline. The formatting and timeline arithmetic are checked
 * as plain functions against tables. The widget tests drive a fake engine through the harness,
 * settle, and then read the widget's state or its painted pixels. Searches stay open until the
 * fake engine answers, either by itself through autoAnswer or when a test tells it to, which is
 * how the busy states are held still.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <cmath>

#include "application/comparison_notifier.h"
#include "application/derived_cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "presentation/support.h"
#include "presentation/views/engine_format.h"
#include "presentation/views/engine_info_panel.h"
#include "presentation/views/engine_log_dialog.h"
#include "presentation/views/navigation_button.h"
#include "presentation/views/retro_analysis_timeline.h"
#include "presentation/views/thermic_evaluation_bar.h"

namespace corvina::testing {
namespace {

TEST(EngineFormat, Scores) {
    // Each row gives a score in centipawns, the panel's text with two decimals and the bar's with
    // one. Beyond 9000 either way the score is a mate, counted in half-moves from 10000: 9994 is 6
    // half-moves away, shown as M3, and 9001 is 999 away, shown as M500. 9000 itself is still an
    // ordinary score.
    const std::tuple<std::int64_t, const char*, const char*> cases[] = {
        {35, "+0.35", "+0.3"},  {-120, "-1.20", "-1.2"},   {0, "+0.00", "+0.0"},
        {250, "+2.50", "+2.5"}, {9000, "+90.00", "+90.0"}, {9994, "M3", "M3"},
        {-9996, "-M2", "-M2"},  {9001, "M500", "M500"},    {-9999, "-M1", "-M1"},
    };
    for (const auto& [score, panel, bar] : cases) {
        EXPECT_EQ(formatEval(score), QString::fromUtf8(panel)) << score;
        EXPECT_EQ(formatEvaluation(score), QString::fromUtf8(bar)) << score;
    }
}

TEST(EngineFormat, NodesAndTime) {
    // The unit is chosen from the exact count, before rounding: 999999 is below a million and so
    // stays in thousands, as 1000.0K.
    const std::pair<std::int64_t, const char*> nodes[] = {
        {999, "999"}, {1000, "1.0K"}, {12345, "12.3K"}, {999999, "1000.0K"}, {1000000, "1.0M"}};
    for (const auto& [n, text] : nodes) EXPECT_EQ(formatNodes(n), QString::fromUtf8(text)) << n;
    const std::pair<std::int64_t, const char*> times[] = {
        {0, "0ms"}, {999, "999ms"}, {1000, "1.0s"}, {12345, "12.3s"}};
    for (const auto& [ms, text] : times) EXPECT_EQ(formatTime(ms), QString::fromUtf8(text)) << ms;
}

TEST(EngineFormat, Variation) {
    std::vector<std::string> pv = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6"};
    EXPECT_EQ(formatPv(pv), QStringLiteral("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6"));
    // Eight moves are shown in full; the ninth is replaced by the ellipsis.
    pv.push_back("e1g1");
    EXPECT_EQ(formatPv(pv), QStringLiteral("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 …"));
    EXPECT_EQ(formatPv({}), QString());
}

// Results the fake engine answers analysis with.
class EngineViewsTest : public ::testing::Test, public WithApplication {
  protected:
    // Runs one fresh analysis that is answered at once with the given score and sharpness. The
    // harness is settled on return, so widgets can be read straight away.
    void analyse(std::int64_t score, double sharpness) {
        h_.engine->autoAnswer = [score, sharpness](const FakeEngine::Request&) {
            // The ready-made result is copied so that its fields can be changed before it is
            // handed out as a shared pointer.
            auto r = std::make_shared<EngineResult>(*FakeEngine::result("e2e4", score, 1234));
            r->sharpness = sharpness;
            r->depth = 8;
            r->nodes = 4321;
            return std::optional<EngineResultPtr>(r);
        };
        auto& analysis = h_.c().get(cells::engineAnalysis);
        // A running analysis is switched off first, so that the next toggle always starts a new
        // search. With a single toggle, every second call would switch the analysis off instead.
        if (h_.c().read(cells::engineAnalysis).isEnabled) analysis.toggleAnalysis();
        analysis.toggleAnalysis();
        settle(h_);
    }
    Harness h_;
};

// The light part's share of the bar, read from a column of the painted image.
double lightShare(ThermicEvaluationBar& bar) {
    // The bar lies centred in its widget. The column starts 2 pixels inside the bar's top and
    // stops 2 before its bottom, which leaves the frame out of the count: a bar 404 high gives 400
    // rows, and 300 light ones make 0.75.
    const QImage image = bar.render(1.0);
    const int top = (bar.height() - bar.barSize().height()) / 2 + 2;
    const int bottom = top + bar.barSize().height() - 4;
    const int x = (bar.width() - bar.barSize().width()) / 2 + 3;  // beside the score
    int light = 0;
    for (int y = top; y < bottom; ++y) light += qGray(image.pixel(x, y)) > 128;
    return static_cast<double>(light) / (bottom - top);
}

TEST_F(EngineViewsTest, EvaluationBarLightShareFollowsScoreAndOrientation) {
    ThermicEvaluationBar bar(h_.c());
    bar.placeBar(QRect(0, 0, 40, 404));
    bar.show();
    settle(h_);
    EXPECT_NEAR(lightShare(bar), 0.5, 0.02);  // no evaluation
    EXPECT_EQ(bar.score(), 0);

    // The light part belongs to whoever sits at the bottom, so turning the board mirrors the
    // share: +250 gives 0.75 with White at the bottom and 0.25 with Black there. The numbers fit
    // 0.5 + score / 1000, held between 0 and 1, so +800 already fills the bar.
    const std::tuple<std::int64_t, bool, double> cases[] = {
        {250, true, 0.75}, {250, false, 0.25}, {-250, true, 0.25}, {-250, false, 0.75},
        {800, true, 1.0},  {9994, true, 1.0},  {9994, false, 0.0}, {-9994, true, 0.0},
    };
    for (const auto& [score, whiteBottom, share] : cases) {
        h_.c().replace(cells::boardOrientation, whiteBottom);
        analyse(score, 0.0);
        EXPECT_NEAR(lightShare(bar), share, 0.02) << score << " " << whiteBottom;
    }
}

// What the score (or the ring) adds to the painted bar, in logical pixels: where it lies,
// how much the bar under it varies, and the contrast of its strongest ink with that bar.
struct Overlay {
    QRectF box;
    int backgroundRange = 0;
    double contrast = 0;
};

// The relative luminance of WCAG: each sRGB channel is made linear, then weighted. Black gives 0
// and white 1; alpha is left out.
double luminance(QRgb c) {
    const auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Paints the bar twice, with and without its overlay, and takes the pixels that differ as the
// overlay. The bar must not change between the two renders, or its own changes would count as ink.
Overlay overlayOf(ThermicEvaluationBar& bar, qreal ratio) {
    const QImage with = bar.render(ratio).convertToFormat(QImage::Format_ARGB32);
    const QImage plain = bar.render(ratio, false).convertToFormat(QImage::Format_ARGB32);
    QRect changed;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = plain.pixel(x, y);
            // The differences of the four channels are added up, and only a sum above 24 counts. A
            // shift of 6 in each channel, 24 in all, is still ignored, so faint edges do not widen
            // the box.
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b)) >
                24)
                changed |= QRect(x, y, 1, 1);
        }
    Overlay o;
    // With nothing painted the box stays empty and the contrast 0, which callers must check before
    // they trust the other fields.
    if (changed.isEmpty()) return o;
    o.box = QRectF(changed.topLeft() / ratio, QSizeF(changed.size()) / ratio);
    int lo = 255, hi = 0;
    // Starts below any possible gap, so that the first pixel sets the contrast even when ink and
    // background are equally bright.
    double inkGap = -1;
    for (int y = changed.top(); y <= changed.bottom(); ++y)
        for (int x = changed.left(); x <= changed.right(); ++x) {
            const QRgb under = plain.pixel(x, y);
            // The whole box is measured, not just the inked pixels: a box across the dividing line
            // takes in both the light and the dark part and gets a wide range.
            lo = std::min(lo, qGray(under));
            hi = std::max(hi, qGray(under));
            const double a = luminance(with.pixel(x, y));
            const double b = luminance(under);
            if (std::abs(a - b) > inkGap) {
                inkGap = std::abs(a - b);
                // The WCAG contrast ratio, lighter over darker, from 1 for equal colours up to
                // 1.05 / 0.05 = 21 for black on white.
                o.contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
            }
        }
    o.backgroundRange = hi - lo;
    return o;
}

// The score must be readable whoever leads, at both bar widths and pixel ratios, with flame
// and pulse: inside the bar's frame, on one even part of the bar, in a contrasting colour.
TEST_F(EngineViewsTest, ScoreTextLiesInsideOnePartOfTheBarInAContrastingColour) {
    ThermicEvaluationBar bar(h_.c());
    bar.show();
    const QString artifacts = qEnvironmentVariable("CORVINA_ARTIFACTS_DIR");
    // Every case at 2x, one picture per bar width.
    QImage galleries[2];
    int row = 0;
    // score, White at the bottom, sharpness, text at the bottom end
    const std::tuple<std::int64_t, bool, double, bool> cases[] = {
        {0, true, 0.0, true},      {0, false, 0.0, true},     {35, true, 0.0, true},
        {-35, true, 0.0, false},   {250, false, 0.0, false},  {-250, false, 0.4, true},
        {1235, true, 0.6, true},   {-4500, true, 0.6, false}, {9995, true, 0.9, true},
        {-9991, true, 0.9, false}, {9001, false, 0.0, false}, {-9000, false, 0.95, true},
    };
    const std::pair<int, int> sizes[] = {{40, 404}, {30, 500}};
    for (const auto& [score, whiteBottom, sharpness, atBottom] : cases) {
        h_.c().replace(cells::boardOrientation, whiteBottom);
        analyse(score, sharpness);
        // A pulsing bar is set to the middle of its cycle, where it is largest, so that the text
        // is checked at a known scale.
        if (bar.isPulsing())
            bar.pulseAnimation().setCurrentTime(ThermicEvaluationBar::kPulseHalfMs);
        for (int k = 0; k < 2; ++k) {
            const auto [w, h] = sizes[k];
            bar.placeBar(QRect(0, 0, w, h));
            const double scale = bar.pulseScale();
            const QRectF frame = bar.barRect();
            // The bar without its 2 pixel frame, scaled about its centre. For 40 by 404 at scale 1
            // this is 36 by 400; at sharpness 0.9 the scale is 1.045 and it becomes 37.62 by 418.
            const QRectF inner =
                QRectF(frame.center() - QPointF(w, h) * scale / 2 + QPointF(2, 2) * scale,
                       QSizeF(w - 4, h - 4) * scale);
            for (const qreal ratio : {1.0, 2.0}) {
                const auto where = QString("score %1, White at the bottom %2, s %3, %4 px, x%5")
                                       .arg(score)
                                       .arg(whiteBottom)
                                       .arg(sharpness)
                                       .arg(w)
                                       .arg(ratio)
                                       .toStdString();
                const Overlay o = overlayOf(bar, ratio);
                ASSERT_FALSE(o.box.isEmpty()) << where;
                // The hundredth of a pixel on each side only absorbs floating-point rounding.
                EXPECT_TRUE(inner.adjusted(-0.01, -0.01, 0.01, 0.01).contains(o.box))
                    << where << ": text over the frame";
                EXPECT_EQ(o.box.center().y() > frame.center().y(), atBottom) << where;
                EXPECT_LE(o.backgroundRange, 40) << where << ": text over the dividing line";
                // 7 to 1 is the ratio WCAG asks of normal text at its strictest level, AAA.
                EXPECT_GE(o.contrast, 7.0) << where;
            }
            // The pictures are made only when the environment names a folder for them; no check
            // depends on them.
            if (!artifacts.isEmpty()) {
                QImage& gallery = galleries[k];
                if (gallery.isNull()) {
                    // Made at the first case, with a place 60 wide and 530 high for each of the 12
                    // cases; doubled, that is 1440 by 1060 pixels, and each case moves 120 pixels
                    // to the right.
                    gallery = QImage(QSize(std::size(cases) * 60, 530) * 2, QImage::Format_ARGB32);
                    gallery.fill(QColor(0x1a, 0x1a, 0x2e));
                }
                QPainter(&gallery).drawImage(row * 120 + 10, 20, bar.render(2.0));
            }
        }
        ++row;
    }
    for (int k = 0; k < 2 && !artifacts.isEmpty(); ++k)
        galleries[k].save(artifacts +
                          QStringLiteral("/evaluation_bar_states_%1.png").arg(sizes[k].first));

    // The ring takes the score's place while the engine thinks, in the same contrasting colour.
    bar.placeBar(QRect(0, 0, 40, 404));
    // Without an automatic answer the new search stays open, which keeps the bar busy. The
    // analysis is still on from the last case, so the two toggles switch it off and on again.
    h_.engine->autoAnswer = nullptr;
    auto& analysis = h_.c().get(cells::engineAnalysis);
    analysis.toggleAnalysis();
    analysis.toggleAnalysis();
    settle(h_);
    ASSERT_TRUE(bar.painterState().busy);
    const Overlay ring = overlayOf(bar, 1.0);
    EXPECT_LE(ring.backgroundRange, 40);
    EXPECT_GE(ring.contrast, 7.0);
}

TEST_F(EngineViewsTest, FlameGlowAndPulseBySharpness) {
    ThermicEvaluationBar bar(h_.c());
    bar.placeBar(QRect(0, 0, 40, 400));
    bar.show();
    analyse(100, 0.6);
    EXPECT_DOUBLE_EQ(bar.painterState().s, 0.6);
    EXPECT_FALSE(bar.isPulsing());

    analyse(100, 0.8);
    ASSERT_TRUE(bar.isPulsing());
    // The largest scale, half-way through a cycle: 1 + 0.05 × 0.8.
    double largest = 0;
    // Samples the cycle every 100 ms. The peak has to fall on one of these times, since the check
    // below allows almost no error.
    for (int t = 0; t <= 3000; t += 100) {
        bar.pulseAnimation().setCurrentTime(t);
        largest = std::max(largest, bar.pulseScale());
    }
    EXPECT_NEAR(largest, 1.04, 1e-9);

    // 0.7 itself does not pulse, while 0.8 does. The value and the scale must return exactly to 0
    // and 1, or a calm bar would keep the size at which the pulse stopped.
    analyse(100, 0.7);
    EXPECT_FALSE(bar.isPulsing());
    EXPECT_EQ(bar.pulseValue(), 0.0);
    EXPECT_EQ(bar.pulseScale(), 1.0);
}

TEST_F(EngineViewsTest, EvaluationBarIsBusyWhileAnySearchRuns) {
    ThermicEvaluationBar bar(h_.c());
    bar.show();
    // No automatic answer is set here, so the search runs until the test answers it.
    h_.c().get(cells::engineAnalysis).toggleAnalysis();
    settle(h_);
    EXPECT_TRUE(bar.painterState().busy);
    h_.engine->answer("e2e4", 30);
    settle(h_);
    EXPECT_FALSE(bar.painterState().busy);
    EXPECT_EQ(bar.score(), 30);
}

TEST_F(EngineViewsTest, EnginePanelIdleTextsAndSpinner) {
    EngineInfoPanel panel(h_.c());
    EXPECT_EQ(panel.idleText(), QStringLiteral("Click analyze to start"));
    h_.c().get(cells::engineAnalysis).toggleAnalysis();
    settle(h_);
    EXPECT_EQ(panel.idleText(), QStringLiteral("Analyzing..."));
    EXPECT_TRUE(panel.isSpinning());
    // The search ends without a result: the panel stops spinning but has no lines to show, so it
    // still has an idle text.
    h_.engine->answerNone();
    settle(h_);
    EXPECT_EQ(panel.idleText(), QStringLiteral("Waiting for move"));
    EXPECT_FALSE(panel.isSpinning());
    // Taken while there is no result, at the same width as the later height, so that the two can
    // be compared.
    const int idleHeight = panel.heightForWidth(280);
    analyse(35, 0.1);
    EXPECT_EQ(panel.idleText(), QString());
    EXPECT_GT(panel.heightForWidth(280), idleHeight);  // room for the result's lines
}

// The result's lines: best move, depth, the evaluation in green from +1 centipawn, red below
// 0 and grey at 0, the variation under "Line:" when there is one, nodes and time.
TEST_F(EngineViewsTest, EnginePanelResultLines) {
    EngineInfoPanel panel(h_.c());
    EXPECT_FALSE(panel.resultLines());
    // The scores lie on both sides of each colour change: 1, 0 and a negative one. The row with no
    // variation expects an empty line.
    const struct {
        std::int64_t score;
        std::vector<std::string> pv;
        const char* eval;
        QRgb colour;
        const char* line;
    } cases[] = {
        {35, {"g1f3", "g8f6"}, "+0.35", 0xFF4CAF50, "1. Nf3 Nf6"},
        {1, {"g1f3"}, "+0.01", 0xFF4CAF50, "1. Nf3"},
        {0, {"g1f3"}, "+0.00", 0xFF9E9E9E, "1. Nf3"},
        {-120, {}, "-1.20", 0xFFEF5350, ""},
        {9994, {"g1f3"}, "M3", 0xFF4CAF50, "1. Nf3"},
        {-9996, {"g1f3", "a1a1"}, "-M2", 0xFFEF5350, "1. Nf3"},  // cut at the impossible move
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eval);
        h_.engine->autoAnswer = [&c](const FakeEngine::Request&) {
            auto r = std::make_shared<EngineResult>(*FakeEngine::result("g1f3", c.score, 1234));
            r->pv = c.pv;
            r->depth = 8;
            r->nodes = 4321;
            return std::optional<EngineResultPtr>(r);
        };
        auto& analysis = h_.c().get(cells::engineAnalysis);
        // As in analyse(): off if it is on, then on, so that each case starts its own search with
        // the answer set above.
        if (h_.c().read(cells::engineAnalysis).isEnabled) analysis.toggleAnalysis();
        analysis.toggleAnalysis();
        settle(h_);
        const auto lines = panel.resultLines();
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->best, "Nf3");  // in SAN
        EXPECT_EQ(lines->depth, "8");
        EXPECT_EQ(lines->eval, QString::fromUtf8(c.eval));
        EXPECT_EQ(lines->evalColour, c.colour);
        EXPECT_EQ(lines->line, QString::fromUtf8(c.line));
        // From 4321 nodes in 1234 ms: 4321 / 1.234 is about 3502 nodes a second, shown as 3.5K/s.
        EXPECT_EQ(lines->stats, QString::fromUtf8("4.3K nodes \u00B7 3.5K/s \u00B7 1.2s"));
    }
}

TEST_F(EngineViewsTest, EnginePanelLinesInSanTheirMovesAndTheChoices) {
    QWidget window;
    window.resize(600, 700);
    auto* panel = new EngineInfoPanel(h_.c(), &window);
    window.show();
    auto& analysis = h_.c().get(cells::engineAnalysis);
    analysis.toggleAnalysis();
    // Castling is impossible from the starting position, so the second line cannot be turned into
    // SAN. The panel has to live through such a report until the next one replaces it.
    h_.engine->report({{.index = 1, .score = 30, .depth = 14, .pv = {"e2e4", "e7e5", "g1f3"}},
                       {.index = 2, .score = -5, .depth = 13, .pv = {"e1g1"}}});  // illegal
    settle(h_);
    h_.engine->report({{.index = 1, .score = 30, .depth = 14, .pv = {"e2e4", "e7e5", "g1f3"}},
                       {.index = 2, .score = 12, .depth = 13, .pv = {"g1f3", "d7d5"}}});
    settle(h_);
    // The height is asked for only now, with both lines in place, so that they have room.
    // repaint() paints at once instead of waiting for the event loop.
    panel->setGeometry(0, 0, 420, panel->heightForWidth(420));
    panel->repaint();
    EXPECT_EQ(panel->lineTexts(),
              (QStringList{"+0.30 d14  1. e4 e5 2. Nf3", "+0.12 d13  1. Nf3 d5"}));
    ASSERT_TRUE(panel->resultLines());
    EXPECT_EQ(panel->resultLines()->best, "e4");

    // A click on a line's second move shows the line up to it on a side board.
    const QRect d5 = panel->moveBox(1, 2);
    ASSERT_FALSE(d5.isEmpty());
    QTest::mouseClick(panel, Qt::LeftButton, {}, d5.center());
    const ComparisonState compare = h_.c().read(cells::comparison);
    ASSERT_TRUE(compare.isComparing);
    const GameState& side = compare.boards.at(static_cast<std::size_t>(compare.activeBoard));
    ASSERT_EQ(side.moves().size(), 2u);
    EXPECT_EQ(side.moves()[1].san, "d5");
    EXPECT_TRUE(h_.board().moves().empty());  // the game itself is left alone

    // The choices, as the user clicks them.
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->modeChoice().center());
    EXPECT_EQ(h_.c().read(cells::engineAnalysis).mode, AnalysisMode::quick);
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->arrowsChoice().center());
    EXPECT_FALSE(h_.c().read(cells::engineAnalysis).showArrows);
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->modeChoice().center());
    EXPECT_EQ(h_.c().read(cells::engineAnalysis).mode, AnalysisMode::continuous);
}

TEST_F(EngineViewsTest, EngineLogOpensFromThePanelFollowsTheTraceAndCopies) {
    QWidget window;
    window.resize(900, 700);
    auto* panel = new EngineInfoPanel(h_.c(), &window);
    panel->setGeometry(10, 10, 280, panel->heightForWidth(280));
    window.show();
    h_.engine->traceLog->record(UciTrace::Kind::sent, "uci", 0);
    h_.engine->traceLog->record(UciTrace::Kind::received, "uciok", 12);
    QTest::mouseClick(panel->logButton(), Qt::LeftButton);
    settle(h_);
    // Found by object name below the window, so the dialog must stay among the window's
    // descendants and keep its names.
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("EngineLogText"));
    ASSERT_NE(text, nullptr);
    // Times are traced in milliseconds and shown in seconds, padded to ten characters: 12 becomes
    // 0.012. The mark tells the kind, > for sent, < for received and # for a note.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("     0.000 > uci\n     0.012 < uciok\n"));
    // Lines traced while it is open appear.
    h_.engine->traceLog->record(UciTrace::Kind::note, "the engine is ended", 2000);
    // Waits in real time with the event loop running, and goes on as soon as the line is there;
    // the ten seconds are only the limit.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text->toPlainText().endsWith(QStringLiteral("# the engine is ended\n")); },
        10000));
    auto* copy = window.findChild<QWidget*>(QStringLiteral("EngineLogCopy"));
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text->toPlainText());
}

TEST(Timeline, IndexAtFractionAndScrollOffset) {
    // 10 moves: 5 % is -0.5, taken away from zero to the start; 100 % is the last move.
    const std::tuple<double, int, int> clicks[] = {
        {0.05, 10, -1}, {1.0, 10, 9},   {0.0, 10, -1}, {0.5, 10, 4}, {0.15, 10, 1}, {0.25, 10, 2},
        {1.5, 10, 9},   {-1.0, 10, -1}, {0.5, 1, -1},  {0.8, 1, 0},  {0.7, 0, -1},
    };
    // The index is fraction × n - 1, rounded with halves away from zero and held between -1, the
    // start, and n - 1: 0.15 of 10 gives 0.5 and so 1, while 1.5 of 10 gives 14 and is cut to 9.
    // With no moves it is -1.
    for (const auto& [fraction, n, index] : clicks)
        EXPECT_EQ(timelineIndexAt(fraction, n), index) << fraction << " of " << n;
    EXPECT_EQ(timelineScrollOffset(-1, 40, 500), 0);
    EXPECT_EQ(timelineScrollOffset(0, 40, 500), 0);
    // Chips are 60 wide, and the current one is centred: 1200 - 250 + 30 = 980. The offset never
    // leaves the row: move 39 would ask for 2120, but 40 chips in 500 pixels allow at most 1900.
    EXPECT_EQ(timelineScrollOffset(20, 40, 500), 20 * 60 - 250 + 30);
    EXPECT_EQ(timelineScrollOffset(39, 40, 500), 40 * 60 - 500);
    EXPECT_EQ(timelineScrollOffset(3, 5, 500), 0);  // all chips fit
}

class TimelineTest : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        timeline_ = std::make_unique<RetroAnalysisTimeline>(h_.c());
        timeline_->resize(500, RetroAnalysisTimeline::kHeight);
        timeline_->show();
        settle(h_);
    }
    // In the order start, back, forward, end, which the expected lists below rely on.
    std::vector<bool> enabled() const {
        return {timeline_->startButton()->isEnabled(), timeline_->backButton()->isEnabled(),
                timeline_->forwardButton()->isEnabled(), timeline_->endButton()->isEnabled()};
    }
    // Turns a fraction of the track into a widget position, rounded to whole pixels. Fraction 1
    // gives left + width, one pixel beyond QRect::right().
    QPoint trackPoint(double fraction) const {
        const QRect track = timeline_->trackRect();
        return {track.left() + static_cast<int>(std::lround(fraction * track.width())),
                track.center().y()};
    }
    Harness h_;
    std::unique_ptr<RetroAnalysisTimeline> timeline_;
};

TEST_F(TimelineTest, EmptyTimeline) {
    EXPECT_EQ(timeline_->counterText(), QStringLiteral("0 / 0"));
    EXPECT_EQ(timeline_->progress(), 0.0);
    EXPECT_EQ(enabled(), std::vector<bool>({false, false, false, false}));
    // With no moves there is nowhere to go, so even a click far to the right leaves the game at
    // -1.
    QTest::mouseClick(timeline_.get(), Qt::LeftButton, {}, trackPoint(0.9));
    EXPECT_EQ(h_.board().currentIndex(), -1);
    EXPECT_TRUE(timeline_->findChildren<QWidget*>().size() == 4);  // the four buttons only
}

TEST_F(TimelineTest, CounterButtonsAndClicks) {
    h_.playHistory(10);
    // Moves count from 0, so index 4 is the fifth: the counter shows 5 / 10 and the progress is 5
    // / 10 = 0.5.
    h_.game().goToMove(4);
    settle(h_);
    EXPECT_EQ(timeline_->counterText(), QStringLiteral("5 / 10"));
    EXPECT_DOUBLE_EQ(timeline_->progress(), 0.5);
    EXPECT_EQ(enabled(), std::vector<bool>({true, true, true, true}));

    QTest::mouseClick(timeline_.get(), Qt::LeftButton, {}, trackPoint(0.05));
    // -1 is the position before the first move. The index and the buttons are read without settle,
    // so both must follow within the click itself.
    EXPECT_EQ(h_.board().currentIndex(), -1);
    EXPECT_EQ(enabled(), std::vector<bool>({false, false, true, true}));
    QTest::mouseClick(timeline_.get(), Qt::LeftButton, {}, trackPoint(1.0));
    EXPECT_EQ(h_.board().currentIndex(), 9);
    EXPECT_EQ(enabled(), std::vector<bool>({true, true, false, false}));

    // The buttons step from the start: two forward lead from -1 to 1, one back to 0.
    timeline_->startButton()->click();
    EXPECT_EQ(h_.board().currentIndex(), -1);
    timeline_->forwardButton()->click();
    timeline_->forwardButton()->click();
    EXPECT_EQ(h_.board().currentIndex(), 1);
    timeline_->backButton()->click();
    EXPECT_EQ(h_.board().currentIndex(), 0);
    timeline_->endButton()->click();
    EXPECT_EQ(h_.board().currentIndex(), 9);
}

TEST_F(TimelineTest, DragMovesTheKnobAndGoesOnRelease) {
    h_.playHistory(10);
    QTest::mousePress(timeline_.get(), Qt::LeftButton, {}, trackPoint(0.9));
    QTest::mouseMove(timeline_.get(), trackPoint(0.5));
    ASSERT_TRUE(timeline_->dragFraction().has_value());
    // The knob follows the mouse, not the game; the margin covers the rounding to whole pixels.
    EXPECT_NEAR(timeline_->progress(), 0.5, 0.01);
    EXPECT_EQ(h_.board().currentIndex(), 9);  // nothing happens before the release
    QTest::mouseMove(timeline_.get(), trackPoint(0.25));
    QTest::mouseRelease(timeline_.get(), Qt::LeftButton, {}, trackPoint(0.25));
    EXPECT_EQ(h_.board().currentIndex(), 2);  // 0.25 × 10 − 1 = 1.5, away from zero
    EXPECT_FALSE(timeline_->dragFraction().has_value());
    // After the release the progress comes from the game again: move 2 is the third of ten, so the
    // knob goes from 0.25 to 0.3.
    EXPECT_DOUBLE_EQ(timeline_->progress(), 0.3);
}

TEST_F(TimelineTest, ClickingAChipGoesToItsMoveAndTheCurrentChipIsCentred) {
    h_.playHistory(40);
    settle(h_);
    const int visible = timeline_->chipArea().width();
    // The last move is current, and centring it would go past the end of the row, so the offset
    // stops where the last chip meets the right edge.
    EXPECT_EQ(timeline_->scrollOffset(), 40 * 60 - visible);
    // The end of the row is on screen: the chip of move 37 takes the click.
    h_.clock->advance(200);  // the chips' change has run its course
    QTest::mouseClick(timeline_.get(), Qt::LeftButton, {}, timeline_->chipRect(37).center());
    EXPECT_EQ(h_.board().currentIndex(), 37);
    h_.game().goToMove(20);
    settle(h_);
    // The middle of chip 20 lies at 20 × 60 + 30 in the row; taking away half the visible width
    // puts it in the centre.
    EXPECT_EQ(timeline_->scrollOffset(), 20 * 60 - visible / 2 + 30);
}

}  // namespace
}  // namespace corvina::testing
