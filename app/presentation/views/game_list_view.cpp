/*
 * Paints and drives two lists over one kind of row model: tall cards with two painted buttons, and
 * a compact pop-up menu. No widget exists per row; a delegate draws each visible row straight from
 * its game. Since the buttons are only paint, the card list computes the same rectangles again in
 * its mouse and tooltip handlers to find what was hit. The delegates cast the view's model to
 * GameListModel, so no other model, nor a proxy, may be set on these views. New games arrive as a
 * model reset, which the menu skips when it holds that list already.
 */
#include "presentation/views/game_list_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/icons.h"

namespace corvina {
namespace {

constexpr int kButton = 34;
constexpr int kCardGap = 6;

// Rows touch each other, so the gap between cards is cut from the row here: a row 400 wide and 76
// high gives a card of 396 by 70.
QRect cardRect(const QRect& row) {
    return row.adjusted(0, 0, -4, -kCardGap);
}

// Painting, clicks and tooltips all take the button's place from here, so a change moves them
// together. For a row of 400 by 76 at the origin, the card's right() is 395 and the button starts
// at 395 - 12 - 34 = 349, with its top at 34 - 17 = 17.
QRect loadRect(const QRect& row) {
    const QRect card = cardRect(row);
    return {card.right() - 12 - kButton, card.center().y() - kButton / 2, kButton, kButton};
}

// One button width and 8 pixels to the left of the load button: 349 - 42 = 307 in the same row.
QRect previewRect(const QRect& row) {
    return loadRect(row).translated(-(kButton + 8), 0);
}

void paintIconButton(QPainter& p, const QRect& r, Icon icon, bool accent, bool hovered) {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r), 8, 8);
    const QColor fill =
        accent ? QColor::fromRgba(colors::kAccent) : QColor(255, 255, 255, hovered ? 40 : 18);
    p.fillPath(shape, accent && hovered ? fill.lighter(115) : fill);
    drawIcon(p, icon, QRectF(r).adjusted(8, 8, -8, -8), Qt::white);
}

// The fonts of a row, made and measured once: the first use of a font loads it, which would
// otherwise fall on the frame that first shows the list.
struct RowFont {
    RowFont(const QFont& base, int pixels, bool bold)
        : font(sizedFont(base, pixels, bold)), metrics(font) {
        metrics.height();  // loads the font
    }
    // Must stay declared before metrics, which is built from it: members are initialised in the
    // order of their declaration.
    QFont font;
    QFontMetrics metrics;
};

// Cuts the text with the metrics measured beforehand and draws in the pen already set. The font
// stays set on the painter afterwards, which CardDelegate::paint uses for its last line.
void drawElided(QPainter& p, const RowFont& f, const QRect& box, const QString& text) {
    p.setFont(f.font);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
               f.metrics.elidedText(text, Qt::ElideRight, box.width()));
}

// Draws one card per row. The fonts are made once from the view's font, when the delegate is
// constructed, so painting a row makes none.
class CardDelegate final : public QStyledItemDelegate {
  public:
    explicit CardDelegate(QWidget* view)
        : QStyledItemDelegate(view),
          badge_(view->font(), 13, true),
          smallBadge_(view->font(), 10, true),
          title_(view->font(), 14, true),
          line_(view->font(), 12, false) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto* model = static_cast<const GameListModel*>(index.model());
        // game() returns a copy; binding it to a const reference keeps that copy alive to the end
        // of the function.
        const PgnGameInfo& game = model->game(index.row());
        // The view hands the same painter to row after row, so the changed pen, brush, font and
        // render hint are undone at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect card = cardRect(option.rect);
        const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(card), 10, 10);
        p->fillPath(shape, QColor(255, 255, 255, hovered ? 22 : 12));

        // Numbered badge: a circle, drawn out into a pill as wide as the collection's largest
        // number, so that every row's title starts at the same place.
        const RowFont& font = model->largestNumber() >= 1000 ? smallBadge_ : badge_;
        // The 17 is half of kCardBadge and centres the badge on the card; the two have to change
        // together.
        const QRect badge(card.left() + 12, card.center().y() - 17,
                          badgeWidth(font.metrics, model->largestNumber(), kCardBadge), kCardBadge);
        p->setBrush(QColor::fromRgba(colors::kAccent));
        p->setPen(Qt::NoPen);
        p->drawRoundedRect(QRectF(badge), kCardBadge / 2.0, kCardBadge / 2.0);
        p->setFont(font.font);
        p->setPen(Qt::white);
        // The number comes from the game's zero-based index, not from the row, so a game in a
        // selection keeps its number.
        p->drawText(badge, Qt::AlignCenter, QString::number(game.index + 1));

        const int textLeft = badge.right() + 12;
        // The text ends 10 pixels before the preview button. In a row 400 wide with a 34-pixel
        // badge, the text starts at 45 + 12 = 57 and is 307 - 10 - 57 = 240 wide.
        const int textWidth = previewRect(option.rect).left() - 10 - textLeft;
        const int top = card.top() + 10;
        drawElided(*p, title_, QRect(textLeft, top, textWidth, 20), qt(game.displayTitle()));
        p->setPen(QColor(0xB0, 0xB0, 0xB0));
        drawElided(*p, line_, QRect(textLeft, top + 21, textWidth, 18), qt(game.displaySubtitle()));
        p->setPen(QColor(0x80, 0x80, 0x80));
        // Drawn in the font that drawElided has just set for the subtitle.
        p->drawText(QRect(textLeft, top + 39, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    movesLabel(game));

        // The hover state covers the whole row, so the cursor's own position decides which button
        // lights up. GameCardList::viewportEvent repaints on each mouse move to keep this current.
        const QPoint mouse = option.widget != nullptr ? option.widget->mapFromGlobal(QCursor::pos())
                                                      : QPoint(-1, -1);
        paintIconButton(*p, previewRect(option.rect), Icon::visibility, false,
                        hovered && previewRect(option.rect).contains(mouse));
        paintIconButton(*p, loadRect(option.rect), Icon::play, true,
                        hovered && loadRect(option.rect).contains(mouse));
        p->restore();
    }

  private:
    RowFont badge_;
    RowFont smallBadge_;
    RowFont title_;
    RowFont line_;
};

// Draws the menu's compact rows. The current game is matched by row, not by its number, and is
// marked by an accent badge and a bold accent title.
class JumpDelegate final : public QStyledItemDelegate {
  public:
    explicit JumpDelegate(QWidget* view)
        : QStyledItemDelegate(view),
          badge_(view->font(), 11, true),
          smallBadge_(view->font(), 9, true),
          title_(view->font(), 13, false),
          currentTitle_(view->font(), 13, true),
          line_(view->font(), 11, false) {}

    // Only stores the row, -1 matching none; the caller has to repaint the view.
    void setCurrent(int row) { current_ = row; }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto* model = static_cast<const GameListModel*>(index.model());
        const PgnGameInfo& game = model->game(index.row());
        const bool current = index.row() == current_;
        const QColor accent = QColor::fromRgba(colors::kAccent);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (option.state.testFlag(QStyle::State_MouseOver)) {
            p->fillRect(option.rect, QColor(255, 255, 255, 18));
        }
        const QRect r = option.rect;
        // The smaller font starts at five digits here, at four on the cards, whose badge is
        // narrower at the least.
        const RowFont& font = model->largestNumber() >= 10000 ? smallBadge_ : badge_;
        const QRect badge(r.left() + 10, r.center().y() - 14,
                          badgeWidth(font.metrics, model->largestNumber(), kJumpBadge), 28);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(badge), 6, 6);
        p->fillPath(shape, current ? accent : QColor(0x3A, 0x3A, 0x3A));
        p->setFont(font.font);
        p->setPen(Qt::white);
        p->drawText(badge, Qt::AlignCenter, QString::number(game.index + 1));
        const int left = badge.right() + 10;
        const int width = r.right() - 10 - left;
        p->setPen(current ? accent : QColor(Qt::white));
        drawElided(*p, current ? currentTitle_ : title_, QRect(left, r.top() + 7, width, 18),
                   qt(game.displayTitle()));
        p->setPen(QColor(0x9A, 0x9A, 0x9A));
        drawElided(*p, line_, QRect(left, r.top() + 26, width, 16),
                   qt(game.result + " \u2022 " + game.event));
        p->restore();
    }

  private:
    int current_ = -1;
    RowFont badge_;
    RowFont smallBadge_;
    RowFont title_;
    RowFont currentTitle_;
    RowFont line_;
};

const QString kListStyle = QStringLiteral(
    "QTableView { background: transparent; border: none; outline: none; }"
    "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
    "QScrollBar::handle:vertical { background: #555555; border-radius: 4px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");

// Shared set-up of both lists. It leaves model and delegate to the caller.
void makeLazyList(QTableView* list, int rowHeight) {
    // Fixed rows and one stretched column: the view creates nothing per row.
    QHeaderView* rows = list->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(rowHeight);
    // Heights can't be dragged, so every row stays at rowHeight.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    list->horizontalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setShowGrid(false);
    list->setCornerButtonEnabled(false);
    list->setWordWrap(false);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clicks select nothing, but clicked is still emitted, which the jump menu relies on.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, moves arrive only while a button is held, and the hover effects would not
    // follow the cursor.
    list->setMouseTracking(true);
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->setStyleSheet(kListStyle);
}

}  // namespace

// Callers pass the list's largest number, not the row's own, to get one width for all rows. With a
// minimum of 34, digits 16 wide give 34, digits 30 wide give 42.
int badgeWidth(const QFontMetrics& metrics, int largest, int minimum) {
    return std::max(minimum, metrics.horizontalAdvance(QString::number(largest)) + 12);
}

// No half-moves give "0 moves", one or two give "1 move", three give "2 moves".
QString movesLabel(const PgnGameInfo& game) {
    const int moves = (game.moveCount + 1) / 2;
    return QString::number(moves) +
           (moves == 1 ? QStringLiteral(" move") : QStringLiteral(" moves"));
}

// The list is swapped between the two reset calls, so that attached views drop their old indexes
// and row count.
void GameListModel::setGames(GameList games) {
    beginResetModel();
    games_ = std::move(games);
    endResetModel();
}

// Rows have no children, so a valid parent yields zero.
int GameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(games_.size());
}

// The delegates read the game directly; this serves the view's own text lookups, such as keyboard
// search.
QVariant GameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return qt(game(index.row()).displayTitle());
    return {};
}

GameCardList::GameCardList(QWidget* parent) : QTableView(parent), model_(new GameListModel(this)) {
    setObjectName(QStringLiteral("GameCardList"));
    makeLazyList(this, kRowHeight);
    setItemDelegate(new CardDelegate(this));
    setModel(model_);
    // Scrolling is per pixel, so this step is 24 pixels, about a third of a row.
    verticalScrollBar()->setSingleStep(24);
}

void GameCardList::setGames(GameList games) {
    model_->setGames(std::move(games));
    scrollToTop();
}

// visualRect takes the scroll position into account, so the result holds only until the list
// scrolls or is resized. The row must exist.
QRect GameCardList::previewButtonRect(int row) const {
    return previewRect(visualRect(model_->index(row)));
}

QRect GameCardList::loadButtonRect(int row) const {
    return loadRect(visualRect(model_->index(row)));
}

// Goes by where the button is released. A handled click returns at once and never reaches the base
// class; one beside the buttons, or on a button without a handler, does.
void GameCardList::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const int row = index.row();
        if (previewButtonRect(row).contains(at) && onPreview_) {
            onPreview_(row);
            return;
        }
        if (loadButtonRect(row).contains(at) && onLoad_) {
            onLoad_(row);
            return;
        }
    }
    QTableView::mouseReleaseEvent(event);
}

bool GameCardList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip;
        if (index.isValid() && previewButtonRect(index.row()).contains(help->pos())) {
            tip = QStringLiteral("Preview");
        } else if (index.isValid() && loadButtonRect(index.row()).contains(help->pos())) {
            tip = QStringLiteral("Load Game");
        }
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        // Reported as handled even without a tip, so the base class shows none of its own.
        return true;
    }
    // Moving within one row leaves its hover state unchanged, yet may enter or leave a button, so
    // a repaint is asked for on each move.
    if (event->type() == QEvent::MouseMove) viewport()->update();
    return QTableView::viewportEvent(event);
}

JumpMenu::JumpMenu(std::function<void(int)> choose, QWidget* parent)
    : QFrame(parent, Qt::Popup),
      list_(new QTableView(this)),
      model_(new GameListModel(this)),
      delegate_(new JumpDelegate(list_)),
      choose_(std::move(choose)) {
    setObjectName(QStringLiteral("JumpMenu"));
    setStyleSheet(
        QStringLiteral("JumpMenu, QFrame#JumpMenu { background: #2A2A2A;"
                       " border: 1px solid #444444; border-radius: 8px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(list_);
    makeLazyList(list_, kRowHeight);
    list_->setItemDelegate(delegate_);
    list_->setModel(model_);
    QObject::connect(list_, &QTableView::clicked, this,
                     [this](const QModelIndex& index) { this->choose(index.row()); });
}

bool JumpMenu::lists(const GameList& games) const {
    return model_->games().isSameListAs(games);
}

// Closes first, so that the handler never runs with the pop-up still open. The row itself is
// passed on, not the number in the badge.
void JumpMenu::choose(int row) {
    close();
    if (choose_) choose_(row);
}

void JumpMenu::setGames(const GameList& games) {
    if (lists(games)) return;
    model_->setGames(games);
    // Applies the style sheets now instead of at the first show.
    ensurePolished();
    list_->ensurePolished();
}

// Order matters: the games fix the row count and so the height, and the place depends on that
// size.
void JumpMenu::popUpBelow(QWidget* anchor, const GameList& games, int current) {
    setGames(games);
    static_cast<JumpDelegate*>(delegate_)->setCurrent(current);
    // At most eight rows show at once, the rest by scrolling: three games give a height of 160,
    // eight or more give 410.
    const int rows = std::min(model_->rowCount(), 8);
    const QSize size(320, rows * kRowHeight + 10);
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 4));
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // forbids, on a screen narrower than the menu. With an area from 0 to 1919, an anchor at
        // 1800 moves the menu to 1599.
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        if (at.y() + size.height() > area.bottom()) {
            // No room below, so it opens above the anchor: with the anchor's top at 900 and a
            // height of 410, at 486.
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - size.height() - 4);
        }
    }
    setGeometry(QRect(at, size));
    show();
    // Once shown, when the list knows its height.
    if (current >= 0 && current < model_->rowCount()) {
        list_->scrollTo(model_->index(current, 0), QAbstractItemView::PositionAtCenter);
    }
    // setCurrent repaints nothing and an unchanged list causes no reset, so the highlight is
    // refreshed here.
    list_->viewport()->update();
}

}  // namespace corvina
