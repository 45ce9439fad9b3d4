// The position editor: a board being set up, the palette's piece chosen, the FEN field kept in
// step with the board both ways, and the two ways out (load the position, or play it against
// the engine). An illegal position never leaves it: both ways out answer false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/cell.h"
#include "application/state_container.h"
#include "chess/setup.h"
#include "domain/entities/piece.h"
#include "domain/entities/square.h"
#include "domain/values/difficulty.h"
#include "domain/values/time_control.h"

namespace corvina {

// What a click on a square does: place a piece, or remove what stands there.
struct PaletteTool {
    std::optional<Piece> piece;  // none: the eraser
    friend bool operator==(const PaletteTool&, const PaletteTool&) = default;
};

struct PositionEditorState {
    chess::Setup setup;
    std::optional<PaletteTool> tool;  // none chosen yet
    std::string fenText;              // the field's text, as typed or as the board writes it
    // Grows each time the board rewrites the field (a typed text is left as typed).
    int fenRevision = 0;
    std::optional<std::string> fenError;  // the field's text does not read: why
    bool whiteAtBottom = true;

    std::optional<Piece> pieceAt(Square square) const;
    bool whiteToMove() const { return setup.side == chess::White; }
    // Why the position cannot be played (the field's error first); none: it can.
    std::optional<std::string> problem() const;
    bool isPlayable() const { return !problem(); }
    // A right is offered while its king and rook stand at home, or while it is claimed (so a
    // typed impossible right can be taken back).
    bool offersCastling(chess::CastlingRight right) const;
    bool hasCastling(chess::CastlingRight right) const { return (setup.castling & right) != 0; }
    std::vector<Square> enPassantChoices() const;
    std::optional<Square> enPassant() const;
    std::string fen() const { return setup.fen(); }
};

class PositionEditorNotifier : public Notifier<PositionEditorState> {
  public:
    // Starts from `fen` (the starting position when it does not read).
    PositionEditorNotifier(StateContainer& container, std::string_view fen, bool whiteAtBottom);

    void chooseTool(PaletteTool tool);
    // The chosen tool on the square; nothing while none is chosen.
    void applyTool(Square square);
    void put(Square square, Piece piece);
    void remove(Square square);
    void movePiece(Square from, Square to);
    void setWhiteToMove(bool white);
    void setCastling(chess::CastlingRight right, bool on);
    void setEnPassant(std::optional<Square> square);
    void setMoveNumber(int number);
    void startPosition();
    void clear();
    void flip();
    // The field's text: the board follows when it reads, else the reason is shown.
    void typeFen(std::string text);

    // Loads the position as a game (with its FEN and SetUp tags); false while it is illegal.
    bool finish();
    // Plays it against the engine; false while it is illegal.
    bool play(bool userPlaysWhite, DifficultyLevel difficulty, TimeControl timeControl);

  private:
    // After a change on the board: rights and en passant its pieces no longer allow are
    // dropped, and the field shows the new FEN.
    void publishBoard(PositionEditorState next);

    StateContainer& container_;
};

}  // namespace corvina
