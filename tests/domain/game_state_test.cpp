/*
 * Exercises GameState as a value: makeMove and the navigation calls leave the object they are
 * called on as it was and hand back another. The tests build a game from the start position, a FEN
 * or already parsed moves, feed it UCI text through play(), and compare the shown position, the
 * move list and the tags. The line of moves and the index of the shown move are separate: stepping
 * back keeps the later moves, while a new move made there cuts them off. The final test checks
 * what such a changed line does to the Result tag.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "domain/entities/game_state.h"

namespace corvina {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Doubles as the expected text of a fresh game and as the root FEN handed to fromPgnParsed, so the
// comparisons are exact, move counters included.
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

Square sq(const char* text) {
    return Square::fromAlgebraic(text);
}

// Plays moves given in UCI form ("e2e4", "e7e8n"); fails the test on an illegal one.
GameState play(GameState game, std::initializer_list<const char*> moves) {
    // Each entry is copied into a std::string because the steps below need size() and substr().
    // The game came in by value, so the caller's own object stays as it was and can be played from
    // again.
    for (const std::string uci : moves) {
        std::optional<PieceType> promotion;
        // Four characters are two squares; a fifth names the promotion piece. "e7e8n" gives from
        // "e7", to "e8" and a knight. Any fifth letter other than q, r or b also ends up as a
        // knight, so a typing slip there is not reported.
        if (uci.size() == 5) {
            promotion = uci[4] == 'q'   ? PieceType::queen
                        : uci[4] == 'r' ? PieceType::rook
                        : uci[4] == 'b' ? PieceType::bishop
                                        : PieceType::knight;
        }
        auto next =
            game.makeMove(sq(uci.substr(0, 2).c_str()), sq(uci.substr(2, 2).c_str()), promotion);
        if (!next) {
            // ADD_FAILURE records the failure without leaving the function, which an ASSERT could
            // not do here because the function returns a value. The caller gets the position
            // reached before the bad move, and its later checks still run on that.
            ADD_FAILURE() << "illegal move " << uci << " at " << game.fen();
            return game;
        }
        game = std::move(*next);
    }
    return game;
}

// Lists the SAN of the whole line, including moves after the shown position, so it reveals whether
// later moves were dropped or kept.
std::vector<std::string> sans(const GameState& game) {
    std::vector<std::string> out;
    for (const auto& m : game.moves()) out.push_back(m.san);
    return out;
}

TEST(GameState, InitialHasTheStartAndTheSevenDefaultTags) {
    const GameState game = GameState::initial();
    EXPECT_EQ(game.fen(), kStart);
    EXPECT_EQ(game.rootNode().fen, kStart);
    EXPECT_EQ(game.currentNode(), game.rootNode());
    // Indices count moves from 0, so -1 stands for the position before the first move, where the
    // current node and the root node are equal.
    EXPECT_EQ(game.currentIndex(), -1);
    EXPECT_TRUE(game.moves().empty());
    EXPECT_EQ(game.headers(), (HeaderMap{{"Event", "?"},
                                         {"Site", "?"},
                                         {"Date", "????.??.??"},
                                         {"Round", "?"},
                                         {"White", "?"},
                                         {"Black", "?"},
                                         {"Result", "*"}}));
    EXPECT_TRUE(game.isWhiteTurn());
    EXPECT_FALSE(game.canGoForward());
}

TEST(GameState, FromFenKeepsTheTextAndAddsFenAndSetUp) {
    const std::string fen = "4k3/8/8/8/8/8/8/4K2R b K - 3 40";
    const GameState game = GameState::fromFen(fen);
    EXPECT_EQ(game.rootNode().fen, fen);
    EXPECT_EQ(game.currentNode().fen, fen);
    EXPECT_FALSE(game.isWhiteTurn());
    // Seven default tags plus FEN and SetUp make nine. This must be an ASSERT: the iterator below
    // goes straight to entries 7 and 8, which would lie past the end of a shorter map.
    ASSERT_EQ(game.headers().size(), 9u);
    auto it = game.headers().begin() + 7;
    EXPECT_EQ(*it++, (std::pair<std::string, std::string>{"FEN", fen}));
    EXPECT_EQ(*it, (std::pair<std::string, std::string>{"SetUp", "1"}));

    // Not checked: a rejected text leaves the library's empty position.
    const GameState bad = GameState::fromFen("not a fen");
    EXPECT_EQ(bad.rootNode().fen, "not a fen");
    EXPECT_TRUE(bad.pieces().empty());
    EXPECT_TRUE(bad.isWhiteTurn());
}

TEST(GameState, FromPgnParsedShowsTheLastPosition) {
    const GameState played = play(GameState::initial(), {"e2e4", "e7e5"});
    const GameState game =
        GameState::fromPgnParsed(kStart, HeaderMap{{"White", "A"}}, played.moves(), played.fen());
    // Two moves have indices 0 and 1, so a loaded game opens at its end, not at its start.
    EXPECT_EQ(game.currentIndex(), 1);
    EXPECT_EQ(game.rootNode().fen, kStart);
    EXPECT_EQ(game.currentNode().fen, played.fen());
    EXPECT_EQ(game.fen(), played.fen());
    // The tags are taken as given: one goes in and one comes out, with none of the seven defaults
    // filled in.
    EXPECT_EQ(game.headers().size(), 1u);
    EXPECT_EQ(game.goToStart().fen(), kStart);

    const GameState empty = GameState::fromPgnParsed(kStart, {}, {}, kStart);
    // With no moves there is no last move to show, so the index falls back to -1 and the current
    // node is the root.
    EXPECT_EQ(empty.currentIndex(), -1);
    EXPECT_EQ(empty.currentNode().fen, kStart);
}

TEST(GameState, MakeMoveReturnsANewValue) {
    const GameState start = GameState::initial();
    const auto after = start.makeMove(sq("e2"), sq("e4"));
    // A fatal check, since the lines below dereference the optional.
    ASSERT_TRUE(after);
    EXPECT_THAT(sans(*after), ElementsAre("e4"));
    EXPECT_EQ(after->currentIndex(), 0);
    EXPECT_FALSE(after->isWhiteTurn());
    EXPECT_FALSE(after->canGoForward());
    EXPECT_EQ(after->currentNode().fen, after->fen());
    EXPECT_EQ(after->rootNode().fen, kStart);
    // The old value is untouched.
    EXPECT_TRUE(start.moves().empty());
    EXPECT_EQ(start.fen(), kStart);
}

TEST(GameState, IllegalMovesGiveNone) {
    const GameState start = GameState::initial();
    EXPECT_FALSE(start.makeMove(sq("e2"), sq("e5")));
    EXPECT_FALSE(start.makeMove(sq("e4"), sq("e5")));  // empty square
    EXPECT_FALSE(start.makeMove(sq("e7"), sq("e5")));  // not Black's turn
    EXPECT_FALSE(start.makeMove(sq("e1"), sq("g1")));  // castling through pieces
}

TEST(GameState, AMoveAtAnEarlierPositionDropsTheLaterOnes) {
    const GameState game = play(GameState::initial(), {"e2e4", "e7e5", "g1f3"});
    // Index 0 is the position after the first move, not before it, so this shows the board after
    // e2e4 with Black to move.
    const GameState atFirst = game.goToMove(0);
    EXPECT_EQ(atFirst.currentIndex(), 0);
    EXPECT_EQ(atFirst.fen(), play(GameState::initial(), {"e2e4"}).fen());
    EXPECT_TRUE(atFirst.canGoForward());
    EXPECT_EQ(&atFirst.moves(), &game.moves());  // navigation shares the list

    // Played at index 0, the move keeps only "e4" from the old line, drops "e5" and "Nf3", and is
    // appended as index 1. The three-move game it came from must still hold its own list.
    const auto branched = atFirst.makeMove(sq("d7"), sq("d5"));
    ASSERT_TRUE(branched);
    EXPECT_THAT(sans(*branched), ElementsAre("e4", "d5"));
    EXPECT_EQ(branched->currentIndex(), 1);
    EXPECT_THAT(sans(game), ElementsAre("e4", "e5", "Nf3"));
}

TEST(GameState, NavigationOutsideTheLineReturnsTheSameValue) {
    const GameState game = play(GameState::initial(), {"e2e4", "e7e5"});
    const GameState atStart = game.goToStart();
    EXPECT_EQ(atStart.currentIndex(), -1);
    EXPECT_EQ(atStart.currentNode(), atStart.rootNode());
    EXPECT_EQ(atStart.fen(), kStart);

    // The lowest index is -1, so stepping back from it or asking for -2 changes nothing. The
    // braces copy the values into a list, and the address check shows that even those copies still
    // point at the one shared move list.
    for (const GameState& same : {atStart.goBack(), atStart.goToMove(-2)}) {
        EXPECT_EQ(same.currentIndex(), -1);
        EXPECT_EQ(same.fen(), kStart);
        EXPECT_EQ(&same.moves(), &game.moves());
    }
    const GameState atEnd = atStart.goToEnd();
    EXPECT_EQ(atEnd.fen(), game.fen());
    // The last index is 1 here, so stepping forward or asking for 2 stays at the end.
    for (const GameState& same : {atEnd.goForward(), atEnd.goToMove(2)}) {
        EXPECT_EQ(same.currentIndex(), 1);
        EXPECT_EQ(same.fen(), game.fen());
    }
    EXPECT_EQ(atStart.goForward().goForward().fen(), game.fen());
}

TEST(GameState, BranchIsAnIndependentCopy) {
    const GameState game = play(GameState::initial(), {"d2d4", "d7d5", "c2c4"}).goBack();
    const GameState copy = game.branch();
    // Comparing addresses tells sharing from copying, which equal contents could not. Navigation
    // must share the list; branch() must not, for the moves or for the tags.
    EXPECT_NE(&copy.moves(), &game.moves());
    EXPECT_NE(&copy.headers(), &game.headers());
    EXPECT_EQ(copy.moves(), game.moves());
    EXPECT_EQ(copy.headers(), game.headers());
    // Three moves end at index 2 and goBack() leaves 1. The copy keeps both that index and the
    // move after it, so it can still go forward to c2c4.
    EXPECT_EQ(copy.currentIndex(), 1);
    EXPECT_EQ(copy.currentNode(), game.currentNode());
    EXPECT_EQ(copy.fen(), game.fen());
    EXPECT_TRUE(copy.canGoForward());
}

TEST(GameState, PromotionNeedsAPieceAndRecordsIt) {
    // A knight on e8 checks the king on g7; a queen there does not.
    const GameState game = GameState::fromFen("8/4P1k1/8/8/8/8/8/4K3 w - - 0 1");
    // Without a piece the move is refused; no queen is assumed. Callers have to ask for the choice
    // first.
    EXPECT_FALSE(game.makeMove(sq("e7"), sq("e8")));

    const auto knight = game.makeMove(sq("e7"), sq("e8"), PieceType::knight);
    ASSERT_TRUE(knight);
    const Move& m = knight->moves().back();
    EXPECT_EQ(m.san, "e8=N+");
    EXPECT_EQ(m.promotion, PieceType::knight);
    EXPECT_TRUE(m.isCheck);
    EXPECT_EQ(m.uci(), "e7e8n");
    EXPECT_EQ(knight->pieceAt(sq("e8")), (Piece{PieceType::knight, PieceColor::white}));

    const auto queen = game.makeMove(sq("e7"), sq("e8"), PieceType::queen);
    ASSERT_TRUE(queen);
    EXPECT_EQ(queen->moves().back().san, "e8=Q");
    EXPECT_FALSE(queen->moves().back().isCheck);

    // One entry per promotion piece, so the same target square comes four times. Code that needs
    // distinct squares must remove the duplicates itself.
    EXPECT_THAT(game.legalMovesFrom(sq("e7")), ElementsAre(sq("e8"), sq("e8"), sq("e8"), sq("e8")));
}

// The extra piece is dropped, not treated as an error, and uci() must not gain a fifth letter from
// it.
TEST(GameState, APromotionPassedWithAnOrdinaryMoveIsNotRecorded) {
    const auto game = GameState::initial().makeMove(sq("e2"), sq("e4"), PieceType::queen);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->moves().back().promotion, std::nullopt);
    EXPECT_EQ(game->moves().back().uci(), "e2e4");
}

TEST(GameState, RecordsCapturesEnPassantAndCastling) {
    const GameState ep = play(GameState::initial(), {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"});
    const Move& exd6 = ep.moves().back();
    EXPECT_EQ(exd6.san, "exd6");
    EXPECT_TRUE(exd6.isEnPassant);
    // An en passant capture leaves captured empty, as the target square d6 held nothing. Code that
    // looks for captures has to test isEnPassant as well.
    EXPECT_EQ(exd6.captured, std::nullopt);
    EXPECT_EQ(ep.pieceAt(sq("d5")), std::nullopt);

    const GameState capture = play(GameState::initial(), {"e2e4", "d7d5", "e4d5"});
    EXPECT_EQ(capture.moves().back().captured, (Piece{PieceType::pawn, PieceColor::black}));
    EXPECT_FALSE(capture.moves().back().isEnPassant);

    const GameState rooks = GameState::fromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Castling is given as the king's two-square move; the rook check on f1 below proves that the
    // rook moved with it.
    const GameState shortCastle = play(rooks, {"e1g1"});
    EXPECT_EQ(shortCastle.moves().back().san, "O-O");
    EXPECT_TRUE(shortCastle.moves().back().isKingsideCastle);
    EXPECT_FALSE(shortCastle.moves().back().isQueensideCastle);
    EXPECT_EQ(shortCastle.pieceAt(sq("f1")), (Piece{PieceType::rook, PieceColor::white}));
    const GameState longCastle = play(rooks, {"e1c1"});
    EXPECT_EQ(longCastle.moves().back().san, "O-O-O");
    EXPECT_TRUE(longCastle.moves().back().isQueensideCastle);
}

TEST(GameState, CheckAndMate) {
    const GameState mate = play(GameState::initial(), {"f2f3", "e7e5", "g2g4", "d8h4"});
    EXPECT_EQ(mate.moves().back().san, "Qh4#");
    // The SAN ends in "#" and not "+", yet isCheck is set for a mate too.
    EXPECT_TRUE(mate.moves().back().isCheck);
    EXPECT_TRUE(mate.isInCheck());
    EXPECT_TRUE(mate.isCheckmate());
    EXPECT_TRUE(mate.isGameOver());
    EXPECT_FALSE(mate.isDraw());
    EXPECT_FALSE(mate.goBack().isInCheck());

    const GameState stalemate = GameState::fromFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_TRUE(stalemate.isStalemate());
    EXPECT_TRUE(stalemate.isDraw());
    EXPECT_TRUE(GameState::fromFen("4k3/8/8/8/8/8/8/4K1N1 w - - 0 1").isInsufficientMaterial());
    // The counter is in half-moves, so the draw comes at 100 and not at 99. The rook rules out
    // insufficient material, which leaves the counter as the only thing that differs between these
    // two lines.
    EXPECT_TRUE(GameState::fromFen("4k3/8/8/8/8/8/8/4K2R w - - 100 80").isDraw());
    EXPECT_FALSE(GameState::fromFen("4k3/8/8/8/8/8/8/4K2R w - - 99 80").isDraw());
}

TEST(GameState, ThreefoldRepetitionCountsUpToTheShownPosition) {
    // Four knight moves restore the start position, so it has now occurred twice; the next four
    // make it three.
    const GameState twice = play(GameState::initial(), {"g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_FALSE(twice.isThreefoldRepetition());
    const GameState thrice = play(twice, {"g1f3", "g8f6", "f3g1", "f6g8"});
    // The start occurs three times, with different move counters.
    EXPECT_TRUE(thrice.isThreefoldRepetition());
    EXPECT_TRUE(thrice.isDraw());
    EXPECT_TRUE(thrice.isGameOver());
    // One move back, the knight still stands on f6. That position occurred after moves 3 and 7
    // only, so two occurrences are counted.
    EXPECT_FALSE(thrice.goBack().isThreefoldRepetition());
    EXPECT_FALSE(thrice.goBack().isDraw());
}

TEST(GameState, RepetitionTellsCastlingRightsAndEnPassantApart) {
    // The rooks' trip costs the king-side rights: the start placement comes back with "Qq".
    const GameState lostRights =
        play(GameState::initial(), {"g1f3", "g8f6", "h1g1", "h8g8", "g1h1", "g8h8", "f3g1", "f6g8",
                                    "g1f3", "g8f6", "f3g1", "f6g8"});
    // The start placement has occurred three times by now, but once with "KQkq" and twice with
    // "Qq", so no position has three. The next four moves bring the third "Qq".
    EXPECT_FALSE(lostRights.isThreefoldRepetition());
    EXPECT_TRUE(play(lostRights, {"g1f3", "g8f6", "f3g1", "f6g8"}).isThreefoldRepetition());

    // The starting position's en passant square makes it a position of its own.
    const GameState ep = play(GameState::fromFen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"),
                              {"e8e7", "e1e2", "e7e8", "e2e1", "e8e7", "e1e2", "e7e8", "e2e1"});
    // The same count as above: the placement occurs three times, the first with e3 open to the
    // pawn on d4, so only two of them match until four more moves are played.
    EXPECT_FALSE(ep.isThreefoldRepetition());
    EXPECT_TRUE(play(ep, {"e8e7", "e1e2", "e7e8", "e2e1"}).isThreefoldRepetition());
}

TEST(GameState, PiecesInIndexOrderAndMaterial) {
    const GameState start = GameState::initial();
    const auto pieces = start.pieces();
    ASSERT_EQ(pieces.size(), 32u);
    EXPECT_EQ(pieces.begin()->first, sq("a1"));
    EXPECT_EQ(pieces.begin()->second, (Piece{PieceType::rook, PieceColor::white}));
    EXPECT_EQ((pieces.end() - 1)->first, sq("h8"));
    EXPECT_EQ(*pieces.find(sq("d8")), (Piece{PieceType::queen, PieceColor::black}));
    EXPECT_FALSE(pieces.contains(sq("e4")));
    EXPECT_EQ(start.materialBalance(), 0);

    // 1.e4 Nf6 2.Nc3 Ng4 3.Qxg4: a knight for nothing.
    const GameState won = play(start, {"e2e4", "g8f6", "b1c3", "f6g4", "d1g4"});
    // White's material minus Black's, so a lost black knight counts as +320. In the next check a
    // rook and a bishop against a queen give 830 - 900 = -70, and the kings add nothing.
    EXPECT_EQ(won.materialBalance(), 320);
    EXPECT_EQ(GameState::fromFen("4k3/8/8/8/8/8/1q6/R3K1B1 w - - 0 1").materialBalance(),
              500 + 330 - 900);
}

TEST(GameState, LegalMovesFrom) {
    const GameState start = GameState::initial();
    EXPECT_THAT(start.legalMovesFrom(sq("e2")), UnorderedElementsAre(sq("e3"), sq("e4")));
    EXPECT_THAT(start.legalMovesFrom(sq("g1")), UnorderedElementsAre(sq("f3"), sq("h3")));
    EXPECT_TRUE(start.legalMovesFrom(sq("e4")).empty());
    EXPECT_TRUE(start.legalMovesFrom(sq("e7")).empty());  // not Black's turn
}

// A loaded game's result belongs to its moves. Once the line differs from the one loaded, the
// result is that of the new last position: "*" unless it is decided.
TEST(GameState, TheResultFollowsTheMovesOnceTheyDiffer) {
    // Stops with Black to move and mate available by d8h4, so one more move can either decide the
    // game or leave it open.
    const GameState played = play(GameState::initial(), {"f2f3", "e7e5", "g2g4"});
    const auto loaded = [&](const char* result) {
        HeaderMap headers;
        headers.set("White", "A");
        headers.set("Result", result);
        return GameState::fromPgnParsed(kStart, std::move(headers), played.moves(), played.fen());
    };
    const auto resultOf = [](const GameState& game) {
        const std::string* result = game.headers().find("Result");
        // find() gives a null pointer for a missing tag; the "(none)" text keeps that apart from
        // an undecided "*".
        return result != nullptr ? *result : std::string("(none)");
    };
    const struct {
        const char* loadedResult;
        int from;  // the move index to play on from
        std::initializer_list<const char*> moves;
        const char* result;
    } cases[] = {
        {"1-0", 2, {"d8h4"}, "0-1"},     // played on to a mate
        {"1-0", 2, {"a7a6"}, "*"},       // played on, undecided
        {"1-0", 1, {"g2g4"}, "1-0"},     // the loaded move again: the same line
        {"1-0", 1, {"g2g3"}, "*"},       // another move at an earlier position
        {"1/2-1/2", -1, {"e2e4"}, "*"},  // from the start
        {"*", 2, {"d8h4"}, "0-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loadedResult) + " then from " + std::to_string(c.from));
        // From index 1, replaying g2g4 rebuilds the loaded line, so "1-0" stays; g2g3 gives a
        // different line and "*". From index 2, d8h4 mates, so "0-1" replaces the loaded "1-0".
        const GameState game = play(loaded(c.loadedResult).goToMove(c.from), c.moves);
        EXPECT_EQ(resultOf(game), c.result);
        EXPECT_EQ(resultOf(loaded(c.loadedResult)), c.loadedResult);  // the loaded value is kept
        EXPECT_EQ(*game.headers().find("White"), "A");                // the other tags stay
    }
    // Navigation alone changes nothing; a game without the tag gets none.
    EXPECT_EQ(resultOf(loaded("1-0").goToStart()), "1-0");
    const GameState untagged = GameState::fromPgnParsed(kStart, {}, played.moves(), played.fen());
    // The move is mate, yet no Result tag appears: an existing tag is updated, a missing one is
    // not created.
    EXPECT_EQ(resultOf(play(untagged, {"d8h4"})), "(none)");
}

}  // namespace
}  // namespace corvina
