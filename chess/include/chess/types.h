// Basic chess types shared by the rules library, the engine and the application.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

namespace chess {

using Bitboard = std::uint64_t;

// a1 = 0, b1 = 1, ... h8 = 63.
enum Square : std::uint8_t {
    // clang-format off
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
    NoSquare
    // clang-format on
};

// White is 0 and Black 1, so a colour can index two-element arrays, flip with an exclusive or in
// operator~, and scale by 6 in makePiece.
enum Color : std::uint8_t { White, Black };
// Arithmetic relies on this order: pieceTypeLetter indexes a string with it, typeOf takes a piece
// modulo 6, and Move::promotion counts up from Knight.
enum PieceType : std::uint8_t { Pawn, Knight, Bishop, Rook, Queen, King, NoPieceType };
// Piece = color * 6 + type.
enum Piece : std::uint8_t {
    WhitePawn,
    WhiteKnight,
    WhiteBishop,
    WhiteRook,
    WhiteQueen,
    WhiteKing,
    BlackPawn,
    BlackKnight,
    BlackBishop,
    BlackRook,
    BlackQueen,
    BlackKing,
    NoPiece
};

// One bit for each right, in the order K, Q, k, q. FEN reading and writing use 1 << index into
// that letter order, so both must stay in step.
enum CastlingRight : std::uint8_t {
    NoCastling = 0,
    WhiteKingSide = 1,
    WhiteQueenSide = 2,
    BlackKingSide = 4,
    BlackQueenSide = 8,
    AllCastling = 15
};

constexpr Color operator~(Color c) {
    return static_cast<Color>(c ^ 1);
}
constexpr int fileOf(Square s) {
    return s & 7;
}
constexpr int rankOf(Square s) {
    return s >> 3;
}
constexpr Square makeSquare(int file, int rank) {
    return static_cast<Square>(file + 8 * rank);
}
// s must be a real square: NoSquare is 64, and shifting a 64-bit value by 64 is undefined.
constexpr Bitboard bit(Square s) {
    return Bitboard{1} << s;
}
constexpr Piece makePiece(Color c, PieceType t) {
    return static_cast<Piece>(c * 6 + t);
}
constexpr PieceType typeOf(Piece p) {
    // NoPiece needs its own case because 12 % 6 is 0, which would pass for a pawn.
    return p == NoPiece ? NoPieceType : static_cast<PieceType>(p % 6);
}
constexpr Color colorOf(Piece p) {
    return static_cast<Color>(p / 6);
}

// Lower-case letters "p", "n", "b", "r", "q", "k"; upper case for White in FEN.
constexpr char pieceTypeLetter(PieceType t) {
    return "pnbrqk?"[t];
}
constexpr char pieceLetter(Piece p) {
    return "PNBRQKpnbrqk."[p];
}

// Move in 16 bits: from (6), to (6), kind (4).
class Move {
  public:
    // The values are bit patterns: 4 marks a capture, 8 a promotion, and for promotions the low
    // two bits pick the piece. The tests below read these bits, so a new kind must fit the
    // pattern.
    enum Kind : std::uint8_t {
        Quiet = 0,
        DoublePush = 1,
        KingCastle = 2,
        QueenCastle = 3,
        Capture = 4,
        EnPassant = 5,
        PromoKnight = 8,
        PromoBishop = 9,
        PromoRook = 10,
        PromoQueen = 11,
        PromoCaptureKnight = 12,
        PromoCaptureBishop = 13,
        PromoCaptureRook = 14,
        PromoCaptureQueen = 15
    };

    constexpr Move() = default;
    // For example, e2e4 as a double push packs 12 | 28 << 6 | 1 << 12, which is 5900. NoSquare
    // does not fit in six bits: as from it would spill into the target field.
    constexpr Move(Square from, Square to, Kind kind = Quiet)
        : bits_(static_cast<std::uint16_t>(from | (to << 6) | (kind << 12))) {}

    static constexpr Move none() { return Move(); }

    constexpr Square from() const { return static_cast<Square>(bits_ & 63); }
    constexpr Square to() const { return static_cast<Square>((bits_ >> 6) & 63); }
    constexpr Kind kind() const { return static_cast<Kind>(bits_ >> 12); }
    constexpr bool isCapture() const { return (kind() & 4) != 0; }
    constexpr bool isPromotion() const { return (kind() & 8) != 0; }
    constexpr bool isEnPassant() const { return kind() == EnPassant; }
    constexpr bool isCastle() const { return kind() == KingCastle || kind() == QueenCastle; }
    // Knight, Bishop, Rook or Queen for a promotion; NoPieceType otherwise.
    constexpr PieceType promotion() const {
        // PromoCaptureRook is 14: 14 & 3 is 2, and Knight + 2 is Rook.
        return isPromotion() ? static_cast<PieceType>(Knight + (kind() & 3)) : NoPieceType;
    }
    constexpr std::uint16_t raw() const { return bits_; }
    // Zero would read as a quiet move from a1 to a1, which no piece can make, so it is free to
    // mean no move.
    constexpr bool isNone() const { return bits_ == 0; }

    friend constexpr bool operator==(Move, Move) = default;

  private:
    std::uint16_t bits_ = 0;
};

// Fixed-capacity list; no position has more than 218 legal moves.
struct MoveList {
    std::array<Move, 256> moves{};
    int count = 0;

    void push(Move m) {
        assert(count < static_cast<int>(moves.size()));
        moves[static_cast<std::size_t>(count++)] = m;
    }
    int size() const { return count; }
    bool empty() const { return count == 0; }
    Move operator[](int i) const { return moves[static_cast<std::size_t>(i)]; }
    Move* begin() { return moves.data(); }
    Move* end() { return moves.data() + count; }
    const Move* begin() const { return moves.data(); }
    const Move* end() const { return moves.data() + count; }
};

inline constexpr std::string_view kStartFen =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace chess
