/*
 * Builds the position set-up dialog and ties its controls to a PositionEditorNotifier, which holds
 * the position. Control goes round in one direction: a click or keystroke calls the notifier, the
 * notifier's watch calls draw(), and draw() writes the state back into the widgets without setting
 * off their handlers again. The widgets therefore keep no position of their own. show() puts the
 * dialog into a modal overlay, and closing goes through that overlay. finish() and playFromHere()
 * are the two ways out that run the caller's callback, and both do so only after the notifier has
 * accepted.
 */
#include "presentation/views/position_editor_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/setup_board.h"
#include "presentation/views/setup_dialogs.h"
#include "presentation/views/setup_widgets.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

constexpr int kBoardSize = 360;

// Runs parallel to kRightNames and castling_: the same index means the same right in all three,
// and castlingBox() exposes it too. Reorder them together. The index also gives the place in the
// grid: 2 (Black O-O) lands in row 1, column 0.
constexpr chess::CastlingRight kRights[] = {chess::WhiteKingSide, chess::WhiteQueenSide,
                                            chess::BlackKingSide, chess::BlackQueenSide};
constexpr const char* kRightNames[] = {"White O-O", "White O-O-O", "Black O-O", "Black O-O-O"};

QLabel* sectionLabel(const QString& text, QWidget* parent) {
    return dialogLabel(text, 13, true, QStringLiteral("#B0B0B0"), parent);
}

}  // namespace

PositionEditorDialog* PositionEditorDialog::show(QWidget* anchor, StateContainer& container,
                                                 const std::string& fen,
                                                 std::function<void()> done) {
    // A click beside it must not throw away a position half set up: Escape, the cross and
    // "Cancel" close it.
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/false);
    overlay->setObjectName(QStringLiteral("PositionEditor"));
    // Made without a parent and handed to the overlay as its card below. overlay_ and onDone_ are
    // filled in only after the constructor has returned, so the constructor must not use them
    // directly; its button handlers read them when clicked.
    auto* dialog = new PositionEditorDialog(container, fen);
    dialog->overlay_ = overlay;
    dialog->onDone_ = std::move(done);
    overlay->setDefaultButton(dialog->done_);
    overlay->setCard(dialog);
    overlay->open();
    // The board gets the focus rather than a button or field, so that the piece keys named in the
    // hint work at once.
    dialog->board_->setFocus();
    return dialog;
}

PositionEditorDialog::PositionEditorDialog(StateContainer& container, const std::string& fen,
                                           QWidget* parent)
    : DialogCard(parent),
      container_(container),
      editor_(std::make_unique<PositionEditorNotifier>(container, fen,
                                                       container.read(cells::boardOrientation))) {
    setObjectName(QStringLiteral("PositionEditorCard"));
    setStyleSheet(AppTheme::fieldStyleSheet());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 18);
    column->setSpacing(12);
    auto* header = new DialogHeader(Icon::edit, QStringLiteral("Set Up Position"), this);
    header->setAccessibleName(QStringLiteral("Set Up Position"));
    header->setOnClose([this] { close(); });
    column->addWidget(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    board_ = new SetupBoard(*editor_, container_, kBoardSize, this);
    row->addWidget(board_, 0, Qt::AlignTop);

    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    side->addWidget(sectionLabel(QStringLiteral("Side to move"), this));
    auto* sides = new QHBoxLayout;
    whiteToMove_ = new Chip(QStringLiteral("White"), this);
    blackToMove_ = new Chip(QStringLiteral("Black"), this);
    whiteToMove_->setObjectName(QStringLiteral("WhiteToMove"));
    blackToMove_->setObjectName(QStringLiteral("BlackToMove"));
    whiteToMove_->setAccessibleName(QStringLiteral("White to move"));
    blackToMove_->setAccessibleName(QStringLiteral("Black to move"));
    // The chip does not select itself here: draw() marks the right one from the state, which keeps
    // the pair exclusive.
    whiteToMove_->setOnClick([this] { editor_->setWhiteToMove(true); });
    blackToMove_->setOnClick([this] { editor_->setWhiteToMove(false); });
    sides->addWidget(whiteToMove_);
    sides->addWidget(blackToMove_);
    sides->addStretch();
    side->addLayout(sides);

    side->addSpacing(6);
    side->addWidget(sectionLabel(QStringLiteral("Castling"), this));
    auto* rights = new QGridLayout;
    rights->setHorizontalSpacing(16);
    for (std::size_t i = 0; i < castling_.size(); ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kRightNames[i]), this);
        box->setObjectName(QString::fromLatin1(kRightNames[i]));
        text_size::setFont(*box, 13);
        // A copy for the handler, which outlives this loop and its index.
        const chess::CastlingRight right = kRights[i];
        // toggled also fires when setChecked() is called from code, which is why draw() blocks the
        // box's signals.
        connect(box, &QCheckBox::toggled, this,
                [this, right](bool on) { editor_->setCastling(right, on); });
        castling_[i] = box;
        rights->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    side->addLayout(rights);

    side->addSpacing(6);
    auto* numbers = new QGridLayout;
    numbers->setHorizontalSpacing(12);
    numbers->setVerticalSpacing(8);
    numbers->addWidget(sectionLabel(QStringLiteral("En passant"), this), 0, 0);
    enPassant_ = new QComboBox(this);
    enPassant_->setObjectName(QStringLiteral("EnPassant"));
    enPassant_->setAccessibleName(QStringLiteral("En passant square"));
    // activated fires only when the user picks an entry, not when draw() refills the list. The
    // entry's data is the square's index, with -1 standing for "None", so picking "None" clears
    // the square.
    connect(enPassant_, &QComboBox::activated, this, [this](int index) {
        const int square = enPassant_->itemData(index).toInt();
        editor_->setEnPassant(square < 0 ? std::nullopt : std::optional(Square(square)));
    });
    numbers->addWidget(enPassant_, 0, 1);
    numbers->addWidget(sectionLabel(QStringLiteral("Move number"), this), 1, 0);
    moveNumber_ = new QSpinBox(this);
    moveNumber_->setObjectName(QStringLiteral("MoveNumber"));
    moveNumber_->setAccessibleName(QStringLiteral("Move number"));
    moveNumber_->setRange(1, 9999);
    // Like toggled, valueChanged also fires on setValue(), so draw() has to block it.
    connect(moveNumber_, &QSpinBox::valueChanged, this,
            [this](int value) { editor_->setMoveNumber(value); });
    numbers->addWidget(moveNumber_, 1, 1);
    numbers->setColumnStretch(2, 1);
    side->addLayout(numbers);

    side->addSpacing(6);
    auto* tools = new QHBoxLayout;
    tools->setSpacing(8);
    // Quieter than the ways out below them.
    const auto toolButton = [this](const QString& text, Icon icon) {
        auto* button = new TextButton(text, QColor(0x3A, 0x3A, 0x3A), Qt::white, this);
        button->setIcon(icon);
        return button;
    };
    auto* start = toolButton(QStringLiteral("Start position"), Icon::replay);
    auto* clear = toolButton(QStringLiteral("Clear"), Icon::deleteIcon);
    auto* flip = toolButton(QStringLiteral("Flip"), Icon::rotate);
    start->setOnClick([this] { editor_->startPosition(); });
    clear->setOnClick([this] { editor_->clear(); });
    flip->setOnClick([this] { editor_->flip(); });
    tools->addWidget(start);
    tools->addWidget(clear);
    tools->addWidget(flip);
    side->addLayout(tools);

    side->addSpacing(6);
    QLabel* hint = dialogLabel(
        QStringLiteral("Click a square to put the chosen piece there; right-click or drag a "
                       "piece off the board to remove it. Keys: arrows, K Q R B N P for White, "
                       "k q r b n p for Black, X to erase, Space to place, Delete to clear."),
        12, false, QStringLiteral("#8A8A8A"), this);
    hint->setWordWrap(true);
    // The fixed width makes the long hint wrap instead of stretching the column beside the board.
    hint->setFixedWidth(300);
    side->addWidget(hint);
    side->addStretch();
    row->addLayout(side);
    column->addLayout(row);

    column->addWidget(sectionLabel(QStringLiteral("FEN"), this));
    fenField_ = new QLineEdit(this);
    fenField_->setObjectName(QStringLiteral("SetupFen"));
    fenField_->setAccessibleName(QStringLiteral("FEN"));
    fenField_->setFont(monospaceFont(12));
    // textEdited fires for the user's typing but not for setText(), so the text draw() writes
    // never returns as an edit. Spaces around a pasted FEN are dropped.
    connect(fenField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { editor_->typeFen(text.trimmed().toStdString()); });
    column->addWidget(fenField_);
    problem_ = dialogLabel(QString(), 13, false, QStringLiteral("#F44336"), this);
    problem_->setObjectName(QStringLiteral("SetupProblem"));
    problem_->setWordWrap(true);
    // Room for two lines is kept even while there is no problem, so the buttons below do not jump
    // when a short message comes or goes.
    problem_->setMinimumHeight(problem_->fontMetrics().lineSpacing() * 2);
    problem_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    column->addWidget(problem_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new TextButton(QStringLiteral("Cancel"), std::nullopt, Qt::white, this);
    play_ = new TextButton(QStringLiteral("Play from this position"),
                           QColor::fromRgba(colors::kSecondary), Qt::white, this);
    play_->setIcon(Icon::robot);
    done_ =
        new TextButton(QStringLiteral("Done"), QColor::fromRgba(colors::kAccent), Qt::white, this);
    cancel->setOnClick([this] { close(); });
    play_->setOnClick([this] { playFromHere(); });
    done_->setOnClick([this] { finish(); });
    buttons->addWidget(cancel);
    buttons->addWidget(play_);
    buttons->addWidget(done_);
    column->addLayout(buttons);

    // Comes last because draw() writes to every control made above. The direct call shows the
    // starting position without waiting for a first change.
    keepWhileAlive(*this,
                   editor_->watch([this](const PositionEditorState& state) { draw(state); }));
    draw(editor_->state());
}

// Copies the whole state into the widgets. Boxes, list and number field have their signals blocked
// while they are written; otherwise showing a state could call the notifier's setters and change
// the position being shown.
void PositionEditorDialog::draw(const PositionEditorState& state) {
    whiteToMove_->setSelected(state.whiteToMove());
    blackToMove_->setSelected(!state.whiteToMove());
    for (std::size_t i = 0; i < castling_.size(); ++i) {
        const QSignalBlocker quiet(castling_[i]);
        castling_[i]->setChecked(state.hasCastling(kRights[i]));
        castling_[i]->setEnabled(state.offersCastling(kRights[i]));
    }
    {
        const QSignalBlocker quiet(enPassant_);
        // The choices depend on the position, so the list is rebuilt each time, with "None" always
        // at index 0.
        enPassant_->clear();
        enPassant_->addItem(QStringLiteral("None"), -1);
        std::vector<Square> choices = state.enPassantChoices();
        // A typed square no pawn can take on stays shown, so it can be seen and taken back.
        if (const auto current = state.enPassant();
            current && std::find(choices.begin(), choices.end(), *current) == choices.end()) {
            choices.push_back(*current);
        }
        for (const Square s : choices) enPassant_->addItem(qt(s.algebraic()), s.index());
        const auto current = state.enPassant();
        // findData() finds the current square because it was added above if it was not among the
        // choices. With "None" alone the count is 1 and the box is disabled; one typed square
        // makes it 2, so the user can go back to "None".
        enPassant_->setCurrentIndex(current ? enPassant_->findData(current->index()) : 0);
        enPassant_->setEnabled(enPassant_->count() > 1);
    }
    {
        const QSignalBlocker quiet(moveNumber_);
        moveNumber_->setValue(state.setup.fullmoveNumber);
    }
    // The field is rewritten only when the state carries a new text revision. setText() would move
    // the cursor to the end, so with an unchanged revision, say 4 on both sides, the user's text
    // and cursor are left alone.
    if (state.fenRevision != fieldRevision_) {
        fieldRevision_ = state.fenRevision;
        fenField_->setText(qt(state.fenText));
    }
    const std::optional<std::string> problem = state.problem();
    problem_->setText(problem ? qt(*problem) : QString());
    // The same answer drives message, buttons and tooltip, so a disabled "Done" comes with its
    // reason.
    done_->setEnabled(!problem);
    play_->setEnabled(!problem);
    done_->setToolTip(problem ? qt(*problem) : QString());
}

void PositionEditorDialog::finish() {
    if (!editor_->finish()) return;
    // Copied out first, so that the callback does not depend on the dialog outliving close(). The
    // callback runs after the overlay has been told to finish.
    const auto done = onDone_;
    close();
    if (done) done();
}

void PositionEditorDialog::playFromHere() {
    const PositionEditorState state = editor_->state();
    // gameDialog_ is a QPointer and turns null once that dialog is deleted, so a second press
    // opens no second dialog, yet the button works again after a cancel.
    if (!state.isPlayable() || gameDialog_ != nullptr) return;
    // The current engine settings are what the game dialog is opened with.
    const EnginePlayState play = container_.read(cells::enginePlay);
    // The answer may arrive after this dialog is gone, so the callback holds a QPointer and tests
    // it instead of capturing this.
    QPointer<PositionEditorDialog> self(this);
    gameDialog_ = PositionGameDialog::show(
        this, state.whiteToMove(), play.difficulty, play.timeControl,
        [self](std::optional<NewGameResult> result) {
            if (!result || self == nullptr) return;
            // A cancelled game dialog or a refused start leaves the editor open with its position
            // intact; only a started game closes it and runs the callback.
            if (!self->editor_->play(result->playerIsWhite, result->difficulty,
                                     result->timeControl))
                return;
            const auto done = self->onDone_;
            self->close();
            if (done) done();
        });
}

// Hides QWidget::close(), so calls within this class end the overlay and not just the card. The
// pointer is null when the dialog was built without show(), or once the overlay has been deleted;
// then nothing happens.
void PositionEditorDialog::close() {
    if (overlay_ != nullptr) overlay_->finish();
}

}  // namespace corvina
