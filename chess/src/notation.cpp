// Square names, UCI and SAN.
#include "chess/notation.h"

#include <algorithm>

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
    san.reserve(8);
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
        // Only rivals that can legally make the move count. They are ordinary moves of a piece
        // other than the king, so making one and looking at our king tells.
        const Square king = pos.kingSquare(us);
        const Move::Kind kind = pos.pieceOn(to) != NoPiece ? Move::Capture : Move::Quiet;
        Bitboard ambiguous = 0;
        for (Bitboard b = rivals; b;) {
            const Square rival = popLsb(b);
            Position after = pos;
            Undo undo;
            after.makeMove(Move(rival, to, kind), undo);
            if (!after.isAttacked(king, ~us)) ambiguous |= bit(rival);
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

SanReading readSan(const Position& pos, const MoveList& legal, std::string_view text) {
    SanReading reading;
    std::string_view body = text;
    // Annotation and check signs, and "e.p.", say nothing about which move is meant.
    if (body.ends_with("e.p.")) body.remove_suffix(4);
    while (!body.empty() && (body.back() == '+' || body.back() == '#' || body.back() == '!' ||
                             body.back() == '?' || body.back() == ' ')) {
        body.remove_suffix(1);
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    const auto isCastle = [&](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const char c = a[i] == '0' ? 'o' : lower(a[i]);
            if (c != b[i]) return false;
        }
        return true;
    };
    const auto count = [&](auto&& fits) {
        for (const Move m : legal) {
            if (fits(m)) {
                reading.move = m;
                ++reading.matches;
            }
        }
        if (reading.matches != 1) reading.move = Move::none();
        return reading;
    };
    if (isCastle(body, "o-o")) return count([](Move m) { return m.kind() == Move::KingCastle; });
    if (isCastle(body, "o-o-o")) {
        return count([](Move m) { return m.kind() == Move::QueenCastle; });
    }

    // [piece] [file] [rank] [x | - | :] file rank [[=] promotion]
    PieceType piece = NoPieceType;
    std::size_t i = 0;
    if (!body.empty()) {
        constexpr std::string_view kLetters = "NBRQK";
        const auto at = kLetters.find(body[0]);
        if (at != std::string_view::npos) {
            piece = static_cast<PieceType>(Knight + at);
            i = 1;
        }
    }
    PieceType promotion = NoPieceType;
    bool promotionWithSign = false;
    std::size_t end = body.size();
    if (end >= 1) {
        constexpr std::string_view kPromotions = "nbrq";
        const auto at = kPromotions.find(lower(body[end - 1]));
        if (at != std::string_view::npos && end - 1 > i) {
            promotion = static_cast<PieceType>(Knight + at);
            --end;
            if (end >= 1 && body[end - 1] == '=') {
                promotionWithSign = true;
                --end;
            }
        }
    }
    if (end < i + 2) return reading;
    const auto to = parseSquare(body.substr(end - 2, 2));
    if (!to) return reading;
    std::string_view from = body.substr(i, end - 2 - i);
    if (!from.empty() && (from.back() == 'x' || from.back() == '-' || from.back() == ':')) {
        from.remove_suffix(1);
    }
    int fromFile = -1;
    int fromRank = -1;
    if (!from.empty() && from[0] >= 'a' && from[0] <= 'h') {
        fromFile = from[0] - 'a';
        from.remove_prefix(1);
    }
    if (!from.empty() && from[0] >= '1' && from[0] <= '8') {
        fromRank = from[0] - '1';
        from.remove_prefix(1);
    }
    if (!from.empty()) return reading;
    // Without a piece letter a pawn moves, unless the whole origin square is given (g1f3).
    const bool anyPiece = piece == NoPieceType && fromFile >= 0 && fromRank >= 0;
    if (piece == NoPieceType && !anyPiece) piece = Pawn;
    // A promotion letter without "=" on a move that is no promotion is read as a mark (the
    // "N" of a novelty); with "=" it must promote.
    const bool anyPromotes = std::any_of(legal.begin(), legal.end(),
                                         [&](Move m) { return m.to() == *to && m.isPromotion(); });
    if (promotion != NoPieceType && !promotionWithSign && !anyPromotes) promotion = NoPieceType;
    return count([&](Move m) {
        if (m.to() != *to) return false;
        const PieceType moving = typeOf(pos.pieceOn(m.from()));
        if (!anyPiece && moving != piece) return false;
        if (fromFile >= 0 && fileOf(m.from()) != fromFile) return false;
        if (fromRank >= 0 && rankOf(m.from()) != fromRank) return false;
        // Castling by its king's squares (e1g1) only, never by a bare king step (Kg1).
        if (m.isCastle()) return fromFile >= 0 && fromRank >= 0;
        // Without a letter every promotion fits, so the text is ambiguous.
        return promotion == NoPieceType || m.promotion() == promotion;
    });
}

}  // namespace chess
