// The game record: starting position, the line of moves shown (with its annotations and
// variations when it has any), which of them is shown, the PGN tag
// pairs and the position shown. Immutable: every operation returns a new value. Values made by
// navigation share the moves list and the headers with the value they came from.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/game.h"
#include "domain/entities/move.h"
#include "domain/entities/move_tree.h"
#include "domain/entities/ordered_map.h"
#include "domain/entities/piece.h"
#include "domain/entities/square.h"

namespace corvina {

struct GameNode {
    std::string fen;

    friend bool operator==(const GameNode&, const GameNode&) = default;
};

class GameState {
  public:
    // The same as initial().
    GameState();

    static GameState initial();
    // The text is not checked: one the rules library rejects leaves its empty position.
    static GameState fromFen(std::string fen);
    // For the PGN reader, which has already replayed the moves: shows the last position.
    static GameState fromPgnParsed(std::string startingFen, HeaderMap headers,
                                   std::vector<Move> moves, std::string finalFen);
    // The same with the last position itself, which saves reading its FEN again.
    static GameState fromPgnParsed(std::string startingFen, HeaderMap headers,
                                   std::vector<Move> moves, const chess::Position& last);

    const chess::Game& position() const { return position_; }
    const std::vector<Move>& moves() const { return *moves_; }
    const GameNode& rootNode() const { return rootNode_; }
    const GameNode& currentNode() const { return currentNode_; }
    int currentIndex() const { return currentIndex_; }  // -1: the starting position is shown
    const HeaderMap& headers() const { return *headers_; }
    // The comments, glyphs, marks and variations read or added, whose line is moves(); none
    // for a game of bare moves.
    const MoveLine* annotations() const { return tree_.get(); }
    // The same game with this record of its moves, whose main line must be moves() (none
    // drops it).
    GameState withAnnotations(std::shared_ptr<const MoveLine> tree) const&;
    // The same, taking this value's parts instead of copying them (the reader's last step).
    GameState withAnnotations(std::shared_ptr<const MoveLine> tree) &&;
    // Where the line shown (moves()) leaves the record's main line; none on the main line.
    const std::vector<Branch>& branches() const;
    // The record's node of each move of the line shown; empty for a game of bare moves.
    std::vector<const MoveNode*> shownNodes() const;
    // The line that takes these branches, at the index; none when they name no line or the
    // index is not in it.
    std::optional<GameState> goToLine(std::vector<Branch> branches, int index) const;
    // The first (or given) variation of the next move, at its first move; the same value when
    // there is none.
    GameState enterVariation(int variation = 0) const;
    // Back to the line the last branch left, at the position before it; the same value on the
    // main line.
    GameState leaveVariation() const;
    // A move made as an editor makes it: when the line's next move is that move, a step to it;
    // when another, a new variation that keeps the rest; at the line's end, as makeMove.
    std::optional<GameState> playMove(Square from, Square to,
                                      std::optional<PieceType> promotion = std::nullopt) const;

    // The record's node at `ply` of the line these branches take, changed; the line and the
    // position shown stay, and a variation the change puts before the one shown keeps it
    // shown. None when the branches name no such line or its move there is no longer `san`.
    std::optional<GameState> withNodeChanged(const std::vector<Branch>& line, int ply,
                                             std::string_view san,
                                             const std::function<void(MoveNode&)>& change) const;
    // The record with these marks before its first move (the starting position's evaluation).
    GameState withStartMarks(MoveMarks marks) const;

    // Editing the record at the move shown (the same value at the starting position, or on
    // the main line for the variation operations).
    GameState setComment(std::string comment) const;
    // A move glyph ($1..$6) replaces the move's other move glyph; any other is added or taken
    // away.
    GameState toggleNag(int nag) const;
    // The variation shown changes places with the one before it, or with the line it left.
    GameState promoteVariation() const;
    // Promoted until it is the main line.
    GameState makeMainLine() const;
    // The variation shown goes; the line it left is shown, before it.
    GameState deleteVariation() const;
    // The move shown and the rest of its line go (a variation's first move: the variation).
    GameState deleteFromHere() const;

    // The arrows and circles drawn at the position shown: the move's, or before the first
    // move the record's own.
    BoardShapes shapes() const;
    // The same game with these shapes at the position shown; the same value when they are.
    GameState withShapes(BoardShapes shapes) const;
    GameState toggleShape(const BoardShape& shape) const {
        return withShapes(toggledShape(shapes(), shape));
    }

    // None when the move is not legal. Made at an earlier position, it drops the later moves.
    std::optional<GameState> makeMove(Square from, Square to,
                                      std::optional<PieceType> promotion = std::nullopt) const;
    // Out of -1 .. moves - 1: the same value. Replays from the start; nothing is cached.
    GameState goToMove(int index) const;
    GameState goToStart() const { return goToMove(-1); }
    GameState goToEnd() const { return goToMove(moveCount() - 1); }
    GameState goForward() const { return goToMove(currentIndex_ + 1); }
    GameState goBack() const { return goToMove(currentIndex_ - 1); }
    // An independent copy for a side board: its own moves list and headers.
    GameState branch() const;

    std::string fen() const { return position_.fen(); }
    bool isWhiteTurn() const;
    // The side to move after the last move of the record, whatever position is shown.
    bool isWhiteTurnAtEnd() const;
    bool isInCheck() const;
    bool isCheckmate() const { return position_.isCheckmate(); }
    bool isStalemate() const { return position_.isStalemate(); }
    bool isInsufficientMaterial() const { return position_.isInsufficientMaterial(); }
    // Counts the positions from the start up to the one shown; move counters take no part.
    bool isThreefoldRepetition() const;
    bool isDraw() const;
    bool isGameOver() const;
    bool canGoForward() const { return currentIndex_ < moveCount() - 1; }

    std::optional<Piece> pieceAt(Square square) const;
    OrderedMap<Square, Piece> pieces() const;  // in index order, a1 .. h8
    // One target per legal move, in the library's order: a promoting pawn lists it four times.
    std::vector<Square> legalMovesFrom(Square square) const;
    int materialBalance() const;  // centipawns, White minus Black

  private:
    GameState(chess::Game position, std::shared_ptr<const std::vector<Move>> moves,
              GameNode rootNode, GameNode currentNode, int currentIndex,
              std::shared_ptr<const HeaderMap> headers,
              std::shared_ptr<const MoveLine> tree = nullptr);

    int moveCount() const { return static_cast<int>(moves_->size()); }
    // The legal move from..to and the position after it.
    std::optional<std::pair<Move, chess::Game>> legalMove(Square from, Square to,
                                                          std::optional<PieceType> promotion) const;
    std::vector<Branch> branchesUpTo(int ply) const;
    std::shared_ptr<const MoveLine> root() const;  // the record's tree, made from the moves
    std::optional<GameState> rebuiltLine(std::vector<Branch> branches, int index) const;
    GameState shownIn(std::shared_ptr<const MoveLine> tree, std::vector<Branch> branches,
                      int index) const;
    std::string fenAtMove(int index) const;
    static std::string positionKey(std::string_view fen);

    chess::Game position_;
    std::shared_ptr<const std::vector<Move>> moves_;
    GameNode rootNode_;
    GameNode currentNode_;
    int currentIndex_ = -1;
    std::shared_ptr<const HeaderMap> headers_;
    std::shared_ptr<const MoveLine> tree_;
    std::shared_ptr<const std::vector<Branch>> branches_;  // none: the main line
};

}  // namespace corvina
