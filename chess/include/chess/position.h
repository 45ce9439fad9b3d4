// The position: bitboards, make and undo, legal move generation, Polyglot-compatible hash keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chess/attacks.h"
#include "chess/types.h"

namespace chess {

// What makeMove needs to restore the position in unmakeMove.
struct Undo {
    std::uint64_t key = 0;
    Piece captured = NoPiece;
    Square epSquare = NoSquare;
    std::uint8_t castling = 0;
    std::uint16_t halfmoveClock = 0;
    std::uint16_t fullmoveNumber = 1;
};

class Position {
  public:
    // The empty position: no pieces, White to move, no castling, counters 0 and 1.
    Position();
    static Position startpos();
    // Parses FEN; nullopt when validateFen (notation.h) rejects it.
    static std::optional<Position> fromFen(std::string_view fen);

    // All six fields. The en passant field names the square only when a pawn of the side to
    // move can legally capture there, so positions that differ only by an unusable double push
    // write the same FEN (and compare equal for repetition).
    std::string fen() const;

    Piece pieceOn(Square s) const { return board_[s]; }
    Bitboard pieces(Color c) const { return byColor_[c]; }
    Bitboard pieces(PieceType t) const { return byType_[t]; }
    Bitboard pieces(Color c, PieceType t) const { return byColor_[c] & byType_[t]; }
    Bitboard occupied() const { return byColor_[White] | byColor_[Black]; }
    // NoSquare when that side has no king (only the empty position).
    Square kingSquare(Color c) const;

    Color sideToMove() const { return side_; }
    std::uint8_t castlingRights() const { return castling_; }
    // Target square after a double push, set only when a pawn of the side to move attacks it
    // (whether or not that capture is legal); else NoSquare. This is also when the key counts it.
    Square epSquare() const { return ep_; }
    int halfmoveClock() const { return halfmove_; }
    int fullmoveNumber() const { return fullmove_; }

    // Zobrist key equal to the Polyglot book key of the position.
    std::uint64_t key() const { return key_; }

    // Pieces of the side not to move that attack the king of the side to move.
    Bitboard checkers() const;
    bool inCheck() const { return checkers() != 0; }
    // Pieces of both colours that attack s, with the given occupancy for the sliders.
    Bitboard attackersTo(Square s, Bitboard occupied) const;
    bool isAttacked(Square s, Color by) const;

    // Legal moves only, in a fixed order: pawn pushes, double pushes, captures towards the
    // a-file, captures towards the h-file, en passant, promotions by push and by capture (each
    // as queen, rook, bishop, knight); then knights, bishops, rooks, queens and the king by
    // origin square, each by target square; castling king side, then queen side, last.
    void legalMoves(MoveList& out) const;
    // The legal moves that end on one square, in the same order (castling ends on the king's
    // target square).
    void legalMovesTo(Square to, MoveList& out) const;
    // Of those, the moves of one kind of piece (the king's include castling).
    void legalMovesTo(Square to, PieceType piece, MoveList& out) const;
    // Legal captures (en passant included) and promotions to a queen (for quiescence search).
    void legalCaptures(MoveList& out) const;
    // Counts the legal moves without listing them (perft's last ply).
    int countLegalMoves() const;
    // True when m is a legal move here (for hash and killer moves of unknown origin).
    bool isLegal(Move m) const;
    bool hasLegalMove() const;

    // m is a legal move here (asserted in part); undo receives what unmakeMove needs.
    void makeMove(Move m, Undo& undo);
    void unmakeMove(Move m, const Undo& undo);
    // Passes the turn (not while in check); clears the en passant square.
    void makeNullMove(Undo& undo);
    void unmakeNullMove(const Undo& undo);

    bool isCheckmate() const;
    bool isStalemate() const;
    // K v K, K and one minor v K, and only bishops besides kings, all on squares of one colour.
    bool isInsufficientMaterial() const;

    // Same placement, side, castling rights, en passant square and counters.
    friend bool operator==(const Position& a, const Position& b);

  private:
    std::array<Piece, 64> board_{};
    std::array<Bitboard, 2> byColor_{};
    std::array<Bitboard, 6> byType_{};
    Color side_ = White;
    std::uint8_t castling_ = 0;
    Square ep_ = NoSquare;
    std::uint16_t halfmove_ = 0;
    std::uint16_t fullmove_ = 1;
    std::uint64_t key_ = 0;

    // With UpdateKey false the key is left alone (unmakeMove restores it whole).
    template <bool UpdateKey>
    void put(Piece p, Square s);
    template <bool UpdateKey>
    void remove(Square s);
    template <bool UpdateKey>
    void relocate(Square from, Square to);
    // target when a pawn of the capturer attacks it, else NoSquare (the rule of epSquare()).
    Square usableEpSquare(Square target, Color capturer) const;
    bool epCaptureIsLegal() const;
    std::uint64_t computeKey() const;

    template <Color Us, class Sink>
    void generate(Sink& sink) const;

    friend class PositionBuilder;
};

// Perft with bulk counting at the last ply.
std::uint64_t perft(Position& pos, int depth);

}  // namespace chess
