/*
 * Plays scripted games against a fake engine to pin down how the notifier behind cells::enginePlay
 * charges the clocks, asks for moves and handles late, bad or failed answers, draw offers,
 * resignation and navigation. A test starts a game and makes the user's move, which leaves a
 * search pending on the fake; the test then answers or fails that search by hand and reads the
 * published state. Time passes when the Harness's clock is advanced, so the expected clock values
 * are exact sums. Tests that loop over cases build a fresh Harness for each, so nothing carries
 * over between them.
 */
#include "application/engine_play_notifier.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "application/game_state_notifier.h"
#include "application/guess_notifier.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::Harness;

class EnginePlayTest : public ::testing::Test {
  protected:
    EnginePlayNotifier& play() { return h.c().get(cells::enginePlay); }
    // Returns a copy of the state as it is at the call, so the tests call it again after a step
    // instead of keeping an old result.
    EnginePlayState st() { return h.c().read(cells::enginePlay); }

    Harness h;
};

TEST_F(EnginePlayTest, ClocksAreChargedByTheUsersStopwatchAndTheEnginesMeasuredTime) {
    // TimeControl holds minutes and seconds of increment: {5, 3} gives 5 * 60000 = 300000 ms a
    // side and 3000 ms back for a move.
    play().playAsWhite(DifficultyLevel::tactician, TimeControl{5, 3});
    h.clock->runPending();
    EXPECT_EQ(st().whiteClockMs, 300000);
    EXPECT_EQ(st().blackClockMs, 300000);
    EXPECT_TRUE(h.c().read(cells::boardOrientation));
    EXPECT_EQ(h.sound->played, std::vector<ChessSound>{ChessSound::gameStart});

    h.clock->advance(7000);  // the user's first move is not charged
    ASSERT_TRUE(h.userMove("e2e4"));
    EXPECT_EQ(st().whiteClockMs, 300000);
    ASSERT_TRUE(st().isThinking);
    const auto& request = h.engine->last();
    EXPECT_EQ(request.fen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(request.depth, 64);
    EXPECT_EQ(request.options.difficulty, DifficultyLevel::tactician);
    EXPECT_EQ(request.options.incrementMs, 3000);
    EXPECT_EQ(request.options.remainingMs, 300000);
    EXPECT_EQ(request.options.moveNumber, 1);

    h.clock->advance(9000);  // measured; the engine's own report lags behind its end
    h.engine->answer("e7e5", 15, 2000);
    EXPECT_FALSE(st().isThinking);
    // The longer of the measured and the reported time is charged. Here 9000 ms passed on the
    // clock against 2000 reported, so 300000 + 3000 - 9000 = 294000, the value the next request
    // must carry as remainingMs.
    EXPECT_EQ(st().blackClockMs, 300000 + 3000 - 9000);
    ASSERT_TRUE(st().lastResult);
    EXPECT_EQ(st().lastResult->bestMove, "e7e5");
    EXPECT_EQ(h.board().moves().size(), 2u);

    h.clock->advance(4000);
    ASSERT_TRUE(h.userMove("g1f3"));
    // The user's time runs from the engine's answer to the user's own move: 4000 ms, with the
    // increment added, leaves 299000.
    EXPECT_EQ(st().whiteClockMs, 300000 + 3000 - 4000);
    EXPECT_EQ(h.engine->last().options.moveNumber, 2);
    EXPECT_EQ(h.engine->last().options.remainingMs, 294000);
}

TEST_F(EnginePlayTest, AnEngineSlowToGetReadySpendsItsOwnClock) {
    play().playAsWhite(DifficultyLevel::tactician, TimeControl{10, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    h.engine->goDelayMs = 10000;  // "isready" answered after 10 s, then a quick search
    h.clock->advance(10400);
    h.engine->answer("e7e5", 15, 400);
    // The wait before the search counts as well: 10000 + 400 leaves 589600. Charging the reported
    // 400 alone would leave 599600.
    EXPECT_EQ(st().blackClockMs, 600000 - 10400);
}

TEST_F(EnginePlayTest, ChargesAreClampedToAHundredMsAndTwiceTheBase) {
    // The user plays Black in these cases, so expectedUser is compared with Black's clock and
    // expectedEngine with White's. After a move a clock holds its old value plus the increment
    // minus the time used, kept between 100 ms and twice the base time. With 1+0 and 70000 ms
    // used, 60000 - 70000 is raised to 100; with 1+30 and nothing used, 90000 and 120000 follow,
    // and the third move stays at 120000; with 29999 ms used, each move gains 1 ms, giving 60003
    // after three.
    struct Case {
        TimeControl tc;
        std::int64_t userThinksMs;
        std::int64_t engineReportsMs;
        std::int64_t expectedUser;
        std::int64_t expectedEngine;
    };
    // Three moves each: 1+0 runs out at once; 1+30 gains 30 s a move up to its cap of 120 s.
    for (const Case& tc : {Case{TimeControl{1, 0}, 70000, 70000, 100, 100},
                           Case{TimeControl{1, 30}, 0, 0, 120000, 120000},
                           Case{TimeControl{1, 30}, 29999, 29999, 60003, 60003},
                           // Reported times out of all reason still land within the bounds;
                           // one below the time measured counts for nothing.
                           Case{TimeControl{1, 0}, 0, INT64_MIN, 60000, 60000},
                           Case{TimeControl{1, 0}, 0, INT64_MAX, 60000, 100}}) {
        Harness fresh;
        auto& p = fresh.c().get(cells::enginePlay);
        p.playAsBlack(DifficultyLevel::apprentice, tc.tc);
        // The engine's first request as White comes 200 ms after the start; without this step
        // there would be no search to answer in the first round.
        fresh.clock->advance(200);
        // Both sides move a knight out, back and out again. The moves stay legal for three rounds,
        // and no position occurs a third time, so repetition plays no part in the result.
        const char* engineMoves[] = {"g1f3", "f3g1", "g1f3"};
        const char* userMoves[] = {"g8f6", "f6g8", "g8f6"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(fresh.engine->hasPending());
            // The next request goes out as soon as the user has moved and no clock time passes
            // before this answer, so the measured time is 0 and the reported one decides the
            // charge unless it is negative.
            fresh.engine->answer(engineMoves[i], 0, tc.engineReportsMs);
            fresh.clock->advance(tc.userThinksMs);
            ASSERT_TRUE(fresh.userMove(userMoves[i]));
        }
        EXPECT_EQ(p.state().blackClockMs, tc.expectedUser) << tc.tc.label();
        EXPECT_EQ(p.state().whiteClockMs, tc.expectedEngine) << tc.tc.label();
    }
}

TEST_F(EnginePlayTest, PlayingBlackTheEngineMovesFirstAfterTwoHundredMs) {
    play().playAsBlack(DifficultyLevel::maestro, TimeControl{10, 5});
    EXPECT_FALSE(h.c().read(cells::boardOrientation));
    EXPECT_EQ(h.engine->newGames, 1);
    h.clock->advance(199);
    EXPECT_TRUE(h.engine->requests.empty());
    h.clock->advance(1);
    ASSERT_EQ(h.engine->requests.size(), 1u);
    EXPECT_EQ(h.engine->last().fen, GameState::initial().fen());
    h.engine->answer("d2d4", 20, 1000);
    EXPECT_EQ(h.board().moves().size(), 1u);
    // No time passed on the clock between request and answer, so the reported 1000 ms is what
    // counts: 600000 + 5000 - 1000 = 604000.
    EXPECT_EQ(st().whiteClockMs, 600000 + 5000 - 1000);
    // The user's reply as Black: its time runs from the engine's move.
    h.clock->advance(2500);
    ASSERT_TRUE(h.userMove("d7d5"));
    EXPECT_EQ(st().blackClockMs, 600000 + 5000 - 2500);
}

TEST_F(EnginePlayTest, StartFromPositionKeepsTheBoardAndPlaysNoSound) {
    h.playMoves({"e2e4", "e7e5", "g1f3"});
    // The first argument gives the user White. After three plies it is Black's turn, so the engine
    // has to open the play from here, after the same 200 ms delay as at the start of a game played
    // as Black.
    play().startFromPosition(true, DifficultyLevel::veteran, TimeControl{3, 2});
    EXPECT_EQ(h.board().moves().size(), 3u);
    EXPECT_TRUE(h.sound->played.size() == 3u);  // the three moves' sounds only
    h.clock->advance(200);
    ASSERT_EQ(h.engine->requests.size(), 1u);  // Black to move: the engine's turn
    EXPECT_EQ(h.engine->last().options.remainingMs, 180000);
}

TEST_F(EnginePlayTest, LateResultsPlayNoMove) {
    enum class Interruption { navigate, stopPlaying, newGame, loadGame, dispose };
    struct Case {
        Interruption how;
        const char* lateMove;  // legal on the board as it is afterwards
    };
    // The late move is legal on the board each interruption leaves behind: d2d4 from the starting
    // position, e7e5 after 1.e4, d7d5 after the loaded 1.d4. An unchanged board therefore shows
    // that the result was dropped as outdated, not that the move was refused as illegal.
    for (auto [how, lateMove] :
         {Case{Interruption::navigate, "d2d4"}, Case{Interruption::stopPlaying, "e7e5"},
          Case{Interruption::newGame, "d2d4"}, Case{Interruption::loadGame, "d7d5"},
          Case{Interruption::dispose, "e7e5"}}) {
        Harness fresh;
        // Keeps the search open through a stop, so that the answer further down still reaches the
        // notifier after the interruption.
        fresh.engine->stopCancels = false;
        auto& p = fresh.c().get(cells::enginePlay);
        p.playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
        ASSERT_TRUE(fresh.userMove("e2e4"));
        ASSERT_TRUE(p.state().isThinking);
        int published = 0;
        auto sub = fresh.c().watch(cells::enginePlay, [&](const EnginePlayState&) { ++published; });
        const auto stopsBefore = fresh.engine->stops;
        switch (how) {
            case Interruption::navigate:
                fresh.game().goBack();
                break;
            case Interruption::stopPlaying:
                p.stopPlaying();
                break;
            case Interruption::newGame:
                p.playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
                break;
            case Interruption::loadGame:
                fresh.game().loadPgn("1. d4 *");
                break;
            case Interruption::dispose:
                p.dispose();
                break;
        }
        // Both values are taken after the interruption and before the late answer, because the
        // interruption itself may change the board and publish states.
        const std::string fenAfter = fresh.board().fen();
        const int publishedBefore = published;
        // An engine that answers anyway, as a racing "bestmove" would.
        fresh.engine->answer(lateMove, 0, 100);
        // Gives anything the answer may have scheduled time to run before the board is compared.
        fresh.clock->advance(1000);
        EXPECT_EQ(fresh.board().fen(), fenAfter) << static_cast<int>(how);
        if (how != Interruption::dispose) {  // a disposed controller publishes nothing more
            EXPECT_FALSE(p.state().isThinking) << static_cast<int>(how);
        }
        // The late result must not be stored either: a draw offer is judged by lastResult, so a
        // stale one would speak for the wrong position.
        EXPECT_FALSE(p.state().lastResult) << static_cast<int>(how);
        if (how == Interruption::navigate) {
            EXPECT_GT(fresh.engine->stops, stopsBefore);
            EXPECT_EQ(fresh.board().currentIndex(), -1);
        }
        if (how == Interruption::stopPlaying) {
            EXPECT_EQ(p.state().mode, EnginePlayMode::off);
        }
        if (how == Interruption::dispose) {
            EXPECT_EQ(published, publishedBefore);
        }
    }
}

TEST_F(EnginePlayTest, FailedOrMalformedAnswersEndThinkingWithoutAMove) {
    play().playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    h.engine->answerNone();
    EXPECT_FALSE(st().isThinking);
    EXPECT_EQ(h.board().moves().size(), 1u);

    play().triggerEngineIfNeeded();  // asked again
    // Three ways for an answer to be useless: too short, squares that are not on the board, and a
    // well-formed move that is illegal, since no pawn goes from e7 to e4. Each ends the thinking
    // without a new request, unlike fail(), so the trigger at the end of the loop has to ask for
    // the next round's search.
    for (const char* bad : {"e7", "z9z9", "e7e4"}) {
        ASSERT_TRUE(h.engine->hasPending());
        h.engine->answer(bad);
        EXPECT_FALSE(st().isThinking);
        EXPECT_EQ(h.board().moves().size(), 1u) << bad;
        play().triggerEngineIfNeeded();
    }
}

TEST_F(EnginePlayTest, NoEngineMoveWhenTheGameIsOverOrAFlagFell) {
    play().playAsWhite(DifficultyLevel::apprentice, TimeControl{1, 0});
    h.playMoves({"f2f3", "e7e5", "g2g4"});
    // Drops whatever was asked while the moves were played, so that an empty list afterwards
    // speaks for the calls below alone. It is Black's turn, the engine's, so the fallen flag is
    // what holds the request back.
    h.engine->requests.clear();
    play().onFlagFall();
    play().triggerEngineIfNeeded();
    EXPECT_TRUE(h.engine->requests.empty());

    Harness mated;
    auto& p = mated.c().get(cells::enginePlay);
    p.playAsBlack(DifficultyLevel::apprentice, TimeControl{1, 0});
    // The moves are made before the 200 ms delay of the engine's first move is over. When it runs
    // out, White is already mated by d8h4 and no search may start.
    mated.playMoves({"f2f3", "e7e5", "g2g4", "d8h4"});  // White is mated, White to move
    mated.clock->advance(200);
    EXPECT_TRUE(mated.engine->requests.empty());
}

TEST_F(EnginePlayTest, FlagFallZeroesTheSideToMoveOnce) {
    play().playAsWhite(DifficultyLevel::apprentice, TimeControl{1, 0});
    ASSERT_TRUE(h.userMove("e2e4"));  // Black (the engine) to move
    play().onFlagFall();
    EXPECT_TRUE(st().flagFall);
    EXPECT_FALSE(st().isThinking);
    EXPECT_EQ(st().blackClockMs, 0);
    EXPECT_EQ(st().whiteClockMs, 60000);
    play().onFlagFall();
    EXPECT_EQ(std::count(h.sound->played.begin(), h.sound->played.end(), ChessSound::gameOver), 1);
    // The search was not stopped; its late answer does not credit the fallen clock.
    h.engine->answer("e7e5", 0, 0);
    // Booking the result in the usual way would lift the clock to its lower bound of 100 ms, so a
    // plain 0 shows that the late answer left it alone.
    EXPECT_EQ(st().blackClockMs, 0);
    EXPECT_EQ(st().whiteClockMs, 60000);
}

TEST_F(EnginePlayTest, DrawOfferWindow) {
    struct Case {
        int plies;
        bool userWhite;
        std::int64_t score;  // White's view, from the engine's check search
        bool accepted;
    };
    // Seen from the engine's side, a draw is accepted from -25 to 10 inclusive, once 40 plies have
    // been played. The scores are White's, so the sign turns when the user is White and the engine
    // Black: -10 becomes 10 and is accepted, -11 becomes 11 and is not, 25 becomes -25 and is
    // accepted. When the user is Black the score is taken as it is, so 20 is declined.
    const Case cases[] = {
        {39, true, 0, false},
        {40, true, -10, true},
        {40, true, -11, false},
        {40, true, 25, true},
        {40, true, 26, false},
        {40, false, 20, false},
        {40, false, -25, true},
        {40, false, -26, false},
        {40, false, 10, true},
        // Whatever number the engine sends, it is compared, never overflowed.
        {40, true, INT64_MIN, false},
        {40, false, INT64_MIN, false},
        {40, true, INT64_MAX, false},
    };
    for (const Case& tc : cases) {
        Harness fresh;
        auto& p = fresh.c().get(cells::enginePlay);
        fresh.playHistory(tc.plies);
        p.startFromPosition(tc.userWhite, DifficultyLevel::apprentice, TimeControl{5, 0});
        std::optional<bool> answer;
        p.offerDraw([&](bool a) { answer = a; });
        // The clock is not advanced after the start, so the engine's own move, due after 200 ms,
        // has not been asked for even where it is the engine's turn. A pending search here belongs
        // to the draw offer. The condition leaves room for an offer that is answered without a
        // search.
        if (fresh.engine->hasPending()) {
            EXPECT_EQ(fresh.engine->last().depth, 6);
            EXPECT_EQ(fresh.engine->last().options.remainingMs, 0);
            fresh.engine->answer("a2a3", tc.score);
        }
        ASSERT_TRUE(answer) << tc.plies << " " << tc.score;
        EXPECT_EQ(*answer, tc.accepted) << tc.plies << " " << tc.userWhite << " " << tc.score;
        EXPECT_EQ(p.state().drawAgreed, tc.accepted);
        EXPECT_EQ(fresh.sound->played.back() == ChessSound::gameOver, tc.accepted);
    }
}

TEST_F(EnginePlayTest, DrawOfferUsesTheLastResultAndAFailedSearchCountsAsLevel) {
    h.playHistory(39);  // Black (the engine) to move
    play().startFromPosition(true, DifficultyLevel::apprentice, TimeControl{5, 0});
    h.clock->advance(200);
    ASSERT_TRUE(h.engine->hasPending());
    h.engine->answer(h.nextHistoryMove(), 300);  // the user, White, is better
    ASSERT_EQ(h.board().moves().size(), 40u);
    std::optional<bool> answer;
    const auto searches = h.engine->requests.size();
    // The engine's last move came with a score of 300 for White, which is -300 for the engine and
    // outside the window. That stored result settles the offer at once, without another search.
    play().offerDraw([&](bool a) { answer = a; });
    EXPECT_EQ(answer, false);
    EXPECT_EQ(h.engine->requests.size(), searches);

    Harness fresh;
    auto& p = fresh.c().get(cells::enginePlay);
    fresh.playHistory(40);
    p.startFromPosition(true, DifficultyLevel::apprentice, TimeControl{5, 0});
    p.offerDraw([&](bool a) { answer = a; });
    fresh.engine->answerNone();
    // The variable still held false from the first half, so true proves that this offer was
    // answered. A search without a result counts as 0, which lies inside the window.
    EXPECT_EQ(answer, true);
    p.resign();  // after an agreed draw: nothing
    EXPECT_FALSE(p.state().resigned);
}

TEST_F(EnginePlayTest, DrawOfferDeclinedWhenTheGameMovedOnDuringTheCheck) {
    h.playHistory(40);
    play().startFromPosition(true, DifficultyLevel::apprentice, TimeControl{5, 0});
    std::optional<bool> answer;
    play().offerDraw([&](bool a) { answer = a; });
    // Ends the game while the check is still running. A score of 0 would normally mean a draw, but
    // the offer is now declined; the callback still has to run, or whoever asked would wait for
    // ever.
    play().stopPlaying();
    h.engine->answer("a2a3", 0);
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(st().drawAgreed);
}

TEST_F(EnginePlayTest, ResignStopsTheEngineAndEndsTheGame) {
    play().playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    const auto stops = h.engine->stops;
    play().resign();
    EXPECT_TRUE(st().resigned);
    EXPECT_FALSE(st().isThinking);
    EXPECT_EQ(h.engine->stops, stops + 1);
    std::optional<bool> answer;
    play().offerDraw([&](bool a) { answer = a; });
    EXPECT_EQ(answer, false);
    play().stopPlaying();
    EXPECT_EQ(st().mode, EnginePlayMode::off);
    EXPECT_FALSE(st().resigned);
}

TEST_F(EnginePlayTest, SetDifficultyAppliesToTheNextSearchOnly) {
    play().playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    // Set while a search is running: the game goes on in the same mode, and the request after g1f3
    // is the one checked for the new level.
    play().setDifficulty(DifficultyLevel::veteran);
    EXPECT_EQ(st().mode, EnginePlayMode::playAsWhite);
    h.engine->answer("e7e5");
    ASSERT_TRUE(h.userMove("g1f3"));
    EXPECT_EQ(h.engine->last().options.difficulty, DifficultyLevel::veteran);
}

TEST_F(EnginePlayTest, GameSearchesPlayAtTheLevelsRatingAndFromTheBookOthersDoNot) {
    play().playAsWhite(DifficultyLevel::clubPlayer, TimeControl{5, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    EXPECT_EQ(h.engine->last().options.limitElo, 1640);
    EXPECT_TRUE(h.engine->last().options.fromBook);
    h.engine->answer("e7e5");

    Harness fresh;  // no result yet: the draw offer asks the engine
    auto& p = fresh.c().get(cells::enginePlay);
    fresh.playHistory(40);
    p.startFromPosition(true, DifficultyLevel::clubPlayer, TimeControl{5, 0});
    p.offerDraw([](bool) {});
    EXPECT_EQ(fresh.engine->last().depth, EnginePlayNotifier::kDrawCheckDepth);
    // The draw check is asked for its score, not for a move to play, so neither the level's rating
    // limit nor the book applies to it.
    EXPECT_FALSE(fresh.engine->last().options.limitElo);
    EXPECT_FALSE(fresh.engine->last().options.fromBook);
}

TEST_F(EnginePlayTest, FailedEngineIsAskedAgainOnceThenTheUserIsTold) {
    play().playAsWhite(DifficultyLevel::apprentice, TimeControl{1, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    h.clock->advance(300);
    // Unlike answerNone(), this reports a failure of the engine. The first one for a move leads to
    // a new request without the user being involved; the second sets engineFailed and waits for
    // the user's choice.
    h.engine->fail();
    // Asked again at once; still thinking, so the engine's clock runs on.
    ASSERT_TRUE(h.engine->hasPending());
    EXPECT_EQ(h.engine->requests.size(), 2u);
    EXPECT_TRUE(st().isThinking);
    EXPECT_FALSE(st().engineFailed);
    h.clock->advance(200);
    h.engine->fail();
    EXPECT_FALSE(h.engine->hasPending());
    EXPECT_TRUE(st().isThinking);
    EXPECT_TRUE(st().engineFailed);
    play().triggerEngineIfNeeded();  // nothing else asks while the user has not chosen
    EXPECT_EQ(h.engine->requests.size(), 2u);

    // Retry: the time lost to the failures is the engine's.
    h.clock->advance(1000);
    play().retryEngine();
    EXPECT_FALSE(st().engineFailed);
    EXPECT_EQ(h.engine->requests.size(), 3u);
    h.clock->advance(500);
    h.engine->answer("e7e5", 0, 400);
    EXPECT_FALSE(st().isThinking);
    // The engine's time runs from the first request through both failures and the wait for the
    // user: 300 + 200 + 1000 + 500 = 2000 ms. The 400 ms reported for the last search is shorter
    // and does not count.
    EXPECT_EQ(st().blackClockMs, 60000 - 2000);
    EXPECT_EQ(h.board().moves().size(), 2u);

    // The next move's first failure is forgiven again; a stop is not a failure.
    ASSERT_TRUE(h.userMove("g1f3"));
    h.engine->fail();
    EXPECT_TRUE(h.engine->hasPending());
    h.engine->answerNone();
    EXPECT_FALSE(st().isThinking);
    EXPECT_FALSE(st().engineFailed);
}

TEST_F(EnginePlayTest, FailedEngineLetsTheFlagFallOrTheUserGoOnAlone) {
    play().playAsWhite(DifficultyLevel::apprentice, TimeControl{1, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    h.engine->fail();
    h.engine->fail();
    ASSERT_TRUE(st().engineFailed);
    play().onFlagFall();
    EXPECT_TRUE(st().flagFall);
    EXPECT_FALSE(st().engineFailed);
    EXPECT_EQ(st().blackClockMs, 0);
    play().retryEngine();
    // The two requests are the first one and the automatic repeat. After the flag has fallen a
    // retry must not add a third.
    EXPECT_EQ(h.engine->requests.size(), 2u);

    Harness alone;
    auto& p = alone.c().get(cells::enginePlay);
    p.playAsWhite(DifficultyLevel::apprentice, TimeControl{1, 0});
    ASSERT_TRUE(alone.userMove("e2e4"));
    alone.engine->fail();
    alone.engine->fail();
    p.stopPlaying();
    EXPECT_FALSE(p.state().isPlaying());
    EXPECT_FALSE(p.state().engineFailed);
    EXPECT_TRUE(alone.userMove("e7e5"));  // the board is the user's for both sides
}

}  // namespace
}  // namespace corvina

namespace corvina {
namespace {

using testing::Harness;

// Navigation while the engine thinks: a step that changes nothing leaves the search alone; a
// step away stops it, and coming back to the end asks again, so the game goes on.
TEST(EnginePlayNavigation, TheEngineAnswersAfterAnyNavigationThatEndsAtTheEnd) {
    enum class Keys { endAtEnd, rightAtEnd, leftThenRight, startThenEnd };
    for (Keys keys : {Keys::endAtEnd, Keys::rightAtEnd, Keys::leftThenRight, Keys::startThenEnd}) {
        SCOPED_TRACE(static_cast<int>(keys));
        Harness h;
        auto& play = h.c().get(cells::enginePlay);
        play.playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
        ASSERT_TRUE(h.userMove("e2e4"));
        const auto stops = h.engine->stops;
        const auto searches = h.engine->requests.size();
        switch (keys) {
            case Keys::endAtEnd:
                h.game().goToEnd();
                break;
            case Keys::rightAtEnd:
                h.game().goForward();
                break;
            case Keys::leftThenRight:
                h.game().goBack();
                h.game().goForward();
                break;
            case Keys::startThenEnd:
                h.game().goToStart();
                h.game().goToEnd();
                break;
        }
        h.clock->runPending();
        // Keys that leave the board at the last move must cause neither a stop nor a request. The
        // other two leave the end and return, which must cause at least one stop and exactly one
        // new request; a second one would have the engine searching twice for a single move.
        const bool untouched = keys == Keys::endAtEnd || keys == Keys::rightAtEnd;
        EXPECT_EQ(h.engine->stops == stops, untouched);
        EXPECT_EQ(h.engine->requests.size(), searches + (untouched ? 0 : 1));
        ASSERT_TRUE(play.state().isThinking);
        ASSERT_TRUE(h.engine->hasPending());
        h.engine->answer("e7e5", 0, 500);
        EXPECT_EQ(h.board().moves().size(), 2u);
        EXPECT_FALSE(play.state().isThinking);
    }
}

TEST(EnginePlayNavigation, LookingBackDoesNotRefundTheUsersTime) {
    Harness h;
    auto& play = h.c().get(cells::enginePlay);
    play.playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    h.engine->answer("e7e5", 0, 0);
    EXPECT_TRUE(play.state().userClockRunning);
    h.clock->advance(3000);
    h.game().goBack();
    h.clock->advance(2000);
    h.game().goForward();
    EXPECT_TRUE(play.state().userClockRunning);
    h.clock->advance(1000);
    ASSERT_TRUE(h.userMove("g1f3"));
    // The stopwatch keeps running while the user looks back: 3000 + 2000 + 1000 = 6000 ms.
    // Starting it afresh on the return to the end would charge just the last 1000. The user's
    // first move cost nothing, so the sum starts from the full 300000.
    EXPECT_EQ(play.state().whiteClockMs, 300000 - 6000);
    EXPECT_FALSE(play.state().userClockRunning);
}

TEST(EnginePlayNavigation, OnlyTheUsersSideMovesAndOnlyOnTheirTurn) {
    Harness h;
    auto& play = h.c().get(cells::enginePlay);
    play.playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    EXPECT_TRUE(h.game().acceptsUserMoves());
    ASSERT_TRUE(h.userMove("e2e4"));
    // The engine thinks: neither its pieces nor the user's move.
    EXPECT_FALSE(h.game().acceptsUserMoves());
    EXPECT_FALSE(h.userMove("e7e5"));
    EXPECT_FALSE(h.userMove("d2d4"));
    // Its search stopped by a look back, it is still the engine's turn at the end.
    h.game().goBack();
    h.game().goForward();
    EXPECT_FALSE(h.userMove("e7e5"));
    // Answers the search that was asked for again when the board came back to the end; the two
    // refused moves and the look back have left the game at one ply.
    h.engine->answer("c7c5");
    EXPECT_EQ(h.board().moves().size(), 2u);
    EXPECT_TRUE(h.userMove("g1f3"));
    // Once the game has ended the board is free again.
    h.engine->answer("b8c6");
    play.resign();
    EXPECT_TRUE(h.game().acceptsUserMoves());
}

TEST(EnginePlayNavigation, AFlagFallZeroesTheClockThatRanWhateverIsShown) {
    Harness h;
    auto& play = h.c().get(cells::enginePlay);
    play.playAsWhite(DifficultyLevel::apprentice, TimeControl{1, 0});
    ASSERT_TRUE(h.userMove("e2e4"));
    h.engine->answer("e7e5");
    h.game().goBack();  // Black to move on the board shown; White's clock runs
    play.onFlagFall();
    // The side is chosen by whose turn it is at the end of the game, not on the board shown. Going
    // by the board would have taken Black's 60000 instead.
    EXPECT_EQ(play.state().whiteClockMs, 0);
    EXPECT_EQ(play.state().blackClockMs, 60000);
    EXPECT_FALSE(play.state().userClockRunning);
}

TEST(EnginePlayTrainer, StartingAnEngineGameSwitchesTheTrainerOff) {
    Harness h;
    auto& guess = h.c().get(cells::guess);
    guess.startGuessing();
    h.engine->answer("e2e4");
    ASSERT_TRUE(guess.state().isActive);
    h.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    EXPECT_FALSE(guess.state().isActive);
    // This is the very move the trainer had found, so a trainer still switched on would count it
    // as a guess.
    ASSERT_TRUE(h.userMove("e2e4"));
    EXPECT_EQ(guess.state().totalGuesses, 0);
}

}  // namespace
}  // namespace corvina
