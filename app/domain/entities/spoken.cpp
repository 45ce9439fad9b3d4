/*
 * Builds English sentences for a move, a square or a whole position. moveInWords is the core for
 * moves and announcement only puts the side in front of it; positionInWords walks the board once
 * per colour and piece type and joins the squares it finds into lists.
 */
#include "domain/entities/spoken.h"

#include <array>
#include <vector>

namespace corvina {
namespace {

// The castling flags go first because "O-O" has no piece letter and would fall through to pawn.
// Pawn moves such as "e4" start with a file letter, so they end in the default, as does an empty
// SAN.
PieceType moverOf(const Move& move) {
    if (move.isKingsideCastle || move.isQueensideCastle) return PieceType::king;
    switch (move.san.empty() ? 'P' : move.san[0]) {
        case 'K':
            return PieceType::king;
        case 'Q':
            return PieceType::queen;
        case 'R':
            return PieceType::rook;
        case 'B':
            return PieceType::bishop;
        case 'N':
            return PieceType::knight;
        default:
            return PieceType::pawn;
    }
}

// Gives "a1", "a1 and f1" or "f2, g2 and h2"; no items give an empty text.
std::string listed(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

std::string plural(PieceType type) {
    return std::string(name(type)) + 's';
}

}  // namespace

std::string moveInWords(const Move& move) {
    std::string words;
    if (move.isKingsideCastle) {
        words = "castles king side";
    } else if (move.isQueensideCastle) {
        words = "castles queen side";
    } else {
        words = std::string(name(moverOf(move)));
        // En passant counts as a capture even when `captured` is not set.
        const bool takes = move.captured.has_value() || move.isEnPassant;
        words += takes ? " takes " : " to ";
        words += move.to.algebraic();
        if (move.isEnPassant) words += " en passant";
        if (move.promotion) words += ", promotes to " + std::string(name(*move.promotion));
    }
    // Mate is tested before check, so that a mating move is not announced as a check.
    if (!move.san.empty() && move.san.back() == '#') {
        words += ", checkmate";
    } else if (move.isCheck) {
        words += ", check";
    }
    return words;
}

std::string announcement(const Move& move, bool whiteMoved) {
    return std::string(whiteMoved ? "White: " : "Black: ") + moveInWords(move);
}

std::string squareInWords(Square square, const std::optional<Piece>& piece) {
    return square.algebraic() + ", " + (piece ? piece->toString() : std::string("empty"));
}

std::string positionInWords(const GameState& game) {
    std::string out;
    for (const PieceColor color : {PieceColor::white, PieceColor::black}) {
        // King first, pawns last: the order in which players count material.
        std::vector<std::string> groups;
        for (const PieceType type : {PieceType::king, PieceType::queen, PieceType::rook,
                                     PieceType::bishop, PieceType::knight, PieceType::pawn}) {
            std::vector<std::string> squares;
            // Squares are visited in index order, so rooks are named as "a1 and f1", never "f1 and
            // a1".
            for (int i = 0; i < 64; ++i) {
                if (game.pieceAt(Square(i)) == Piece{type, color})
                    squares.push_back(Square(i).algebraic());
            }
            if (squares.empty()) continue;
            groups.push_back((squares.size() == 1 ? std::string(name(type)) : plural(type)) + ' ' +
                             listed(squares));
        }
        // The space before "Black" parts it from the full stop that ends White's list.
        out += color == PieceColor::white ? "White: " : " Black: ";
        std::string pieces;
        for (const std::string& group : groups) pieces += (pieces.empty() ? "" : "; ") + group;
        out += groups.empty() ? std::string("no pieces") : pieces;
        out += '.';
    }
    out += game.isWhiteTurn() ? " White to move." : " Black to move.";
    return out;
}

}  // namespace corvina
