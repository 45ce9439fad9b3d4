/*
 * Paints a game record as a scrolling list with a header, an optional result line below and a
 * highlight on the current move. A change of the game or engine state leads to refresh(), which
 * sizes the scroll area, has Rows lay out the record, starts the highlight's fade and scrolls to
 * the current move. Rows keeps plain rectangles instead of widgets, so painting, clicks and the
 * context menu all work from the same items. The panel holds the keyboard focus and moves a ring
 * over the moves, apart from the current move until Enter or Space shows the ringed one.
 */
#include "presentation/views/move_list_panel.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <unordered_map>

#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/accessibility.h"
#include "presentation/views/icons.h"

namespace corvina {
namespace {

constexpr int kHeaderHeight = 44;
constexpr int kFooterHeight = 40;
constexpr int kNumberWidth = 40;

QFont monoFont(int px) {
    QFont f(QStringLiteral("monospace"));
    // The hint makes Qt pick another fixed-width font where no family has that name.
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(text_size::px(px));
    return f;
}

}  // namespace

// Endings that the board cannot show (time, resignation, agreement) are tested first, because the
// position itself may not be over. An empty result means the game goes on, and bodyRect() then
// gives the footer's height to the list.
QString moveListFooter(const GameState& game, const EnginePlayState& play) {
    if (play.flagFall) {
        // A white clock below 1 ms means White's flag fell; otherwise the loss is Black's.
        return play.whiteClockMs < 1 ? QStringLiteral("0-1 Black wins on time")
                                     : QStringLiteral("1-0 White wins on time");
    }
    if (play.resigned) {
        return play.mode == EnginePlayMode::playAsWhite
                   ? QStringLiteral("0-1 Black wins by resignation")
                   : QStringLiteral("1-0 White wins by resignation");
    }
    if (play.drawAgreed) return QStringLiteral("½-½ Draw agreed");
    if (!game.isGameOver()) return {};
    if (game.isCheckmate()) {
        // The side to move at checkmate is the mated one, so White to move means that Black won.
        return game.isWhiteTurn() ? QStringLiteral("0-1 Black wins")
                                  : QStringLiteral("1-0 White wins");
    }
    if (game.isStalemate()) return QStringLiteral("½-½ Stalemate");
    if (game.isDraw()) return QStringLiteral("½-½ Draw");
    return QStringLiteral("*");
}

// The column has 8 px before the number and 6 px after it. A number 20 px wide needs 34 and gets
// the minimum of 40, while one of 35 px gets 49. An empty list is measured as "1.".
int moveNumberWidth(int rowCount) {
    // "12345." must fit before the moves of a long game.
    const QFontMetrics metrics(monoFont(12));
    const int text = metrics.horizontalAdvance(QString::number(std::max(1, rowCount)) + '.');
    return std::max(kNumberWidth, 8 + text + 6);
}

// A NAG as its symbol: the move glyphs and the usual position glyphs; others as "$n".
QString nagGlyph(int nag) {
    switch (nag) {
        case 1:
            return QStringLiteral("!");
        case 2:
            return QStringLiteral("?");
        case 3:
            return QStringLiteral("!!");
        case 4:
            return QStringLiteral("??");
        case 5:
            return QStringLiteral("!?");
        case 6:
            return QStringLiteral("?!");
        case 7:
            return QStringLiteral("□");
        case 10:
            return QStringLiteral("=");
        case 13:
            return QStringLiteral("∞");
        case 14:
            return QStringLiteral("⩲");
        case 15:
            return QStringLiteral("⩱");
        case 16:
            return QStringLiteral("±");
        case 17:
            return QStringLiteral("∓");
        case 18:
            return QStringLiteral("+−");
        case 19:
            return QStringLiteral("−+");
        case 22:
        case 23:
            return QStringLiteral("⨀");
        case 146:
            return QStringLiteral("N");
        default:
            return QStringLiteral("$") + QString::number(nag);
    }
}

QString moveText(const MoveNode& node) {
    QString text = QString::fromStdString(node.san);
    for (const int nag : node.nags) {
        const QString glyph = nagGlyph(nag);
        // Move glyphs stand against the move, as in "Nf3!?"; higher numbers follow a space, as in
        // "e4 ⩲".
        text += nag <= 6 ? glyph : QStringLiteral(" ") + glyph;
    }
    return text;
}

// Hours appear only from 3600 s on, and parts of a second are dropped: 3723000 ms gives "1:02:03"
// and 59999 ms gives "00:59".
QString clockText(std::int64_t ms) {
    const std::int64_t s = ms / 1000;
    const QString mmss = QStringLiteral("%1:%2")
                             .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(s % 60, 2, 10, QLatin1Char('0'));
    return s >= 3600 ? QString::number(s / 3600) + QLatin1Char(':') + mmss : mmss;
}

// The rows, painted (no widget per move): the main line in numbered pairs; comments, and each
// variation under the move it replaces, indented by its depth, flowing over rows of their own.
// The highlight of the current move fades in and out over 150 ms.
class MoveListPanel::Rows final : public QWidget {
  public:
    // One clickable move or one word of a comment, with its place in the coordinates of the whole
    // list.
    struct Item {
        QRect rect;
        QString text;
        QString clock;
        // The way from the main line to this item's line, one step for each variation entered;
        // empty on the main line.
        std::vector<Branch> branches;
        int index = -1;                  // in the line the branches take; -1: a comment word
        const MoveNode* node = nullptr;  // none for a game of bare moves
        int depth = 0;
    };
    // One painted line. A pair row holds up to two main line moves under a number; any other row
    // holds flowing items.
    struct Row {
        int top = 0;
        bool pair = false;
        int pairRow = 0;
        // Positions in items_, which stay right while that vector grows.
        std::vector<int> items;
    };

    Rows(MoveListPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
        fade_.setDuration(150);
        fade_.setStartValue(0.0);
        fade_.setEndValue(1.0);
        QObject::connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            fadeProgress_ = v.toDouble();
            update();
        });
    }

    void setCurrent(int item) {
        // refresh() also runs for changes that keep the current move; without this test each one
        // would start the fade again.
        if (item == current_) return;
        previous_ = current_;
        current_ = item;
        // Reset before the start, so that the first repaint shows the old item full and the new
        // one clear.
        fadeProgress_ = 0.0;
        fade_.stop();
        fade_.start();
    }

    // Lays the rows out again when the record or the width changed; navigation keeps them.
    void layOut(const GameState& game, int width) {
        const MoveLine* tree = game.annotations();
        // Exactly one of the two addresses is set, so going from bare moves to an annotated
        // record, or back, is seen as a change.
        const void* moves = tree ? nullptr : static_cast<const void*>(&game.moves());
        const std::size_t count = game.moves().size();
        // The old rows stay while the record's address, the number of moves and the width are the
        // same. A list without rows is laid out each time, which costs next to nothing.
        if (tree == laidTree_ && moves == laidMoves_ && count == laidCount_ &&
            width == laidWidth_ && !rows_.empty())
            return;
        laidTree_ = tree;
        laidMoves_ = moves;
        laidCount_ = count;
        laidWidth_ = width;
        rows_.clear();
        items_.clear();
        byIndex_.clear();
        byNode_.clear();
        y_ = 0;
        pairRows_ = 0;
        numbers_ = 0;
        if (tree == nullptr) {
            // Rounded up, so 5 moves make 3 rows and the last has only its left cell.
            const int pairs = (static_cast<int>(count) + 1) / 2;
            numbers_ = moveNumberWidth(pairs);
            for (int r = 0; r < pairs; ++r) {
                addPairRow(r, width);
                for (int side = 0; side < 2 && 2 * r + side < static_cast<int>(count); ++side) {
                    const int i = 2 * r + side;
                    addPairItem(
                        r, side, width,
                        QString::fromStdString(game.moves()[static_cast<std::size_t>(i)].san), {},
                        nullptr);
                }
            }
        } else {
            const int pairs = (static_cast<int>(tree->moves.size()) + 1) / 2;
            // Set before anything is placed, as both the cells and the flowing rows start from
            // this width.
            numbers_ = moveNumberWidth(pairs);
            // A comment on the line itself stands above the first numbered row.
            if (!tree->comment.empty()) {
                startFlow(0, width);
                flowComment(tree->comment);
            }
            for (int r = 0; r < pairs; ++r) {
                addPairRow(r, width);
                // The second move of the row, or the first when the line ends on a White move:
                // with 5 moves, row 2 has last = min(5, 4) = 4.
                const int last = std::min<int>(2 * r + 1, static_cast<int>(tree->moves.size()) - 1);
                for (int i = 2 * r; i <= last; ++i) {
                    const MoveNode& node = tree->moves[static_cast<std::size_t>(i)];
                    QString clock;
                    if (node.marks->clockMs) clock = clockText(*node.marks->clockMs);
                    addPairItem(r, i - 2 * r, width, moveText(node), clock, &node);
                }
                // A second pass, because addPairItem() puts a move on the newest row. Comments and
                // variations open rows of their own, so both moves must be placed before them.
                for (int i = 2 * r; i <= last; ++i) {
                    const MoveNode& node = tree->moves[static_cast<std::size_t>(i)];
                    if (!node.comment.empty()) {
                        startFlow(0, width);
                        flowComment(node.comment);
                    }
                    for (std::size_t v = 0; v < node.variations.size(); ++v) {
                        // A variation replaces move i, so its first move has the same index i, and
                        // its path is the single step {i, v}.
                        flowVariation(*node.variations[v], {{i, static_cast<int>(v)}}, i, 1, width);
                    }
                }
            }
        }
        height_ = y_;
    }

    int contentHeight() const { return height_; }
    int pairRows() const { return pairRows_; }

    // The item of the move shown, or -1.
    int itemOf(const GameState& game) const {
        // Relies on the last layOut() having been made for this same game, since both maps are
        // filled there.
        const int index = game.currentIndex();
        if (index < 0) return -1;
        if (game.annotations() == nullptr) {
            const auto found = byIndex_.find(index);
            return found == byIndex_.end() ? -1 : found->second;
        }
        // In an annotated game the index alone does not tell the main line from a variation, so
        // the item is found by the node's address.
        const auto nodes = game.shownNodes();
        if (index >= static_cast<int>(nodes.size())) return -1;
        const auto found = byNode_.find(nodes[static_cast<std::size_t>(index)]);
        return found == byNode_.end() ? -1 : found->second;
    }

    QRect itemRect(int item) const {
        return item < 0 ? QRect() : items_[static_cast<std::size_t>(item)].rect;
    }

    QRect cellRect(int moveIndex) const {
        const auto found = byIndex_.find(moveIndex);
        if (found != byIndex_.end()) return itemRect(found->second);
        // For a move without a main line item the cell is computed as if the list held pair rows
        // only: index 5 falls in the right column of row 2.
        const int cellWidth = (width() - numbers_) / 2;
        return {numbers_ + (moveIndex % 2) * cellWidth, moveIndex / 2 * kRowHeight, cellWidth,
                kRowHeight};
    }

    // Each row's text, for a screen reader or a test: "1. e4 e5", "(1... c5 2. Nf3)".
    QString rowText(int row) const {
        QStringList parts;
        for (const int i : rows_[static_cast<std::size_t>(row)].items) {
            parts << items_[static_cast<std::size_t>(i)].text;
        }
        return parts.join(QLatin1Char(' '));
    }
    int rowCountAll() const { return static_cast<int>(rows_.size()); }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The rows that the exposed part crosses: found by their tops, in order.
        const auto firstRow = std::upper_bound(rows_.begin(), rows_.end(), event->rect().top(),
                                               [](int y, const Row& r) { return y < r.top; });
        // upper_bound gives the first row that starts below the exposed top, and the row before it
        // may still reach into view. With tops 0, 22 and 44 and an exposed top of 30, painting
        // starts at the row at 22.
        auto it = firstRow == rows_.begin() ? firstRow : firstRow - 1;
        for (; it != rows_.end() && it->top <= event->rect().bottom(); ++it) {
            const Row& row = *it;
            if (row.pair) {
                if (row.pairRow % 2 == 1)
                    p.fillRect(QRect(0, row.top, width(), kRowHeight), QColor(255, 255, 255, 6));
                p.setFont(monoFont(12));
                p.setPen(QColor(0x80, 0x80, 0x80));
                p.drawText(QRect(8, row.top, numbers_ - 8, kRowHeight),
                           Qt::AlignVCenter | Qt::AlignLeft,
                           QString::number(row.pairRow + 1) + QLatin1Char('.'));
            }
            for (const int i : row.items) paintItem(p, i, row.pair);
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const QPoint pos = event->position().toPoint();
        for (const Item& item : items_) {
            // Comment words have index -1 and take no clicks.
            if (item.index >= 0 && item.rect.contains(pos)) {
                // Without a node or a path the record is bare moves and the index is enough;
                // otherwise the path is needed too, and an empty one means the main line.
                if (item.node == nullptr && item.branches.empty()) {
                    panel_.notifier_.goToMove(item.index);
                } else {
                    panel_.notifier_.goToLine(item.branches, item.index);
                }
                return;
            }
        }
    }

    // The menu of the move under the pointer, which is shown first.
    void contextMenuEvent(QContextMenuEvent* event) override {
        GameStateNotifier& game = panel_.notifier_;
        // While the game takes no edits, the right click neither opens a menu nor changes the move
        // shown.
        if (!game.acceptsEdits()) return;
        for (const Item& item : items_) {
            if (item.index < 0 || !item.rect.contains(event->pos())) continue;
            if (item.node == nullptr && item.branches.empty()) {
                game.goToMove(item.index);
            } else {
                game.goToLine(item.branches, item.index);
            }
            // Read after the jump above, so it tells whether the clicked move lies in a variation.
            // The first three actions make sense only there.
            const bool inVariation = !game.state().branches().empty();
            QMenu menu(this);
            menu.addAction(QStringLiteral("Promote variation"),
                           [&game] { game.promoteVariation(); })
                ->setEnabled(inVariation);
            menu.addAction(QStringLiteral("Make main line"), [&game] { game.makeMainLine(); })
                ->setEnabled(inVariation);
            menu.addAction(QStringLiteral("Delete variation"), [&game] { game.deleteVariation(); })
                ->setEnabled(inVariation);
            menu.addAction(QStringLiteral("Delete from here"), [&game] { game.deleteFromHere(); });
            menu.addSeparator();
            menu.addAction(QStringLiteral("Edit comment…"), [this, &game] {
                // Taken when the action runs, from the state at that time, to fill the input with
                // the present comment.
                const auto nodes = game.state().shownNodes();
                const int index = game.state().currentIndex();
                const QString now =
                    index >= 0 && index < static_cast<int>(nodes.size())
                        ? QString::fromStdString(nodes[static_cast<std::size_t>(index)]->comment)
                        : QString();
                bool ok = false;
                const QString text = QInputDialog::getText(this, QStringLiteral("Comment"),
                                                           QStringLiteral("Comment after the move"),
                                                           QLineEdit::Normal, now, &ok);
                // Cancel leaves the comment alone, while OK on an empty field passes an empty one.
                // simplified() turns line breaks and runs of blanks into single spaces.
                if (ok) game.setComment(text.simplified().toStdString());
            });
            QMenu* glyphs = menu.addMenu(QStringLiteral("Glyph"));
            // A choice of the glyphs above: 7, 22, 23 and 146 are drawn when a record has them but
            // are not offered here.
            for (const int nag : {1, 2, 3, 4, 5, 6, 10, 13, 14, 15, 16, 17, 18, 19}) {
                glyphs->addAction(nagGlyph(nag), [&game, nag] { game.toggleNag(nag); });
            }
            // exec() returns only once the menu is closed, so the menu can live on the stack.
            menu.exec(event->globalPos());
            return;
        }
    }

  private:
    static constexpr int kIndent = 16;

    void paintItem(QPainter& p, int i, bool pair) {
        const Item& item = items_[static_cast<std::size_t>(i)];
        // The two alphas add up to 1: at a progress of 0.25 the new item is at 0.25 and the one
        // before it at 0.75. Other items get no fill.
        const double alpha = i == current_    ? fadeProgress_
                             : i == previous_ ? 1.0 - fadeProgress_
                                              : 0.0;
        if (alpha > 0.0) {
            QColor accent = QColor::fromRgba(colors::kAccent);
            accent.setAlphaF(static_cast<float>(alpha));
            QPainterPath path;
            path.addRoundedRect(QRectF(item.rect).adjusted(2, 3, -2, -3), 4, 4);
            p.fillPath(path, accent);
        }
        // keyboardMove() is -1 without the focus, which no pair item's index equals. The ring
        // stays on main line cells, as the test for pair keeps it off variations.
        if (pair && item.index == panel_.keyboardMove()) {
            // The same ring as the buttons': yellow on black, seen on any fill.
            const QRectF ring = QRectF(item.rect).adjusted(2, 3, -2, -3);
            p.setBrush(Qt::NoBrush);
            // The wider black stroke goes first, so that a black edge shows on both sides of the
            // yellow one.
            p.setPen(QPen(Qt::black, 4));
            p.drawRoundedRect(ring, 4, 4);
            p.setPen(QPen(QColor(0xFF, 0xD6, 0x0A), 2));
            p.drawRoundedRect(ring, 4, 4);
        }
        if (pair) {
            QFont font = monoFont(14);
            font.setBold(i == current_);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(item.rect.adjusted(10, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       item.text);
            if (!item.clock.isEmpty()) {
                p.setFont(monoFont(10));
                p.setPen(QColor(0x88, 0x88, 0x88));
                p.drawText(item.rect.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight,
                           item.clock);
            }
            return;
        }
        if (item.index < 0) {
            p.setFont(commentFont());
            p.setPen(QColor(0xB8, 0xB0, 0x8A));
        } else {
            QFont font = variationFont();
            font.setBold(i == current_);
            p.setFont(font);
            // Deeper variations fade towards the card.
            const int fade = std::min(item.depth - 1, 3) * 18;
            p.setPen(QColor(0x8C - fade / 2, 0xB8 - fade, 0xE8 - fade));
        }
        p.drawText(item.rect, Qt::AlignVCenter | Qt::AlignLeft, item.text);
    }

    static QFont commentFont() {
        QFont f;
        f.setPixelSize(text_size::px(12));
        f.setItalic(true);
        return f;
    }
    static QFont variationFont() { return monoFont(12); }

    void addPairRow(int r, int) {
        Row row;
        row.top = y_;
        row.pair = true;
        row.pairRow = r;
        rows_.push_back(row);
        y_ += kRowHeight;
        ++pairRows_;
        // A comment or variation that follows must not continue on the pair row.
        flowing_ = false;
    }

    // Needs addPairRow() first, because the item takes its top from the newest row and joins it.
    // Row 3, side 1 gives index 7.
    void addPairItem(int r, int side, int width, QString text, QString clock,
                     const MoveNode* node) {
        const int cellWidth = (width - numbers_) / 2;
        Item item;
        item.rect = QRect(numbers_ + side * cellWidth, rows_.back().top, cellWidth, kRowHeight);
        item.text = std::move(text);
        item.clock = std::move(clock);
        item.index = 2 * r + side;
        item.node = node;
        const int id = static_cast<int>(items_.size());
        // Only main line moves enter this map. Variation moves share their indexes and would
        // overwrite them.
        byIndex_[item.index] = id;
        if (node) byNode_[node] = id;
        items_.push_back(std::move(item));
        rows_.back().items.push_back(id);
    }

    // Sets where the next flow stands but opens no row; place() does that with the first item, so
    // an empty flow leaves no blank line.
    void startFlow(int depth, int width) {
        flowDepth_ = depth;
        flowWidth_ = width;
        flowing_ = false;
    }

    void newFlowRow() {
        Row row;
        row.top = y_;
        rows_.push_back(row);
        y_ += kFlowHeight;
        // With a number column of 40 px, depth 2 starts at 20 + 32 = 52.
        flowX_ = numbers_ / 2 + flowDepth_ * kIndent;
        flowing_ = true;
    }

    // Puts an item behind the one before it, or on a new row if it does not fit, and returns its
    // position in items_. Text is measured in the given font, which must be the one paintItem()
    // uses for that kind of item.
    int place(Item item, const QFont& font) {
        const QFontMetrics metrics(font);
        // Moves get room around them to be clicked; a comment's words stand as text does.
        const bool word = item.index < 0;
        const int w = metrics.horizontalAdvance(item.text) + (word ? 0 : 6);
        const int start = numbers_ / 2 + flowDepth_ * kIndent;
        // The second test on flowX_ lets an item wider than the whole row stay at the start of its
        // row; otherwise it would leave an empty row behind it.
        if (!flowing_ || (flowX_ + w > flowWidth_ - 4 && flowX_ > start)) newFlowRow();
        item.rect = QRect(flowX_, rows_.back().top, w, kFlowHeight);
        item.depth = flowDepth_;
        flowX_ += w + (word ? metrics.horizontalAdvance(QLatin1Char(' ')) : 2);
        const int id = static_cast<int>(items_.size());
        if (item.node) byNode_[item.node] = id;
        items_.push_back(std::move(item));
        rows_.back().items.push_back(id);
        return id;
    }

    // Each word is an item of its own, so a long comment wraps between words. It goes on in the
    // open row, if there is one, right after the move it belongs to.
    void flowComment(const std::string& comment) {
        const QFont font = commentFont();
        for (const QString& word :
             QString::fromStdString(comment).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            Item item;
            item.text = word;
            place(std::move(item), font);
        }
    }

    // Lays out one variation and, by calling itself, those inside it. `ply` is the game index of
    // the line's first move: ply 1 is Black's, so the row reads "(1... c5", and index 2 follows as
    // "2. Nf3)".
    void flowVariation(const MoveLine& line, const std::vector<Branch>& branches, int ply,
                       int depth, int width) {
        startFlow(depth, width);
        const QFont font = variationFont();
        if (!line.comment.empty()) flowComment(line.comment);
        // Whether a Black move needs its number: at the start of the line and wherever a comment
        // or an inner variation has broken the flow. White moves are numbered in any case.
        bool number = true;
        for (std::size_t k = 0; k < line.moves.size(); ++k) {
            const MoveNode& node = line.moves[k];
            const int at = ply + static_cast<int>(k);
            Item item;
            const bool white = at % 2 == 0;
            if (white) {
                item.text = QString::number(at / 2 + 1) + QStringLiteral(". ");
            } else if (number) {
                item.text = QString::number(at / 2 + 1) + QStringLiteral("... ");
            }
            item.text += moveText(node);
            if (k == 0) item.text.prepend(QLatin1Char('('));
            if (k + 1 == line.moves.size()) item.text += QLatin1Char(')');
            item.branches = branches;
            item.index = at;
            item.node = &node;
            place(std::move(item), font);
            number = false;
            if (!node.comment.empty()) {
                flowComment(node.comment);
                number = true;
            }
            for (std::size_t v = 0; v < node.variations.size(); ++v) {
                // A copy for each inner line, so that sibling variations do not see each other's
                // step.
                std::vector<Branch> deeper = branches;
                deeper.push_back({at, static_cast<int>(v)});
                flowVariation(*node.variations[v], deeper, at, depth + 1, width);
                // The inner line has set its own depth and left its row open; this returns to the
                // present depth and makes the next move begin a new row.
                startFlow(depth, width);
                number = true;
            }
        }
    }

    static constexpr int kFlowHeight = 22;

    MoveListPanel& panel_;
    QVariantAnimation fade_;
    // Starts at 1, the finished state of a fade, as none is running yet.
    double fadeProgress_ = 1.0;
    int current_ = -1;
    int previous_ = -1;

    std::vector<Row> rows_;
    std::vector<Item> items_;
    std::unordered_map<int, int> byIndex_;  // main line index to item
    // Covers the main line and the variations; the keys are used for comparison only.
    std::unordered_map<const MoveNode*, int> byNode_;
    // These four describe the record and width that the rows were made for. The two addresses are
    // compared and not followed.
    const MoveLine* laidTree_ = nullptr;
    const void* laidMoves_ = nullptr;
    std::size_t laidCount_ = 0;
    int laidWidth_ = -1;
    // The top of the next row during a layout; its last value becomes the height of the content.
    int y_ = 0;
    int height_ = 0;
    int pairRows_ = 0;
    int numbers_ = kNumberWidth;
    int flowDepth_ = 0;
    int flowWidth_ = 0;
    // The left edge of the next item on the open flow row.
    int flowX_ = 0;
    bool flowing_ = false;
};

MoveListPanel::MoveListPanel(StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      notifier_(container.get(cells::gameState)),
      scroll_(new QScrollArea(this)),
      rows_(new Rows(*this, nullptr)) {
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows keep the size that refresh() gives them from the laid out height, rather than the
    // viewport's.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->verticalScrollBar()->setStyleSheet(AppTheme::scrollBarStyleSheet());
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The scroll area becomes the owner of rows_, which was created without a parent.
    scroll_->setWidget(rows_);
    rows_->setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // With the focus on the scroll area, the arrows would scroll it and the panel's key handlers
    // would not be reached.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scrollAnimation_.setDuration(200);
    scrollAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    // The animation carries a scroll bar value; each step is written to the bar as a whole number.
    connect(&scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { scroll_->verticalScrollBar()->setValue(v.toInt()); });
    watchWhileAlive(*this, container_, cells::gameState, [this](const GameState&) { refresh(); });
    watchWhileAlive(*this, container_, cells::enginePlay,
                    [this](const EnginePlayState&) { refresh(); });
    refresh();
}

// ring_ keeps its place when the focus leaves, but counts as absent until the focus is back.
int MoveListPanel::keyboardMove() const {
    return hasFocus() ? ring_ : -1;
}

namespace {
// The step a key moves the ring by, 0 for other keys: a move across, a row (two moves) up or
// down, to either end.
int ringStep(int key, int count) {
    switch (key) {
        case Qt::Key_Left:
            return -1;
        case Qt::Key_Right:
            return 1;
        case Qt::Key_Up:
            return -2;
        case Qt::Key_Down:
            return 2;
        case Qt::Key_Home:
            // A whole list's length, which the caller clamps: from move 3 of 10, Home gives -7 and
            // so 0, End gives 13 and so 9.
            return -count;
        case Qt::Key_End:
            return count;
        default:
            return 0;
    }
}
bool isActivate(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}
}  // namespace

bool MoveListPanel::event(QEvent* event) {
    // The page's own arrow keys step through the game; inside the list they move the ring.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int count = static_cast<int>(game().moves().size());
        // Claims just the keys that keyPressEvent() uses, so other shortcuts of the page still
        // work. The keypad flag is masked out, so the arrows on the keypad count as well. An empty
        // list claims nothing.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && count > 0 &&
            (ringStep(key->key(), count) != 0 || isActivate(key->key()))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void MoveListPanel::keyPressEvent(QKeyEvent* event) {
    const int count = static_cast<int>(game().moves().size());
    if (count == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (isActivate(event->key())) {
        // A held key shows the move once; the repeats are used up without effect.
        if (ring_ >= 0 && ring_ < count && !event->isAutoRepeat()) showMove(ring_);
        return;
    }
    const int step = ringStep(event->key(), count);
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps past an end stop there, so Up from index 1 gives -1 and lands on 0.
    moveRingTo(std::clamp(ring_ + step, 0, count - 1));
}

void MoveListPanel::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const int count = static_cast<int>(game().moves().size());
    // On the move shown, or the last one before the first move is shown.
    const int current = game().currentIndex();
    if (count == 0) return;
    moveRingTo(current >= 0 ? std::min(current, count - 1) : count - 1);
    // Qt tells the reader of the list itself after this; the move comes after that, so it is
    // what the reader says last.
    QTimer::singleShot(0, this, [this] {
        // Checked again, as the focus may have left before the timer fired.
        if (hasFocus() && ring_ >= 0) accessibility::moveFocused(*this, ring_);
    });
}

void MoveListPanel::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The ring is painted by the rows, so they must be redrawn for it to vanish.
    rows_->update();
}

void MoveListPanel::moveRingTo(int moveIndex) {
    ring_ = moveIndex;
    const QRect cell = rows_->cellRect(moveIndex);
    // The vertical margin of one row brings some of the neighbouring moves into view too.
    scroll_->ensureVisible(cell.center().x(), cell.center().y(), 0, kRowHeight);
    rows_->update();
    if (hasFocus()) accessibility::moveFocused(*this, moveIndex);
}

GameState MoveListPanel::game() const {
    return notifier_.state();
}

void MoveListPanel::showMove(int moveIndex) {
    notifier_.goToMove(moveIndex);
}

QString MoveListPanel::footerText() const {
    return moveListFooter(game(), container_.read(cells::enginePlay));
}

// Counts numbered rows of the main line only; displayRowCount() also counts those of comments and
// variations.
int MoveListPanel::rowCount() const {
    const MoveLine* tree = game().annotations();
    const std::size_t moves = tree ? tree->moves.size() : game().moves().size();
    return (static_cast<int>(moves) + 1) / 2;
}

QString MoveListPanel::rowText(int row) const {
    // Laid out here as well, so the answer fits the present game even if refresh() has not run
    // since it changed.
    rows_->layOut(game(), scroll_->viewport()->width());
    return row >= 0 && row < rows_->rowCountAll() ? rows_->rowText(row) : QString();
}

int MoveListPanel::displayRowCount() const {
    rows_->layOut(game(), scroll_->viewport()->width());
    return rows_->rowCountAll();
}

QRect MoveListPanel::currentRect() const {
    const int item = rows_->itemOf(game());
    if (item < 0) return {};
    // Moved by the rows' offset, which includes the scrolling, so the rectangle may lie outside
    // the visible body.
    return rows_->itemRect(item).translated(rows_->mapTo(this, QPoint(0, 0)));
}

QString MoveListPanel::headerCount() const {
    const std::size_t moves = game().moves().size();
    return QString::number(moves) +
           (moves == 1 ? QStringLiteral(" move") : QStringLiteral(" moves"));
}

QRect MoveListPanel::bodyRect() const {
    const int footer = footerText().isEmpty() ? 0 : kFooterHeight;
    // A panel shorter than its header and footer gets an empty body, not a negative height.
    return {0, kHeaderHeight, width(), std::max(0, height() - kHeaderHeight - footer)};
}

QRect MoveListPanel::cellRect(int moveIndex) const {
    const QRect inRows = rows_->cellRect(moveIndex);
    return inRows.translated(rows_->mapTo(this, QPoint(0, 0)));
}

void MoveListPanel::resizeEvent(QResizeEvent*) {
    refresh();
}

// The order matters: the scroll area's geometry decides the viewport width, the layout needs that
// width, and the current item can be looked up only in the new layout. The scrolling comes last,
// once the rows have their new height.
void MoveListPanel::refresh() {
    const QRect body = bodyRect();
    scroll_->setGeometry(body.adjusted(4, 0, -4, 0));
    scroll_->setVisible(rowCount() > 0);
    const GameState shown = game();
    rows_->layOut(shown, scroll_->viewport()->width());
    rows_->resize(scroll_->viewport()->width(), rows_->contentHeight());
    rows_->setCurrent(rows_->itemOf(shown));
    rows_->update();
    update();
    scrollToCurrent();
}

void MoveListPanel::scrollToCurrent() {
    const GameState shown = game();
    const int index = shown.currentIndex();
    if (index < 0) return;
    const QRect cell = rows_->itemRect(rows_->itemOf(shown));
    // The current move has no item in the layout, so there is nothing to scroll to.
    if (cell.isNull()) return;
    const int top = cell.top();
    // Rows of pairs count as before; a move below them by its place in the list.
    const int row = shown.annotations() ? top / kRowHeight : index / 2;
    // Stepping from White's move to Black's on one row does not scroll, which also leaves the
    // user's own scrolling alone.
    if (row == lastScrolledRow_) return;
    lastScrolledRow_ = row;
    // After the frame, so the list has its new height.
    QTimer::singleShot(0, this, [this, top] {
        if (!isVisible()) return;
        QScrollBar* bar = scroll_->verticalScrollBar();
        const int visible = scroll_->viewport()->height();
        // Puts the middle of the row at the middle of the viewport, held to the bar's range so
        // that rows near either end do not ask for more.
        const int target = std::clamp(top - visible / 2 + kRowHeight / 2, 0, bar->maximum());
        scrollAnimation_.stop();
        // Starts from where the bar stands now, so a scroll that interrupts another goes on
        // without a jump.
        scrollAnimation_.setStartValue(bar->value());
        scrollAnimation_.setEndValue(target);
        scrollAnimation_.start();
    });
}

void MoveListPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(card, QColor::fromRgba(colors::kCard));
    drawIcon(p, Icon::history, QRectF(12, 14, 16, 16), QColor(0xB0, 0xB0, 0xB0));
    QFont font = p.font();
    font.setPixelSize(text_size::px(14));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(36, 0, width() - 48, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Moves"));
    font.setBold(false);
    font.setPixelSize(text_size::px(12));
    p.setFont(font);
    p.setPen(QColor(0x90, 0x90, 0x90));
    // The same rectangle as the title, aligned right: it ends at 36 + width - 48, which is 12 px
    // from the edge.
    p.drawText(QRect(36, 0, width() - 48, kHeaderHeight), Qt::AlignVCenter | Qt::AlignRight,
               headerCount());
    p.fillRect(QRect(0, kHeaderHeight - 1, width(), 1), QColor(255, 255, 255, 16));
    // refresh() hides the scroll area when there are no rows, so this text is not covered.
    if (rowCount() == 0) {
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(bodyRect(), Qt::AlignCenter, QStringLiteral("No moves yet"));
    }
    const QString footer = footerText();
    if (!footer.isEmpty()) {
        const QRect area(0, height() - kFooterHeight, width(), kFooterHeight);
        p.fillRect(QRect(0, area.top(), width(), 1), QColor(255, 255, 255, 16));
        font.setPixelSize(text_size::px(15));
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor::fromRgba(colors::kAccent));
        p.drawText(area, Qt::AlignCenter, footer);
    }
}

}  // namespace corvina
