/*
 * Turns engine numbers into short display texts: scores in hundredths of a pawn or as mates, node
 * counts, times and move lines. Both score formatters try mateText() first and differ only in
 * decimals.
 */
#include "presentation/views/engine_format.h"

#include <QStringList>
#include <cstdlib>

namespace corvina {
namespace {

constexpr std::int64_t kMateThreshold = 9000;
constexpr std::size_t kPvMoves = 8;

// The mate text when the score is a mate: N = ceiling((10000 - |score|) / 2).
bool mateText(std::int64_t score, QString& text) {
    const std::int64_t magnitude = std::llabs(score);
    if (magnitude <= kMateThreshold) return false;
    // Adding 1 before halving rounds up: 9999 gives 1, 9997 gives 2. The sign is added separately,
    // so -9997 reads -M2.
    const std::int64_t moves = (10000 - magnitude + 1) / 2;
    text = (score > 0 ? QStringLiteral("M") : QStringLiteral("-M")) + QString::number(moves);
    return true;
}

QString pawns(std::int64_t score, int decimals) {
    const QString number = QString::number(static_cast<double>(score) / 100.0, 'f', decimals);
    // Negative numbers bring their own minus: 35 with two decimals gives +0.35, and 0 gives +0.00.
    return score >= 0 ? QStringLiteral("+") + number : number;
}

}  // namespace

QString formatEval(std::int64_t score) {
    QString text;
    return mateText(score, text) ? text : pawns(score, 2);
}

QString formatEvaluation(std::int64_t score) {
    QString text;
    return mateText(score, text) ? text : pawns(score, 1);
}

QString formatNodes(std::int64_t nodes) {
    // 1000000 reads 1.0M, 1500 reads 1.5K, and 999 stays as it is.
    if (nodes > 999999) return QString::number(static_cast<double>(nodes) / 1e6, 'f', 1) + "M";
    if (nodes < 1000) return QString::number(nodes);
    return QString::number(static_cast<double>(nodes) / 1e3, 'f', 1) + "K";
}

QString formatTime(std::int64_t ms) {
    if (ms < 1000) return QString::number(ms) + QStringLiteral("ms");
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1) + QStringLiteral("s");
}

QString formatPv(const std::vector<std::string>& pv) {
    QStringList moves;
    for (std::size_t i = 0; i < pv.size() && i < kPvMoves; ++i)
        moves << QString::fromStdString(pv[i]);
    QString text = moves.join(QLatin1Char(' '));
    // The ellipsis appears only when moves were left out, so exactly eight moves show without it.
    if (pv.size() > kPvMoves) text += QStringLiteral(" …");
    return text;
}

}  // namespace corvina
