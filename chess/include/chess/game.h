// A position with its move history: the rules-library object the game record holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/notation.h"
#include "chess/position.h"

namespace chess {

struct VerboseMove {
    Move move;
    std::string from;               // "e2"
    std::string to;                 // "e4"
    std::optional<char> promotion;  // 'q', 'r', 'b' or 'n'
    std::string flags;              // letters: "n" normal, "b" double push, "c" capture,
                                    // "e" en passant, "k" king side, "q" queen side, "p" promotion
    std::string san;                // with "+" or "#"
    char piece = 'p';               // moving piece type letter
    std::optional<char> captured;   // captured piece type letter
};

class Game {
  public:
    Game();                               // the starting position
    explicit Game(std::string_view fen);  // a FEN it rejects leaves the empty position
    explicit Game(const Position& position) : pos_(position) {}

    // Replaces the position and clears the history; false (and the empty position) when rejected.
    bool load(std::string_view fen);
    std::string fen() const { return pos_.fen(); }
    const Position& position() const { return pos_; }

    // All legal moves, or those from one square, in the library's fixed order.
    std::vector<VerboseMove> moves() const;
    std::vector<VerboseMove> moves(Square from) const;

    // Makes the first legal move from..to that is no promotion or promotes to the given letter
    // (so a promotion without a letter is refused, a letter with an ordinary move is ignored).
    bool move(Square from, Square to, std::optional<char> promotion);
    // Makes the move whose SAN is exactly the text given.
    std::optional<VerboseMove> moveSan(std::string_view san);
    void makeMove(Move m);  // m is legal here (asserted)
    bool undo();

    struct PieceInfo {
        char type;  // "pnbrqk"
        Color color;
    };
    std::optional<PieceInfo> get(Square s) const;
    Color turn() const { return pos_.sideToMove(); }
    bool isAttacked(Square s, Color by) const { return pos_.isAttacked(s, by); }
    bool kingAttacked(Color c) const;

    bool inCheck() const { return pos_.inCheck(); }
    bool isCheckmate() const { return pos_.isCheckmate(); }
    bool isStalemate() const { return pos_.isStalemate(); }
    bool isInsufficientMaterial() const { return pos_.isInsufficientMaterial(); }
    bool isFiftyMoves() const { return pos_.halfmoveClock() >= 100; }
    // The position has occurred three times among the positions this object went through
    // (placement, side, castling and en passant square compared).
    bool isThreefoldRepetition() const;
    bool isDraw() const;      // fifty moves, stalemate, insufficient material or repetition
    bool isGameOver() const;  // draw or checkmate

  private:
    struct Step {
        Move move;
        Undo undo;
    };
    Position pos_;
    std::vector<Step> history_;
    VerboseMove describe(Move m) const;
};

}  // namespace chess
