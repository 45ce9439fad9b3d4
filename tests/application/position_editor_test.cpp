// The position editor's model, and a game against the engine from a position set up there.
#include "application/position_editor_notifier.h"

#include <gtest/gtest.h>

#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::Harness;

// White to move mates with Qb1-b8.
constexpr const char* kMateInOne = "7k/8/6K1/8/8/8/8/1Q6 w - - 0 1";

class PositionEditorTest : public ::testing::Test {
  protected:
    Harness h;
    PositionEditorNotifier editor{h.c(), chess::kStartFen, true};
    PositionEditorState st() const { return editor.state(); }
    std::string header(const char* name) {
        const std::string* value = h.board().headers().find(std::string(name));
        return value ? *value : "(none)";
    }
};

TEST_F(PositionEditorTest, TheFieldAndTheBoardFollowEachOther) {
    // The board rewrites the field after each change.
    const int revision = st().fenRevision;
    editor.remove(Square::fromAlgebraic("h1"));
    EXPECT_EQ(st().fenText, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w Qkq - 0 1");
    EXPECT_GT(st().fenRevision, revision);
    // The rook back on h1 does not bring the right back: it was dropped with the rook.
    editor.put(Square::fromAlgebraic("h1"), {PieceType::rook, PieceColor::white});
    EXPECT_FALSE(st().hasCastling(chess::WhiteKingSide));
    EXPECT_TRUE(st().offersCastling(chess::WhiteKingSide));
    editor.movePiece(Square::fromAlgebraic("e1"), Square::fromAlgebraic("e3"));
    EXPECT_FALSE(st().offersCastling(chess::WhiteQueenSide));

    // A typed FEN sets the board and stays as typed; one that does not read says why and
    // leaves the board.
    const std::string typed = "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 12";
    const int before = st().fenRevision;
    editor.typeFen(typed);
    EXPECT_EQ(st().fenText, typed);
    EXPECT_EQ(st().fenRevision, before);
    EXPECT_EQ(st().fen(), typed);
    EXPECT_EQ(st().enPassant(), Square::fromAlgebraic("e6"));
    EXPECT_EQ(st().pieceAt(Square::fromAlgebraic("d5")),
              (Piece{PieceType::pawn, PieceColor::white}));
    EXPECT_TRUE(st().isPlayable());
    editor.typeFen("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 twelve");
    EXPECT_EQ(st().problem(),
              "Invalid FEN: the move number must be a whole number from 1 to 65535, not "
              "\"twelve\"");
    EXPECT_EQ(st().fen(), typed);
    // A board edit replaces the unreadable text; the pawn that could take is gone, and with
    // it the en passant square.
    editor.remove(Square::fromAlgebraic("d5"));
    EXPECT_EQ(st().fenError, std::nullopt);
    EXPECT_EQ(st().fenText, "4k3/8/8/4p3/8/8/8/4K3 w - - 0 12");
    EXPECT_TRUE(st().enPassantChoices().empty());

    editor.clear();
    EXPECT_EQ(st().fenText, "8/8/8/8/8/8/8/8 w - - 0 1");
    editor.startPosition();
    EXPECT_EQ(st().fenText, chess::kStartFen);
}

TEST_F(PositionEditorTest, ThePaletteToolPlacesOrErases) {
    const Square e4 = Square::fromAlgebraic("e4");
    editor.applyTool(e4);  // nothing chosen: nothing happens
    EXPECT_EQ(st().pieceAt(e4), std::nullopt);
    editor.chooseTool({Piece{PieceType::knight, PieceColor::black}});
    editor.applyTool(e4);
    EXPECT_EQ(st().pieceAt(e4), (Piece{PieceType::knight, PieceColor::black}));
    editor.chooseTool({std::nullopt});
    editor.applyTool(e4);
    EXPECT_EQ(st().pieceAt(e4), std::nullopt);
}

TEST_F(PositionEditorTest, AnIllegalPositionNeverLeavesAndALegalOneLoadsWithItsTags) {
    h.game().loadFen(chess::kStartFen);
    h.playMoves({"e2e4"});
    editor.typeFen("4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1");  // Black in check, White to move
    EXPECT_EQ(st().problem(), "Black is in check but it is White's turn");
    EXPECT_FALSE(editor.finish());
    EXPECT_FALSE(editor.play(true, DifficultyLevel::apprentice, {5, 0}));
    EXPECT_EQ(h.board().moves().size(), 1u);

    editor.setWhiteToMove(false);
    editor.setMoveNumber(30);
    ASSERT_TRUE(st().isPlayable());
    EXPECT_TRUE(editor.finish());
    EXPECT_EQ(h.board().fen(), "4k3/8/8/8/8/8/4Q3/4K3 b - - 0 30");
    EXPECT_TRUE(h.board().moves().empty());
    EXPECT_EQ(header("FEN"), "4k3/8/8/8/8/8/4Q3/4K3 b - - 0 30");
    EXPECT_EQ(header("SetUp"), "1");
    EXPECT_FALSE(h.c().read(cells::enginePlay).isPlaying());
}

// The user takes Black in a position where White is to move: the engine moves first, its
// mate ends the game, and the saved game is that game.
TEST_F(PositionEditorTest, TheEngineMovesFirstWhenTheUserTakesTheSideNotToMove) {
    editor.typeFen(kMateInOne);
    ASSERT_TRUE(editor.play(false, DifficultyLevel::clubPlayer, {5, 3}));
    EnginePlayState play = h.c().read(cells::enginePlay);
    EXPECT_EQ(play.mode, EnginePlayMode::playAsBlack);
    EXPECT_EQ(play.whiteClockMs, 300000);
    EXPECT_FALSE(h.c().read(cells::boardOrientation));
    EXPECT_EQ(header("FEN"), kMateInOne);
    EXPECT_FALSE(h.engine->hasPending());
    h.clock->advance(EnginePlayNotifier::kFirstMoveDelayMs);
    ASSERT_TRUE(h.engine->hasPending());
    EXPECT_EQ(h.engine->last().fen, kMateInOne);

    h.clock->advance(1000);
    h.engine->answer("b1b8", 9999, 1000);
    play = h.c().read(cells::enginePlay);
    EXPECT_EQ(play.whiteClockMs, 300000 + 3000 - 1000);
    EXPECT_TRUE(h.board().isCheckmate());
    EXPECT_TRUE(h.board().isGameOver());
    // Nothing more is asked: the game is over.
    const std::size_t asked = h.engine->requests.size();
    h.clock->advance(5000);
    h.c().get(cells::enginePlay).triggerEngineIfNeeded();
    EXPECT_EQ(h.engine->requests.size(), asked);

    // "Continue game" in the next run: the record from the set-up position, with its move.
    ASSERT_TRUE(h.persistence->game);
    Harness next;
    next.persistence->game = h.persistence->game;
    next.game().restoreGame();
    next.clock->runPending();
    EXPECT_EQ(next.board().rootNode().fen, kMateInOne);
    ASSERT_EQ(next.board().moves().size(), 1u);
    EXPECT_EQ(next.board().moves()[0].san, "Qb8#");
    EXPECT_TRUE(next.board().isCheckmate());
}

// The user takes the side to move: the engine waits, the user's first move is not charged,
// the engine answers, the user's clock runs from there, and the user's mating or stalemating
// move ends the game without asking the engine. In both positions Kf6-g6 leaves Black only
// Kh8-g8.
TEST_F(PositionEditorTest, TheUserToMovePlaysOnAndMateOrStalemateEndsTheGame) {
    const struct {
        const char* fen;
        const char* finalMove;
        bool mate;
    } cases[] = {
        {"7k/8/5K2/8/8/8/8/Q7 w - - 0 1", "a1a8", true},
        {"7k/8/5K2/8/8/8/3Q4/8 w - - 0 1", "d2h6", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        Harness run;
        PositionEditorNotifier setup(run.c(), c.fen, true);
        ASSERT_TRUE(setup.play(true, DifficultyLevel::apprentice, {1, 0}));
        run.clock->advance(EnginePlayNotifier::kFirstMoveDelayMs);
        EXPECT_FALSE(run.engine->hasPending());

        run.clock->advance(7000);
        ASSERT_TRUE(run.userMove("f6g6"));
        ASSERT_TRUE(run.engine->hasPending());
        EXPECT_EQ(run.c().read(cells::enginePlay).whiteClockMs, 60000);
        run.clock->advance(500);
        run.engine->answer("h8g8", 0, 500);
        EXPECT_EQ(run.c().read(cells::enginePlay).blackClockMs, 60000 - 500);
        EXPECT_TRUE(run.c().read(cells::enginePlay).userClockRunning);

        run.clock->advance(4000);
        const std::size_t asked = run.engine->requests.size();
        ASSERT_TRUE(run.userMove(c.finalMove));
        EXPECT_EQ(run.board().isCheckmate(), c.mate);
        EXPECT_EQ(run.board().isStalemate(), !c.mate);
        EXPECT_TRUE(run.board().isGameOver());
        EXPECT_EQ(run.engine->requests.size(), asked);
        EXPECT_FALSE(run.c().read(cells::enginePlay).userClockRunning);
    }
}

}  // namespace
}  // namespace corvina
