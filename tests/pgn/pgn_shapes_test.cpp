// Arrows and circles drawn at a position: read from "[%cal]" and "[%csl]" as other programs
// write them, kept at their move, written in the standard form and read back the same.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "domain/pgn/pgn_service.h"

namespace corvina {
namespace {

using namespace std::chrono;
using ::testing::HasSubstr;

constexpr year_month_day kToday{year{2026}, month{3}, day{7}};

Square sq(const char* name) {
    return Square::fromAlgebraic(name);
}
BoardShape arrow(const char* from, const char* to, ShapeColour c = ShapeColour::green) {
    return BoardShape::arrow(sq(from), sq(to), c);
}
BoardShape circle(const char* square, ShapeColour c = ShapeColour::green) {
    return BoardShape::circle(sq(square), c);
}

GameState load(const std::string& moveText) {
    const auto game = PgnService::loadFromPgn("[Event \"E\"]\n\n" + moveText + "\n");
    EXPECT_TRUE(game) << moveText;
    return game ? *game : GameState::initial();
}

// The move text on one line.
std::string moveText(const GameState& game) {
    std::string text = PgnService::generate(game, kToday);
    text = text.substr(text.find("\n\n") + 2);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (char& c : text) c = c == '\n' ? ' ' : c;
    return text;
}

int count(const std::string& text, const std::string& word) {
    int n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// Each comment after 1. e4: the shapes read, and the comment as it is written again.
TEST(PgnShapes, ReadAsOtherProgramsWriteThemAndWrittenInTheStandardForm) {
    using enum ShapeColour;
    struct Case {
        std::string comment;
        BoardShapes shapes;
        std::string written;
    };
    const std::vector<Case> cases{
        {"[%cal Ge2e4,Rd1d8]", {arrow("e2", "e4"), arrow("d1", "d8", red)}, "[%cal Ge2e4,Rd1d8]"},
        {"[%csl Gd4,Ye5]", {circle("d4"), circle("e5", yellow)}, "[%csl Gd4,Ye5]"},
        // Case, blanks and blanks for commas.
        {"[%CAL ge2e4 , bD1D8 ]",
         {arrow("e2", "e4"), arrow("d1", "d8", blue)},
         "[%cal Ge2e4,Bd1d8]"},
        {"[%Csl Rd4 Ye5]", {circle("d4", red), circle("e5", yellow)}, "[%csl Rd4,Ye5]"},
        // Colours of other programs and entries that name no squares are left out.
        {"[%cal Oe2e4,Ce2e4,Ge2e9,Ge2,Ge2e2,Ge2e4x,Gd2d4,]", {arrow("d2", "d4")}, "[%cal Gd2d4]"},
        {"[%csl Gd4d5,G,Gi1,Gd4]", {circle("d4")}, "[%csl Gd4]"},
        // One shape a square or pair of squares: the later colour wins.
        {"[%cal Ge2e4,Re2e4,Ge4e2]",
         {arrow("e2", "e4", red), arrow("e4", "e2")},
         "[%cal Re2e4,Ge4e2]"},
        // Commands joined; circles first, so the same shapes always write alike.
        {"[%cal Ge2e4] [%csl Rd4] [%cal Yb1c3]",
         {circle("d4", red), arrow("e2", "e4"), arrow("b1", "c3", yellow)},
         "[%csl Rd4] [%cal Ge2e4,Yb1c3]"},
        // With the other marks, kept commands and the words.
        {"good [%eval 0.3] [%csl Gd4] [%tqu x] move",
         {circle("d4")},
         "[%eval 0.30] [%csl Gd4] [%tqu x] good move"},
        // Nothing readable: nothing kept.
        {"[%cal] [%csl Xd4] plain", {}, "plain"},
        // Two comments whose words would make a command once joined (found by fuzzing).
        {"[%cal Ge2e4} {Rd1d8]", {}, "[ %cal Ge2e4 Rd1d8]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        const GameState game = load("1. e4 {" + c.comment + "} e5 *");
        ASSERT_NE(game.annotations(), nullptr);
        const MoveMarks& marks = *game.annotations()->moves[0].marks;
        EXPECT_EQ(marks.shapes, c.shapes);
        for (const std::string& kept : marks.commands) {
            EXPECT_THAT(kept, ::testing::Not(HasSubstr("%c"))) << "kept as a command too";
        }
        const std::string written = moveText(game);
        EXPECT_THAT(written, HasSubstr("1. e4 {" + c.written + "} "));
        EXPECT_LE(count(written, "[%cal"), 1) << written;
        EXPECT_LE(count(written, "[%csl"), 1) << written;
        // Read back: the same shapes, written the same.
        const GameState again = load(written);
        ASSERT_NE(again.annotations(), nullptr);
        EXPECT_EQ(again.annotations()->moves[0].marks->shapes, c.shapes);
        EXPECT_EQ(moveText(again), written);
    }
}

// Before the first move the shapes are the record's own, in its leading comment.
TEST(PgnShapes, TheStartingPositionsShapesAreTheLeadingComments) {
    const GameState game = load("{[%csl Ge4] Start} 1. e4 {[%cal Gd7d5]} d5 *");
    EXPECT_EQ(game.goToStart().shapes(), (BoardShapes{circle("e4")}));
    EXPECT_EQ(game.goToMove(0).shapes(), (BoardShapes{arrow("d7", "d5")}));
    EXPECT_TRUE(game.goToEnd().shapes().empty());
    EXPECT_THAT(moveText(game), HasSubstr("{[%csl Ge4] Start} 1. e4 {[%cal Gd7d5]} 1... d5 *"));
}

// Drawn again the same, a shape goes; in another colour it changes colour; each move keeps its
// own through navigation, variations too, and the written text carries them all.
TEST(PgnShapes, DrawnShapesBelongToTheirMoveAndSurviveNavigationAndWriting) {
    using enum ShapeColour;
    const GameState plain = load("1. e4 e5 (1... c5 2. Nf3) 2. Nf3 Nc6 *");
    const GameState atStart = plain.goToStart().toggleShape(circle("e4", blue));
    const GameState atE5 = atStart.goToMove(1)
                               .toggleShape(arrow("g1", "f3"))
                               .toggleShape(circle("f7", red))
                               .toggleShape(arrow("b1", "c3"))
                               .toggleShape(arrow("b1", "c3"))        // drawn again: gone
                               .toggleShape(arrow("g1", "f3", red));  // recoloured
    EXPECT_EQ(atE5.shapes(), (BoardShapes{circle("f7", red), arrow("g1", "f3", red)}));
    const GameState inSicilian = atE5.goToLine({{1, 0}}, 1)->toggleShape(arrow("g1", "f3", yellow));

    EXPECT_EQ(inSicilian.goToMove(-1).shapes(), (BoardShapes{circle("e4", blue)}));
    EXPECT_TRUE(inSicilian.goToMove(0).shapes().empty());
    EXPECT_EQ(inSicilian.shapes(), (BoardShapes{arrow("g1", "f3", yellow)}));
    const GameState main = inSicilian.leaveVariation().goToEnd().goToMove(1);
    EXPECT_EQ(main.shapes(), atE5.shapes());
    EXPECT_TRUE(main.goForward().shapes().empty());
    // A move played after them leaves the shapes where they were drawn.
    EXPECT_EQ(main.goToEnd().playMove(sq("f1"), sq("b5"))->goToMove(1).shapes(), atE5.shapes());
    // The same value when nothing changes.
    EXPECT_EQ(main.withShapes(main.shapes()).annotations(), main.annotations());

    const std::string written = moveText(inSicilian);
    EXPECT_EQ(written,
              "{[%csl Be4]} 1. e4 e5 {[%csl Rf7] [%cal Rg1f3]} (1... c5 {[%cal Yg1f3]} 2. Nf3) "
              "2. Nf3 Nc6 *");
    const GameState again = load(written);
    EXPECT_EQ(*again.annotations(), *inSicilian.annotations());
    // Every shape cleared: written as bare moves again.
    const GameState cleared = atStart.goToStart().withShapes({});
    EXPECT_EQ(moveText(cleared), "1. e4 e5 (1... c5 2. Nf3) 2. Nf3 Nc6 *");
}

}  // namespace
}  // namespace corvina
