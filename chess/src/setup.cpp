// The rules of a position being set up, each with the reason it is broken.
#include "chess/setup.h"

#include <algorithm>

#include "chess/notation.h"
#include "chess/position.h"
#include "position_rules.h"

namespace chess {
namespace {

// One castling right with the squares its king and rook must stand on. The name is the wording
// setupProblem puts at the front of its message.
struct CastlingNeed {
    CastlingRight right;
    Square king;
    Square rook;
    Color color;
    const char* name;
};
constexpr CastlingNeed kCastlingNeeds[] = {{WhiteKingSide, E1, H1, White, "White king side"},
                                           {WhiteQueenSide, E1, A1, White, "White queen side"},
                                           {BlackKingSide, E8, H8, Black, "Black king side"},
                                           {BlackQueenSide, E8, A8, Black, "Black queen side"}};

// The placement's rank as FEN writes it.
void appendRank(std::string& out, const Setup& setup, int rank) {
    // Counts the empty squares since the last piece; the run is written as one digit before the
    // next piece or at the rank's end. A lone white pawn on the e-file gives "4P3", an empty rank
    // "8".
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
        const Piece p = setup.at(makeSquare(file, rank));
        if (p == NoPiece) {
            ++empty;
            continue;
        }
        if (empty) out += static_cast<char>('0' + empty);
        empty = 0;
        // The piece's value is the index into this string, so NoPiece has to be skipped above.
        out += "PNBRQKpnbrqk"[p];
    }
    if (empty) out += static_cast<char>('0' + empty);
}

// Where the pawn that has just moved two squares stands, and the square it came from.
struct DoublePush {
    Square pawn;
    Square origin;
};
// Answers for the placement alone: whether a pawn stands ready to capture on the target is left to
// epCaptureIsLegal.
std::optional<DoublePush> doublePushBehind(const Setup& setup, Square target) {
    if (rankOf(target) != (setup.side == White ? 5 : 2)) return std::nullopt;
    const Color mover = ~setup.side;
    // Flipping bit 8 steps one rank toward the side to move's half. With White to move and target
    // e6 (44), the pawn is on e5 (36) and the origin is e7 (52); with Black to move, e3 (20) gives
    // e4 (28) and e2 (12).
    const auto pawn = static_cast<Square>(target ^ 8);
    const auto origin = static_cast<Square>(target + (mover == White ? -8 : 8));
    if (setup.at(pawn) != makePiece(mover, Pawn) || setup.at(target) != NoPiece ||
        setup.at(origin) != NoPiece) {
        return std::nullopt;
    }
    return DoublePush{pawn, origin};
}

}  // namespace

Setup Setup::start() {
    return *readSetup(kStartFen).setup;
}

std::string Setup::fen() const {
    std::string out;
    out.reserve(90);
    for (int rank = 7; rank >= 0; --rank) {
        appendRank(out, *this, rank);
        if (rank) out += '/';
    }
    out += side == White ? " w " : " b ";
    if (!castling) out += '-';
    // Bit i of castling must belong to letter i of "KQkq", which also keeps the letters in FEN
    // order.
    for (std::size_t i = 0; i < 4; ++i) {
        if (castling & (1u << i)) out += "KQkq"[i];
    }
    out += ' ';
    out += epSquare == NoSquare ? std::string("-") : squareName(epSquare);
    out += ' ' + std::to_string(halfmoveClock) + ' ' + std::to_string(fullmoveNumber);
    return out;
}

// Gives the rights the placement allows, whether or not setup.castling claims them.
std::uint8_t supportedCastling(const Setup& setup) {
    std::uint8_t rights = NoCastling;
    for (const CastlingNeed& n : kCastlingNeeds) {
        if (setup.at(n.king) == makePiece(n.color, King) &&
            setup.at(n.rook) == makePiece(n.color, Rook)) {
            rights |= n.right;
        }
    }
    return rights;
}

std::vector<Square> enPassantTargets(const Setup& setup) {
    std::vector<Square> targets;
    // Each candidate square is tried in this copy, so the caller's setup and its own epSquare stay
    // out of the result.
    Setup probe = setup;
    probe.epSquare = NoSquare;
    // Legality needs the kings; a position without them has no en passant square to offer.
    if (!rules::materialProblem(rules::unchecked(probe)).empty()) return targets;
    const int rank = setup.side == White ? 5 : 2;
    for (int file = 0; file < 8; ++file) {
        const Square target = makeSquare(file, rank);
        if (!doublePushBehind(setup, target)) continue;
        probe.epSquare = target;
        if (rules::epCaptureIsLegal(rules::unchecked(probe))) targets.push_back(target);
    }
    return targets;
}

// Reports the first broken rule, or nullopt when none is. Material comes first because
// checkProblem needs one king of each colour.
std::optional<std::string> setupProblem(const Setup& setup) {
    const Position pos = rules::unchecked(setup);
    if (auto e = rules::materialProblem(pos); !e.empty()) return e;
    if (auto e = rules::checkProblem(pos); !e.empty()) return e;
    const std::uint8_t supported = supportedCastling(setup);
    for (const CastlingNeed& n : kCastlingNeeds) {
        // Only a claimed right without its king and rook is a problem; leaving out a supported
        // right is allowed.
        if ((setup.castling & n.right) && !(supported & n.right)) {
            return std::string(n.name) + " castling needs the " +
                   (n.color == White ? "white" : "black") + " king on " + squareName(n.king) +
                   " and the rook on " + squareName(n.rook);
        }
    }
    if (setup.epSquare != NoSquare) {
        const auto targets = enPassantTargets(setup);
        if (std::find(targets.begin(), targets.end(), setup.epSquare) == targets.end()) {
            const std::string square = squareName(setup.epSquare);
            // Tells the two failures apart: no double push fits the square, or one does but no
            // pawn can legally capture there.
            const auto push = doublePushBehind(setup, setup.epSquare);
            if (!push) {
                const bool white = setup.side == White;
                return "no " + std::string(white ? "black" : "white") +
                       " pawn can have just moved two squares past " + square +
                       " (it needs the pawn on the " + (white ? "5th" : "4th") +
                       " rank in front of it, with " + square + " and the square behind empty)";
            }
            return "no " + std::string(setup.side == White ? "white" : "black") +
                   " pawn can take en passant on " + square;
        }
    }
    return std::nullopt;
}

}  // namespace chess
