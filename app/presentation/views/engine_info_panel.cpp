#include "presentation/views/engine_info_panel.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include "application/cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/engine_format.h"
#include "presentation/views/engine_log_dialog.h"
#include "presentation/views/icons.h"

namespace corvina {
namespace {

constexpr int kPad = 12;
constexpr int kHeader = 40;
constexpr int kLine = 22;
constexpr QRgb kGrey = 0xFF9E9E9E;
constexpr QRgb kDim = 0xFF707070;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFEF5350;

QFont monoFont(int px, bool bold = false) {
    return sizedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), px, bold);
}

constexpr int kLogButton = 24;

}  // namespace

EngineInfoPanel::EngineInfoPanel(StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      ring_(this),
      log_(new IconButton(Icon::description, QStringLiteral("Engine log"), kLogButton, this,
                          /*plain=*/true)) {
    setObjectName(QStringLiteral("EngineInfoPanel"));
    log_->setObjectName(QStringLiteral("EngineLogButton"));
    log_->setOnClick([this] {
        const std::shared_ptr<EngineClient> engine = container_.read(cells::engine);
        EngineLogDialog::show(this, engine ? engine->trace() : nullptr, clipboard_);
    });
    watchWhileAlive(*this, container, cells::engineAnalysis,
                    [this](const EngineAnalysisState& s) { refresh(s); });
    refresh(container.read(cells::engineAnalysis));
}

void EngineInfoPanel::refresh(const EngineAnalysisState& state) {
    state_ = state;
    ring_.setRunning(state_.isComputing);
    updateGeometry();
    update();  // coalesced by Qt: at most one paint per frame however often the state changes
}

QString EngineInfoPanel::idleText() const {
    if (state_.result) return {};
    if (!state_.isEnabled) return QStringLiteral("Click analyze to start");
    return state_.isComputing ? QStringLiteral("Analyzing...") : QStringLiteral("Waiting for move");
}

std::optional<EngineInfoPanel::ResultLines> EngineInfoPanel::resultLines() const {
    if (!state_.result) return std::nullopt;
    const EngineResult& r = *state_.result;
    ResultLines lines;
    lines.best = QString::fromStdString(r.bestMove);
    lines.depth = QString::number(r.depth);
    lines.eval = formatEval(r.score);
    lines.evalColour = r.score >= 1 ? kGreen : r.score < 0 ? kRed : kGrey;
    lines.line = formatPv(r.pv);
    lines.stats = formatNodes(r.nodes) + QStringLiteral(" nodes \u00B7 ") + formatTime(r.timeMs);
    return lines;
}

void EngineInfoPanel::resizeEvent(QResizeEvent*) {
    log_->move(width() - kPad - kLogButton + 4, (kHeader - kLogButton) / 2);
}

int EngineInfoPanel::heightForWidth(int width) const {
    if (!state_.result) return kHeader + kLine + kPad;
    int h = kHeader + 2 * kLine;
    if (!state_.result->pv.empty()) {
        const QFontMetrics metrics(monoFont(12));
        h += 18 +
             metrics
                 .boundingRect(QRect(0, 0, width - 2 * kPad, 1000), Qt::TextWordWrap,
                               formatPv(state_.result->pv))
                 .height() +
             4;
    }
    return h + kLine + kPad;
}

void EngineInfoPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(card, QColor::fromRgba(colors::kCard));

    // Header.
    const QColor accent = QColor::fromRgba(colors::kAccent);
    drawIcon(p, Icon::memory, QRectF(kPad, (kHeader - 18) / 2.0, 18, 18),
             state_.isEnabled ? accent : QColor::fromRgba(kGrey));
    p.setFont(sizedFont(font(), 14, true));
    p.setPen(Qt::white);
    p.drawText(QRect(kPad + 26, 0, width(), kHeader), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Engine"));
    if (state_.isComputing)
        ring_.paint(p, QPointF(width() - kPad - kLogButton - 16, kHeader / 2.0), 16, accent);
    p.fillRect(QRect(0, kHeader - 1, width(), 1), QColor(255, 255, 255, 16));

    const int inner = width() - 2 * kPad;
    if (!state_.result) {
        p.setFont(sizedFont(font(), 13, false));
        p.setPen(QColor::fromRgba(kGrey));
        p.drawText(QRect(kPad, kHeader, inner, kLine + 4), Qt::AlignVCenter | Qt::AlignLeft,
                   idleText());
        return;
    }
    const ResultLines lines = *resultLines();
    int y = kHeader + 2;
    const auto labelThen = [&](const QString& label, const QString& value, const QFont& valueFont,
                               const QColor& valueColor, Qt::Alignment side) {
        const QFont labelFont = sizedFont(font(), 13, false);
        const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(label);
        const int valueWidth = QFontMetrics(valueFont).horizontalAdvance(value);
        const int left = side == Qt::AlignLeft ? kPad : width() - kPad - labelWidth - valueWidth;
        p.setFont(labelFont);
        p.setPen(QColor::fromRgba(kGrey));
        p.drawText(QRect(left, y, labelWidth + 1, kLine), Qt::AlignVCenter, label);
        p.setFont(valueFont);
        p.setPen(valueColor);
        p.drawText(QRect(left + labelWidth, y, valueWidth + 1, kLine), Qt::AlignVCenter, value);
    };
    labelThen(QStringLiteral("Best: "), lines.best, monoFont(14, true), accent, Qt::AlignLeft);
    y += kLine;
    labelThen(QStringLiteral("Depth: "), lines.depth, sizedFont(font(), 13, false), Qt::white,
              Qt::AlignLeft);
    labelThen(QStringLiteral("Eval: "), lines.eval, monoFont(13, true),
              QColor::fromRgba(lines.evalColour), Qt::AlignRight);
    y += kLine;
    if (!lines.line.isEmpty()) {
        p.setFont(sizedFont(font(), 12, false));
        p.setPen(QColor::fromRgba(kGrey));
        p.drawText(QRect(kPad, y, inner, 18), Qt::AlignVCenter, QStringLiteral("Line:"));
        y += 18;
        p.setFont(monoFont(12));
        p.setPen(Qt::white);
        const QRect pvBox =
            p.fontMetrics().boundingRect(QRect(kPad, y, inner, 1000), Qt::TextWordWrap, lines.line);
        p.drawText(QRect(kPad, y, inner, pvBox.height()), Qt::TextWordWrap, lines.line);
        y += pvBox.height() + 4;
    }
    p.setFont(sizedFont(font(), 12, false));
    p.setPen(QColor::fromRgba(kDim));
    p.drawText(QRect(kPad, y, inner, kLine), Qt::AlignVCenter, lines.stats);
}

}  // namespace corvina
