/*
 * Fixes how a finished game is worded and scored. A position, mostly read from FEN, goes together
 * with an engine-game state into GameResult::fromGameState, and the headline, reason, score and
 * kind that come out are compared. The position tells of mate, stalemate and the drawing rules,
 * the state of resignation, agreement and time. Repetition is played out move by move, since FEN
 * carries no earlier positions. A last test covers the check that reports an ending once.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "application/engine_play_notifier.h"
#include "presentation/pages/game_page.h"
#include "presentation/support.h"
#include "presentation/views/game_result.h"

namespace corvina::testing {
namespace {

// After 1.f3 e5 2.g4: Black mates with Qh4.
constexpr const char* kWhiteMated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
constexpr const char* kBlackMated = "rnbqkbnr/ppppp2p/5p2/6pQ/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 3";
// The king on h8 is not attacked, but the queen on f7 covers g8, g7 and h7, so Black has no move.
constexpr const char* kStalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
// The fifth field counts half-moves without a capture or pawn move: 100 is fifty by both sides.
// The rook keeps this apart from the bare-kings draw.
constexpr const char* kFiftyMoves = "4k3/8/8/8/8/8/8/R3K3 w - - 100 80";
constexpr const char* kBareKings = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char* kRunning = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";

EnginePlayState playing(EnginePlayMode mode) {
    EnginePlayState s;
    s.mode = mode;
    // Both clocks start with time left, so a case about a fallen flag has to set flagFall and
    // empty one clock itself.
    s.whiteClockMs = 60000;
    s.blackClockMs = 60000;
    return s;
}

TEST(GameResult, ClassificationTable) {
    struct Case {
        const char* name;
        const char* fen;
        EnginePlayState play;
        GameResult expected;
    };
    EnginePlayState resignedAsBlack = playing(EnginePlayMode::playAsBlack);
    resignedAsBlack.resigned = true;
    EnginePlayState drawAgreed = playing(EnginePlayMode::playAsWhite);
    drawAgreed.drawAgreed = true;
    EnginePlayState blackFlagAsBlack = playing(EnginePlayMode::playAsBlack);
    blackFlagAsBlack.flagFall = true;
    blackFlagAsBlack.blackClockMs = 0;
    EnginePlayState engineFlag = playing(EnginePlayMode::playAsWhite);
    engineFlag.flagFall = true;
    // Black's clock is empty here as in the case above, so both score 1-0, but the user is White
    // now and the loss becomes a win.
    engineFlag.blackClockMs = 0;
    // The board paired with this state has White giving mate, yet the user resigned as White: the
    // expected 0-1 shows that the resignation decides.
    EnginePlayState resignedOnMate = playing(EnginePlayMode::playAsWhite);
    resignedOnMate.resigned = true;

    const Case cases[] = {
        {"user White mated",
         kWhiteMated,
         playing(EnginePlayMode::playAsWhite),
         {"You Lost", "by Checkmate", "0-1", GameResult::kLoss}},
        {"user Black mates",
         kWhiteMated,
         playing(EnginePlayMode::playAsBlack),
         {"You Won!", "by Checkmate", "0-1", GameResult::kWin}},
        {"free play, Black mated",
         kBlackMated,
         EnginePlayState{},
         {"White Wins", "by Checkmate", "1-0", GameResult::kCheckmate}},
        {"resigned as Black",
         kRunning,
         resignedAsBlack,
         {"You Lost", "by Resignation", "1-0", GameResult::kLoss}},
        {"resignation beats mate",
         kBlackMated,
         resignedOnMate,
         {"You Lost", "by Resignation", "0-1", GameResult::kLoss}},
        {"draw agreed",
         kRunning,
         drawAgreed,
         {"Draw", "by Agreement", "1/2-1/2", GameResult::kDraw}},
        {"own flag as Black",
         kRunning,
         blackFlagAsBlack,
         {"You Lost", "on Time", "1-0", GameResult::kLoss}},
        {"engine's flag", kRunning, engineFlag, {"You Won!", "on Time", "1-0", GameResult::kWin}},
        {"stalemate",
         kStalemate,
         EnginePlayState{},
         {"Draw", "by Stalemate", "1/2-1/2", GameResult::kDraw}},
        {"fifty moves",
         kFiftyMoves,
         EnginePlayState{},
         {"Draw", "by 50-Move Rule", "1/2-1/2", GameResult::kDraw}},
        {"bare kings",
         kBareKings,
         EnginePlayState{},
         {"Draw", "Insufficient Material", "1/2-1/2", GameResult::kDraw}},
        {"not over",
         kRunning,
         EnginePlayState{},
         {"Game Over", "", "*", GameResult::kUnclassified}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameResult::fromGameState(GameState::fromFen(c.fen), c.play), c.expected)
            << c.name;
    }
}

// Eight half-moves bring the knights home twice. The starting position has then stood at the
// outset, after four half-moves and, for the third time, after eight.
TEST(GameResult, Repetition) {
    auto game = GameState::initial();
    for (int i = 0; i < 2; ++i) {
        for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
            const std::string text(m);
            game = *game.makeMove(Square::fromAlgebraic(text.substr(0, 2)),
                                  Square::fromAlgebraic(text.substr(2, 2)));
        }
    }
    EXPECT_EQ(GameResult::fromGameState(game, {}).reason, "by Threefold Repetition");
}

// The check answers true on the step from running to over, and a false in between arms it again
// for the next ending.
TEST(GameOverCheck, AnnouncesEachEndOnce) {
    GameOverCheck check;
    EXPECT_FALSE(check.check(false));
    EXPECT_TRUE(check.check(true));
    EXPECT_FALSE(check.check(true));
    EXPECT_FALSE(check.check(false));
    EXPECT_TRUE(check.check(true));
}

}  // namespace
}  // namespace corvina::testing
