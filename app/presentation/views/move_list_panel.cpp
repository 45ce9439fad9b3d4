#include "presentation/views/move_list_panel.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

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
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(text_size::px(px));
    return f;
}

}  // namespace

QString moveListFooter(const GameState& game, const EnginePlayState& play) {
    if (play.flagFall) {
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
        return game.isWhiteTurn() ? QStringLiteral("0-1 Black wins")
                                  : QStringLiteral("1-0 White wins");
    }
    if (game.isStalemate()) return QStringLiteral("½-½ Stalemate");
    if (game.isDraw()) return QStringLiteral("½-½ Draw");
    return QStringLiteral("*");
}

int moveNumberWidth(int rowCount) {
    // "12345." must fit before the moves of a long game.
    const QFontMetrics metrics(monoFont(12));
    const int text = metrics.horizontalAdvance(QString::number(std::max(1, rowCount)) + '.');
    return std::max(kNumberWidth, 8 + text + 6);
}

// The rows, painted; the highlight of the current move fades in and out over 150 ms.
class MoveListPanel::Rows final : public QWidget {
  public:
    Rows(MoveListPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
        fade_.setDuration(150);
        fade_.setStartValue(0.0);
        fade_.setEndValue(1.0);
        QObject::connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            fadeProgress_ = v.toDouble();
            update();
        });
    }

    void setCurrent(int index) {
        if (index == current_) return;
        previous_ = current_;
        current_ = index;
        fadeProgress_ = 0.0;
        fade_.stop();
        fade_.start();
    }

    QRect cellRect(int moveIndex) const {
        const int numbers = moveNumberWidth(panel_.rowCount());
        const int cellWidth = (width() - numbers) / 2;
        const int row = moveIndex / 2;
        return {numbers + (moveIndex % 2) * cellWidth, row * kRowHeight, cellWidth, kRowHeight};
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const GameState game = panel_.game();
        const auto& moves = game.moves();
        const int numbers = moveNumberWidth(panel_.rowCount());
        const int count = static_cast<int>(moves.size());
        const int first = std::max(0, event->rect().top() / kRowHeight);
        const int last = std::min(panel_.rowCount() - 1, event->rect().bottom() / kRowHeight);
        for (int row = first; row <= last; ++row) {
            if (row % 2 == 1)
                p.fillRect(QRect(0, row * kRowHeight, width(), kRowHeight),
                           QColor(255, 255, 255, 6));
            p.setFont(monoFont(12));
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawText(QRect(8, row * kRowHeight, numbers - 8, kRowHeight),
                       Qt::AlignVCenter | Qt::AlignLeft,
                       QString::number(row + 1) + QLatin1Char('.'));
            for (int side = 0; side < 2; ++side) {
                const int index = 2 * row + side;
                if (index >= count) break;
                const QRect cell = cellRect(index);
                const double alpha = index == current_    ? fadeProgress_
                                     : index == previous_ ? 1.0 - fadeProgress_
                                                          : 0.0;
                if (alpha > 0.0) {
                    QColor accent = QColor::fromRgba(colors::kAccent);
                    accent.setAlphaF(static_cast<float>(alpha));
                    QPainterPath path;
                    path.addRoundedRect(QRectF(cell).adjusted(2, 3, -2, -3), 4, 4);
                    p.fillPath(path, accent);
                }
                if (index == panel_.keyboardMove()) {
                    // The same ring as the buttons': yellow on black, seen on any fill.
                    const QRectF ring = QRectF(cell).adjusted(2, 3, -2, -3);
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(Qt::black, 4));
                    p.drawRoundedRect(ring, 4, 4);
                    p.setPen(QPen(QColor(0xFF, 0xD6, 0x0A), 2));
                    p.drawRoundedRect(ring, 4, 4);
                }
                QFont font = monoFont(14);
                font.setBold(index == current_);
                p.setFont(font);
                p.setPen(Qt::white);
                p.drawText(cell.adjusted(10, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           QString::fromStdString(moves[static_cast<std::size_t>(index)].san));
            }
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const QPoint pos = event->position().toPoint();
        const int count = static_cast<int>(panel_.game().moves().size());
        const int row = pos.y() / kRowHeight;
        for (int side = 0; side < 2; ++side) {
            const int index = 2 * row + side;
            if (index < count && cellRect(index).contains(pos)) {
                panel_.notifier_.goToMove(index);
                return;
            }
        }
    }

  private:
    MoveListPanel& panel_;
    QVariantAnimation fade_;
    double fadeProgress_ = 1.0;
    int current_ = -1;
    int previous_ = -1;
};

MoveListPanel::MoveListPanel(StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      notifier_(container.get(cells::gameState)),
      scroll_(new QScrollArea(this)),
      rows_(new Rows(*this, nullptr)) {
    setFocusPolicy(Qt::StrongFocus);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->verticalScrollBar()->setStyleSheet(AppTheme::scrollBarStyleSheet());
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->setWidget(rows_);
    rows_->setCursor(Qt::PointingHandCursor);
    scrollAnimation_.setDuration(200);
    scrollAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { scroll_->verticalScrollBar()->setValue(v.toInt()); });
    watchWhileAlive(*this, container_, cells::gameState, [this](const GameState&) { refresh(); });
    watchWhileAlive(*this, container_, cells::enginePlay,
                    [this](const EnginePlayState&) { refresh(); });
    refresh();
}

GameState MoveListPanel::game() const {
    return notifier_.state();
}

void MoveListPanel::showMove(int moveIndex) {
    notifier_.goToMove(moveIndex);
}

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
        if (ring_ >= 0 && ring_ < count && !event->isAutoRepeat()) showMove(ring_);
        return;
    }
    const int step = ringStep(event->key(), count);
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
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
        if (hasFocus() && ring_ >= 0) accessibility::moveFocused(*this, ring_);
    });
}

void MoveListPanel::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    rows_->update();
}

void MoveListPanel::moveRingTo(int moveIndex) {
    ring_ = moveIndex;
    const QRect cell = rows_->cellRect(moveIndex);
    scroll_->ensureVisible(cell.center().x(), cell.center().y(), 0, kRowHeight);
    rows_->update();
    if (hasFocus()) accessibility::moveFocused(*this, moveIndex);
}

QString MoveListPanel::footerText() const {
    return moveListFooter(game(), container_.read(cells::enginePlay));
}

int MoveListPanel::rowCount() const {
    return (static_cast<int>(game().moves().size()) + 1) / 2;
}

QString MoveListPanel::headerCount() const {
    const std::size_t moves = game().moves().size();
    return QString::number(moves) +
           (moves == 1 ? QStringLiteral(" move") : QStringLiteral(" moves"));
}

QRect MoveListPanel::bodyRect() const {
    const int footer = footerText().isEmpty() ? 0 : kFooterHeight;
    return {0, kHeaderHeight, width(), std::max(0, height() - kHeaderHeight - footer)};
}

QRect MoveListPanel::cellRect(int moveIndex) const {
    const QRect inRows = rows_->cellRect(moveIndex);
    return inRows.translated(rows_->mapTo(this, QPoint(0, 0)));
}

void MoveListPanel::resizeEvent(QResizeEvent*) {
    refresh();
}

void MoveListPanel::refresh() {
    const QRect body = bodyRect();
    scroll_->setGeometry(body.adjusted(4, 0, -4, 0));
    scroll_->setVisible(rowCount() > 0);
    rows_->resize(scroll_->viewport()->width(), rowCount() * kRowHeight);
    rows_->setCurrent(game().currentIndex());
    rows_->update();
    update();
    scrollToCurrent();
}

void MoveListPanel::scrollToCurrent() {
    const int index = game().currentIndex();
    if (index < 0) return;
    const int row = index / 2;
    if (row == lastScrolledRow_) return;
    lastScrolledRow_ = row;
    // After the frame, so the list has its new height.
    QTimer::singleShot(0, this, [this, row] {
        if (!isVisible()) return;
        QScrollBar* bar = scroll_->verticalScrollBar();
        const int visible = scroll_->viewport()->height();
        const int target =
            std::clamp(row * kRowHeight - visible / 2 + kRowHeight / 2, 0, bar->maximum());
        scrollAnimation_.stop();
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
    p.drawText(QRect(36, 0, width() - 48, kHeaderHeight), Qt::AlignVCenter | Qt::AlignRight,
               headerCount());
    p.fillRect(QRect(0, kHeaderHeight - 1, width(), 1), QColor(255, 255, 255, 16));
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
