// Square names, UCI and SAN.
#include "chess/notation.h"

#include <algorithm>
#include <array>

#include "chess/bits.h"
#include "piece_letter.h"

namespace chess {

namespace {

char promotionLetter(PieceType t) {
    return pieceTypeLetter(t);
}

char upper(char c) {
    return static_cast<char>(c - 'a' + 'A');
}

// The text's reading: what readSan matches against the legal moves.
struct SanShape {
    Move::Kind castle = Move::Quiet;  // KingCastle or QueenCastle for "O-O" and its forms
    PieceType piece = NoPieceType;    // NoPieceType: any piece (g1f3)
    int fromFile = -1;
    int fromRank = -1;
    Square to = NoSquare;
    PieceType promotion = NoPieceType;
    bool promotionWithSign = false;
};

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::optional<SanShape> readShape(std::string_view text) {
    SanShape shape;
    std::string_view body = text;
    // Annotation and check signs, and "e.p.", say nothing about which move is meant.
    if (body.ends_with("e.p.")) body.remove_suffix(4);
    while (!body.empty() && (body.back() == '+' || body.back() == '#' || body.back() == '!' ||
                             body.back() == '?' || body.back() == ' ')) {
        body.remove_suffix(1);
    }
    const auto isCastle = [&](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const char c = a[i] == '0' ? 'o' : lowerCase(a[i]);
            if (c != b[i]) return false;
        }
        return true;
    };
    if (isCastle(body, "o-o")) {
        shape.castle = Move::KingCastle;
        return shape;
    }
    if (isCastle(body, "o-o-o")) {
        shape.castle = Move::QueenCastle;
        return shape;
    }

    // [piece] [file] [rank] [x | - | :] file rank [[=] promotion]
    std::size_t i = 0;
    if (!body.empty()) {
        const PieceType piece = pieceOfLetter(body[0]);
        if (piece != NoPieceType && piece != Pawn) {
            shape.piece = piece;
            i = 1;
        }
    }
    std::size_t end = body.size();
    if (end >= 1) {
        const char last = body[end - 1];
        const PieceType promotion =
            pieceOfLetter(last >= 'a' && last <= 'z' ? static_cast<char>(last - 32) : last);
        if (promotion >= Knight && promotion <= Queen && end - 1 > i) {
            shape.promotion = promotion;
            --end;
            if (end >= 1 && body[end - 1] == '=') {
                shape.promotionWithSign = true;
                --end;
            }
        }
    }
    if (end < i + 2) return std::nullopt;
    const auto to = parseSquare(body.substr(end - 2, 2));
    if (!to) return std::nullopt;
    shape.to = *to;
    std::string_view from = body.substr(i, end - 2 - i);
    if (!from.empty() && (from.back() == 'x' || from.back() == '-' || from.back() == ':')) {
        from.remove_suffix(1);
    }
    if (!from.empty() && from[0] >= 'a' && from[0] <= 'h') {
        shape.fromFile = from[0] - 'a';
        from.remove_prefix(1);
    }
    if (!from.empty() && from[0] >= '1' && from[0] <= '8') {
        shape.fromRank = from[0] - '1';
        from.remove_prefix(1);
    }
    if (!from.empty()) return std::nullopt;
    // Without a piece letter a pawn moves, unless the whole origin square is given (g1f3).
    if (shape.piece == NoPieceType && (shape.fromFile < 0 || shape.fromRank < 0)) {
        shape.piece = Pawn;
    }
    return shape;
}

// The square a move of this shape ends on.
Square targetOf(const SanShape& shape, Color us) {
    if (shape.castle == Move::Quiet) return shape.to;
    return makeSquare(shape.castle == Move::KingCastle ? 6 : 2, us == White ? 0 : 7);
}

// `moves` holds at least every legal move to the shape's target.
SanReading matchShape(const Position& pos, const MoveList& moves, const SanShape& shape) {
    SanReading reading;
    const auto count = [&](auto&& fits) {
        for (const Move m : moves) {
            if (fits(m)) {
                reading.move = m;
                ++reading.matches;
            }
        }
        if (reading.matches != 1) reading.move = Move::none();
        return reading;
    };
    if (shape.castle != Move::Quiet) {
        return count([&](Move m) { return m.kind() == shape.castle; });
    }
    const Square to = shape.to;
    // A promotion letter without "=" on a move that is no promotion is read as a mark (the
    // "N" of a novelty); with "=" it must promote.
    PieceType promotion = shape.promotion;
    const bool anyPromotes = std::any_of(moves.begin(), moves.end(),
                                         [&](Move m) { return m.to() == to && m.isPromotion(); });
    if (promotion != NoPieceType && !shape.promotionWithSign && !anyPromotes) {
        promotion = NoPieceType;
    }
    return count([&](Move m) {
        if (m.to() != to) return false;
        if (shape.piece != NoPieceType && typeOf(pos.pieceOn(m.from())) != shape.piece) {
            return false;
        }
        if (shape.fromFile >= 0 && fileOf(m.from()) != shape.fromFile) return false;
        if (shape.fromRank >= 0 && rankOf(m.from()) != shape.fromRank) return false;
        // Castling by its king's squares (e1g1) only, never by a bare king step (Kg1).
        if (m.isCastle()) return shape.fromFile >= 0 && shape.fromRank >= 0;
        // Without a letter every promotion fits, so the text is ambiguous.
        return promotion == NoPieceType || m.promotion() == promotion;
    });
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

std::string sanWithoutCheckSign(const Position& pos, Move m, const MoveList& movesToTarget) {
    if (m.kind() == Move::KingCastle) return "O-O";
    if (m.kind() == Move::QueenCastle) return "O-O-O";

    // Written into a buffer and made a string once: a reader of PGN calls this for every move.
    std::array<char, 8> san;  // the longest, "Qa1xb2" or "exd8=Q", fits
    std::size_t n = 0;
    const auto square = [&](Square s) {
        san[n++] = static_cast<char>('a' + fileOf(s));
        san[n++] = static_cast<char>('1' + rankOf(s));
    };
    const Square from = m.from();
    const Square to = m.to();
    const PieceType type = typeOf(pos.pieceOn(from));
    if (type == Pawn) {
        if (m.isCapture()) {
            san[n++] = static_cast<char>('a' + fileOf(from));
            san[n++] = 'x';
        }
        square(to);
        if (m.isPromotion()) {
            san[n++] = '=';
            san[n++] = upper(promotionLetter(m.promotion()));
        }
        return std::string(san.data(), n);
    }

    san[n++] = upper(pieceTypeLetter(type));
    if (type != King) {
        // Other pieces of the same kind that can legally make the move.
        bool ambiguous = false;
        bool sameFile = false;
        bool sameRank = false;
        for (const Move rival : movesToTarget) {
            const Square s = rival.from();
            if (rival.to() != to || s == from || typeOf(pos.pieceOn(s)) != type) continue;
            ambiguous = true;
            sameFile = sameFile || fileOf(s) == fileOf(from);
            sameRank = sameRank || rankOf(s) == rankOf(from);
        }
        if (ambiguous) {
            if (!sameFile) {
                san[n++] = static_cast<char>('a' + fileOf(from));
            } else if (!sameRank) {
                san[n++] = static_cast<char>('1' + rankOf(from));
            } else {
                square(from);
            }
        }
    }
    if (m.isCapture()) san[n++] = 'x';
    square(to);
    return std::string(san.data(), n);
}

char checkSign(const Position& after) {
    if (!after.inCheck()) return 0;
    return after.hasLegalMove() ? '+' : '#';
}

namespace {

// toSan for a caller that already holds the legal moves to m's target.
std::string sanWith(const Position& pos, Move m, const MoveList& movesToTarget) {
    std::string san = sanWithoutCheckSign(pos, m, movesToTarget);
    Position after = pos;
    Undo undo;
    after.makeMove(m, undo);
    if (const char sign = checkSign(after)) san += sign;
    return san;
}

}  // namespace

std::string toSan(const Position& pos, Move m) {
    MoveList movesToTarget;
    if (!m.isCastle() && typeOf(pos.pieceOn(m.from())) != Pawn) {
        pos.legalMovesTo(m.to(), movesToTarget);
    }
    return sanWith(pos, m, movesToTarget);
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
    SanShape shape;
    shape.castle = castle;
    shape.to = to.value_or(NoSquare);
    MoveList legal;
    pos.legalMovesTo(targetOf(shape, pos.sideToMove()), legal);
    for (const Move m : legal) {
        // Every move here ends on the target; castling shares its square with other king moves.
        if (castle != Move::Quiet && m.kind() != castle) continue;
        if (sanWith(pos, m, legal) == san) return m;
    }
    return std::nullopt;
}

SanReading readSan(const Position& pos, const MoveList& legal, std::string_view text) {
    const auto shape = readShape(text);
    return shape ? matchShape(pos, legal, *shape) : SanReading{};
}

SanReading readSan(const Position& pos, std::string_view text, MoveList& movesToTarget) {
    movesToTarget.count = 0;
    const auto shape = readShape(text);
    if (!shape) return {};
    const Square target = targetOf(*shape, pos.sideToMove());
    // A text that names its piece fits no other's move. A piece's promotion letter is read
    // against every move to the square: a pawn's promotion there makes it no mark.
    if (shape->castle != Move::Quiet) {
        pos.legalMovesTo(target, King, movesToTarget);
    } else if (shape->piece != NoPieceType &&
               (shape->promotion == NoPieceType || shape->piece == Pawn)) {
        pos.legalMovesTo(target, shape->piece, movesToTarget);
    } else {
        pos.legalMovesTo(target, movesToTarget);
    }
    return matchShape(pos, movesToTarget, *shape);
}

}  // namespace chess
