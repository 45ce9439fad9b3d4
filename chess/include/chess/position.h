// The position: bitboards, make and undo, legal move generation, Polyglot-compatible hash keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chess/types.h"

namespace chess {

// What makeMove needs to restore the position in unmakeMove.
struct Undo {
    std::uint64_t key = 0;
    Piece captured = NoPiece;
    Square epSquare = NoSquare;
    std::uint8_t castling = 0;
    std::uint16_t halfmoveClock = 0;
};

class Position {
public:
    // The empty position: no pieces, White to move, no castling, counters 0 and 1.
    Position();
    static Position startpos();
    // Parses FEN; nullopt when validateFen (fen.h) rejects it.
    static std::optional<Position> fromFen(std::string_view fen);

    std::string fen() const;

    Piece pieceOn(Square s) const { return board_[s]; }
    Bitboard pieces(Color c) const { return byColor_[c]; }
    Bitboard pieces(PieceType t) const { return byType_[t]; }
    Bitboard pieces(Color c, PieceType t) const { return byColor_[c] & byType_[t]; }
    Bitboard occupied() const { return byColor_[White] | byColor_[Black]; }
    Square kingSquare(Color c) const;

    Color sideToMove() const { return side_; }
    std::uint8_t castlingRights() const { return castling_; }
    Square epSquare() const { return ep_; }  // target square after a double push, else NoSquare
    int halfmoveClock() const { return halfmove_; }
    int fullmoveNumber() const { return fullmove_; }

    // Zobrist key equal to the Polyglot book key of the position.
    std::uint64_t key() const { return key_; }

    Bitboard checkers() const;
    bool inCheck() const { return checkers() != 0; }
    Bitboard attackersTo(Square s, Bitboard occupied) const;
    bool isAttacked(Square s, Color by) const;

    // Legal moves only, in a fixed order.
    void legalMoves(MoveList& out) const;
    // Legal captures and queen promotions (for quiescence search).
    void legalCaptures(MoveList& out) const;
    // True when m is a legal move here (for hash and killer moves of unknown origin).
    bool isLegal(Move m) const;
    bool hasLegalMove() const;

    void makeMove(Move m, Undo& undo);
    void unmakeMove(Move m, const Undo& undo);
    void makeNullMove(Undo& undo);
    void unmakeNullMove(const Undo& undo);

    bool isCheckmate() const;
    bool isStalemate() const;
    // K v K, K and one minor v K, and only bishops besides kings, all on squares of one colour.
    bool isInsufficientMaterial() const;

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

    friend class PositionBuilder;
};

// Perft with bulk counting at the last ply.
std::uint64_t perft(Position& pos, int depth);

}  // namespace chess
