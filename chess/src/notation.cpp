// Square names, UCI and SAN.
#include "chess/notation.h"

#include "chess/bits.h"

namespace chess {

namespace {

char promotionLetter(PieceType t) {
    return pieceTypeLetter(t);
}

char upper(char c) {
    return static_cast<char>(c - 'a' + 'A');
}

std::string sanBody(const Position& pos, Move m) {
    if (m.kind() == Move::KingCastle) return "O-O";
    if (m.kind() == Move::QueenCastle) return "O-O-O";

    const Square from = m.from();
    const Square to = m.to();
    const PieceType type = typeOf(pos.pieceOn(from));
    std::string san;
    if (type == Pawn) {
        if (m.isCapture()) {
            san += static_cast<char>('a' + fileOf(from));
            san += 'x';
        }
        san += squareName(to);
        if (m.isPromotion()) {
            san += '=';
            san += upper(promotionLetter(m.promotion()));
        }
        return san;
    }

    san += upper(pieceTypeLetter(type));
    // Other pieces of the same kind that reach the target; only legal moves count.
    const Color us = pos.sideToMove();
    const Bitboard occ = pos.occupied();
    Bitboard rivals = pos.pieces(us, type) & ~bit(from);
    switch (type) {
        case Knight:
            rivals &= attacks::knight(to);
            break;
        case Bishop:
            rivals &= attacks::bishop(to, occ);
            break;
        case Rook:
            rivals &= attacks::rook(to, occ);
            break;
        case Queen:
            rivals &= attacks::queen(to, occ);
            break;
        default:
            rivals = 0;
            break;
    }
    if (rivals) {
        MoveList legal;
        pos.legalMoves(legal);
        Bitboard ambiguous = 0;
        for (const Move other : legal) {
            if (other.to() == to && (rivals & bit(other.from()))) ambiguous |= bit(other.from());
        }
        if (ambiguous) {
            bool sameFile = false;
            bool sameRank = false;
            for (Bitboard b = ambiguous; b;) {
                const Square s = popLsb(b);
                sameFile = sameFile || fileOf(s) == fileOf(from);
                sameRank = sameRank || rankOf(s) == rankOf(from);
            }
            if (!sameFile) {
                san += static_cast<char>('a' + fileOf(from));
            } else if (!sameRank) {
                san += static_cast<char>('1' + rankOf(from));
            } else {
                san += squareName(from);
            }
        }
    }
    if (m.isCapture()) san += 'x';
    san += squareName(to);
    return san;
}

}  // namespace

std::string squareName(Square s) {
    if (s >= NoSquare) return "-";
    return {static_cast<char>('a' + fileOf(s)), static_cast<char>('1' + rankOf(s))};
}

std::optional<Square> parseSquare(std::string_view s) {
    if (s.size() != 2 || s[0] < 'a' || s[0] > 'h' || s[1] < '1' || s[1] > '8') return std::nullopt;
    return makeSquare(s[0] - 'a', s[1] - '1');
}

std::string toUci(Move m) {
    if (m.isNone()) return "0000";
    std::string uci = squareName(m.from()) + squareName(m.to());
    if (m.isPromotion()) uci += promotionLetter(m.promotion());
    return uci;
}

std::optional<Move> parseUci(const Position& pos, std::string_view uci) {
    if (uci.size() != 4 && uci.size() != 5) return std::nullopt;
    const auto from = parseSquare(uci.substr(0, 2));
    const auto to = parseSquare(uci.substr(2, 2));
    if (!from || !to) return std::nullopt;
    const PieceType promotion = [&] {
        if (uci.size() == 4) return NoPieceType;
        switch (uci[4]) {
            case 'q':
                return Queen;
            case 'r':
                return Rook;
            case 'b':
                return Bishop;
            case 'n':
                return Knight;
            default:
                return Pawn;  // no such promotion: matches nothing
        }
    }();
    MoveList legal;
    pos.legalMoves(legal);
    for (const Move m : legal) {
        if (m.from() == *from && m.to() == *to && m.promotion() == promotion) return m;
    }
    return std::nullopt;
}

std::string toSan(const Position& pos, Move m) {
    std::string san = sanBody(pos, m);
    Position after = pos;
    Undo undo;
    after.makeMove(m, undo);
    if (after.inCheck()) san += after.hasLegalMove() ? '+' : '#';
    return san;
}

std::optional<Move> parseSan(const Position& pos, std::string_view san) {
    // Find the target square (and promotion) from the text's shape, then accept a legal move
    // to it only when its own SAN is the same text.
    std::string_view body = san;
    if (!body.empty() && (body.back() == '+' || body.back() == '#')) body.remove_suffix(1);
    Move::Kind castle = Move::Quiet;
    std::optional<Square> to;
    if (body == "O-O") {
        castle = Move::KingCastle;
    } else if (body == "O-O-O") {
        castle = Move::QueenCastle;
    } else {
        if (body.size() >= 2 && body[body.size() - 2] == '=') body.remove_suffix(2);
        if (body.size() < 2) return std::nullopt;
        to = parseSquare(body.substr(body.size() - 2));
        if (!to) return std::nullopt;
    }
    MoveList legal;
    pos.legalMoves(legal);
    for (const Move m : legal) {
        const bool candidate = castle != Move::Quiet ? m.kind() == castle : m.to() == *to;
        if (candidate && toSan(pos, m) == san) return m;
    }
    return std::nullopt;
}

}  // namespace chess
