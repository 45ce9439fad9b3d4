/*
 * Maps shape colours to their letters and back, and keeps a position's shapes in a fixed order.
 * toggledShape and addShape first look for a shape on the same squares, so neither puts a second
 * one there; what is new goes through insert, which keeps circles ahead of arrows.
 */
#include "domain/entities/board_shape.h"

#include <algorithm>

namespace corvina {

char colourLetter(ShapeColour colour) {
    switch (colour) {
        case ShapeColour::green:
            return 'G';
        case ShapeColour::red:
            return 'R';
        case ShapeColour::blue:
            return 'B';
        case ShapeColour::yellow:
            return 'Y';
    }
    return 'G';
}

std::optional<ShapeColour> colourFromLetter(char letter) {
    switch (letter) {
        case 'G':
        case 'g':
            return ShapeColour::green;
        case 'R':
        case 'r':
            return ShapeColour::red;
        case 'B':
        case 'b':
            return ShapeColour::blue;
        case 'Y':
        case 'y':
            return ShapeColour::yellow;
        default:
            return std::nullopt;
    }
}

namespace {

// Direction counts: an arrow from e2 to e4 and one from e4 to e2 are different shapes.
BoardShapes::iterator onSquares(BoardShapes& shapes, const BoardShape& shape) {
    return std::find_if(shapes.begin(), shapes.end(),
                        [&shape](const BoardShape& s) { return s.sameSquares(shape); });
}

void insert(BoardShapes& shapes, const BoardShape& shape) {
    if (!shape.isCircle()) {
        shapes.push_back(shape);
        return;
    }
    // With two circles and one arrow a new circle goes in at index 2, before the arrow; with no
    // arrow the search gives end() and it is appended.
    const auto firstArrow = std::find_if(shapes.begin(), shapes.end(),
                                         [](const BoardShape& s) { return !s.isCircle(); });
    shapes.insert(firstArrow, shape);
}

}  // namespace

BoardShapes toggledShape(BoardShapes shapes, const BoardShape& shape) {
    const auto found = onSquares(shapes, shape);
    if (found == shapes.end()) {
        insert(shapes, shape);
    } else if (found->colour == shape.colour) {
        shapes.erase(found);
    } else {
        // Recoloured in place, so it keeps its turn in the drawing order.
        found->colour = shape.colour;
    }
    return shapes;
}

void addShape(BoardShapes& shapes, const BoardShape& shape) {
    if (const auto found = onSquares(shapes, shape); found != shapes.end()) {
        found->colour = shape.colour;
        return;
    }
    insert(shapes, shape);
}

}  // namespace corvina
