// What the user draws on the board at one position: arrows between squares and circled squares,
// each in one of four colours. A position holds at most one shape per square or pair of
// squares; circles come before arrows, each kind in the order drawn, so the same shapes always
// read and write alike.
#pragma once

#include <optional>
#include <vector>

#include "domain/entities/square.h"

namespace corvina {

enum class ShapeColour : unsigned char { green, red, blue, yellow };

// The colour a drawing gesture takes: plain green; Shift or Ctrl red; Alt blue; both yellow.
constexpr ShapeColour drawnColour(bool shiftOrCtrl, bool alt) {
    return static_cast<ShapeColour>((shiftOrCtrl ? 1 : 0) + (alt ? 2 : 0));
}

// The letter of the colour in "[%cal Ge2e4]" (upper case); a letter of no colour is none.
char colourLetter(ShapeColour colour);
std::optional<ShapeColour> colourFromLetter(char letter);

struct BoardShape {
    Square from;
    Square to;  // from itself: a circled square
    ShapeColour colour = ShapeColour::green;

    static BoardShape circle(Square square, ShapeColour colour) { return {square, square, colour}; }
    static BoardShape arrow(Square from, Square to, ShapeColour colour) {
        return {from, to, colour};
    }
    bool isCircle() const { return from == to; }
    bool sameSquares(const BoardShape& other) const { return from == other.from && to == other.to; }
    friend bool operator==(const BoardShape&, const BoardShape&) = default;
};

using BoardShapes = std::vector<BoardShape>;

// Drawn again: the same shape goes; on the same squares in another colour it takes that
// colour; otherwise it is added.
BoardShapes toggledShape(BoardShapes shapes, const BoardShape& shape);
// Read from a record: on squares already drawn the later colour wins.
void addShape(BoardShapes& shapes, const BoardShape& shape);

}  // namespace corvina
