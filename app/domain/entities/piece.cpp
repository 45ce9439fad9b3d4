/*
 * Names piece types and colours, and reads types back from single letters. Streaming goes through
 * toString, which builds on name, so a changed name shows up in all the printed forms.
 */
#include "domain/entities/piece.h"

#include <array>
#include <ostream>

namespace corvina {

std::string_view name(PieceType type) {
    // Indexed by the enum value, so the order must match PieceType and a new type needs an entry
    // here, or the lookup runs past the end.
    static constexpr std::array<std::string_view, 6> names{"king",   "queen",  "rook",
                                                           "bishop", "knight", "pawn"};
    return names[static_cast<std::size_t>(type)];
}

std::string_view name(PieceColor color) {
    return color == PieceColor::white ? "white" : "black";
}

std::string toString(PieceType type) {
    return "PieceType." + std::string(name(type));
}

std::string toString(PieceColor color) {
    return "PieceColor." + std::string(name(color));
}

std::string Piece::toString() const {
    return std::string(name(color)) + ' ' + std::string(name(type));
}

std::ostream& operator<<(std::ostream& out, PieceType type) {
    return out << toString(type);
}

std::ostream& operator<<(std::ostream& out, PieceColor color) {
    return out << toString(color);
}

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    return out << piece.toString();
}

// Capitals are not folded: 'N' gives none, and the game record's fallback would then turn it into
// a pawn. Callers must lower the letter first.
std::optional<PieceType> pieceTypeFromLetter(char letter) {
    switch (letter) {
        case 'k':
            return PieceType::king;
        case 'q':
            return PieceType::queen;
        case 'r':
            return PieceType::rook;
        case 'b':
            return PieceType::bishop;
        case 'n':
            return PieceType::knight;
        case 'p':
            return PieceType::pawn;
        default:
            return std::nullopt;
    }
}

}  // namespace corvina
