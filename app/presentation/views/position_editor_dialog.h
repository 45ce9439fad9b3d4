// The "Set Up Position" dialog: the set-up board with its palette, the side to move, the
// castling rights the pieces allow, the en passant squares a pawn can take on, the move number,
// "Start position", "Clear" and "Flip", and the FEN field kept in step with the board. What is
// wrong with the position stands under the field; "Done" (load it) and "Play from this
// position" are enabled only for a legal one. The editing itself is PositionEditorNotifier's.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "application/position_editor_notifier.h"
#include "application/state_container.h"
#include "presentation/views/modal_overlay.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace corvina {

class Chip;
class SetupBoard;
class TextButton;

class PositionEditorDialog final : public DialogCard {
  public:
    // Opens over the window of `anchor`, starting from `fen`; `done` runs after the position
    // has been loaded or a game from it started (not on cancelling).
    static PositionEditorDialog* show(QWidget* anchor, StateContainer& container,
                                      const std::string& fen, std::function<void()> done = {});

    PositionEditorDialog(StateContainer& container, const std::string& fen,
                         QWidget* parent = nullptr);

    PositionEditorNotifier& editor() { return *editor_; }
    SetupBoard* board() const { return board_; }
    QLineEdit* fenField() const { return fenField_; }
    QLabel* problemLabel() const { return problem_; }
    TextButton* doneButton() const { return done_; }
    TextButton* playButton() const { return play_; }
    QCheckBox* castlingBox(int index) const { return castling_[static_cast<std::size_t>(index)]; }
    QComboBox* enPassantBox() const { return enPassant_; }
    QSpinBox* moveNumberBox() const { return moveNumber_; }
    ModalOverlay* overlay() const { return overlay_; }
    ModalOverlay* gameDialog() const { return gameDialog_; }

    // "Done": loads the position and closes; nothing while it is illegal.
    void finish();
    // "Play from this position": asks for colour, strength and clock, then starts.
    void playFromHere();

  private:
    void draw(const PositionEditorState& state);
    void close();

    StateContainer& container_;
    std::unique_ptr<PositionEditorNotifier> editor_;
    QPointer<ModalOverlay> overlay_;
    QPointer<ModalOverlay> gameDialog_;
    std::function<void()> onDone_;
    SetupBoard* board_ = nullptr;
    Chip* whiteToMove_ = nullptr;
    Chip* blackToMove_ = nullptr;
    std::array<QCheckBox*, 4> castling_{};
    QComboBox* enPassant_ = nullptr;
    QSpinBox* moveNumber_ = nullptr;
    QLineEdit* fenField_ = nullptr;
    QLabel* problem_ = nullptr;
    TextButton* done_ = nullptr;
    TextButton* play_ = nullptr;
    int fieldRevision_ = 0;
    bool drawing_ = false;
};

}  // namespace corvina
