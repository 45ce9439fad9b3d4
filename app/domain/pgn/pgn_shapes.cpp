/*
 * Turns the argument of a drawing command into board shapes, and writes shapes back as commands.
 * Reading cuts the argument into entries, checks each one whole and hands the good ones to
 * addShape, so a bad entry costs only itself. Writing sorts the shapes by kind into two lists and
 * wraps each list that is not empty.
 */
#include "domain/pgn/pgn_shapes.h"

#include <optional>

#include "domain/pgn/pgn_text.h"

namespace corvina::pgn {

namespace {

// Only name is folded to lower case, so word must be passed in lower case.
bool sameWord(std::string_view name, std::string_view word) {
    if (name.size() != word.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
        if (c != word[i]) return false;
    }
    return true;
}

// Reads two bytes with no length check, so readEntry tests the entry's size first. "e4" gives file
// 4, rank 3.
std::optional<Square> squareAt(std::string_view text) {
    const char file = text[0] >= 'A' && text[0] <= 'H' ? static_cast<char>(text[0] + 32) : text[0];
    if (file < 'a' || file > 'h' || text[1] < '1' || text[1] > '8') return std::nullopt;
    return Square::fromFileRank(file - 'a', text[1] - '1');
}

// "Ge2e4" (arrows) or "Gd4" (circles); none for anything else.
std::optional<BoardShape> readEntry(std::string_view entry, bool arrows) {
    if (entry.size() != (arrows ? 5u : 3u)) return std::nullopt;
    const auto colour = colourFromLetter(entry[0]);
    const auto from = squareAt(entry.substr(1, 2));
    if (!colour || !from) return std::nullopt;
    if (!arrows) return BoardShape::circle(*from, *colour);
    const auto to = squareAt(entry.substr(3, 2));
    // An arrow needs two different squares: "Ge2e2" is dropped.
    if (!to || *to == *from) return std::nullopt;
    return BoardShape::arrow(*from, *to, *colour);
}

}  // namespace

bool readShapeCommand(std::string_view name, std::string_view argument, BoardShapes& shapes) {
    const bool arrows = sameWord(name, "cal");
    if (!arrows && !sameWord(name, "csl")) return false;
    std::size_t i = 0;
    while (i < argument.size()) {
        const auto apart = [&](std::size_t k) {
            return argument[k] == ',' || isAsciiSpace(static_cast<unsigned char>(argument[k]));
        };
        while (i < argument.size() && apart(i)) ++i;
        std::size_t j = i;
        while (j < argument.size() && !apart(j)) ++j;
        // Only separators were left, as after the entry in "Gd4, ".
        if (j == i) break;
        if (const auto shape = readEntry(argument.substr(i, j - i), arrows))
            addShape(shapes, *shape);
        i = j;
    }
    // True even when no entry could be read, so readComment does not keep such a command in
    // marks.commands.
    return true;
}

std::string writtenShapes(const BoardShapes& shapes) {
    std::string circles, arrows;
    for (const BoardShape& shape : shapes) {
        std::string& out = shape.isCircle() ? circles : arrows;
        out += out.empty() ? "" : ",";
        out += colourLetter(shape.colour);
        out += shape.from.algebraic();
        if (!shape.isCircle()) out += shape.to.algebraic();
    }
    std::string out;
    if (!circles.empty()) out = "[%csl " + circles + "]";
    if (!arrows.empty()) out += (out.empty() ? "[%cal " : " [%cal ") + arrows + "]";
    return out;
}

}  // namespace corvina::pgn
