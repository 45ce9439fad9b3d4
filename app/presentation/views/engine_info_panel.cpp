/*
 * Shows the engine analysis as a card: a header, chips for the choices, and either an idle text or
 * the result with its lines. Each new state is copied into state_ by refresh(), and layout and
 * painting work from that copy. Painting also records where the chips and moves landed, and
 * mousePressEvent() tests a click against those boxes, so clicks depend on the last paint. A click
 * changes the notifiers, not state_; the effect returns through the watcher. heightForWidth() adds
 * up the same rows that paintEvent() draws, so the two must be changed together.
 */
#include "presentation/views/engine_info_panel.h"

#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "application/cells.h"
#include "application/comparison_notifier.h"
#include "application/engine_analysis_notifier.h"
#include "application/qt_watch.h"
#include "domain/entities/san_line.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/engine_format.h"
#include "presentation/views/engine_log_dialog.h"
#include "presentation/views/icons.h"

namespace corvina {
namespace {

constexpr int kPad = 12;
// The rows grow with the texts in them.
int header() {
    return text_size::px(40);
}
int rowHeight() {
    return text_size::px(22);
}
int caption() {  // the "Lines:" row
    return text_size::px(18);
}
int chipHeight() {
    return text_size::px(20);
}
constexpr QRgb kGrey = 0xFF9E9E9E;
constexpr QRgb kDim = 0xFF707070;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFEF5350;

QFont monoFont(int px, bool bold = false) {
    return sizedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), px, bold);
}

constexpr int kLogButton = 24;

// Exactly 0 is grey, 1 centipawn is already green and -1 red.
QRgb evalColourOf(std::int64_t score) {
    return score >= 1 ? kGreen : score < 0 ? kRed : kGrey;
}

// "+0.35 d12" before a line's moves.
QString lineHead(const AnalysisLine& line) {
    return formatEval(line.score) + QStringLiteral(" d") + QString::number(line.depth);
}

// The numbered SAN moves of a line, each with the number of plies up to it.
struct LineMoves {
    QStringList tokens;      // "1.", "e4", "e5", "2.", "Nf3" ...
    // Runs parallel to tokens, one entry for each; painting indexes both with the same number.
    std::vector<int> plies;  // 0 for a move number
};

// Numbers the moves from the position's own move number and side to move. With Black to move at
// move 12 and three plies, the tokens are "12...", move, "13.", move, move, and the plies 0, 1, 0,
// 2, 3.
LineMoves lineMoves(const std::string& fen, const AnalysisLine& line) {
    LineMoves out;
    const auto position = chess::Position::fromFen(fen);
    // A FEN that will not read gives empty lists, so the line shows its score and depth without
    // moves.
    if (!position) return out;
    const std::vector<std::string> san = sanMoves(*position, line.pv, 24);
    int number = position->fullmoveNumber();
    bool white = position->sideToMove() == chess::White;
    for (std::size_t i = 0; i < san.size(); ++i) {
        if (white) {
            out.tokens << QString::number(number) + QStringLiteral(".");
            out.plies.push_back(0);
        } else if (i == 0) {
            // Black's move needs a number only at the head of the line; later ones follow White's
            // on the same number.
            out.tokens << QString::number(number) + QStringLiteral("...");
            out.plies.push_back(0);
        }
        out.tokens << QString::fromStdString(san[i]);
        out.plies.push_back(static_cast<int>(i) + 1);
        if (!white) ++number;
        white = !white;
    }
    return out;
}

// The order is fixed: paintEvent() takes chip 0 as the mode, 1 as the line count and 2 as the
// arrows.
QStringList chipTexts(const EngineAnalysisState& state) {
    return {state.mode == AnalysisMode::continuous ? EngineInfoPanel::kContinuous
                                                   : EngineInfoPanel::kQuick,
            EngineInfoPanel::kLines + QStringLiteral(" ") + QString::number(state.lineCount),
            EngineInfoPanel::kShowArrows};
}

// The choices' chips under the header, left to right, onto another row where the panel is too
// narrow for them (larger text).
std::vector<QRect> chipBoxes(const QFont& font, const EngineAnalysisState& state, int width) {
    // The font must be the one the chips are painted with, or the texts would not fit the boxes
    // measured here.
    const QFontMetrics metrics(font);
    std::vector<QRect> boxes;
    int x = kPad;
    int y = header() + 5;
    for (const QString& text : chipTexts(state)) {
        const int w = metrics.horizontalAdvance(text) + 16;
        // The first chip of a row stays there even if it is too wide, so no row is left empty. At
        // width 300, chips of 100, 70 and 110 start at 12, 119 and 196; the last would end at 306,
        // past 288, and moves to x 12 of the next row.
        if (x > kPad && x + w > width - kPad) {
            x = kPad;
            y += chipHeight() + 5;
        }
        boxes.emplace_back(x, y, w, chipHeight());
        x += w + 7;
    }
    // There is a box for each chip text and so never an empty result, which is why callers may
    // take back() unchecked.
    return boxes;
}

QFont chipFontOf(const QFont& base) {
    return sizedFont(base, 11, false);
}

}  // namespace

EngineInfoPanel::EngineInfoPanel(StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      ring_(this),
      log_(new IconButton(Icon::description, QStringLiteral("Engine log"), kLogButton, this,
                          /*plain=*/true)),
      engines_(new IconButton(Icon::memory, QStringLiteral("Engines"), kLogButton, this,
                              /*plain=*/true)) {
    setObjectName(QStringLiteral("EngineInfoPanel"));
    engines_->setObjectName(QStringLiteral("EnginesButton"));
    // Stays hidden until setOpenEngines() provides something to open.
    engines_->hide();
    engines_->setOnClick([this] {
        if (openEngines_) openEngines_();
    });
    log_->setObjectName(QStringLiteral("EngineLogButton"));
    log_->setOnClick([this] {
        // Read at the click, so the log belongs to the engine in use then; the local pointer keeps
        // that engine alive while its trace is fetched. With no engine the dialog gets a null
        // trace.
        const std::shared_ptr<EngineClient> engine = container_.read(cells::engine);
        EngineLogDialog::show(this, engine ? engine->trace() : nullptr, clipboard_);
    });
    setCursor(Qt::ArrowCursor);
    watchWhileAlive(*this, container, cells::engineAnalysis,
                    [this](const EngineAnalysisState& s) { refresh(s); });
    // Another engine chosen, renamed or gone missing: its name in the header.
    keepWhileAlive(*this, container.read(cells::engineRoster)->watch([this] { update(); }));
    // Fills the panel from the state as it stands, without waiting for a change.
    refresh(container.read(cells::engineAnalysis));
}

void EngineInfoPanel::refresh(const EngineAnalysisState& state) {
    state_ = state;
    ring_.setRunning(state_.isComputing);
    // The height depends on the state: the result, the number of lines and the chips' texts, which
    // may wrap. The layout has to ask heightForWidth() again.
    updateGeometry();
    update();  // coalesced by Qt: at most one paint per frame however often the state changes
}

QString EngineInfoPanel::engineLabel() const {
    return QString::fromStdString(container_.read(cells::engineRoster)->forAnalysis().label);
}

// The order of the tests decides: a result leaves no idle text, even with the analysis switched
// off, and a failure is named before any talk of computing.
QString EngineInfoPanel::idleText() const {
    if (state_.result) return {};
    if (!state_.isEnabled) return QStringLiteral("Click analyze to start");
    if (state_.engineFailed) return QStringLiteral("The engine stopped responding");
    return state_.isComputing ? QStringLiteral("Analyzing...") : QStringLiteral("Waiting for move");
}

int EngineInfoPanel::bodyTop() const {
    return chipBoxes(chipFontOf(font()), state_, width()).back().bottom() + 6;
}

// Uses the width asked about, not the current one as bodyTop() does, because a layout tries widths
// before it resizes the panel.
int EngineInfoPanel::heightForWidth(int width) const {
    const int top = chipBoxes(chipFontOf(font()), state_, width).back().bottom() + 6;
    if (!state_.result) return top + rowHeight() + kPad;
    // Room for one line is kept even while the list is empty.
    const int lines = static_cast<int>(std::max<std::size_t>(state_.lines.size(), 1));
    // From the top: best move, depth with eval, caption, lines, a gap of 4, stats, padding. With
    // rowHeight() 22 and caption() 18, three lines need 44 + 18 + 66 + 4 + 22 + 12 = 166 below the
    // chips.
    return top + 2 * rowHeight() + caption() + lines * rowHeight() + 4 + rowHeight() + kPad;
}

// Gives the lines in full, whereas painting cuts them to the panel's width.
QStringList EngineInfoPanel::lineTexts() const {
    QStringList texts;
    for (const AnalysisLine& line : state_.lines)
        texts << lineHead(line) + QStringLiteral("  ") +
                     lineMoves(state_.fen, line).tokens.join(QLatin1Char(' '));
    return texts;
}

// Finds a move in the boxes of the last paint; `move` counts plies from 1. A move that was cut
// off, or not painted yet, gives a null rectangle.
QRect EngineInfoPanel::moveBox(int line, int move) const {
    for (const MoveHit& hit : hits_)
        if (hit.line == line && hit.plies == move) return hit.box;
    return {};
}

std::optional<EngineInfoPanel::ResultLines> EngineInfoPanel::resultLines() const {
    if (!state_.result) return std::nullopt;
    const EngineResult& r = *state_.result;
    ResultLines lines;
    // The best move as the player writes it; the engine's own text if it will not read.
    const std::string best = sanLine(state_.fen, {r.bestMove}, 1);
    // The text up to the first space is the move number: "12. Nf3" becomes "Nf3". Without a space
    // there is no numbered move, and the engine's own text is used.
    const std::size_t space = best.find(' ');
    lines.best =
        QString::fromStdString(space == std::string::npos ? r.bestMove : best.substr(space + 1));
    lines.depth = QString::number(r.depth);
    lines.eval = formatEval(r.score);
    lines.evalColour = evalColourOf(r.score);
    if (!state_.lines.empty())
        lines.line = lineMoves(state_.fen, state_.lines.front()).tokens.join(QLatin1Char(' '));
    lines.stats = formatNodes(state_.nodes) + QStringLiteral(" nodes");
    // The speed is left out until there is one, so the text runs from "999 nodes · 1.0s" to "12.3K
    // nodes · 1.0M/s · 1.0s".
    if (state_.nps > 0)
        lines.stats += QStringLiteral(" \u00B7 ") + formatNodes(state_.nps) + QStringLiteral("/s");
    lines.stats += QStringLiteral(" \u00B7 ") + formatTime(state_.timeMs);
    return lines;
}

void EngineInfoPanel::resizeEvent(QResizeEvent*) {
    log_->move(width() - kPad - kLogButton + 4, (header() - kLogButton) / 2);
    // Left of the busy ring, which stands just before the log button.
    engines_->move(log_->x() - kLogButton - 32, log_->y());
}

void EngineInfoPanel::setOpenEngines(std::function<void()> open) {
    openEngines_ = std::move(open);
    // An empty function hides the button again.
    engines_->setVisible(static_cast<bool>(openEngines_));
}

// The boxes tested here are those of the last paint; before the first one they are empty and
// nothing is hit.
void EngineInfoPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    auto& analysis = container_.get(cells::engineAnalysis);
    if (modeChip_.contains(at)) {
        analysis.setMode(state_.mode == AnalysisMode::continuous ? AnalysisMode::quick
                                                                 : AnalysisMode::continuous);
    } else if (linesChip_.contains(at)) {
        chooseLines();
    } else if (arrowsChip_.contains(at)) {
        analysis.setShowArrows(!state_.showArrows);
    } else {
        for (const MoveHit& hit : hits_) {
            if (!hit.box.contains(at)) continue;
            const std::size_t line = static_cast<std::size_t>(hit.line);
            // The state may have changed since the boxes were painted, so a hit can name a line
            // that is no longer there; it is then ignored.
            if (line < state_.lines.size())
                container_.get(cells::comparison)
                    .showLine(state_.lines[line].pv, static_cast<std::size_t>(hit.plies));
            return;
        }
    }
}

void EngineInfoPanel::chooseLines() {
    QMenu menu(this);
    for (int n = 1; n <= EngineAnalysisState::kMaxLines; ++n) {
        QAction* action = menu.addAction(QString::number(n));
        action->setCheckable(true);
        action->setChecked(n == state_.lineCount);
        // n is captured by value, since the action fires after the loop variable has moved on.
        connect(action, &QAction::triggered, this,
                [this, n] { container_.get(cells::engineAnalysis).setLineCount(n); });
    }
    // exec() runs its own event loop until the menu closes, so the analysis state can change
    // meanwhile; the choice itself arrives through the triggered signal.
    menu.exec(mapToGlobal(linesChip_.bottomLeft()));
}

void EngineInfoPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(card, QColor::fromRgba(colors::kCard));

    // Header.
    const QColor accent = QColor::fromRgba(colors::kAccent);
    drawIcon(p, Icon::memory, QRectF(kPad, (header() - 18) / 2.0, 18, 18),
             state_.isEnabled ? accent : QColor::fromRgba(kGrey));
    const QFont title = sizedFont(font(), 14, true);
    p.setFont(title);
    p.setPen(Qt::white);
    const QString engineTitle = QStringLiteral("Engine");
    p.drawText(QRect(kPad + 26, 0, width(), header()), Qt::AlignVCenter | Qt::AlignLeft,
               engineTitle);
    // Which engine it is, up to the buttons (and the ring between them).
    const int nameLeft = kPad + 26 + QFontMetrics(title).horizontalAdvance(engineTitle) + 8;
    // isHidden() tells whether the button itself was hidden, whereas isVisible() would also be
    // false while a parent is not shown. The name ends at width - 94 with the button and at width
    // - 74 without it. The ring's room is kept either way, so the name does not shift when
    // computing starts.
    const int nameRight =
        (!engines_->isHidden() ? engines_->x() : width() - kPad - kLogButton - 32) - 6;
    // On a narrow panel or with large text no room may remain, and the name is then left out.
    if (nameRight > nameLeft) {
        const QFont nameFont = sizedFont(font(), 12, false);
        p.setFont(nameFont);
        p.setPen(QColor::fromRgba(kGrey));
        p.drawText(
            QRect(nameLeft, 0, nameRight - nameLeft, header()), Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(nameFont).elidedText(engineLabel(), Qt::ElideRight, nameRight - nameLeft));
    }
    if (state_.isComputing)
        ring_.paint(p, QPointF(width() - kPad - kLogButton - 16, header() / 2.0), 16, accent);
    p.fillRect(QRect(0, header() - 1, width(), 1), QColor(255, 255, 255, 16));

    // The choices: small chips, the active ones lit.
    const QFont chipFont = chipFontOf(font());
    const std::vector<QRect> boxes = chipBoxes(chipFont, state_, width());
    const QStringList texts = chipTexts(state_);
    // Returns the box it painted so that the caller can keep it for mousePressEvent().
    const auto chip = [&](std::size_t i, bool lit) {
        const QRect box = boxes[i];
        QPainterPath shape;
        shape.addRoundedRect(QRectF(box), box.height() / 2.0, box.height() / 2.0);
        p.fillPath(shape, lit ? QColor(accent.red(), accent.green(), accent.blue(), 60)
                              : QColor(255, 255, 255, 14));
        p.setFont(chipFont);
        p.setPen(lit ? Qt::white : QColor::fromRgba(kGrey));
        p.drawText(box, Qt::AlignCenter, texts[static_cast<qsizetype>(i)]);
        return box;
    };
    // Lit in both modes, because its text names the mode in force; the line count is lit only in
    // continuous mode.
    modeChip_ = chip(0, true);
    linesChip_ = chip(1, state_.mode == AnalysisMode::continuous);
    arrowsChip_ = chip(2, state_.showArrows);

    // Cleared before the early return below, so that moves of an earlier result cannot be clicked
    // while the idle text shows.
    hits_.clear();
    const int inner = width() - 2 * kPad;
    if (!state_.result) {
        p.setFont(sizedFont(font(), 13, false));
        p.setPen(QColor::fromRgba(kGrey));
        p.drawText(QRect(kPad, bodyTop(), inner, rowHeight() + 4), Qt::AlignVCenter | Qt::AlignLeft,
                   idleText());
        return;
    }
    // resultLines() is empty only without a result, which has just been ruled out.
    const ResultLines summary = *resultLines();
    int y = bodyTop() + 2;
    // Draws at the current y, captured by reference, and does not advance it, so two calls can
    // share a row. On the right, label and value are measured together: at width 300, widths of 40
    // and 50 start at 198 and end at 288, the padding's edge.
    const auto labelThen = [&](const QString& label, const QString& value, const QFont& valueFont,
                               const QColor& valueColor, Qt::Alignment side) {
        const QFont labelFont = sizedFont(font(), 13, false);
        const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(label);
        const int valueWidth = QFontMetrics(valueFont).horizontalAdvance(value);
        const int left = side == Qt::AlignLeft ? kPad : width() - kPad - labelWidth - valueWidth;
        p.setFont(labelFont);
        p.setPen(QColor::fromRgba(kGrey));
        p.drawText(QRect(left, y, labelWidth + 1, rowHeight()), Qt::AlignVCenter, label);
        p.setFont(valueFont);
        p.setPen(valueColor);
        p.drawText(QRect(left + labelWidth, y, valueWidth + 1, rowHeight()), Qt::AlignVCenter,
                   value);
    };
    labelThen(QStringLiteral("Best: "), summary.best, monoFont(14, true), accent, Qt::AlignLeft);
    y += rowHeight();
    labelThen(QStringLiteral("Depth: "), summary.depth, sizedFont(font(), 13, false), Qt::white,
              Qt::AlignLeft);
    // Shares the row with the depth, as y moves on only after both.
    labelThen(QStringLiteral("Eval: "), summary.eval, monoFont(13, true),
              QColor::fromRgba(summary.evalColour), Qt::AlignRight);
    y += rowHeight();
    const auto evalColor = [](std::int64_t score) { return QColor::fromRgba(evalColourOf(score)); };

    p.setFont(sizedFont(font(), 12, false));
    p.setPen(QColor::fromRgba(kGrey));
    p.drawText(QRect(kPad, y, inner, caption()), Qt::AlignVCenter,
               state_.lines.size() > 1 ? QStringLiteral("Lines:") : QStringLiteral("Line:"));
    y += caption();
    const QFont lineFont = monoFont(12);
    const QFontMetrics lineMetrics(lineFont);
    p.setFont(lineFont);
    for (std::size_t i = 0; i < state_.lines.size(); ++i) {
        const AnalysisLine& line = state_.lines[i];
        int x = kPad;
        const QString head = lineHead(line);
        p.setPen(evalColor(line.score));
        p.drawText(QRect(x, y, inner, rowHeight()), Qt::AlignVCenter, head);
        // The moves start two spaces after the score and depth, as in lineTexts().
        x += lineMetrics.horizontalAdvance(head + QStringLiteral("  "));
        const LineMoves moves = lineMoves(state_.fen, line);
        // Drawn at the baseline of a row centred as AlignVCenter would: a laid-out rectangle a
        // token costs several times as much, and a panel repaints at the display's rate.
        const int baseline = y + (rowHeight() - lineMetrics.height()) / 2 + lineMetrics.ascent();
        const int end = width() - kPad;
        // A token must leave room for the ellipsis unless it is the last. With the end at 288 and
        // an ellipsis of 14, a token reaching 280 is drawn if it ends the line; otherwise it
        // passes 274 and the ellipsis takes its place.
        const int ellipsis = lineMetrics.horizontalAdvance(QStringLiteral(" …"));
        for (qsizetype t = 0; t < moves.tokens.size(); ++t) {
            const int w = lineMetrics.horizontalAdvance(moves.tokens[t]);
            // Cut to the panel's width.
            if (x + w > end - (t + 1 < moves.tokens.size() ? ellipsis : 0)) {
                p.setPen(QColor::fromRgba(kDim));
                p.drawText(QRect(x, y, end - x, rowHeight()), Qt::AlignVCenter,
                           QStringLiteral("…"));
                // The moves after the cut get no box and so cannot be clicked.
                break;
            }
            const int plies = moves.plies[static_cast<std::size_t>(t)];
            // Move numbers are dim; moves are white in the first line and slightly greyer in the
            // others.
            p.setPen(plies > 0 ? (i == 0 ? QColor(Qt::white) : QColor(220, 220, 220))
                               : QColor::fromRgba(kDim));
            // As high as the whole row, so a click need not meet the letters themselves.
            const QRect box(x, y, w, rowHeight());
            p.drawText(QPoint(x, baseline), moves.tokens[t]);
            // Move numbers carry 0 plies and get no box. The stored count is what a click hands to
            // showLine() along with the whole line.
            if (plies > 0) hits_.push_back({box, static_cast<int>(i), plies});
            x += w + lineMetrics.horizontalAdvance(QLatin1Char(' '));
        }
        // A cut line still takes exactly one row, as heightForWidth() reckons.
        y += rowHeight();
    }
    // The same gap of 4 is counted in heightForWidth().
    y += 4;
    p.setFont(sizedFont(font(), 12, false));
    p.setPen(QColor::fromRgba(kDim));
    p.drawText(QRect(kPad, y, inner, rowHeight()), Qt::AlignVCenter, summary.stats);
}

}  // namespace corvina
