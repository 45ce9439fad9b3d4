/*
 * Checks the statistics that OpeningTree gathers per position, and its search for the games that
 * reach a position. The tree is built from six short games, and its answers are compared both with
 * numbers worked out by hand and with a slow recount that replays each game move by move. Building
 * and searching run with one thread and with three, and must give the same answers. The remaining
 * tests write a tree to bytes and read it back, check the limit of thirty half-moves, and stop a
 * build through its callback.
 */
#include "domain/pgn/opening_tree.h"

#include <gtest/gtest.h>

#include <map>

#include "chess/notation.h"

namespace corvina::testing {
namespace {

// Games 0 to 3 all reach the position after 1. e4 e5 2. Nf3 Nc6, game 1 by another move order.
// Game 2 has a variation, game 3 spells its moves in a longer form, and game 5 starts from its own
// FEN. The tests count on these indices, results and dates, so a change here means working out the
// expected numbers again.
const char* const kGames =
    "[Result \"1-0\"]\n[Date \"2000.01.01\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n"
    "[Event \"x\"]\n[Result \"0-1\"]\n[Date \"2010.??.??\"]\n\n1. Nf3 Nc6 2. e4 e5 3. Bb5 Nf6 "
    "0-1\n\n"
    "[Event \"x\"]\n[Result \"1/2-1/2\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 (3. d4) Bc5 1/2-1/2\n\n"
    "[Event \"x\"]\n[Result \"*\"]\n[Date \"2004.05.05\"]\n\n1. e2-e4 e5 2. Ng1f3 Nc6 3. Bb5 *\n\n"
    "[Event \"x\"]\n[Result \"1-0\"]\n\n1. d4 d5 2. e4 1-0\n\n"
    "[Event \"x\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n[Result \"1-0\"]\n\n1. e4 Kd7 1-0\n";

// The moves played from `fen` counted directly, by playing every game's line from its start.
std::map<std::string, int> countedDirectly(const std::vector<PgnGameInfo>& games,
                                           const chess::Position& target) {
    std::map<std::string, int> counts;
    for (const PgnGameInfo& game : games) {
        const PgnParseResult parsed = PgnService::parse(game.pgn);
        const std::string* fen = parsed.headers.find(std::string_view("FEN"));
        chess::Position pos = fen ? *chess::Position::fromFen(*fen) : chess::Position::startpos();
        chess::MoveList toTarget;
        // The same limit of thirty half-moves as the tree has; with another limit the two counts
        // could differ on longer games.
        for (std::size_t i = 0; i < parsed.moves.size() && i < 30; ++i) {
            const auto read = chess::readSan(pos, parsed.moves[i], toTarget);
            // Text that fits no legal move, or more than one, ends this game's line. The moves
            // counted before it stay.
            if (read.matches != 1) break;
            // Counted before the move is made, because the target is the position the move is
            // played from. Writing the move anew with toSan puts "Ng1f3" and "Nf3" under one name.
            if (pos.key() == target.key()) ++counts[chess::toSan(pos, read.move)];
            chess::Undo undo;
            pos.makeMove(read.move, undo);
        }
    }
    return counts;
}

// Plays the moves from the standard start. Each one must be legal in its position, as the result
// of parseSan is used unchecked.
chess::Position after(std::initializer_list<const char*> sans) {
    chess::Position pos = chess::Position::startpos();
    for (const char* san : sans) {
        chess::Undo undo;
        pos.makeMove(*chess::parseSan(pos, san), undo);
    }
    return pos;
}

TEST(OpeningTree, PositionsReachedByTwoMoveOrdersAreOne) {
    const auto games = PgnService::parseMultiple(kGames);
    ASSERT_EQ(games.size(), 6u);
    // Splitting the games among threads must not change any count.
    for (const int threads : {1, 3}) {
        const auto tree = OpeningTree::build(games, threads);
        ASSERT_TRUE(tree.has_value());
        // Reached by 1.e4 e5 2.Nf3 Nc6 and by 1.Nf3 Nc6 2.e4 e5.
        const chess::Position italianOrSpanish = after({"e4", "e5", "Nf3", "Nc6"});
        const auto moves = tree->movesFrom(italianOrSpanish);
        // Bb5 was played in games 0, 1 and 3, and Bc4 in game 2. The move with more games is
        // expected first.
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_EQ(moves[0].san, "Bb5");
        EXPECT_EQ(moves[0].games, 3);
        EXPECT_EQ(moves[0].whiteWins, 1);
        EXPECT_EQ(moves[0].blackWins, 1);
        EXPECT_EQ(moves[0].draws, 0);           // the third is unfinished
        EXPECT_EQ(moves[0].averageYear, 2005);  // 2000, 2010, 2004: 2004.67 rounded
        EXPECT_EQ(moves[1].san, "Bc4");         // its variation 3.d4 is not counted
        EXPECT_EQ(moves[1].draws, 1);
        // The only game with Bc4 has no Date tag, and an average without any known year is 0.
        EXPECT_EQ(moves[1].averageYear, 0);

        for (const chess::Position& pos :
             {chess::Position::startpos(), after({"e4"}), after({"e4", "e5", "Nf3"}),
              italianOrSpanish, after({"d4", "d5"})}) {
            // A map forgets the order of the moves, so this compares names and counts only; the
            // order is checked by index above and below.
            std::map<std::string, int> fromTree;
            for (const TreeMove& m : tree->movesFrom(pos)) fromTree[m.san] = m.games;
            EXPECT_EQ(fromTree, countedDirectly(games, pos)) << pos.fen();
        }
        const auto start = tree->movesFrom(chess::Position::startpos());
        // e4 opens games 0, 2 and 3, Nf3 game 1 and d4 game 4. Game 5 also begins with e4, but
        // from another position, so e4 stays at 3.
        ASSERT_EQ(start.size(), 3u);
        EXPECT_EQ(start[0].san, "e4");
        EXPECT_EQ(start[0].games, 3);
        // A game from its own position counts there, not in the start position.
        const auto ending =
            tree->movesFrom(*chess::Position::fromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
        ASSERT_EQ(ending.size(), 1u);
        EXPECT_EQ(ending[0].san, "e4");
        // A position that no game reached gives an empty list.
        EXPECT_TRUE(tree->movesFrom(after({"a3"})).empty());
    }
}

// The games that reach a position, whatever the order of their moves, against a direct look
// at each game's first thirty half-moves.
TEST(OpeningTree, GamesReachingAPositionByAnyMoveOrder) {
    const auto games = PgnService::parseMultiple(kGames);
    const auto collection = GameCollection::of(games);
    const auto reachedDirectly = [&](const chess::Position& target) {
        std::vector<int> found;
        for (const PgnGameInfo& game : games) {
            const PgnParseResult parsed = PgnService::parse(game.pgn);
            const std::string* fen = parsed.headers.find(std::string_view("FEN"));
            chess::Position pos =
                fen ? *chess::Position::fromFen(*fen) : chess::Position::startpos();
            // The starting position counts as reached before any move is played.
            bool reached = pos.key() == target.key();
            chess::MoveList toTarget;
            // Here the position is compared after each move, so the one after the thirtieth
            // half-move is still included. countedDirectly compares before each move and ends one
            // position earlier. Stopping at the first hit lists a game once even if it returns to
            // the position.
            for (std::size_t i = 0; i < parsed.moves.size() && i < 30 && !reached; ++i) {
                const auto read = chess::readSan(pos, parsed.moves[i], toTarget);
                if (read.matches != 1) break;
                chess::Undo undo;
                pos.makeMove(read.move, undo);
                reached = pos.key() == target.key();
            }
            if (reached) found.push_back(game.index);
        }
        return found;
    };
    // Game 5 appears in none of these lists, because it starts from its own FEN and meets none of
    // the positions.
    const struct {
        chess::Position position;
        std::vector<int> games;
    } cases[] = {
        {chess::Position::startpos(), {0, 1, 2, 3, 4}},
        {after({"e4", "e5", "Nf3", "Nc6"}), {0, 1, 2, 3}},  // game 1 by 1.Nf3 Nc6 2.e4 e5
        {after({"e4", "e5", "Nf3", "Nc6", "Bb5"}), {0, 1, 3}},
        {after({"d4", "d5", "e4"}), {4}},  // its last move
        {after({"a3"}), {}},
    };
    for (const auto& c : cases) {
        for (const int threads : {1, 3}) {
            const auto found = OpeningTree::gamesReaching(*collection, c.position, threads);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, c.games) << c.position.fen();
            EXPECT_EQ(*found, reachedDirectly(c.position)) << c.position.fen();
        }
    }
}

TEST(OpeningTree, ReadsBackWhatItWroteAndRefusesDamage) {
    const auto tree = OpeningTree::build(PgnService::parseMultiple(kGames));
    const std::string bytes = tree->serialize();
    const auto read = OpeningTree::deserialize(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->positions(), tree->positions());
    for (const chess::Position& pos : {chess::Position::startpos(), after({"e4", "e5", "Nf3"})}) {
        // The moves are compared index by index, so their order has to survive the round trip as
        // well.
        const auto a = tree->movesFrom(pos), b = read->movesFrom(pos);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].san, b[i].san);
            EXPECT_EQ(a[i].games, b[i].games);
            EXPECT_EQ(a[i].draws, b[i].draws);
            EXPECT_EQ(a[i].averageYear, b[i].averageYear);
        }
    }
    // A missing end, a byte too many and foreign text must each be refused as a whole, without a
    // partly read tree.
    EXPECT_FALSE(OpeningTree::deserialize(bytes.substr(0, bytes.size() - 3)).has_value());
    EXPECT_FALSE(OpeningTree::deserialize(bytes + "x").has_value());
    EXPECT_FALSE(OpeningTree::deserialize("something else").has_value());
}

TEST(OpeningTree, OnlyTheFirstThirtyHalfMovesAndAStopWhenAsked) {
    std::string knights = "[Result \"*\"]\n\n";
    // Each round is four half-moves that bring the knights home again. Twenty rounds make 80
    // half-moves, well past the limit. Even rounds leave the start with Nf3 and odd ones with Nc3.
    for (int i = 0; i < 20; ++i) knights += i % 2 == 0 ? "Nf3 Nf6 Ng1 Ng8 " : "Nc3 Nc6 Nb1 Nb8 ";
    auto games = PgnService::parseMultiple(knights + "\n\n" + knights);
    ASSERT_EQ(games.size(), 2u);
    const auto tree = OpeningTree::build(games);
    // The start is met again after every four half-moves: at plies 0, 4, ... 28, eight times.
    const auto start = tree->movesFrom(chess::Position::startpos());
    // The visits are split between the two moves, so they are summed. Each return within one game
    // counts again, which gives 8 for each of the two games.
    int total = 0;
    for (const TreeMove& m : start) total += m.games;
    EXPECT_EQ(total, 2 * 8);
    // A callback that answers false stops the build, and the result is then empty instead of a
    // tree of some of the games.
    EXPECT_FALSE(OpeningTree::build(std::vector<PgnGameInfo>(5000, games[0]), 2,
                                    [](std::size_t, std::size_t) { return false; })
                     .has_value());
}

}  // namespace
}  // namespace corvina::testing
