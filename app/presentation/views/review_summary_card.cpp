/*
 * Paints a small table of both sides' review figures and takes a click on a side's row to one of
 * its judged moves. refresh() copies the summary from the watched evaluations, and painting,
 * clicks and wanted() all depend on whether that copy holds a value. Drawing and hit testing share
 * rowRect(), so a row reacts where it is seen.
 */
#include "presentation/views/review_summary_card.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

#include "application/qt_watch.h"
#include "application/review_cells.h"
#include "presentation/theme/app_theme.h"

namespace corvina {
namespace {

constexpr QRgb kGreyText = 0xFF9E9E9E;
constexpr int kPad = 10;
constexpr int kHeaderHeight = 22;
constexpr int kRowHeight = 24;

// Column starts as shares of the inner width: side, accuracy, loss, then the three glyphs.
constexpr std::array<double, 7> kColumns{0.0, 0.25, 0.47, 0.67, 0.78, 0.89, 1.0};

// The painted figures as a sentence for assistive tools. Each single arg() fills the lowest marker
// left, so the three counts have to stay in this order.
QString sideText(const char* side, const SideSummary& s) {
    return QStringLiteral(
               "%1: accuracy %2, average loss %3, %4 inaccuracies, %5 mistakes, %6 "
               "blunders.")
        .arg(QLatin1String(side), accuracyText(s.accuracy), cpLossText(s.averageCpLoss))
        .arg(s.inaccuracies)
        .arg(s.mistakes)
        .arg(s.blunders);
}

}  // namespace

// Rounds to a whole number, halves away from zero: 86.5 gives "87%", and 99.6 gives "100%".
QString accuracyText(double percent) {
    return QString::number(std::lround(percent)) + QLatin1Char('%');
}

QString cpLossText(double average) {
    return QString::number(std::lround(average));
}

ReviewSummaryCard::ReviewSummaryCard(StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("ReviewSummaryCard"));
    setAccessibleName(QStringLiteral("Game review summary"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setToolTip(
        QStringLiteral("Click a side for its next mistake (White: Alt+Right, Alt+Left; "
                       "Black: with Shift)"));
    watchWhileAlive(*this, container_, cells::lineEvaluations, [this](const auto&) { refresh(); });
    refresh();
}

// Without a summary the description is cleared too, so that old figures are not read out.
void ReviewSummaryCard::refresh() {
    summary_ = container_.read(cells::lineEvaluations).summary;
    setAccessibleDescription(summary_ ? sideText("White", summary_->white) + QLatin1Char(' ') +
                                            sideText("Black", summary_->black)
                                      : QString());
    update();
}

// White's row runs from 8 + 22 = 30 to 54 and Black's from 54 to 78, inside the height of 84. The
// rows span the full width, so clicks in the side padding count as well.
QRect ReviewSummaryCard::rowRect(bool white) const {
    const int top = kPad - 2 + kHeaderHeight + (white ? 0 : kRowHeight);
    return {0, top, width(), kRowHeight};
}

void ReviewSummaryCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !summary_) return;
    // The rows do not overlap, so a click starts one jump at most, and a click on the header
    // starts none.
    for (const bool white : {true, false}) {
        if (rowRect(white).contains(event->position().toPoint()))
            goToJudgedMove(container_, white, /*forward=*/true, /*wrap=*/true);
    }
}

void ReviewSummaryCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(frame, QColor::fromRgba(colors::kCard));
    // The code below dereferences the summary, so an empty card ends here.
    if (!summary_) return;

    const double left = kPad;
    const double inner = width() - 2.0 * kPad;
    // A column reaches from its own edge to the next, which is why six columns need seven edges.
    // On a card 300 wide the inner width is 280, and column 3 starts at 10 + 0.67 × 280 = 197.6
    // and is 30.8 wide.
    const auto cell = [&](int column, double top, double height) {
        const double x = left + kColumns[static_cast<std::size_t>(column)] * inner;
        const double w = (kColumns[static_cast<std::size_t>(column) + 1] -
                          kColumns[static_cast<std::size_t>(column)]) *
                         inner;
        return QRectF(x, top, w, height);
    };
    const auto align = [](int column) {
        return static_cast<int>(column == 0 ? Qt::AlignLeft : Qt::AlignHCenter) |
               static_cast<int>(Qt::AlignVCenter);
    };

    QFont small = font();
    small.setPixelSize(text_size::px(11));
    QFont bold = font();
    bold.setPixelSize(text_size::px(13));
    bold.setBold(true);
    QFont figures = font();
    figures.setPixelSize(text_size::px(13));

    // The header: the card's title, then what each column counts.
    const double headerTop = kPad - 2;
    p.setFont(bold);
    p.setPen(Qt::white);
    p.drawText(cell(0, headerTop, kHeaderHeight), align(0), QStringLiteral("Review"));
    p.setFont(small);
    p.setPen(QColor::fromRgba(kGreyText));
    p.drawText(cell(1, headerTop, kHeaderHeight), align(1), QStringLiteral("Accuracy"));
    p.drawText(cell(2, headerTop, kHeaderHeight), align(2), QStringLiteral("Avg loss"));
    const std::array<Judgement, 3> kinds{Judgement::Inaccuracy, Judgement::Mistake,
                                         Judgement::Blunder};
    QFont glyphFont = small;
    glyphFont.setBold(true);
    p.setFont(glyphFont);
    for (int k = 0; k < 3; ++k) {
        const Judgement kind = kinds[static_cast<std::size_t>(k)];
        // Dereferenced without a test, so the three kinds listed above must each have a colour.
        p.setPen(*judgementColor(kind));
        p.drawText(cell(3 + k, headerTop, kHeaderHeight), align(3 + k),
                   QString::fromLatin1(glyphOf(kind)));
    }

    // Sets its pen and font before each text, because the header and the previous row leave theirs
    // behind.
    const auto row = [&](const char* name, const SideSummary& s, bool white) {
        const double top = rowRect(white).top();
        const QRectF nameCell = cell(0, top, kRowHeight);
        // The side's colour as a small disc before its name.
        p.setPen(QPen(QColor::fromRgba(kGreyText), 1));
        p.setBrush(white ? Qt::white : Qt::black);
        p.drawEllipse(QPointF(nameCell.left() + 5, nameCell.center().y()), 5, 5);
        p.setFont(figures);
        p.setPen(Qt::white);
        // The disc takes 10 pixels, and the name starts 6 after it.
        p.drawText(nameCell.adjusted(16, 0, 0, 0), align(0), QLatin1String(name));
        p.setFont(bold);
        p.drawText(cell(1, top, kRowHeight), align(1), accuracyText(s.accuracy));
        p.setFont(figures);
        p.drawText(cell(2, top, kRowHeight), align(2), cpLossText(s.averageCpLoss));
        // Same order as kinds, since one index picks both the count and its colour.
        const std::array<int, 3> counts{s.inaccuracies, s.mistakes, s.blunders};
        for (int k = 0; k < 3; ++k) {
            const int count = counts[static_cast<std::size_t>(k)];
            // A count of zero is greyed, so the colours point to the moves worth looking at.
            p.setPen(count > 0 ? *judgementColor(kinds[static_cast<std::size_t>(k)])
                               : QColor::fromRgba(kGreyText));
            p.drawText(cell(3 + k, top, kRowHeight), align(3 + k), QString::number(count));
        }
    };
    row("White", summary_->white, true);
    row("Black", summary_->black, false);
}

}  // namespace corvina
