// The one controller of the main game: holds the current GameState and does the side work of
// each change (hand-over to the trainer, sound, autosave, waking the engine, analysis).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/cell.h"
#include "application/liveness.h"
#include "application/state_container.h"
#include "domain/entities/game_state.h"
#include "domain/pgn/pgn_service.h"

namespace corvina {

class GameStateNotifier : public Notifier<GameState> {
  public:
    explicit GameStateNotifier(StateContainer& container);

    // The user's move. False, and nothing changes, when it is not legal, or in a game against
    // the engine when it is not the user's turn. Outside such a game, a move other than the
    // line's next starts a variation and the rest of the line stays.
    bool makeMove(Square from, Square to, std::optional<PieceType> promotion = std::nullopt);
    // A move that is not the user's (the engine's reply, the trainer's game move): sounded and
    // saved, but not handed to the trainer and waking neither the engine nor analysis.
    bool makeMoveNoNotify(Square from, Square to, std::optional<PieceType> promotion);

    void newGame();
    void loadFen(std::string_view fen);
    // False, and the game stays, when the text holds no readable game.
    bool loadPgn(std::string_view text);
    // The same, with the reader's report (where it stopped, if it left moves out).
    PgnLoadResult loadPgnWithReport(std::string_view text);
    // Puts the saved game, if any, in place; done runs afterwards (also when nothing was read).
    void restoreGame(std::function<void()> done = {});

    void goToMove(int index);
    void goToStart();
    void goToEnd();
    void goForward();
    void goBack();
    // Into the first variation of the next move, and back out to the line it left.
    void enterVariation();
    void leaveVariation();
    // Any move of the record: the line the branches take, at the index.
    void goToLine(std::vector<Branch> branches, int index);

    // Editing the record at the move shown (see GameState); saved. Not in a game against the
    // engine, where its own rules keep the record.
    void setComment(std::string comment);
    void toggleNag(int nag);
    void promoteVariation();
    void makeMainLine();
    void deleteVariation();
    void deleteFromHere();
    bool acceptsEdits() const;
    // A review's marks written into the record: published and saved, the position shown and
    // the engine left alone. False, and nothing changes, when edits are not accepted or the
    // change no longer fits the record (none).
    bool applyReview(const std::function<std::optional<GameState>(const GameState&)>& change);

    // The arrows and circles drawn on the board at the position shown (see GameState); saved.
    // Also during a game against the engine: they change no move.
    void toggleShape(const BoardShape& shape);
    void clearShapes();

    // Whether the board may take a move for the user now (in free play: always).
    bool acceptsUserMoves() const;

  private:
    void publishAndSave(GameState next);
    void playMoveSound(const GameState& game);
    void autoSave();
    void wakeAnalysis();
    void navigate(const std::function<GameState(const GameState&)>& step);
    void edit(const std::function<GameState(const GameState&)>& change);
    void draw(BoardShapes shapes);

    StateContainer& container_;
    Liveness liveness_;
};

// The UCI text of a move given as squares and promotion: "e7e8n".
std::string uciText(Square from, Square to, std::optional<PieceType> promotion);

// Reads "e2e4" / "e7e8q" into squares and promotion; none for a text shorter than four
// characters or naming no square. A fifth letter other than q, r, b, n means no promotion.
struct UciMove {
    Square from;
    Square to;
    std::optional<PieceType> promotion;
};
std::optional<UciMove> parseUciMove(std::string_view text);

namespace cells {
inline const ControllerKey<GameStateNotifier> gameState{
    "gameState", [](StateContainer& c) { return std::make_unique<GameStateNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
