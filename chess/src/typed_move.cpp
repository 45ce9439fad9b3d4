// Typed moves: the full readings come from readSan; what is typed so far is also compared with
// the legal moves' own texts, so the field can offer what the text may still become.
#include "chess/typed_move.h"

#include <algorithm>

#include "chess/notation.h"
#include "chess/text.h"
#include "piece_letter.h"

namespace chess {
namespace {

constexpr const char* kTypeNames[] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
constexpr const char* kColorNames[] = {"White", "Black"};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// A text as compared for completion: lower case, "0" as "o", and without the signs that are
// optional when typed ("x", "-", "=", "+", "#").
std::string folded(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == 'x' || c == 'X' || c == '-' || c == '=' || c == '+' || c == '#' || c == ':' ||
            isBlank(c)) {
            continue;
        }
        out += c == '0' ? 'o' : lower(c);
    }
    return out;
}

std::string_view withoutSigns(std::string_view san) {
    while (!san.empty() && (san.back() == '+' || san.back() == '#')) san.remove_suffix(1);
    return san;
}

std::string joinedAsChoice(const std::vector<std::string>& texts) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += i + 1 == texts.size() ? " or " : ", ";
        out += texts[i];
    }
    return out;
}

// The squares a piece of this type on `from` attacks or, for a pawn, may move to, with the
// pieces standing where they stand (whether the move would uncover the king is not asked).
Bitboard reach(const Position& pos, PieceType type, Color us, Square from) {
    const Bitboard occupied = pos.occupied();
    switch (type) {
        case Pawn: {
            Bitboard squares = attacks::pawn(us, from) & pos.pieces(~us);
            if (pos.epSquare() != NoSquare)
                squares |= attacks::pawn(us, from) & bit(pos.epSquare());
            const int step = us == White ? 8 : -8;
            const int one = from + step;
            if (one >= 0 && one < 64 && !(occupied & bit(static_cast<Square>(one)))) {
                squares |= bit(static_cast<Square>(one));
                const int start = us == White ? 1 : 6;
                const int two = one + step;
                if (rankOf(from) == start && !(occupied & bit(static_cast<Square>(two)))) {
                    squares |= bit(static_cast<Square>(two));
                }
            }
            return squares;
        }
        case Knight:
            return attacks::knight(from);
        case Bishop:
            return attacks::bishop(from, occupied);
        case Rook:
            return attacks::rook(from, occupied);
        case Queen:
            return attacks::queen(from, occupied);
        default:
            return attacks::king(from);
    }
}

// What the text names: its piece (NoPieceType: none given), origin file and rank, target.
struct Named {
    PieceType piece = NoPieceType;
    int fromFile = -1;
    int fromRank = -1;
    Square to = NoSquare;
    bool castle = false;
    bool kingSide = false;
};

// A rough reading for the reason only; readSan has already said that no legal move fits.
bool readNamed(std::string_view text, Named& named) {
    std::string body;
    for (const char c : text) {
        if (c != 'x' && c != '-' && c != ':' && c != '+' && c != '#' && c != '=' && c != '!' &&
            c != '?') {
            body += c;
        }
    }
    std::string castle;
    for (const char c : body) castle += c == '0' ? 'o' : lower(c);
    if (castle == "oo" || castle == "ooo") {
        named.castle = true;
        named.kingSide = castle == "oo";
        return true;
    }
    std::size_t i = 0;
    if (!body.empty() && pieceOfLetter(body[0]) != NoPieceType) {
        named.piece = pieceOfLetter(body[0]);
        i = 1;
    } else if (!body.empty() && (body[0] == 'P' || body[0] == 'p')) {
        named.piece = Pawn;
        i = 1;
    }
    // A trailing promotion letter says nothing about the squares.
    if (body.size() > i + 2 && std::string_view("QRBNqrbn").find(body.back()) != std::string::npos)
        body.pop_back();
    if (body.size() < i + 2) return false;
    const auto to = parseSquare(std::string_view(body).substr(body.size() - 2));
    if (!to) return false;
    named.to = *to;
    std::string_view from = std::string_view(body).substr(i, body.size() - 2 - i);
    if (!from.empty() && from[0] >= 'a' && from[0] <= 'h') {
        named.fromFile = from[0] - 'a';
        from.remove_prefix(1);
    }
    if (!from.empty() && from[0] >= '1' && from[0] <= '8') {
        named.fromRank = from[0] - '1';
        from.remove_prefix(1);
    }
    if (!from.empty()) return false;
    if (named.piece == NoPieceType && (named.fromFile < 0 || named.fromRank < 0))
        named.piece = Pawn;
    return true;
}

std::string illegalReason(const Position& pos, std::string_view text) {
    const Color us = pos.sideToMove();
    const std::string side = kColorNames[us];
    Named named;
    if (!readNamed(text, named)) {
        return "Not a move: type it as Nf3, exd5, O-O or g1f3";
    }
    if (named.castle) {
        return std::string("Castling ") + (named.kingSide ? "king side" : "queen side") +
               " is not possible now";
    }
    const std::string target = squareName(named.to);
    // The whole origin square given: say what stands there.
    if (named.fromFile >= 0 && named.fromRank >= 0) {
        const Square from = makeSquare(named.fromFile, named.fromRank);
        const Piece piece = pos.pieceOn(from);
        if (piece == NoPiece) return "There is no piece on " + squareName(from);
        if (colorOf(piece) != us) {
            return "The piece on " + squareName(from) + " is " + kColorNames[~us] + "'s";
        }
        named.piece = typeOf(piece);
    }
    const std::string type = kTypeNames[named.piece];
    Bitboard movers = pos.pieces(us, named.piece);
    for (Square s = A1; s <= H8; s = static_cast<Square>(s + 1)) {
        if (named.fromFile >= 0 && fileOf(s) != named.fromFile) movers &= ~bit(s);
        if (named.fromRank >= 0 && rankOf(s) != named.fromRank) movers &= ~bit(s);
    }
    if (pos.pieces(us, named.piece) == 0) return side + " has no " + type;
    const Piece there = pos.pieceOn(named.to);
    if (there != NoPiece && colorOf(there) == us) {
        return target + " holds " + (us == White ? "a white " : "a black ") +
               kTypeNames[typeOf(there)];
    }
    bool reaches = false;
    for (Square s = A1; s <= H8; s = static_cast<Square>(s + 1)) {
        if ((movers & bit(s)) && (reach(pos, named.piece, us, s) & bit(named.to))) reaches = true;
    }
    if (reaches) return "That " + type + " move would leave the king in check";
    return "No " + std::string(us == White ? "white " : "black ") + type + " can go to " + target;
}

}  // namespace

TypedMove readTypedMove(const Position& pos, std::string_view typed) {
    TypedMove result;
    const std::string_view text = trim(typed);
    if (text.empty()) return result;

    MoveList legal;
    pos.legalMoves(legal);
    if (legal.empty()) {
        result.verdict = TypedMove::Verdict::illegal;
        result.reason = "The game is over: there is no move to make";
        return result;
    }

    // 1. Full readings: as typed, and with a lower-case piece letter read as the piece
    // ("nf3"; "bc4" may then be the bishop or the b-pawn). A move fits a reading when the
    // reading names it among the legal moves.
    std::vector<Move> found;
    const auto consider = [&](std::string_view candidate) {
        for (const Move m : legal) {
            MoveList one;
            one.push(m);
            if (readSan(pos, one, candidate).matches == 1 &&
                std::find(found.begin(), found.end(), m) == found.end()) {
                found.push_back(m);
            }
        }
    };
    consider(text);
    // A text that is exactly a move's own SAN means that move, whatever else it could mean.
    if (found.size() == 1 && withoutSigns(toSan(pos, found[0])) == withoutSigns(text)) {
        result.verdict = TypedMove::Verdict::move;
        result.move = found[0];
        result.matches = {toSan(pos, found[0])};
        return result;
    }
    if (const char first = text[0];
        first == 'n' || first == 'b' || first == 'r' || first == 'q' || first == 'k') {
        std::string capital(text);
        capital[0] = static_cast<char>(first - 32);
        consider(capital);
    }

    // 2. What the text can still become: the legal moves whose SAN or UCI text starts with it.
    const std::string prefix = folded(text);
    std::vector<Move> completions;
    for (const Move m : legal) {
        const std::string san = toSan(pos, m);
        if (folded(san).starts_with(prefix) || toUci(m).starts_with(prefix))
            completions.push_back(m);
    }

    const auto sans = [&](const std::vector<Move>& moves) {
        std::vector<std::string> out;
        for (const Move m : legal) {
            if (std::find(moves.begin(), moves.end(), m) != moves.end())
                out.push_back(toSan(pos, m));
        }
        return out;
    };

    if (found.size() == 1) {
        result.verdict = TypedMove::Verdict::move;
        result.move = found[0];
        result.matches = sans(found);
        return result;
    }
    if (found.size() > 1) {
        result.verdict = TypedMove::Verdict::ambiguous;
        result.matches = sans(found);
        result.reason = "Ambiguous: " + joinedAsChoice(result.matches);
        return result;
    }
    if (!completions.empty()) {
        result.verdict = TypedMove::Verdict::incomplete;
        result.matches = sans(completions);
        return result;
    }
    result.verdict = TypedMove::Verdict::illegal;
    result.reason = illegalReason(pos, text);
    return result;
}

}  // namespace chess
