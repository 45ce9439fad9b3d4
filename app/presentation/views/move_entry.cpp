/*
 * Turns typed text into a move of the current game. Each edit, and each change of the game while
 * the field is open, passes the text with the position to readEntry(), whose hint goes to the
 * label. Enter reads the text afresh and plays the move if it names one and the game takes it, and
 * Tab fills in the completion. The event filter on the line edit sees Escape, Tab and the page's
 * shortcuts before the edit does.
 */
#include "presentation/views/move_entry.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "application/cells.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "application/typed_entry.h"
#include "presentation/theme/app_theme.h"

namespace corvina {

MoveEntry::MoveEntry(StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), field_(new QLineEdit(this)), hint_(new QLabel(this)) {
    setObjectName(QStringLiteral("MoveEntry"));
    setAccessibleName(QStringLiteral("Move entry"));
    field_->setPlaceholderText(QStringLiteral("Type a move"));
    field_->setAccessibleName(QStringLiteral("Type a move"));
    field_->setStyleSheet(
        QStringLiteral("QLineEdit { background: #1E1E1E; color: white; border: 2px solid #E94560;"
                       " border-radius: 6px; padding: 4px 8px; font-family: monospace; }"));
    hint_->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    text_size::setFont(*field_, 16);
    text_size::setFont(*hint_, 13);
    hint_->setAccessibleName(QStringLiteral("Move hint"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(field_);
    layout->addWidget(hint_);
    field_->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText(), so open() and complete()
    // refresh the hint themselves.
    connect(field_, &QLineEdit::textEdited, this, [this] { updateHint(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { play(); });
    // The moves that fit change with the position (the engine's reply while the field is open).
    watchWhileAlive(*this, container_, cells::gameState, [this](const auto&) {
        if (isOpen()) updateHint();
    });
    hide();
}

void MoveEntry::open(const QString& typed) {
    field_->setText(typed);
    show();
    raise();
    // Not by a shortcut's reason, which would select the letter just typed.
    field_->setFocus(Qt::OtherFocusReason);
    // The cursor must stand behind the given text with nothing selected, so that the next letter
    // is added rather than replacing it.
    field_->deselect();
    field_->end(false);
    updateHint();
}

void MoveEntry::close() {
    // Asked before hide(), which takes the focus from the field. The parent gets the focus only if
    // the field had it.
    const bool hadFocus = field_->hasFocus();
    hide();
    field_->clear();
    if (hadFocus && parentWidget() != nullptr) parentWidget()->setFocus(Qt::OtherFocusReason);
}

void MoveEntry::updateHint() {
    const TypedEntry entry =
        readEntry(container_.read(cells::gameState), field_->text().toStdString());
    hint_->setText(QString::fromStdString(entry.hint));
}

void MoveEntry::play() {
    GameStateNotifier& game = container_.get(cells::gameState);
    // Read again from the live state, since the position may differ from the one the last hint was
    // made for.
    const TypedEntry entry = readEntry(game.state(), field_->text().toStdString());
    if (!entry.move) {
        // Enter on a text that names no single move says why once more, for the listener.
        const QString why =
            entry.hint.empty() ? QStringLiteral("Type a move") : QString::fromStdString(entry.hint);
        hint_->setText(why);
        if (speak_) speak_(why);
        return;
    }
    // The text stays in the field, so Enter can be pressed again once the engine has moved.
    if (!game.acceptsUserMoves()) {
        const QString wait = QStringLiteral("Wait for the engine's move");
        hint_->setText(wait);
        if (speak_) speak_(wait);
        return;
    }
    // As the board plays a move: the same call, so the engine and the trainer follow.
    if (game.makeMove(entry.move->from, entry.move->to, entry.move->promotion)) {
        close();
    } else {
        hint_->setText(QStringLiteral("That move is not possible now"));
    }
}

void MoveEntry::complete() {
    const TypedEntry entry =
        readEntry(container_.read(cells::gameState), field_->text().toStdString());
    // Only a longer completion is taken, so Tab never shortens the text: "N" with completion "Nf"
    // becomes "Nf", while a completion of "N" changes nothing.
    if (!entry.completion.empty() &&
        entry.completion.size() > static_cast<std::size_t>(field_->text().size())) {
        field_->setText(QString::fromStdString(entry.completion));
    }
    updateHint();
}

bool MoveEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Handled before the line edit sees it, as Tab would otherwise move the focus out of the
        // field.
        if (key->key() == Qt::Key_Tab) {
            complete();
            return true;
        }
    }
    // The page's keys (arrows, Home, End) belong to the text while the field is open.
    if (watched == field_ && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // An accepted override makes Qt send the key on as an ordinary key press instead of firing
        // a shortcut. Combinations with Ctrl or Alt are not claimed here.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MoveEntry::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1A, 0x1A, 0x2E, 235));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

}  // namespace corvina
