// The "Set Up Position" dialog: its FEN field and board kept in step, "Done" only for a legal
// position, the pointer and key ways of setting pieces, and its two ways in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "presentation/pgn_dialog_support.h"
#include "presentation/views/position_editor_dialog.h"
#include "presentation/views/setup_board.h"
#include "presentation/views/text_button.h"
#include "presentation/views/toolbar_menus.h"

namespace corvina::testing {
namespace {

class PositionEditorDialogTest : public DialogFixture {
  protected:
    PositionEditorDialog* openEditor(const std::string& fen) {
        editor_ = PositionEditorDialog::show(&window_, h_.c(), fen);
        settle(h_);
        return editor_;
    }
    void type(const QString& text) {
        QLineEdit* field = editor_->fenField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        settle(h_);
    }
    QPoint centreOf(Square square) const {
        return editor_->board()->geometry().squareRect(square).center().toPoint();
    }
    QPoint centreOf(const PaletteTool& tool) const {
        return editor_->board()->geometry().toolRect(tool).center().toPoint();
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(editor_->board(), button, Qt::NoModifier, at);
        settle(h_);
    }
    QString fen() const { return editor_->fenField()->text(); }
    bool editorClosed() const {
        return editor_ == nullptr || editor_->overlay() == nullptr ||
               !editor_->overlay()->isVisible();
    }
    bool doneEnabled() const { return editor_->doneButton()->isEnabled(); }

    QPointer<PositionEditorDialog> editor_;
};

TEST_F(PositionEditorDialogTest, TheFieldAndTheBoardFollowEachOtherAndDoneWaitsForALegalPosition) {
    openEditor(std::string(chess::kStartFen));
    EXPECT_EQ(fen(), QString::fromLatin1(chess::kStartFen));
    EXPECT_TRUE(doneEnabled());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(editor_->castlingBox(i)->isEnabled());

    // A typed FEN sets the board; the castling boxes offer what its pieces allow.
    type(QStringLiteral("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"));
    EXPECT_EQ(editor_->board()->geometry().squareSize(), 39);
    EXPECT_TRUE(editor_->castlingBox(1)->isChecked());
    EXPECT_FALSE(editor_->castlingBox(0)->isEnabled());
    EXPECT_FALSE(editor_->castlingBox(2)->isEnabled());
    EXPECT_TRUE(doneEnabled());
    EXPECT_TRUE(editor_->problemLabel()->text().isEmpty());

    // Text that does not read says why in place, and Done waits.
    type(QStringLiteral("4k3/8/8/8/8/9/8/R3K3 w Q - 0 1"));
    EXPECT_TRUE(editor_->problemLabel()->text().startsWith(
        QStringLiteral("Invalid FEN: the placement holds \"9\"")))
        << editor_->problemLabel()->text().toStdString();
    EXPECT_FALSE(doneEnabled());

    // The board writes the field again: a white queen chosen from the palette and put on d1.
    click(centreOf(PaletteTool{Piece{PieceType::queen, PieceColor::white}}));
    click(centreOf(Square::fromAlgebraic("d1")));
    EXPECT_EQ(fen(), QStringLiteral("4k3/8/8/8/8/8/8/R2QK3 w Q - 0 1"));
    EXPECT_TRUE(doneEnabled());

    // A right-click takes the black king away: illegal, with the reason.
    click(centreOf(Square::fromAlgebraic("e8")), Qt::RightButton);
    EXPECT_EQ(fen(), QStringLiteral("8/8/8/8/8/8/8/R2QK3 w Q - 0 1"));
    EXPECT_EQ(editor_->problemLabel()->text(),
              QStringLiteral("Black must have exactly one king; the placement has 0"));
    EXPECT_FALSE(doneEnabled());
    editor_->finish();
    EXPECT_FALSE(editorClosed());
    EXPECT_EQ(h_.board().fen(), std::string(chess::kStartFen));

    // The black king dragged in from the palette; Done loads the position and closes.
    QWidget* board = editor_->board();
    const QPoint from = centreOf(PaletteTool{Piece{PieceType::king, PieceColor::black}});
    const QPoint to = centreOf(Square::fromAlgebraic("h8"));
    QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(board, from + QPoint(10, 10));
    QTest::mouseMove(board, to);
    QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, to);
    settle(h_);
    EXPECT_EQ(fen(), QStringLiteral("7k/8/8/8/8/8/8/R2QK3 w Q - 0 1"));
    ASSERT_TRUE(doneEnabled());
    editor_->doneButton()->click();
    settle(h_);
    EXPECT_TRUE(editorClosed());
    EXPECT_EQ(h_.board().fen(), "7k/8/8/8/8/8/8/R2QK3 w Q - 0 1");
    EXPECT_EQ(*h_.board().headers().find(std::string("SetUp")), "1");
}

TEST_F(PositionEditorDialogTest, KeysChooseAndPlacePiecesAndTheEnPassantChoiceIsOnlyLegal) {
    openEditor("4k3/8/8/3Pp3/8/8/8/4K3 w - - 0 1");
    QComboBox* ep = editor_->enPassantBox();
    ASSERT_EQ(ep->count(), 2);  // none, and e6 behind the pawn that may just have moved
    EXPECT_EQ(ep->itemText(1), QStringLiteral("e6"));
    ep->setCurrentIndex(1);
    emit ep->activated(1);
    settle(h_);
    EXPECT_EQ(fen(), QStringLiteral("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1"));

    // The cursor starts on e4: "n" chooses a black knight, Up moves to e5, Space puts it there
    // (and the pawn it replaces takes the en passant square with it).
    SetupBoard* board = editor_->board();
    board->setFocus();
    QTest::keyClick(board, Qt::Key_N);
    QTest::keyClick(board, Qt::Key_Up);
    QTest::keyClick(board, Qt::Key_Space);
    settle(h_);
    EXPECT_EQ(fen(), QStringLiteral("4k3/8/8/3Pn3/8/8/8/4K3 w - - 0 1"));
    EXPECT_EQ(ep->count(), 1);
    EXPECT_FALSE(ep->isEnabled());
    QTest::keyClick(board, Qt::Key_Delete);
    settle(h_);
    EXPECT_EQ(fen(), QStringLiteral("4k3/8/8/3P4/8/8/8/4K3 w - - 0 1"));
    EXPECT_FALSE(board->accessibleDescription().isEmpty());
}

TEST_F(PositionEditorDialogTest, OpenedFromTheFenTabWithTheTypedPositionAndClosesItWhenDone) {
    open();
    dialog_->setCurrentTab(PgnDialog::Tab::importFen);
    settle(h_);
    // Legal or not, a text that reads is what the editor starts from.
    dialog_->setFenText(QStringLiteral("8/8/8/8/8/4K3/Q7/8 w - - 0 1"));
    ASSERT_TRUE(clickNamed(dialog_, QStringLiteral("SetUpPosition")));
    settle(h_);
    PositionEditorDialog* editor = dialog_->positionEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->fenField()->text(), QStringLiteral("8/8/8/8/8/4K3/Q7/8 w - - 0 1"));
    EXPECT_FALSE(editor->doneButton()->isEnabled());
    editor->editor().put(Square::fromAlgebraic("e1"), {PieceType::king, PieceColor::black});
    settle(h_);
    editor->finish();
    settle(h_);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(h_.board().fen(), "8/8/8/8/8/4K3/Q7/4k3 w - - 0 1");
}

TEST_F(PositionEditorDialogTest, PlayFromThisPositionAsksForColourStrengthAndClock) {
    h_.c().get(cells::gameState).loadFen("7k/8/6K1/8/8/8/8/1Q6 w - - 0 1");
    openEditor(h_.board().fen());
    editor_->playFromHere();
    settle(h_);
    ModalOverlay* asked = editor_->gameDialog();
    ASSERT_NE(asked, nullptr);
    // White is to move, so White is offered; the user takes Black and the engine moves first.
    ASSERT_TRUE(clickNamed(asked, QStringLiteral("PlayAsBlack")));
    ASSERT_TRUE(clickNamed(asked, QStringLiteral("Play")));
    settle(h_);
    EXPECT_TRUE(editorClosed());
    const EnginePlayState play = h_.c().read(cells::enginePlay);
    EXPECT_EQ(play.mode, EnginePlayMode::playAsBlack);
    h_.clock->advance(EnginePlayNotifier::kFirstMoveDelayMs);
    ASSERT_TRUE(h_.engine->hasPending());
    EXPECT_EQ(h_.engine->last().fen, "7k/8/6K1/8/8/8/8/1Q6 w - - 0 1");
}

// The play menu's entry plays from the position shown, not from the game's start: the record
// begins there, with its FEN tag.
TEST_F(PositionEditorDialogTest, ThePlayMenuPlaysFromThePositionShown) {
    auto* button = new PlayEngineWithDifficultyButton(h_.c(), &window_);
    h_.playMoves({"e2e4", "e7e5", "g1f3"});
    h_.game().goBack();
    const std::string shown = h_.board().fen();
    button->choose(QStringLiteral("position"));
    settle(h_);
    ModalOverlay* asked = nullptr;
    for (auto* overlay : window_.findChildren<ModalOverlay*>())
        if (overlay->objectName() == QLatin1String("PositionGameDialog")) asked = overlay;
    ASSERT_NE(asked, nullptr);
    ASSERT_TRUE(clickNamed(asked, QStringLiteral("Play")));
    settle(h_);
    EXPECT_EQ(h_.board().rootNode().fen, shown);
    EXPECT_TRUE(h_.board().moves().empty());
    EXPECT_EQ(*h_.board().headers().find(std::string("FEN")), shown);
    // White is to move there, and White is what the dialog offers first.
    EXPECT_EQ(h_.c().read(cells::enginePlay).mode, EnginePlayMode::playAsWhite);
}

}  // namespace
}  // namespace corvina::testing
