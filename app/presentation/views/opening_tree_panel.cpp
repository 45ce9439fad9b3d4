/*
 * Shows the moves a game collection holds for the position on the board and turns clicks into a
 * played move or a search for games. The panel works from its own copy of the notifier's state:
 * the watch replaces that copy and asks for a repaint, and painting and hit testing read it. The
 * painter and the mouse take the place of "List games" from the same function, so the drawn link
 * and the clickable area agree. Clicks are passed to the notifier; the handlers do not write the
 * copy themselves.
 */
#include "presentation/views/opening_tree_panel.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"

namespace corvina {

OpeningTreePanel::OpeningTreePanel(StateContainer& container, QWidget* parent)
    : QWidget(parent), tree_(container.get(cells::openingTree)) {
    setObjectName(QStringLiteral("OpeningTree"));
    setCursor(Qt::PointingHandCursor);
    // The handler captures this panel, so the subscription must end with it. The copy taken below
    // gives the panel a state to paint before the first change arrives.
    keepWhileAlive(*this, tree_.watch([this](const OpeningTreeState& state) {
        state_ = state;
        update();
    }));
    state_ = tree_.state();
}

// The horizontal position is ignored, so a row reacts over the whole width. The title has to be
// ruled out first because integer division rounds towards zero: y = 20 would give (20 - 26) / 22 =
// 0 and hit the first row. For y = 70 the result is 44 / 22 = 2, the third row, provided the state
// has that many moves.
int OpeningTreePanel::rowAt(QPoint point) const {
    if (point.y() < kTitleHeight) return -1;
    const int row = (point.y() - kTitleHeight) / kRowHeight;
    return row < kRows && row < static_cast<int>(state_.moves.size()) ? row : -1;
}

namespace {

const QString kListGames = QStringLiteral("List games");

QFont smallFont(const QFont& base) {
    QFont small = base;
    small.setPixelSize(text_size::px(11));
    return small;
}

}  // namespace

// The empty rectangle contains no point, so the same result that hides the link also switches off
// its click. The width is measured with the small underlined font that paintEvent() draws with;
// change both together.
QRect OpeningTreePanel::listGamesRect() const {
    if (state_.building || state_.moves.empty() || !onGamesFound_) return {};
    QFont link = smallFont(font());
    link.setUnderline(true);
    const int w = QFontMetrics(link).horizontalAdvance(kListGames) + 4;
    return {width() - 10 - w, 0, w, kTitleHeight};
}

// While a search is running a further click is ignored, so that searches do not pile up.
void OpeningTreePanel::listGames() {
    if (!onGamesFound_ || state_.finding) return;
    tree_.findGamesReaching(onGamesFound_);
}

void OpeningTreePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    if (listGamesRect().contains(at)) {
        listGames();
        return;
    }
    const int row = rowAt(at);
    if (row >= 0) tree_.playMove(row);
}

void OpeningTreePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x2A, 0x2A));
    p.drawRoundedRect(rect(), 8, 8);
    QFont title = font();
    title.setPixelSize(text_size::px(13));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor::fromRgba(colors::kAccent));
    const QRect head(10, 0, width() - 20, kTitleHeight);
    p.drawText(head, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Opening Tree"));
    const QFont small = smallFont(font());
    p.setFont(small);
    p.setPen(QColor(0x9A, 0x9A, 0x9A));
    QString note;
    QRect noteBox = head;
    if (state_.building) {
        // Integer division drops the tenths: 437 permille is shown as 43%. Only %1 is replaced,
        // the last percent sign is text.
        note = QStringLiteral("Indexing games\u2026 %1%").arg(state_.permille / 10);
    } else if (state_.moves.empty()) {
        note = QStringLiteral("No game of the collection reaches this position");
    } else {
        note =
            state_.finding
                ? QStringLiteral("Finding games\u2026")
                : QStringLiteral("%1 games").arg(QLocale(QLocale::English).toString(state_.games));
        // The link takes the right end of the title line. The note's box is cut to end 10 pixels
        // before it, otherwise both right-aligned texts would overlap.
        if (const QRect link = listGamesRect(); !link.isEmpty()) {
            QFont underlined = small;
            underlined.setUnderline(true);
            p.setFont(underlined);
            p.setPen(QColor::fromRgba(colors::kAccent));
            p.drawText(link, Qt::AlignVCenter | Qt::AlignRight, kListGames);
            p.setFont(small);
            p.setPen(QColor(0x9A, 0x9A, 0x9A));
            noteBox.setRight(link.left() - 10);
        }
    }
    p.drawText(noteBox, Qt::AlignVCenter | Qt::AlignRight, note);

    const int moveWidth = 64, countWidth = 70, yearWidth = 44;
    const int barLeft = 10 + moveWidth + countWidth;
    // The bar gets what the fixed columns leave, but at least 40 pixels. In a panel 400 wide it
    // starts at 10 + 64 + 70 = 144 and is 400 - 144 - 44 - 20 = 192 wide.
    const int barWidth = std::max(40, width() - barLeft - yearWidth - 20);
    for (int row = 0; row < kRows && row < static_cast<int>(state_.moves.size()); ++row) {
        const TreeMove& m = state_.moves[static_cast<std::size_t>(row)];
        const int y = kTitleHeight + row * kRowHeight;
        QFont bold = small;
        bold.setPixelSize(text_size::px(12));
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::white);
        p.drawText(QRect(10, y, moveWidth, kRowHeight), Qt::AlignVCenter,
                   QString::fromStdString(m.san));
        p.setFont(small);
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawText(QRect(10 + moveWidth, y, countWidth - 8, kRowHeight),
                   Qt::AlignVCenter | Qt::AlignRight, QLocale(QLocale::English).toString(m.games));
        // White wins, draws, Black wins; unfinished games leave the bar's end empty.
        const QRect bar(barLeft, y + 6, barWidth, kRowHeight - 12);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x3A, 0x3A));
        p.drawRect(bar);
        // At least 1, so that a move without games does not divide by zero; a double, so that the
        // shares below are not cut to whole numbers.
        const double total = std::max(1, m.games);
        int x = bar.left();
        const std::pair<int, QColor> parts[] = {{m.whiteWins, QColor(0xEE, 0xEE, 0xEE)},
                                                {m.draws, QColor(0x88, 0x88, 0x88)},
                                                {m.blackWins, QColor(0x10, 0x10, 0x10)}};
        for (const auto& [count, colour] : parts) {
            // Adding 0.5 rounds to the nearest pixel. With a bar of 192 and 10 games, 5 White
            // wins, 3 draws and 1 Black win give 96, 58 and 19 pixels; the last 19 stay grey for
            // the unfinished game.
            const int w = static_cast<int>(bar.width() * count / total + 0.5);
            p.setBrush(colour);
            p.drawRect(QRect(x, bar.top(), w, bar.height()));
            x += w;
        }
        p.setPen(QColor(0x9A, 0x9A, 0x9A));
        p.drawText(QRect(barLeft + barWidth + 6, y, yearWidth, kRowHeight), Qt::AlignVCenter,
                   m.averageYear > 0 ? QString::number(m.averageYear) : QStringLiteral("\u2013"));
    }
}

}  // namespace corvina
