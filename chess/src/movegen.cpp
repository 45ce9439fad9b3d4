// Fully legal move generation with check and pin masks, and perft.
//
// One generator serves listing, counting and capture listing: it hands target sets to a sink,
// which either writes moves or only counts them (perft's last ply never builds a list).
#include "chess/bits.h"
#include "chess/position.h"

namespace chess {

namespace {

// Generates legal moves by first working out the checkers, the pin lines and the squares that
// answer a check, so that moves need not be played to be tested. generate then passes sets of
// target squares to a sink, piece kind by piece kind, and the sink's type decides at compile time
// what becomes of them. The listing, counting and matching methods choose a sink and turn side_
// into the template's color. perft sits on top and walks the tree by making and unmaking the
// listed moves on one shared position.
constexpr Bitboard kFileA = 0x0101010101010101ULL;
constexpr Bitboard kFileH = kFileA << 7;
constexpr Bitboard kRank1 = 0xFFULL;

constexpr Bitboard rankMask(int r) {
    return kRank1 << (8 * r);
}

// Squares run from a1 = 0 by file and then by rank, so one step forward is 8 for White and -8 for
// Black: e2 is 12, e3 is 20.
template <Color Us>
constexpr int kUp = Us == White ? 8 : -8;

template <int Delta>
constexpr Bitboard shift(Bitboard b) {
    // Shifting by a negative count is undefined in C++, hence the two branches. Bits that cross
    // the a- or h-file wrap to a neighbouring rank, so callers mask that file off first.
    if constexpr (Delta > 0) {
        return b << Delta;
    } else {
        return b >> -Delta;
    }
}

// Writes every move into a list.
struct ListSink {
    static constexpr bool kCapturesOnly = false;
    // The target squares wanted; the generator skips moves to any other.
    static constexpr Bitboard targetMask() { return ~Bitboard{0}; }
    // The kinds of piece whose moves are wanted; the generator skips the others.
    static constexpr bool wants(PieceType) { return true; }
    MoveList& out;

    void pieceMoves(Square from, Bitboard targets, Bitboard enemies) {
        while (targets) {
            const Square to = popLsb(targets);
            out.push(Move(from, to, (enemies & bit(to)) ? Move::Capture : Move::Quiet));
        }
    }
    // Set-wise pawn shifts lose the origin, so it is recovered from the step: a double push
    // landing on e4 (28) with delta 16 came from e2 (12).
    void pawnMoves(Bitboard targets, int delta, Move::Kind kind) {
        while (targets) {
            const Square to = popLsb(targets);
            out.push(Move(static_cast<Square>(to - delta), to, kind));
        }
    }
    void promotions(Bitboard targets, int delta, bool capture) {
        // Adding 0 to 3 to the knight kind relies on the enum listing knight, bishop, rook and
        // queen consecutively, for quiet and capturing promotions alike.
        const int base = capture ? Move::PromoCaptureKnight : Move::PromoKnight;
        while (targets) {
            const Square to = popLsb(targets);
            const auto from = static_cast<Square>(to - delta);
            for (int piece = 3; piece >= 0; --piece) {  // queen, rook, bishop, knight
                out.push(Move(from, to, static_cast<Move::Kind>(base + piece)));
            }
        }
    }
    void single(Move m) { out.push(m); }
};

// Only the moves to one square (a reader of move texts knows the target), of the pieces in
// `types` (by bit, 1 << PieceType): a text that names its piece needs no other's moves.
struct TargetSink : ListSink {
    Bitboard mask;
    unsigned types = ~0u;
    Bitboard targetMask() const { return mask; }
    bool wants(PieceType type) const { return (types >> type) & 1u; }
};

// Captures, en passant and queen promotions only.
struct CaptureSink {
    static constexpr bool kCapturesOnly = true;
    static constexpr Bitboard targetMask() { return ~Bitboard{0}; }
    static constexpr bool wants(PieceType) { return true; }
    ListSink list;

    void pieceMoves(Square from, Bitboard targets, Bitboard enemies) {
        // generate still sends quiet targets for knights and sliders, so they are removed here.
        list.pieceMoves(from, targets & enemies, enemies);
    }
    void pawnMoves(Bitboard targets, int delta, Move::Kind kind) {
        if (kind == Move::Capture) list.pawnMoves(targets, delta, kind);
    }
    void promotions(Bitboard targets, int delta, bool capture) {
        // A push to the last rank is kept even though it captures nothing. Handing the set to
        // pawnMoves writes one move per target instead of four.
        const auto kind = capture ? Move::PromoCaptureQueen : Move::PromoQueen;
        list.pawnMoves(targets, delta, kind);
    }
    void single(Move m) {
        if (m.isCapture()) list.single(m);
    }
};

struct CountSink {
    static constexpr bool kCapturesOnly = false;
    static constexpr Bitboard targetMask() { return ~Bitboard{0}; }
    static constexpr bool wants(PieceType) { return true; }
    int count = 0;

    void pieceMoves(Square, Bitboard targets, Bitboard) { count += popcount(targets); }
    // Captures towards the two sides arrive in separate calls, so a square that two pawns can take
    // is counted twice, as it should be.
    void pawnMoves(Bitboard targets, int, Move::Kind) { count += popcount(targets); }
    void promotions(Bitboard targets, int, bool) { count += 4 * popcount(targets); }
    void single(Move) { ++count; }
};

// Whether there is any move: no count, so no popcount (a library call on a build for any x86).
struct AnySink {
    static constexpr bool kCapturesOnly = false;
    static constexpr Bitboard targetMask() { return ~Bitboard{0}; }
    static constexpr bool wants(PieceType) { return true; }
    bool found = false;

    void pieceMoves(Square, Bitboard targets, Bitboard) { found = found || targets != 0; }
    void pawnMoves(Bitboard targets, int, Move::Kind) { found = found || targets != 0; }
    void promotions(Bitboard targets, int, bool) { found = found || targets != 0; }
    void single(Move) { found = true; }
};

// Only looks for one move: no list is written.
struct MatchSink {
    static constexpr bool kCapturesOnly = false;
    Bitboard targetMask() const { return bit(wanted.to()); }
    static constexpr bool wants(PieceType) { return true; }
    Move wanted;
    bool found = false;

    void pieceMoves(Square from, Bitboard targets, Bitboard enemies) {
        const Square to = wanted.to();
        if (from == wanted.from() && (targets & bit(to))) {
            // The kind is rebuilt from the board, so a move marked Quiet onto an enemy piece does
            // not match.
            found = found ||
                    Move(from, to, (enemies & bit(to)) ? Move::Capture : Move::Quiet) == wanted;
        }
    }
    void pawnMoves(Bitboard targets, int delta, Move::Kind kind) {
        if (kind == wanted.kind() && (targets & bit(wanted.to())) &&
            wanted.to() - delta == wanted.from()) {
            found = true;
        }
    }
    void promotions(Bitboard targets, int delta, bool capture) {
        // The promotion piece is not compared, because all four choices are legal together.
        if (wanted.isPromotion() && wanted.isCapture() == capture && (targets & bit(wanted.to())) &&
            wanted.to() - delta == wanted.from()) {
            found = true;
        }
    }
    void single(Move m) { found = found || m == wanted; }
};

}  // namespace

template <Color Us, class Sink>
void Position::generate(Sink& sink) const {
    constexpr Color Them = ~Us;
    constexpr int Up = kUp<Us>;
    constexpr int UpWest = Up - 1;  // towards the a-file
    constexpr int UpEast = Up + 1;  // towards the h-file

    const Bitboard kingBit = pieces(Us, King);
    if (!kingBit) return;  // only the empty position
    const Square k = lsb(kingBit);

    const Bitboard us = byColor_[Us];
    const Bitboard them = byColor_[Them];
    const Bitboard occ = us | them;
    const Bitboard theirRooks = (byType_[Rook] | byType_[Queen]) & them;
    const Bitboard theirBishops = (byType_[Bishop] | byType_[Queen]) & them;
    const Bitboard theirPawns = byType_[Pawn] & them;
    const Bitboard theirKnights = byType_[Knight] & them;
    const Bitboard wanted = sink.targetMask();

    // Sliders that see our king through our own pieces either check it or pin one piece.
    Bitboard checkers = (attacks::knight(k) & theirKnights) | (attacks::pawn(Us, k) & theirPawns);
    Bitboard pinOrth = 0;
    Bitboard pinDiag = 0;
    for (Bitboard snipers = attacks::rook(k, them) & theirRooks; snipers;) {
        const Square s = popLsb(snipers);
        const Bitboard blockers = attacks::between(k, s) & occ;
        if (!blockers) {
            checkers |= bit(s);
        } else if (!(blockers & (blockers - 1)) && (blockers & us)) {
            pinOrth |= attacks::between(k, s) | bit(s);
        }
    }
    for (Bitboard snipers = attacks::bishop(k, them) & theirBishops; snipers;) {
        const Square s = popLsb(snipers);
        const Bitboard blockers = attacks::between(k, s) & occ;
        if (!blockers) {
            checkers |= bit(s);
        } else if (!(blockers & (blockers - 1)) && (blockers & us)) {
            pinDiag |= attacks::between(k, s) | bit(s);
        }
    }
    const Bitboard pinned = (pinOrth | pinDiag) & us;

    // The king may not stay on a line it is moving along, so it looks through its own square.
    const Bitboard occNoKing = occ ^ kingBit;
    auto safeForKing = [&](Square s) {
        return !((attacks::pawn(Us, s) & theirPawns) | (attacks::knight(s) & theirKnights) |
                 (attacks::king(s) & pieces(Them, King)) |
                 (attacks::bishop(s, occNoKing) & theirBishops) |
                 (attacks::rook(s, occNoKing) & theirRooks));
    };
    auto kingMoves = [&] {
        if (!sink.wants(King)) return;
        Bitboard targets = attacks::king(k) & ~us & wanted;
        if constexpr (Sink::kCapturesOnly) targets &= them;
        Bitboard safe = 0;
        while (targets) {
            const Square to = popLsb(targets);
            if (safeForKing(to)) safe |= bit(to);
        }
        sink.pieceMoves(k, safe, them);
    };

    if (checkers & (checkers - 1)) {  // double check
        kingMoves();
        return;
    }
    // Non-king moves must capture the checker or block its line.
    const Bitboard target =
        ~us & wanted & (checkers ? attacks::between(k, lsb(checkers)) | checkers : ~Bitboard{0});
    const Bitboard empty = ~occ;

    // Pawns, set-wise. A pawn pinned along a file may only push (and stays in pinOrth); one
    // pinned on a diagonal may only capture along it (and stays in pinDiag).
    if (sink.wants(Pawn)) {
        const Bitboard pawns = pieces(Us, Pawn);
        constexpr Bitboard lastRank = rankMask(Us == White ? 7 : 0);
        constexpr Bitboard thirdRank = rankMask(Us == White ? 2 : 5);

        const Bitboard pushers = pawns & ~pinDiag;
        const Bitboard single = (shift<Up>(pushers & ~pinOrth) & empty) |
                                (shift<Up>(pushers & pinOrth) & empty & pinOrth);
        const Bitboard doubled = shift<Up>(single & thirdRank) & empty & target;
        const Bitboard pushes = single & target;

        const Bitboard capturers = pawns & ~pinOrth;
        const Bitboard freeCapturers = capturers & ~pinDiag;
        const Bitboard pinnedCapturers = capturers & pinDiag;
        const Bitboard west = (shift<UpWest>(freeCapturers & ~kFileA) |
                               (shift<UpWest>(pinnedCapturers & ~kFileA) & pinDiag)) &
                              them & target;
        const Bitboard east = (shift<UpEast>(freeCapturers & ~kFileH) |
                               (shift<UpEast>(pinnedCapturers & ~kFileH) & pinDiag)) &
                              them & target;

        sink.pawnMoves(pushes & ~lastRank, Up, Move::Quiet);
        sink.pawnMoves(doubled, 2 * Up, Move::DoublePush);
        sink.pawnMoves(west & ~lastRank, UpWest, Move::Capture);
        sink.pawnMoves(east & ~lastRank, UpEast, Move::Capture);

        if (ep_ != NoSquare && (wanted & bit(ep_))) {
            // Checked by occupancy: this also covers the rank pin of both pawns and a check
            // that the capture blocks or removes.
            const auto victim = static_cast<Square>(ep_ ^ 8);
            const Bitboard nonSliderCheckers = checkers & ~(theirRooks | theirBishops);
            for (Bitboard from = attacks::pawn(Them, ep_) & pawns; from;) {
                const Square s = popLsb(from);
                const Bitboard after = (occ ^ bit(s) ^ bit(victim)) | bit(ep_);
                if (!(nonSliderCheckers & ~bit(victim)) &&
                    !(attacks::rook(k, after) & theirRooks) &&
                    !(attacks::bishop(k, after) & theirBishops)) {
                    sink.single(Move(s, ep_, Move::EnPassant));
                }
            }
        }

        sink.promotions(pushes & lastRank, Up, false);
        sink.promotions(west & lastRank, UpWest, true);
        sink.promotions(east & lastRank, UpEast, true);
    }

    for (Bitboard b = sink.wants(Knight) ? pieces(Us, Knight) & ~pinned : 0; b;) {
        const Square s = popLsb(b);
        sink.pieceMoves(s, attacks::knight(s) & target, them);
    }
    auto sliders = [&](PieceType type, auto attacksFrom) {
        for (Bitboard b = sink.wants(type) ? pieces(Us, type) : 0; b;) {
            const Square s = popLsb(b);
            Bitboard t = attacksFrom(s) & target;
            if (pinned & bit(s)) t &= attacks::line(k, s);
            sink.pieceMoves(s, t, them);
        }
    };
    sliders(Bishop, [occ](Square s) { return attacks::bishop(s, occ); });
    sliders(Rook, [occ](Square s) { return attacks::rook(s, occ); });
    sliders(Queen, [occ](Square s) { return attacks::queen(s, occ); });

    kingMoves();

    if (!checkers && !Sink::kCapturesOnly && sink.wants(King)) {
        constexpr int rank = Us == White ? 0 : 7;
        constexpr auto kingSide = Us == White ? WhiteKingSide : BlackKingSide;
        constexpr auto queenSide = Us == White ? WhiteQueenSide : BlackQueenSide;
        if ((castling_ & kingSide) && (wanted & bit(makeSquare(6, rank))) &&
            !(occ & (bit(makeSquare(5, rank)) | bit(makeSquare(6, rank)))) &&
            safeForKing(makeSquare(5, rank)) && safeForKing(makeSquare(6, rank))) {
            sink.single(Move(k, makeSquare(6, rank), Move::KingCastle));
        }
        if ((castling_ & queenSide) && (wanted & bit(makeSquare(2, rank))) &&
            !(occ &
              (bit(makeSquare(1, rank)) | bit(makeSquare(2, rank)) | bit(makeSquare(3, rank)))) &&
            safeForKing(makeSquare(3, rank)) && safeForKing(makeSquare(2, rank))) {
            sink.single(Move(k, makeSquare(2, rank), Move::QueenCastle));
        }
    }
}

void Position::legalMoves(MoveList& out) const {
    out.count = 0;
    ListSink sink{out};
    // The color becomes a template argument here, so directions and ranks are constants inside the
    // generator.
    side_ == White ? generate<White>(sink) : generate<Black>(sink);
}

void Position::legalMovesTo(Square to, MoveList& out) const {
    out.count = 0;
    TargetSink sink{{out}, bit(to)};
    side_ == White ? generate<White>(sink) : generate<Black>(sink);
}

void Position::legalMovesTo(Square to, PieceType piece, MoveList& out) const {
    out.count = 0;
    TargetSink sink{{out}, bit(to), 1u << piece};
    side_ == White ? generate<White>(sink) : generate<Black>(sink);
}

void Position::legalCaptures(MoveList& out) const {
    out.count = 0;
    CaptureSink sink{ListSink{out}};
    side_ == White ? generate<White>(sink) : generate<Black>(sink);
}

int Position::countLegalMoves() const {
    CountSink sink;
    side_ == White ? generate<White>(sink) : generate<Black>(sink);
    return sink.count;
}

bool Position::hasLegalMove() const {
    // A king step is the quickest to find (and the usual answer to a check); the full count
    // is left for the rest.
    const Bitboard king = pieces(side_, King);
    if (!king) return false;
    const Square k = lsb(king);
    const Bitboard occNoKing = occupied() ^ king;
    for (Bitboard targets = attacks::king(k) & ~byColor_[side_]; targets;) {
        if (!(attackersTo(popLsb(targets), occNoKing) & byColor_[~side_])) return true;
    }
    AnySink sink;
    side_ == White ? generate<White>(sink) : generate<Black>(sink);
    return sink.found;
}

bool Position::isLegal(Move m) const {
    // Rejects the none move before its squares are used, and a start square without a piece of the
    // side to move.
    if (m.isNone() || !(byColor_[side_] & bit(m.from()))) return false;
    MatchSink sink{m};
    side_ == White ? generate<White>(sink) : generate<Black>(sink);
    return sink.found;
}

bool Position::epCaptureIsLegal() const {
    if (ep_ == NoSquare) return false;
    // ep_ alone does not prove a capture exists: a pawn must stand beside the victim, and taking
    // must not expose the king. One legal capture is enough.
    for (Bitboard from = attacks::pawn(~side_, ep_) & pieces(side_, Pawn); from;) {
        if (isLegal(Move(popLsb(from), ep_, Move::EnPassant))) return true;
    }
    return false;
}

std::uint64_t perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    // The number of legal moves equals the number of leaves one ply down, so the last ply is
    // counted without being played. From the start position depth 1 gives 20, and depth 2 adds up
    // 20 such counts to 400.
    if (depth == 1) return static_cast<std::uint64_t>(pos.countLegalMoves());
    MoveList list;
    pos.legalMoves(list);
    std::uint64_t nodes = 0;
    // One record serves the whole loop, because each move is taken back before the next is made.
    // Deeper calls have their own, and pos is back in its first state on return.
    Undo undo;
    for (const Move m : list) {
        pos.makeMove(m, undo);
        nodes += perft(pos, depth - 1);
        pos.unmakeMove(m, undo);
    }
    return nodes;
}

}  // namespace chess
