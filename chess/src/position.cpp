// Board state, make and undo, and the position queries.
#include "chess/position.h"

#include <array>
#include <cassert>

#include "chess/bits.h"
#include "zobrist.h"

namespace chess {

namespace {

// Rights that survive a move touching the square: the king's and rooks' home squares.
constexpr std::array<std::uint8_t, 64> makeCastlingKeep() {
    std::array<std::uint8_t, 64> keep{};
    keep.fill(AllCastling);
    // makeMove keeps the rights present in the masks of both the from and the to square, so a king
    // move drops two rights, and a capture on h1 drops White's king-side right even though no
    // white piece moved.
    keep[E1] = AllCastling & ~(WhiteKingSide | WhiteQueenSide);
    keep[H1] = AllCastling & ~WhiteKingSide;
    keep[A1] = AllCastling & ~WhiteQueenSide;
    keep[E8] = AllCastling & ~(BlackKingSide | BlackQueenSide);
    keep[H8] = AllCastling & ~BlackKingSide;
    keep[A8] = AllCastling & ~BlackQueenSide;
    return keep;
}
constexpr auto kCastlingKeep = makeCastlingKeep();

// Stops at 65535 instead of wrapping to 0, so a very long game cannot make a counter look fresh.
constexpr std::uint16_t saturatingIncrement(std::uint16_t v) {
    return static_cast<std::uint16_t>(v + (v != 0xFFFF ? 1 : 0));
}

// Where the rook of a castling move by `us` stands before and after it.
struct RookMove {
    Square from, to;
};
// Any kind other than KingCastle is treated as queen side, so call it for castling moves only. The
// rook goes from the h-file to the f-file (7 to 5) or from the a-file to the d-file (0 to 3).
constexpr RookMove castlingRook(Move m, Color us) {
    const bool kingSide = m.kind() == Move::KingCastle;
    const int rank = us == White ? 0 : 7;
    return {makeSquare(kingSide ? 7 : 0, rank), makeSquare(kingSide ? 5 : 3, rank)};
}

}  // namespace

Position::Position() {
    board_.fill(NoPiece);
    key_ = computeKey();
}

Position Position::startpos() {
    return *fromFen(kStartFen);
}

// The square must be empty: an old piece would vanish from board_ but stay in its bitboards.
// UpdateKey is false where the key is restored or computed separately.
template <bool UpdateKey>
void Position::put(Piece p, Square s) {
    board_[s] = p;
    byColor_[colorOf(p)] |= bit(s);
    byType_[typeOf(p)] |= bit(s);
    if constexpr (UpdateKey) key_ ^= zobrist::piece(p, s);
}

// The square must hold a piece, because the XORs toggle bits and the piece indexes the sets.
template <bool UpdateKey>
void Position::remove(Square s) {
    const Piece p = board_[s];
    board_[s] = NoPiece;
    byColor_[colorOf(p)] ^= bit(s);
    byType_[typeOf(p)] ^= bit(s);
    if constexpr (UpdateKey) key_ ^= zobrist::piece(p, s);
}

// The target must be empty and differ from the source; a capture removes its victim first. One XOR
// with both bits clears the source and sets the target.
template <bool UpdateKey>
void Position::relocate(Square from, Square to) {
    const Piece p = board_[from];
    const Bitboard both = bit(from) | bit(to);
    board_[from] = NoPiece;
    board_[to] = p;
    byColor_[colorOf(p)] ^= both;
    byType_[typeOf(p)] ^= both;
    if constexpr (UpdateKey) key_ ^= zobrist::piece(p, from) ^ zobrist::piece(p, to);
}

// Builds the key from scratch. The incremental updates in makeMove must arrive at the same value,
// so a new term has to be added in both places.
std::uint64_t Position::computeKey() const {
    std::uint64_t k = 0;
    for (Bitboard b = occupied(); b;) {
        const Square s = popLsb(b);
        k ^= zobrist::piece(board_[s], s);
    }
    k ^= zobrist::castling(castling_);
    if (ep_ != NoSquare) k ^= zobrist::enPassant(ep_);
    if (side_ == White) k ^= zobrist::whiteToMove();
    return k;
}

// Looks backwards from the target: a capturing pawn stands where a pawn of the other colour on the
// target would attack. After e2e4 the target e3 is kept only if Black has a pawn on d4 or f4. A
// pinned pawn still counts.
Square Position::usableEpSquare(Square target, Color capturer) const {
    return (attacks::pawn(~capturer, target) & pieces(capturer, Pawn)) ? target : NoSquare;
}

void Position::makeMove(Move m, Undo& undo) {
    undo.key = key_;
    undo.captured = NoPiece;
    undo.epSquare = ep_;
    undo.castling = castling_;
    undo.halfmoveClock = halfmove_;
    undo.fullmoveNumber = fullmove_;

    const Square from = m.from();
    const Square to = m.to();
    const Color us = side_;
    // Cheap enough for the search: the mover's own piece, not landing on its own side. Full
    // legality is asserted by Game, whose moves come from outside.
    assert(board_[from] != NoPiece && colorOf(board_[from]) == us);
    assert(board_[to] == NoPiece || colorOf(board_[to]) != us || m.isCastle());

    // The old file's term must leave the key before ep_ is overwritten; a double push may set a
    // new square below.
    if (ep_ != NoSquare) {
        key_ ^= zobrist::enPassant(ep_);
        ep_ = NoSquare;
    }
    // Counted up first, then reset to 0 by captures, promotions and pawn moves.
    halfmove_ = saturatingIncrement(halfmove_);

    switch (m.kind()) {
        case Move::KingCastle:
        case Move::QueenCastle: {
            const RookMove rook = castlingRook(m, us);
            relocate<true>(from, to);
            relocate<true>(rook.from, rook.to);
            break;
        }
        default: {
            if (m.isCapture()) {
                // The pawn taken en passant stands one rank behind the target square.
                const Square victim = m.isEnPassant() ? static_cast<Square>(to ^ 8) : to;
                // Flipping bit 3 moves one rank: e6 (44) gives e5 (36), and e3 (20) gives e4 (28).
                // The victim goes before the mover arrives, leaving the target empty.
                undo.captured = board_[victim];
                remove<true>(victim);
                halfmove_ = 0;
            }
            if (m.isPromotion()) {
                remove<true>(from);
                put<true>(makePiece(us, m.promotion()), to);
                halfmove_ = 0;
            } else {
                // The piece type must be read before relocate empties the from square.
                if (typeOf(board_[from]) == Pawn) halfmove_ = 0;
                relocate<true>(from, to);
                if (m.kind() == Move::DoublePush) {
                    // The midpoint is the square passed over: e2 (12) and e4 (28) give e3 (20).
                    ep_ = usableEpSquare(static_cast<Square>((from + to) / 2), ~us);
                    if (ep_ != NoSquare) key_ ^= zobrist::enPassant(ep_);
                }
            }
            break;
        }
    }

    // Both squares count: a rook capturing from a1 on a8 ends the queen-side right of both colours
    // at once.
    const auto kept =
        static_cast<std::uint8_t>(castling_ & kCastlingKeep[from] & kCastlingKeep[to]);
    if (kept != castling_) {
        key_ ^= zobrist::castling(castling_) ^ zobrist::castling(kept);
        castling_ = kept;
    }

    side_ = ~us;
    key_ ^= zobrist::whiteToMove();
    if (us == Black) fullmove_ = saturatingIncrement(fullmove_);
}

// Needs the same move and the Undo that makeMove filled for it, latest move first. The side flips
// back first so that `us` is the mover again.
void Position::unmakeMove(Move m, const Undo& undo) {
    side_ = ~side_;
    const Color us = side_;
    const Square from = m.from();
    const Square to = m.to();

    switch (m.kind()) {
        case Move::KingCastle:
        case Move::QueenCastle: {
            const RookMove rook = castlingRook(m, us);
            relocate<false>(to, from);
            relocate<false>(rook.to, rook.from);
            break;
        }
        default:
            if (m.isPromotion()) {
                remove<false>(to);
                put<false>(makePiece(us, Pawn), from);
            } else {
                relocate<false>(to, from);
            }
            // Runs after the mover has left the target, since the captured piece may return to
            // that very square.
            if (m.isCapture()) {
                put<false>(undo.captured, m.isEnPassant() ? static_cast<Square>(to ^ 8) : to);
            }
            break;
    }

    // The saved key replaces any incremental work, which is why the piece helpers above run with
    // UpdateKey false.
    key_ = undo.key;
    ep_ = undo.epSquare;
    castling_ = undo.castling;
    halfmove_ = undo.halfmoveClock;
    fullmove_ = undo.fullmoveNumber;
}

void Position::makeNullMove(Undo& undo) {
    undo.key = key_;
    undo.captured = NoPiece;
    undo.epSquare = ep_;
    undo.castling = castling_;
    undo.halfmoveClock = halfmove_;
    undo.fullmoveNumber = fullmove_;
    if (ep_ != NoSquare) {
        key_ ^= zobrist::enPassant(ep_);
        ep_ = NoSquare;
    }
    halfmove_ = saturatingIncrement(halfmove_);
    side_ = ~side_;
    key_ ^= zobrist::whiteToMove();
}

// Castling rights and the full-move number are not restored because makeNullMove leaves them
// unchanged, even when Black passes.
void Position::unmakeNullMove(const Undo& undo) {
    side_ = ~side_;
    key_ = undo.key;
    ep_ = undo.epSquare;
    halfmove_ = undo.halfmoveClock;
}

Square Position::kingSquare(Color c) const {
    const Bitboard k = pieces(c, King);
    return k ? lsb(k) : NoSquare;
}

// Finds attackers of both colours by looking outwards from the square. Sliders are traced through
// `occ`, which may differ from the board, but the pieces come from the real sets, so a piece left
// out of `occ` can still be reported.
Bitboard Position::attackersTo(Square s, Bitboard occ) const {
    return (attacks::pawn(Black, s) & pieces(White, Pawn)) |
           (attacks::pawn(White, s) & pieces(Black, Pawn)) |
           (attacks::knight(s) & byType_[Knight]) | (attacks::king(s) & byType_[King]) |
           (attacks::bishop(s, occ) & (byType_[Bishop] | byType_[Queen])) |
           (attacks::rook(s, occ) & (byType_[Rook] | byType_[Queen]));
}

bool Position::isAttacked(Square s, Color by) const {
    return (attackersTo(s, occupied()) & byColor_[by]) != 0;
}

Bitboard Position::checkers() const {
    const Square k = kingSquare(side_);
    // Without a king there is nothing to check, and no lookup is made with NoSquare.
    if (k == NoSquare) return 0;
    return attackersTo(k, occupied()) & byColor_[~side_];
}

bool Position::isCheckmate() const {
    return inCheck() && !hasLegalMove();
}

bool Position::isStalemate() const {
    return !inCheck() && !hasLegalMove();
}

bool Position::isInsufficientMaterial() const {
    if (byType_[Pawn] | byType_[Rook] | byType_[Queen]) return false;
    const int minors = popcount(byType_[Knight] | byType_[Bishop]);
    // Counts both sides together: bare kings, or a single knight or bishop on the whole board.
    if (minors <= 1) return true;
    if (byType_[Knight]) return false;
    constexpr Bitboard kDarkSquares = 0xAA55AA55AA55AA55ULL;
    const Bitboard bishops = byType_[Bishop];
    // Only bishops are left here. Any number of them is a draw if all stand on one square colour;
    // one on each colour is not.
    return (bishops & kDarkSquares) == 0 || (bishops & ~kDarkSquares) == 0;
}

// The FEN reader builds positions square by square, and computes the key once at the end.
template void Position::put<false>(Piece, Square);

// The bitboards and key are left out because they follow from the compared fields. The move
// counters do count, so positions with equal keys may still be unequal.
bool operator==(const Position& a, const Position& b) {
    return a.board_ == b.board_ && a.side_ == b.side_ && a.castling_ == b.castling_ &&
           a.ep_ == b.ep_ && a.halfmove_ == b.halfmove_ && a.fullmove_ == b.fullmove_;
}

}  // namespace chess
