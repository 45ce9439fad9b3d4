/*
 * Checks the parsers of UCI command arguments as plain functions, without an engine or a thread:
 * the text after the command word goes in, and the returned struct is compared field by field.
 * parseGo also takes a position, because the moves after "searchmoves" are checked against it. It
 * passes over what it cannot read and keeps the rest, while parsePosition and parseSetOption
 * return an empty result for arguments they cannot use.
 */
#include "engine/uci_command.h"

#include <gtest/gtest.h>

#include "chess/notation.h"
#include "engine/score.h"

namespace engine {
namespace {

using chess::Position;

TEST(ParseGo, ReadsEveryLimit) {
    const GoCommand go = parseGo(
        "wtime 60000 btime 59000 winc 1000 binc 900 movestogo 20 depth 12 nodes 5000 movetime 800",
        Position::startpos());
    const SearchLimits& l = go.limits;
    EXPECT_EQ(l.timeMs[chess::White], 60000);
    EXPECT_EQ(l.timeMs[chess::Black], 59000);
    EXPECT_EQ(l.incrementMs[chess::White], 1000);
    EXPECT_EQ(l.incrementMs[chess::Black], 900);
    EXPECT_EQ(l.movesToGo, 20);
    EXPECT_EQ(l.depth, 12);
    EXPECT_EQ(l.nodes, 5000);
    EXPECT_EQ(l.moveTimeMs, 800);
    EXPECT_FALSE(l.infinite);
    EXPECT_FALSE(go.perftDepth);
}

TEST(ParseGo, AbsurdAndMalformedNumbersAreClampedOrSkipped) {
    struct Case {
        const char* args;
        std::optional<int> depth;
        std::optional<std::int64_t> nodes;
        std::optional<std::int64_t> moveTime;
    };
    // An unreadable number leaves its limit unset, while a readable one out of range is clamped:
    // depth -3 becomes 1, nodes -5 becomes 1 and movetime -10 becomes 0. In "depth x movetime 300"
    // the bad value must not take the next keyword with it.
    const Case cases[] = {
        {"depth 99999999999999999999999", std::nullopt, std::nullopt,
         std::nullopt},  // overflow: skipped
        {"depth 100000", kMaxPly - 8, std::nullopt, std::nullopt},
        {"depth -3 nodes -5 movetime -10", 1, 1, 0},
        {"depth x movetime 300", std::nullopt, std::nullopt, 300},
        {"depth", std::nullopt, std::nullopt, std::nullopt},
        {"bogus 5 depth 4", 4, std::nullopt, std::nullopt},
        {"depth 3.5 nodes 0x10", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const SearchLimits l = parseGo(c.args, Position::startpos()).limits;
        EXPECT_EQ(l.depth, c.depth);
        EXPECT_EQ(l.nodes, c.nodes);
        EXPECT_EQ(l.moveTimeMs, c.moveTime);
    }
}

TEST(ParseGo, SearchMovesKeepsOnlyLegalMovesAndStopsAtTheNextKeyword) {
    // The illegal e2e5 is dropped without ending the list, so g1f3 after it still counts;
    // "infinite" ends the list and is read as a keyword.
    const GoCommand go = parseGo("searchmoves e2e4 e2e5 g1f3 infinite", Position::startpos());
    ASSERT_EQ(go.limits.searchMoves.size(), 2u);
    EXPECT_EQ(chess::toUci(go.limits.searchMoves[0]), "e2e4");
    EXPECT_EQ(chess::toUci(go.limits.searchMoves[1]), "g1f3");
    EXPECT_TRUE(go.limits.infinite);
    EXPECT_EQ(parseGo("perft 4", Position::startpos()).perftDepth, 4);
    EXPECT_EQ(parseGo("perft 400", Position::startpos()).perftDepth, 20);
}

TEST(ParsePosition, StartposWithMovesRecordsTheHistory) {
    const auto p = parsePosition("startpos moves e2e4 e7e5 g1f3");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->position.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    // Three moves give three keys, the first being the start position's: the keys are those before
    // each move, not after it.
    ASSERT_EQ(p->history.size(), 3u);
    EXPECT_EQ(p->history[0], Position::startpos().key());
}

TEST(ParsePosition, AnIllegalMoveEndsTheMoveList) {
    // g1f3 would be legal, but it follows the illegal e1e3 and so must not be played; the expected
    // FEN still has the knight on g1 and White to move.
    const auto p = parsePosition("startpos moves e2e4 e7e5 e1e3 g1f3");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->position.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
}

TEST(ParsePosition, FenForms) {
    EXPECT_EQ(parsePosition("fen 8/8/8/8/8/8/8/K6k w - - 3 40")->position.fen(),
              "8/8/8/8/8/8/8/K6k w - - 3 40");
    // Missing counters are supplied.
    EXPECT_EQ(parsePosition("fen 8/8/8/8/8/8/8/K6k b - -")->position.fen(),
              "8/8/8/8/8/8/8/K6k b - - 0 1");
    // The king move raises the halfmove clock from 0 to 1; the move number stays 1 until Black has
    // moved.
    EXPECT_EQ(parsePosition("fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1b1")->position.fen(),
              "8/8/8/8/8/8/8/1K5k b - - 1 1");
    for (const char* bad :
         {"fen", "fen garbage", "fen 8/8/8/8/8/8/8/8 w - - 0 1", "", "moves e2e4", "start"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parsePosition(bad));
    }
}

TEST(ParseSetOption, NamesAndValuesMayContainSpaces) {
    struct Case {
        const char* args;
        const char* name;
        const char* value;
    };
    // The first "value" ends the name, and a later one belongs to the value, as in the path with
    // "value x.bin". A trailing carriage return is cut off, and a missing value reads as empty.
    const Case cases[] = {
        {"name Hash value 128", "Hash", "128"},
        {"name BookFile value /tmp/my books/book one.bin", "BookFile",
         "/tmp/my books/book one.bin"},
        {"name BookFile value C:\\Users\\A B\\value x.bin\r", "BookFile",
         "C:\\Users\\A B\\value x.bin"},
        {"name Clear Hash", "Clear Hash", ""},
        {"name Skill Level value 3", "Skill Level", "3"},
        {"name BookFile value ", "BookFile", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto opt = parseSetOption(c.args);
        ASSERT_TRUE(opt);
        EXPECT_EQ(opt->name, c.name);
        EXPECT_EQ(opt->value, c.value);
    }
    EXPECT_FALSE(parseSetOption("value 3"));
    EXPECT_FALSE(parseSetOption("name"));
    EXPECT_FALSE(parseSetOption("names Hash value 3"));
}

}  // namespace
}  // namespace engine
