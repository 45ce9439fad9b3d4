/*
 * Converts squares to and from algebraic text. Parsing checks everything before it builds a
 * square, because the constructor only asserts its range.
 */
#include "domain/entities/square.h"

#include <ostream>
#include <stdexcept>

namespace corvina {

Square Square::fromAlgebraic(std::string_view text) {
    const auto fail = [text] {
        return std::invalid_argument("Invalid square notation: " + std::string(text));
    };
    if (text.size() != 2) throw fail();
    char letter = text[0];
    // Folds the file letter only. "E4" becomes file 4, rank 3, index 28.
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'h') throw fail();
    const char digit = text[1];
    if (digit < '1' || digit > '8') throw fail();
    return fromFileRank(letter - 'a', digit - '1');
}

std::string Square::fileLetter() const {
    return std::string(1, static_cast<char>('a' + file()));
}

std::string Square::rankNumber() const {
    return std::to_string(rank() + 1);
}

std::string Square::algebraic() const {
    // The braces make a two-character string; parentheses would take the first character as a
    // repeat count.
    return std::string{static_cast<char>('a' + file()), static_cast<char>('1' + rank())};
}

std::ostream& operator<<(std::ostream& out, Square square) {
    return out << square.algebraic();
}

}  // namespace corvina
