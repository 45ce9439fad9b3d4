/*
 * Writes a move as text, in UCI form or as its recorded SAN. The promotion letters here are also
 * the ones the game record passes to the rules library.
 */
#include "domain/entities/move.h"

#include <ostream>

namespace corvina {

std::optional<char> promotionLetter(PieceType type) {
    switch (type) {
        case PieceType::queen:
            return 'q';
        case PieceType::rook:
            return 'r';
        case PieceType::bishop:
            return 'b';
        case PieceType::knight:
            return 'n';
        // Listed by name without a default, so a compiler can warn when a new type is left out.
        case PieceType::king:
        case PieceType::pawn:
            break;
    }
    return std::nullopt;
}

std::string Move::uci() const {
    std::string text = from.algebraic() + to.algebraic();
    if (promotion) {
        // A promotion set to king or pawn has no letter and leaves just the two squares.
        if (const auto letter = promotionLetter(*promotion)) text += *letter;
    }
    return text;
}

std::string Move::toString() const {
    return san.empty() ? uci() : san;
}

std::ostream& operator<<(std::ostream& out, const Move& move) {
    return out << move.toString();
}

}  // namespace corvina
