/*
 * Checks the tree of moves, comments, glyphs, marks and variations that a game's text is read
 * into, what is written from it, and how it is navigated and edited. Many tests follow one path:
 * load a text, generate it again with a fixed date, load the result and compare the trees. Others
 * feed in illegal moves, unpaired parentheses or very deep nesting and look at what is kept and
 * what the status text reports. The later ones step into variations, play moves inside them and
 * edit them, comparing the line shown or the text written.
 */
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

// A fixed day for generate, so that the written text does not depend on when the tests run.
constexpr year_month_day kToday{year{2026}, month{3}, day{7}};

// Uses EXPECT because gtest's ASSERT cannot stand in a function that returns a value. A failed
// load is thus recorded but still returned, and a caller that needs the test to stop has to assert
// on result.game itself.
PgnLoadResult loadText(const std::string& text) {
    PgnLoadResult result = PgnService::loadWithReport(text);
    EXPECT_TRUE(result.game) << text;
    return result;
}

// A game without annotations has no tree, and the static empty line stands in for it, so the
// reference stays valid. Two such games therefore compare equal here whatever their moves are;
// where that matters, compare moves() as well. For an annotated game the reference points into its
// tree, so keep the game alive while using it.
const MoveLine& treeOf(const GameState& game) {
    static const MoveLine kEmpty;
    return game.annotations() ? *game.annotations() : kEmpty;
}

// Joins the moves of this one line; variations hanging on them are not entered.
std::string sans(const MoveLine& line) {
    std::string out;
    for (const MoveNode& node : line.moves) out += (out.empty() ? "" : " ") + node.san;
    return out;
}

// The seven roster tags, then extra, then the blank line that ends the tags. Tag lines passed in
// extra need their own line end, or the blank line would not come out blank.
std::string withRoster(const std::string& moveText, const std::string& extra = "") {
    return "[Event \"E\"]\n[Site \"S\"]\n[Date \"2024.01.01\"]\n[Round \"1\"]\n[White \"W\"]\n"
           "[Black \"B\"]\n[Result \"*\"]\n" +
           extra + "\n" + moveText + "\n";
}

// Each text reads, writes and reads again to the same tree, and writing is then stable.
TEST(PgnTree, RoundTripKeepsTheWholeTree) {
    // Between them the texts cover a comment before the first move, variations three levels deep,
    // glyphs as signs and as numbers, clock, evaluation and shape marks, ";" comments, line ends
    // inside braces, and parentheses inside a comment.
    const std::vector<std::string> texts{
        "{Leading} 1. e4 {after e4} e5 2. Nf3 (2. f4 exf4 (2... d5) 3. Nf3) 2... Nc6 *",
        "1. e4 (1. d4 d5 (1... Nf6 2. c4 (2. Nf3 g6 (2... e6))) 2. c4) 1... e5 *",
        "1. e4! e5? 2. Nf3!! Nc6?? 3. Bb5!? a6?! 4. Ba4 $14 Nf6 $19 $32 *",
        "1. e4 {[%clk 1:30:00] [%eval 0.17]} e5 {[%clk 1:29:58.5] [%emt 0:00:02] [%eval #-3,20]} "
        "2. Nf3 {[%cal Ge2e4,Rd7d5] [%csl Gd4] a comment} *",
        "1. e4 ; to the end of the line\n e5 {two\nlines} *",
        "1. d4 {( braces hold parentheses )} d5 (1... Nf6 {inside}) 2. c4 $1 {then} (2. Nf3) "
        "2... e6 *",
    };
    for (const std::string& moveText : texts) {
        const PgnLoadResult first = loadText(withRoster(moveText));
        ASSERT_TRUE(first.game);
        // Proves that there is a tree to compare; without it, treeOf would give the empty line on
        // both sides and the check would pass for nothing.
        ASSERT_NE(first.game->annotations(), nullptr) << moveText;
        const std::string written = PgnService::generate(*first.game, kToday);
        const PgnLoadResult again = loadText(written);
        ASSERT_TRUE(again.game);
        EXPECT_EQ(treeOf(*again.game), treeOf(*first.game)) << moveText << "\n" << written;
        EXPECT_EQ(PgnService::generate(*again.game, kToday), written);
        // Reading these texts must lose nothing: a cut variation would also be missing from the
        // written text, and the two trees would still agree.
        EXPECT_TRUE(first.cuts.empty()) << first.statusText();
    }
}

// What a ";" comment or a kept command may hold and braces cannot: a "}", control bytes, and a
// "%" word that a line break would turn into an escape line; a "[%" that its own comment
// does not close, beside a comment that holds a "]"; control bytes inside a mark. Written, they
// still read back to the same game and the same tree (found by fuzzing).
TEST(PgnTree, CommentsThatBracesCannotHoldStillReadBack) {
    // The text with a NUL byte is given its length, 44, because a string built from a plain
    // literal would end at that byte. The last text puts its two NUL bytes in through
    // std::string(2, '\0') for the same reason.
    const std::string cases[] = {
        std::string("1. e4 ; a } b\n1... d6 *"),
        std::string("1. e4 ; nul \0 byte and \f form feed\n1... d6 *", 44),
        std::string("1. e4 {[%xyz a } b] text} 1... d6 *"),
        "1. e4 ; " + std::string(70, 'x') + "      % 3. d4\n1... d6 *",
        std::string("{[%open mark} {then] a close} 1. e4 ; [}%clk 0:01:00]\n1... d6 *"),
        std::string("1. e4 {[%xyz \x01}]} 1... d6 *"),
        std::string("1. e4 {[%clk") + std::string(2, '\0') + " 0:10:00] x} 1... d6 *",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const auto game = PgnService::loadFromPgn(text);
        ASSERT_TRUE(game);
        const std::string written = PgnService::generate(*game, kToday);
        const auto again = PgnService::loadFromPgn(written);
        ASSERT_TRUE(again) << written;
        // Moves are compared apart from the tree, since a comment that leaks into the move text
        // could add or drop moves.
        EXPECT_EQ(again->moves(), game->moves()) << written;
        EXPECT_EQ(treeOf(*again), treeOf(*game)) << written;
    }
}

TEST(PgnTree, FenStartWithVariationsNumbersFromThePosition) {
    // Black is to move at move number 1 in this FEN, so the first move is written "1..." and
    // White's reply is already move 2, in the variation as in the line itself.
    const std::string text =
        withRoster("1... Kd7 (1... Ke7 2. Kd2) 2. Kd2 *",
                   "[SetUp \"1\"]\n[FEN \"4k3/p7/8/8/8/8/P7/4K3 b - - 0 1\"]\n");
    const PgnLoadResult read = loadText(text);
    ASSERT_TRUE(read.game);
    const std::string written = PgnService::generate(*read.game, kToday);
    EXPECT_THAT(written, HasSubstr("1... Kd7 (1... Ke7 2. Kd2) 2. Kd2 *"));
    EXPECT_EQ(treeOf(*loadText(written).game), treeOf(*read.game));
}

TEST(PgnTree, ReadsCommentsGlyphsAndMarksAsValues) {
    // The "?!" stands apart from e5 by a blank and still belongs to it, as glyph 6, ahead of the
    // $14 that follows.
    const PgnLoadResult read =
        loadText(withRoster("{Start} 1. e4 {[%clk 0:05:00] [%eval -0.35] best} e5 ?! $14 "
                            "2. Nf3 {[%eval #4] [%csl Ra1] [%unknown x]} (2. Nc3 {quiet}) *"));
    const MoveLine& tree = treeOf(*read.game);
    EXPECT_EQ(tree.comment, "Start");
    ASSERT_EQ(tree.moves.size(), 3u);
    EXPECT_EQ(tree.moves[0].comment, "best");
    // Clock times are kept in milliseconds: 5 minutes are 5 * 60 * 1000 = 300'000.
    EXPECT_EQ(tree.moves[0].marks->clockMs, 300'000);
    // An evaluation is kept in hundredths, so -0.35 becomes -35. The first field tells a mate from
    // a score: "#4" below is read as true with 4.
    EXPECT_EQ(tree.moves[0].marks->eval, (Evaluation{false, -35, std::nullopt}));
    EXPECT_EQ(tree.moves[1].nags, (std::vector<int>{6, 14}));
    EXPECT_EQ(tree.moves[2].marks->eval, (Evaluation{true, 4, std::nullopt}));
    EXPECT_EQ(tree.moves[2].marks->shapes,
              (BoardShapes{BoardShape::circle(Square::fromAlgebraic("a1"), ShapeColour::red)}));
    // A command the reader does not know is kept word for word, while the "[%csl]" one became a
    // shape and must not show up here a second time.
    EXPECT_EQ(tree.moves[2].marks->commands, (std::vector<std::string>{"[%unknown x]"}));
    // A variation hangs on the move it replaces: 2. Nc3 is found at 2. Nf3, not at the e5 before
    // it.
    ASSERT_EQ(tree.moves[2].variations.size(), 1u);
    EXPECT_EQ(sans(*tree.moves[2].variations[0]), "Nc3");
    EXPECT_EQ(tree.moves[2].variations[0]->moves[0].comment, "quiet");
    // moves() holds the line shown, so Nc3 is not counted among the three.
    EXPECT_EQ(read.game->moves().size(), 3u);
    EXPECT_EQ(read.game->moves().back().san, "Nf3");
}

// A glyph written before a line's first move, a variation's or the game's, is that move's,
// before its own; written after it, it reads back the same.
TEST(PgnTree, AGlyphBeforeALinesFirstMoveGoesToThatMove) {
    struct Case {
        const char* moveText;
        std::vector<int> rootFirst;
        std::vector<int> variationFirst;
    };
    // In the second text $14 and $32 come before d4 and $1 after it, which gives 14, 32, 1. In the
    // third, a comment ahead of the glyph does not keep it from reaching the move.
    const Case cases[] = {
        {"1. e4 ($42 1. d4 d5) 1... e5 *", {}, {42}},
        {"1. e4 ($14 $32 1. d4 $1 {why} d5) 1... e5 *", {}, {14, 32, 1}},
        {"1. e4 ({first} $10 1. d4) 1... e5 *", {}, {10}},
        {"$1 1. e4 (1. d4) 1... e5 *", {1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveText);
        const PgnLoadResult read = loadText(withRoster(c.moveText));
        ASSERT_TRUE(read.game);
        const MoveLine& tree = treeOf(*read.game);
        // These sizes guard the indexing below: the line must have e4 and e5, and the variation
        // must hang on e4.
        ASSERT_EQ(tree.moves.size(), 2u);
        EXPECT_EQ(tree.moves[0].nags, c.rootFirst);
        ASSERT_EQ(tree.moves[0].variations.size(), 1u);
        EXPECT_EQ(tree.moves[0].variations[0]->moves[0].nags, c.variationFirst);
        EXPECT_TRUE(read.cuts.empty()) << read.statusText();
        const PgnLoadResult again = loadText(PgnService::generate(*read.game, kToday));
        EXPECT_EQ(treeOf(*again.game), tree);
    }
}

// A comment's words a single blank apart, however it was spaced: words as long as the eight
// bytes the reader looks at together and longer, blanks and line ends at either end, runs of
// them, tabs, a blank next to a chunk's edge, text beside marks, and a second comment on the
// same move. What braces cannot hold is not kept, as the writer could not put it back: control
// bytes read as blanks, and a ";" comment's "}" is left out.
TEST(PgnTree, CommentsAreReadAsWordsOneBlankApart) {
    struct Case {
        const char* written;
        const char* read;
    };
    // Counted from the first letter, the pair of blanks after "abcdefg" straddles the border
    // between the first eight bytes and the next, and the pair after "abcdefgh" begins right on
    // it. One literal is split after \x01 because "\x01b" would be read as a single escape. The
    // byte \x7f is kept, unlike \x01, which turns into a blank.
    const Case cases[] = {
        {"{plain words}", "plain words"},
        {"{ spaced at the ends }", "spaced at the ends"},
        {"{\n\tline ends\r and tabs\t}", "line ends and tabs"},
        {"{two  blanks}", "two blanks"},
        {"{abcdefg  hijklmnop}", "abcdefg hijklmnop"},
        {"{abcdefgh  ijklmnop}", "abcdefgh ijklmnop"},
        {"{abcdefghijklmnopqrstuvwxyz0123456789 abcdefghijklmnopqrstuvwxyz}",
         "abcdefghijklmnopqrstuvwxyz0123456789 abcdefghijklmnopqrstuvwxyz"},
        {"{a b c d e f g h i j k l m n o p}", "a b c d e f g h i j k l m n o p"},
        {"{bell\x01"
         "here}",
         "bell here"},
        {"{a\x01 \x01"
         "b\x7f}",
         "a b\x7f"},
        {"{caf\xc3\xa9 cr\xc3\xa8me !!}", "caf\xc3\xa9 cr\xc3\xa8me !!"},
        {"{before [%clk 0:01:00]   after  }", "before after"},
        {"{first} {second  one}", "first second one"},
        {"; a rest-of-line comment with } braces {}", "a rest-of-line comment with braces {"},
    };
    for (const Case& c : cases) {
        // The line end after the comment matters for the ";" case: without it the comment would
        // take the closing "*" as well.
        const PgnLoadResult read = loadText(withRoster(std::string("1. e4 ") + c.written + "\n*"));
        ASSERT_EQ(treeOf(*read.game).moves.size(), 1u) << c.written;
        EXPECT_EQ(treeOf(*read.game).moves[0].comment, c.read) << c.written;
    }
}

TEST(PgnTree, AnIllegalVariationIsCutAndTheLineGoesOn) {
    // A king on e1 cannot reach e3 in one move, so the variation keeps Nf6 and loses Ke3 and the
    // d5 after it, while 2. Nf3 is still played in the main line.
    const PgnLoadResult read = loadText(withRoster("1. e4 e5 (1... Nf6 2. Ke3 d5) 2. Nf3 *"));
    ASSERT_TRUE(read.game);
    EXPECT_EQ(read.game->moves().size(), 3u);
    const MoveLine& tree = treeOf(*read.game);
    EXPECT_EQ(sans(*tree.moves[1].variations[0]), "Nf6");
    // The 3 half-moves are e4, e5 and Nf3: the Nf6 kept in the variation is not counted.
    EXPECT_EQ(read.statusText(),
              "Loaded 3 half-moves; variation cut at 'Ke3' (move 2): no legal move fits it");
}

TEST(PgnTree, HostileMoveTextLoadsWhatItCan) {
    // Ten thousand nested pairs, properly closed. A reader that went one call deeper for each
    // level would risk running out of stack here.
    std::string deep = "1. e4 ";
    for (int i = 0; i < 10000; ++i) deep += "( 1. d4 ";
    for (int i = 0; i < 10000; ++i) deep += ") ";
    deep += "1... e5 *";
    struct Case {
        std::string moveText;
        std::string line;
    };
    const std::vector<Case> cases{
        // Pairs too deep to be variations stay in the line, whose second "d4" cannot be played.
        {deep, "e4"},
        {"1. e4 ) e5 ( 2. Nf3 *", "e4 e5 Nf3"},  // parentheses that pair nothing stay in the line
        {"1. e4 e5 {never closed 2. Nf3 *", "e4 e5 Nf3"},
        {"1. e4 $999 e5 $300 *", "e4 e5"},
    };
    for (const Case& c : cases) {
        const PgnLoadResult read = loadText(withRoster(c.moveText));
        ASSERT_TRUE(read.game) << c.moveText.substr(0, 60);
        std::string line;
        for (const Move& m : read.game->moves()) line += (line.empty() ? "" : " ") + m.san;
        EXPECT_EQ(line, c.line) << c.moveText.substr(0, 60);
        // The written text reads back to the same moves.
        const PgnLoadResult again = loadText(PgnService::generate(*read.game, kToday));
        // Compares the number of moves, not the trees, as part of what these texts held may be
        // dropped on reading.
        EXPECT_EQ(again.game->moves().size(), read.game->moves().size());
    }
    // A glyph number too large to keep does not stop the load, but the status text has to mention
    // it.
    EXPECT_THAT(loadText(withRoster("1. e4 $999 *")).statusText(), HasSubstr("out of range"));
}

// The tree's line is the line every other reader takes.
TEST(PgnTree, TheTreesLineIsTheParsedLine) {
    // The second text has its result touching the last move, "Qxf7#1-0", which must still leave a
    // move to be played. The last one has variations that open with no move of their own before
    // the next parenthesis.
    const std::vector<std::string> texts{
        "1. e4 (1. d4 (1. c4) d5) e5 2. Nf3 *",
        "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7#1-0",
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 (3. Bc4 Bc5) a6 1/2-1/2",
        "1. e4 ( ( ( d4 ) ) ) e5 *",
    };
    for (const std::string& moveText : texts) {
        const std::string text = withRoster(moveText);
        const PgnParseResult parsed = PgnService::parse(text);
        const PgnLoadResult read = loadText(text);
        ASSERT_TRUE(read.game);
        // Tokens are the moves found in the text, and the check after this one counts those
        // played. Both must match parse, so no move of the line was refused.
        EXPECT_EQ(static_cast<int>(parsed.moves.size()), read.tokens) << moveText;
        EXPECT_EQ(read.game->moves().size(), parsed.moves.size()) << moveText;
    }
}

TEST(PgnTree, EscapedQuotesInTagsReadAndWriteBack) {
    const std::string text =
        "[Event \"E\"]\n[Site \"Site with \\\" double-quotes\"]\n"
        "[Annotator \"back\\\\slash\"]\n\n1. e4 *\n";
    const PgnLoadResult read = loadText(text);
    ASSERT_TRUE(read.game);
    EXPECT_EQ(*read.game->headers().find("Site"), "Site with \" double-quotes");
    EXPECT_EQ(*read.game->headers().find("Annotator"), "back\\slash");
    const std::string written = PgnService::generate(*read.game, kToday);
    EXPECT_THAT(written, HasSubstr("[Site \"Site with \\\" double-quotes\"]\n"));
    EXPECT_THAT(written, HasSubstr("[Annotator \"back\\\\slash\"]\n"));
    // The listing takes the escapes out as well, so a name reads the same there as in a loaded
    // game.
    EXPECT_EQ(PgnService::parseMultiple("[White \"A \\\"B\\\"\"]\n\n1. e4 *")[0].white, "A \"B\"");
    EXPECT_EQ(PgnService::parse(written).headers.valueOr("Site", std::string()),
              "Site with \" double-quotes");
}

TEST(PgnTree, AGameOnOneLineAfterAnotherIsAGameOfItsOwn) {
    // The second game has its four tags and its moves on a single line. That line must end the
    // first game, yield each of its tags and still leave "1. d4" as move text.
    const std::string text =
        "[Event \"First\"]\n\n1. e4 e5 *\n"
        "[Event \"A\"][White \"B\"][Black \"C\"][Result \"*\"] 1. d4 *\n";
    const auto games = PgnService::parseMultiple(text);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].moveCount, 2);
    EXPECT_EQ(games[1].event, "A");
    EXPECT_EQ(games[1].white, "B");
    EXPECT_EQ(games[1].black, "C");
    EXPECT_EQ(games[1].moveCount, 1);
    EXPECT_EQ(PgnService::splitMultipleGames(text).size(), 2u);
    // The piece cut off by splitting must load by itself, with no help from the game before it.
    const auto second = PgnService::loadFromPgn(PgnService::splitMultipleGames(text)[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->moves().size(), 1u);
}

TEST(PgnTree, PlayingOnKeepsTheAnnotationsBefore) {
    const PgnLoadResult read = loadText(withRoster("1. e4 {good} e5 (1... c5) 2. Nf3 *"));
    // Indexes count half-moves from 0, so goToMove(1) stands after Black's e5.
    const GameState atE5 = read.game->goToMove(1);
    // makeMove replaces what follows: Nf3 is gone afterwards, not kept as a variation. What hangs
    // on the moves up to here, the comment on e4 and the c5 variation, stays.
    const auto played = atE5.makeMove(Square::fromAlgebraic("f1"), Square::fromAlgebraic("c4"));
    ASSERT_TRUE(played);
    EXPECT_EQ(sans(treeOf(*played)), "e4 e5 Bc4");
    EXPECT_EQ(treeOf(*played).moves[0].comment, "good");
    EXPECT_THAT(PgnService::generate(*played, kToday),
                HasSubstr("1. e4 {good} 1... e5 (1... c5) 2. Bc4 *"));
}

TEST(PgnTree, ExportWritesEveryGameAndTellsWhatWasCut) {
    // Three kinds of loss: the first game has an illegal move in a variation, the second one in
    // its main line, and the third cannot play even its first move and so has nothing to export.
    const std::string text = withRoster("1. e4 {c} e5 (1... Ke3) 2. Nf3 *") + "\n" +
                             withRoster("1. d4 d5 2. Qe8 *") + "\n[White \"N\"]\n\n1. e5 *\n";
    const PgnExport exported = PgnService::exportAll(text);
    EXPECT_FALSE(exported.whole);
    ASSERT_EQ(exported.report.size(), 3u);
    // The report numbers games from 1 and names the players. The place "1..." means Black's move
    // 1.
    EXPECT_EQ(exported.report[0],
              "game 1 (W vs B): Loaded 3 half-moves; variation cut at 'Ke3' (move 1...): no "
              "legal move fits it");
    EXPECT_THAT(exported.report[1], HasSubstr("game 2 (W vs B): Loaded 2 of 3 half-moves"));
    EXPECT_THAT(exported.report[2], HasSubstr("game 3 (N vs ?): left out"));
    const auto games = PgnService::parseMultiple(exported.text);
    // The third game is absent from the text and still has its line in the report, so the two
    // differ in count: two games, three lines.
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].moveCount, 3);
    EXPECT_EQ(games[1].moveCount, 2);
    // A variation by itself does not make an export incomplete; nothing was cut here.
    EXPECT_TRUE(PgnService::exportAll(withRoster("1. e4 (1. d4) *")).whole);
    // A copy is not a new game: an unknown or missing date is not turned into today's.
    const std::string copied = PgnService::exportAll("[White \"N\"]\n\n1. e4 *\n").text;
    EXPECT_EQ(copied.find("[Date"), std::string::npos) << copied;
    EXPECT_THAT(PgnService::exportAll("[Date \"????.??.??\"]\n\n1. e4 *\n").text,
                HasSubstr("[Date \"????.??.??\"]"));
}

// The line the game shows now, which may run through variations; sans above reads a line of the
// tree instead, whatever the game shows.
std::string shown(const GameState& game) {
    std::string out;
    for (const Move& m : game.moves()) out += (out.empty() ? "" : " ") + m.san;
    return out;
}

// Down enters a variation, up leaves it; clicks go to any node; the line shown is moves().
TEST(PgnTree, NavigatesIntoVariationsAndBack) {
    const GameState game =
        *loadText(withRoster("1. e4 e5 (1... c5 2. Nf3 (2. Nc3 Nc6) d6) 2. Nf3 Nc6 *")).game;
    // Stands after e4, where the next move, e5, has the variation 1... c5. Entering it plays c5 at
    // once, hence index 1 and not 0.
    const GameState atE4 = game.goToMove(0);
    const GameState inSicilian = atE4.enterVariation();
    EXPECT_EQ(shown(inSicilian), "e4 c5 Nf3 d6");
    EXPECT_EQ(inSicilian.currentIndex(), 1);
    // The path to the line shown: at half-move 1, the variation with index 0.
    EXPECT_EQ(inSicilian.branches(), (std::vector<Branch>{{1, 0}}));
    const GameState deeper = inSicilian.enterVariation();
    EXPECT_EQ(shown(deeper), "e4 c5 Nc3 Nc6");
    // Entering left the game at Nc3, so one step forward reaches the variation's end. The position
    // is checked against the same four moves played from the start, without any variations.
    EXPECT_EQ(deeper.goForward().fen(),
              GameState::initial()
                  .makeMove(Square::fromAlgebraic("e2"), Square::fromAlgebraic("e4"))
                  ->makeMove(Square::fromAlgebraic("c7"), Square::fromAlgebraic("c5"))
                  ->makeMove(Square::fromAlgebraic("b1"), Square::fromAlgebraic("c3"))
                  ->makeMove(Square::fromAlgebraic("b8"), Square::fromAlgebraic("c6"))
                  ->fen());
    // Leaving goes up one level and back to the position the variation was entered from, after c5,
    // so the outer variation is shown again. Leaving once more brings back the main line.
    const GameState back = deeper.leaveVariation();
    EXPECT_EQ(shown(back), "e4 c5 Nf3 d6");
    EXPECT_EQ(back.currentIndex(), 1);
    EXPECT_EQ(shown(back.leaveVariation()), "e4 e5 Nf3 Nc6");
    EXPECT_EQ(game.leaveVariation().currentIndex(), game.currentIndex());  // on the main line
    EXPECT_EQ(game.goToMove(3).enterVariation().currentIndex(), 3);        // nothing to enter
    const auto clicked = game.goToLine({{1, 0}, {2, 0}}, 3);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->fen(), deeper.goForward().fen());
    // There is a single variation at half-move 1, so index 3 names none and the answer is empty
    // rather than the nearest line.
    EXPECT_FALSE(game.goToLine({{1, 3}}, 1));
    // Written the same whatever line is shown.
    EXPECT_EQ(PgnService::generate(deeper, kToday), PgnService::generate(game, kToday));
}

TEST(PgnTree, AMoveAtAnEarlierPositionStartsAVariation) {
    const GameState plain = *loadText(withRoster("1. e4 e5 2. Nf3 Nc6 *")).game;
    // A game without comments, glyphs, marks or variations carries no tree; the check on same
    // below relies on this.
    ASSERT_EQ(plain.annotations(), nullptr);
    const auto d4 =
        plain.goToMove(1).playMove(Square::fromAlgebraic("d2"), Square::fromAlgebraic("d4"));
    ASSERT_TRUE(d4);
    EXPECT_EQ(shown(*d4), "e4 e5 d4");
    EXPECT_EQ(d4->currentIndex(), 2);
    // Unlike makeMove, playMove keeps the record: Nf3 and Nc6 stay the main line and 2. d4 is hung
    // on Nf3, while the game shown follows the new move.
    EXPECT_THAT(PgnService::generate(*d4, kToday), HasSubstr("1. e4 e5 2. Nf3 (2. d4) 2... Nc6 *"));
    // Played on inside the variation, then the same move as the record's: a step.
    const auto d5 = d4->playMove(Square::fromAlgebraic("d7"), Square::fromAlgebraic("d5"));
    ASSERT_TRUE(d5);
    EXPECT_THAT(PgnService::generate(*d5, kToday),
                HasSubstr("1. e4 e5 2. Nf3 (2. d4 d5) 2... Nc6 *"));
    const auto same =
        plain.goToMove(1).playMove(Square::fromAlgebraic("g1"), Square::fromAlgebraic("f3"));
    ASSERT_TRUE(same);
    // Nf3 is what the record has next, so the game just steps to it. The rest of the line stays
    // and no tree is made.
    EXPECT_EQ(same->currentIndex(), 2);
    EXPECT_EQ(shown(*same), "e4 e5 Nf3 Nc6");
    EXPECT_EQ(same->annotations(), nullptr);
    // A variation inside the variation.
    const auto nested =
        d5->goToMove(2).playMove(Square::fromAlgebraic("b8"), Square::fromAlgebraic("c6"));
    // The move was played after d4, where the variation already had d5, so Nc6 becomes a variation
    // on d5.
    ASSERT_TRUE(nested);
    EXPECT_THAT(PgnService::generate(*nested, kToday),
                HasSubstr("1. e4 e5 2. Nf3 (2. d4 d5 (2... Nc6)) 2... Nc6 *"));
}

// Cuts off the tags at the first blank line; the 2 skips its two line ends. Line breaks and the
// text's end are left as generated, so expected texts must match to the character.
std::string movesWritten(const GameState& game) {
    return PgnService::generate(game, kToday)
        .substr(PgnService::generate(game, kToday).find("\n\n") + 2);
}

// The move list's context menu, on a small tree, checked on the text written.
TEST(PgnTree, EditingOperationsOnTheWrittenText) {
    const GameState game =
        *loadText(withRoster("1. e4 e5 (1... c5 2. Nf3) (1... e6 2. d4) 2. Nf3 Nc6 *")).game;
    // Both games stand inside a variation of e5: this one at the second move of the second
    // variation, the next one at the first move of the first. The edits below act on the place
    // where the game stands.
    const GameState french = *game.goToLine({{1, 1}}, 2);  // 2. d4 of 1... e6
    const GameState sicilian = *game.goToLine({{1, 0}}, 1);
    // Deleting from here takes away the current move and what follows it. At d4 this leaves 1...
    // e6 behind; at c5, the first move of its variation, the whole variation goes.
    struct Case {
        GameState edited;
        std::string written;
    };
    // Promoting moves a variation up one place: e6 changes places with c5 and remains a variation,
    // while c5, already first, becomes the main line and e5 turns into a variation. makeMainLine
    // takes e6 up there in a single step. Among the glyphs, 2 replaces 1 while 14 stands beside
    // it, and toggling the same one twice removes it.
    const std::vector<Case> cases{
        {french.promoteVariation(), "1. e4 e5 (1... e6 2. d4) (1... c5 2. Nf3) 2. Nf3 Nc6 *"},
        {sicilian.promoteVariation(), "1. e4 c5 (1... e5 2. Nf3 Nc6) (1... e6 2. d4) 2. Nf3 *"},
        {french.makeMainLine(), "1. e4 e6 (1... e5 2. Nf3 Nc6) (1... c5 2. Nf3) 2. d4 *"},
        {french.deleteVariation(), "1. e4 e5 (1... c5 2. Nf3) 2. Nf3 Nc6 *"},
        {french.deleteFromHere(), "1. e4 e5 (1... c5 2. Nf3) (1... e6) 2. Nf3 Nc6 *"},
        {sicilian.deleteFromHere(), "1. e4 e5 (1... e6 2. d4) 2. Nf3 Nc6 *"},
        {game.goToMove(2).deleteFromHere(), "1. e4 e5 (1... c5 2. Nf3) (1... e6 2. d4) *"},
        {french.setComment("solid"),
         "1. e4 e5 (1... c5 2. Nf3) (1... e6 2. d4 {solid}) 2. Nf3 Nc6 *"},
        {game.goToMove(0).toggleNag(1).toggleNag(2).toggleNag(14),
         "1. e4 $2 $14 e5 (1... c5 2. Nf3) (1... e6 2. d4) 2. Nf3 Nc6 *"},
        {game.goToMove(0).toggleNag(14).toggleNag(14),
         "1. e4 e5 (1... c5 2. Nf3) (1... e6 2. d4) 2. Nf3 Nc6 *"},
    };
    for (const Case& c : cases) EXPECT_EQ(movesWritten(c.edited), c.written);
    // The line shown after the edit.
    EXPECT_EQ(shown(french.makeMainLine()), "e4 e6 d4");
    // Once its moves are the main line, the game no longer needs a path through variations to show
    // them.
    EXPECT_TRUE(french.makeMainLine().branches().empty());
    EXPECT_EQ(shown(french.deleteVariation()), "e4 e5 Nf3 Nc6");
    // The moves the game stood on are gone, so it falls back to e4, the last move before the
    // deleted variation.
    EXPECT_EQ(french.deleteVariation().currentIndex(), 0);
    // A plain game takes a comment too.
    const GameState plain = *loadText(withRoster("1. d4 d5 *")).game;
    // The comment gives the game the tree it did not have before.
    EXPECT_EQ(movesWritten(plain.goToMove(1).setComment("symmetry")), "1. d4 d5 {symmetry} *");
}

// A node's marks are a value: a copy changed leaves the node it came from, and marks emptied
// again compare as none.
TEST(PgnTree, ANodesMarksAreCopiedWithIt) {
    const GameState game = *loadText(withRoster("1. e4 {[%clk 0:05:00]} e5 *")).game;
    const MoveLine& tree = treeOf(game);
    MoveNode copy = tree.moves[0];
    // edit() must give the copy marks of its own: were they shared with the tree, the game's clock
    // would change along with it.
    copy.marks.edit().clockMs = 1000;
    EXPECT_EQ(tree.moves[0].marks->clockMs, 300'000);
    EXPECT_NE(copy, tree.moves[0]);
    copy = tree.moves[1];
    EXPECT_EQ(copy, tree.moves[1]);
    copy.marks.edit().eval = Evaluation{};
    // An evaluation that is set counts as an annotation even with its default value.
    EXPECT_TRUE(copy.annotated());
    copy.marks.edit().eval.reset();
    // With the evaluation reset nothing is set in the marks any more; dropEmpty then makes them
    // none, so the node equals one that never had marks.
    copy.marks.dropEmpty();
    EXPECT_EQ(copy, tree.moves[1]);
    EXPECT_FALSE(copy.annotated());
}

}  // namespace
}  // namespace corvina
