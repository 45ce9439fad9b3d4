// The rules of the engine dialogue, line by line, against a scripted engine and a manual clock.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "answers.h"
#include "infrastructure/engine/book_copy.h"
#include "infrastructure/engine/chess_engine.h"
#include "scripted_engine.h"

namespace corvina {
namespace {

using namespace std::chrono_literals;
using testing::Answers;
using testing::ScriptedEngine;
using Phase = ChessEngine::Phase;
using Lines = std::vector<std::string>;

// White is to move here, so scores pass through with the engine's sign. In kAfterE4 Black is to
// move and the expected scores below come out negated.
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
const std::string kPositionStart = std::string("position fen ") + kStart;
const std::string kPositionAfterE4 = std::string("position fen ") + kAfterE4;
// The text sent for a depth 8 search with default difficulty. A rating limit or the book flag does
// not change it, so the strength and book tests share it too.
constexpr const char* kGo = "go depth 8 movetime 39950";

const Lines kStrengthOptions = {
    "option name UCI_LimitStrength type check default false",
    "option name UCI_Elo type spin default 1350 min 1350 max 2850",
};

// Options for a rating-limited search. Default options mean full strength instead: a plain
// search() after a limited one is expected to switch UCI_LimitStrength off.
SearchOptions limited(int elo) {
    SearchOptions options;
    options.limitElo = elo;
    return options;
}

// Joins a real ChessEngine to a scripted process and a clock that moves when a test moves it. A
// test first scripts the commands it expects with their replies, then calls the client, then runs
// the loop, because the answers are delivered from the loop and not inside the call.
class Dialogue : public ::testing::Test {
  protected:
    // The client is built in the body, when the clock, script and trace declared below already
    // exist. No process is started by this: a test that makes no request that needs the engine
    // still counts zero starts.
    Dialogue() { client = make(); }

    // The config holds the same script, clock and trace the fixture keeps, so a test can drive and
    // inspect what the client uses. AStoredValueForAButtonIsNotSentAtAStart builds its own config
    // because it also needs stored settings.
    std::unique_ptr<ChessEngine> make() {
        ChessEngineConfig config;
        config.transportFactory = script.factory();
        config.clock = clock;
        config.trace = trace;
        return std::make_unique<ChessEngine>(std::move(config));
    }

    // Delivers the work that is already due without moving the time: after several runs the trace
    // still shows 0.000. Timeouts need clock->advance(), which delivers due work as well.
    void run() { clock->runPending(); }

    // A search from an idle client; the caller has scripted the engine's replies.
    Answers<EngineResultPtr>& search(const char* fen = kStart, SearchOptions options = {}) {
        // The callback keeps a pointer to this element, so the element must not move while later
        // searches are added. A deque keeps references valid on emplace_back; a vector could
        // reallocate and leave the callback and the returned reference dangling.
        auto& answers = searches.emplace_back();
        client->calculateBestMove(fen, 8, options, answers.callback());
        run();
        return answers;
    }

    // Brings the client to idle with the given option lines offered by the engine. An option left
    // out here is one the client must treat as not supported, which several tests rely on.
    void handshake(Lines options = {}) {
        script.expectHandshake(std::move(options));
        Answers<bool> ready;
        client->init(ready.callback());
        run();
        // A fatal assertion in a helper leaves the helper and not the test, so after a failed
        // handshake the test body still goes on and reports further failures. Look at the first
        // failure in the output.
        ASSERT_TRUE(ready.arrived() && ready.only());
        ASSERT_EQ(client->phase(), Phase::idle);
    }

    // Must stay declared before script, which is built from a reference to this clock. Members are
    // initialised in the order of their declaration.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ScriptedEngine script{*clock};
    std::shared_ptr<UciTrace> trace = std::make_shared<UciTrace>();
    std::unique_ptr<ChessEngine> client;
    // Holds the answers of search() for the length of the test, so references from several
    // overlapping searches can be checked side by side.
    std::deque<Answers<EngineResultPtr>> searches;
};

// --- One search, many answers ---------------------------------------------------------------

struct SearchCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores; GoogleTest rejects other names.
    const char* name;
    const char* fen;
    Lines replies;
    std::optional<std::string> bestMove;  // nullopt: the search answers none
    // Expected from White's point of view, while the engine reports from the side to move. With
    // Black to move, "cp 35" is therefore expected as -35.
    std::int64_t score = 0;
    // Left empty, it stands for a variation made of the best move alone, not for an empty
    // variation; the test fills that in.
    Lines pv = {};
    bool faulty = false;  // the engine is taken for broken and retired
};

class SearchOutcome : public Dialogue, public ::testing::WithParamInterface<SearchCase> {};

// Runs one scripted search per table row from a fresh handshake. It separates three endings: a
// move, no move from a healthy engine, and no move because the reply could not belong to the
// position.
TEST_P(SearchOutcome, AnswersAndEndsInTheRightPhase) {
    const SearchCase& c = GetParam();
    handshake();
    script.expect("position fen " + std::string(c.fen)).expect(kGo, c.replies);
    const auto& answers = search(c.fen);
    ASSERT_TRUE(answers.arrived());
    const EngineResultPtr result = answers.only();
    if (c.bestMove) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->bestMove, *c.bestMove);
        EXPECT_EQ(result->score, c.score);
        // When the engine sent no variation, the result is still expected to carry one move. For
        // "bestmove g1f3 ponder g8f6" that is g1f3 alone: the ponder move is not added.
        EXPECT_EQ(result->pv, c.pv.empty() ? Lines{*c.bestMove} : c.pv);
    } else {
        EXPECT_FALSE(result);
    }
    // The three checks belong together: a faulty reply stops the client, counts one failure and
    // ends the process. An answer of none by itself does none of that, so the engine stays usable.
    EXPECT_EQ(client->phase(), c.faulty ? Phase::stopped : Phase::idle);
    EXPECT_EQ(client->failures(), c.faulty ? 1u : 0u);
    EXPECT_EQ(script.running(), !c.faulty);
    EXPECT_TRUE(script.allExpectationsMet());
}

// The illegal tail is e4e5, as Black's pawn already stands on e5 after e7e5, so two moves remain.
// "0000", "(none)" and a bare "bestmove" say that there is no move and are no fault. "a1a1", and
// e7e5 with White to move, are moves that cannot be played, and those retire the engine. "mate -2"
// for Black turns into +9996 for White.
const SearchCase kSearchCases[] = {
    {"BlackScoreIsNegated",
     kAfterE4,
     {"info depth 3 score cp 35 pv e7e5", "bestmove e7e5"},
     "e7e5",
     -35,
     {"e7e5"}},
    {"BlackMateIsNegated", kAfterE4, {"info depth 3 score mate -2", "bestmove e7e5"}, "e7e5", 9996},
    {"NoVariationGivesTheMove",
     kStart,
     {"info depth 1 score cp 12", "bestmove g1f3 ponder g8f6"},
     "g1f3",
     12},
    {"IllegalTailOfVariationDropped",
     kStart,
     {"info depth 2 score cp 1 pv e2e4 e7e5 e4e5", "bestmove e2e4"},
     "e2e4",
     1,
     {"e2e4", "e7e5"}},
    {"NullMove", kStart, {"bestmove 0000"}, std::nullopt},
    {"NoneMove", kStart, {"info depth 0 score mate 0", "bestmove (none)"}, std::nullopt},
    {"BareBestmove", kStart, {"bestmove"}, std::nullopt},
    {"IllegalMove", kStart, {"bestmove a1a1"}, std::nullopt, 0, {}, true},
    {"MoveOfAnotherPosition", kStart, {"bestmove e7e5"}, std::nullopt, 0, {}, true},
    {"LateReadyokAndUciokIgnored", kStart, {"readyok", "uciok", "bestmove d2d4"}, "d2d4"},
};

// Names each instance after its row instead of its index, so a failure shows which case broke and
// a filter can pick it out.
INSTANTIATE_TEST_SUITE_P(Client, SearchOutcome, ::testing::ValuesIn(kSearchCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Checks where each figure of a result comes from, over two searches on one engine: the first
// leaves the sharpness to the client, the second has the engine state it.
TEST_F(Dialogue, ResultCarriesEveryCollectedValueAndTheMeasuredTime) {
    handshake();
    script.expect(kPositionStart).expect(kGo, {"info depth 11 score cp 20"});
    auto& answers = search();
    // The time passes before the last lines are printed, so the measured time (780) and the time
    // reported by the engine (592) differ and cannot be mistaken for one another.
    clock->advance(780);
    // The engine's last report lags behind its end: 592 ms reported, 780 ms measured.
    script.print({"info depth 12 seldepth 20 score cp 50 nodes 123456 time 592 pv e2e4 e7e5",
                  "info depth 12 currmove e2e4", "bestmove e2e4 ponder e7e5"});
    run();
    const EngineResultPtr r = answers.only();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->depth, 12);
    // The score is that of the depth 12 line, not the 20 of depth 11. The "currmove" line that
    // follows has no score and must leave the collected values as they are.
    EXPECT_EQ(r->score, 50);
    EXPECT_EQ(r->nodes, 123456);
    EXPECT_EQ(r->timeMs, 592);
    EXPECT_EQ(r->elapsedMs, 780);
    EXPECT_EQ(r->spentMs(), 780);
    EXPECT_EQ(r->pv, (Lines{"e2e4", "e7e5"}));
    // The engine sent no sharpness in this search, so the figure is the client's own. The
    // tolerance makes this a comparison to four decimals.
    EXPECT_NEAR(r->sharpness, 0.2706, 5e-5);

    // An "info string sharpness" line sets the value directly, which is why it is compared exactly
    // here. Being a second search on the same client, it also shows that the first one's sharpness
    // is not carried over.
    script.expect(kPositionStart)
        .expect(kGo, {"info depth 3 score cp 0", "info string sharpness 0.9", "bestmove e2e4"});
    const EngineResultPtr second = search().only();
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->sharpness, 0.9);
    EXPECT_TRUE(script.allExpectationsMet());
}

// Checks the exact text of the commands. The callbacks drop their results because only what
// reaches the engine matters here.
TEST_F(Dialogue, CommandsOfASearch) {
    handshake();
    script
        .expect(std::string("position fen   ") + kStart)  // as given, untrimmed
        .expect(kGo, {"bestmove e2e4"});
    // Two leading spaces in the FEN plus the one after "position fen" give the three spaces
    // scripted above. A client that trimmed its input would send a different line.
    client->calculateBestMove(std::string("  ") + kStart, 8, {}, [](EngineResultPtr) {});
    run();
    SearchOptions timed;
    timed.difficulty = DifficultyLevel::tactician;
    // A remaining time of 1000 ms does not shorten the search: the command still has the 6000 ms
    // of this difficulty, the same as in the test that leaves this field unset.
    timed.remainingMs = 1000;
    script.expect(kPositionStart).expect("go depth 64 movetime 6000", {"bestmove e2e4"});
    client->calculateBestMove(kStart, 64, timed, [](EngineResultPtr) {});
    run();
    EXPECT_TRUE(script.allExpectationsMet());
}

// UCI is a protocol of lines, so a line break inside a FEN would end the position command and make
// "go infinite" a command of its own. Such a FEN and a malformed one are both answered with none,
// and the engine stays idle.
TEST_F(Dialogue, UnusableFenIsNeverSent) {
    handshake();
    for (const std::string& fen :
         {std::string(kStart) + "\ngo infinite", std::string("not a fen")}) {
        // Declared inside the loop, so the callback's target ends with each pass; run() has to
        // deliver the answer before that.
        Answers<EngineResultPtr> answers;
        client->calculateBestMove(fen, 8, {}, answers.callback());
        run();
        EXPECT_FALSE(answers.only());
    }
    EXPECT_TRUE(script.allExpectationsMet());
    EXPECT_EQ(client->phase(), Phase::idle);
}

// --- Start and handshake --------------------------------------------------------------------

struct StartCase {
    const char* name;
    Lines uciReplies;
    // An empty list differs from nullopt: the command is expected but gets no reply, which is how
    // the missing "readyok" is played.
    std::optional<Lines> readyReplies;  // nullopt: "isready" is never sent
    std::int64_t waitMs;                // how long the client must wait for the handshake
    bool ok;
};

class StartOutcome : public Dialogue, public ::testing::WithParamInterface<StartCase> {};

// Three callers ask for the same start before the loop runs. They must share one process and one
// outcome, be it success, timeout or crash.
TEST_P(StartOutcome, SharedByConcurrentCallers) {
    const StartCase& c = GetParam();
    script.expect("uci", c.uciReplies);
    if (c.readyReplies) script.expect("isready", *c.readyReplies);
    Answers<bool> inits;
    // All three callbacks write to one list, so the comparison with three equal values below also
    // catches a caller that was answered twice or not at all.
    for (int i = 0; i < 3; ++i) client->init(inits.callback());
    run();
    if (c.waitMs > 0) {
        // Stopping 1 ms short of the limit and then adding that 1 ms pins the deadline exactly.
        // For the missing "uciok" that is no answer at 14999 ms and a failure at 15000.
        clock->advance(c.waitMs - 1);
        EXPECT_FALSE(inits.arrived());
        clock->advance(1);
    }
    // A failing case without a waiting time can fail in no other way than by the process dying, so
    // the crash is played here, after "uci" was sent.
    if (c.waitMs == 0 && !c.ok) script.crash();
    run();
    EXPECT_EQ(inits.values, std::vector<bool>(3, c.ok));
    EXPECT_EQ(client->isReady(), c.ok);
    EXPECT_EQ(script.running(), c.ok);
    EXPECT_EQ(script.starts(), 1);
    EXPECT_TRUE(script.allExpectationsMet());
}

// The two limits are separate. In the "readyok" case "uciok" comes at time 0, so the 10 s of the
// second step are the whole wait.
const StartCase kStartCases[] = {
    {"Prompt", {"id name F", "uciok"}, Lines{"readyok"}, 0, true},
    {"BannerAndOptions",
     {"Fake engine 1.0 by nobody", "option name Hash type spin default 16 min 1 max 64", "uciok"},
     Lines{"readyok"},
     0,
     true},
    // A reply missed is a failure: the program is ended.
    {"MissingUciokFailsAfter15s", {}, std::nullopt, 15000, false},
    {"MissingReadyokFailsAfter10s", {"uciok"}, Lines{}, 10000, false},
    {"CrashAfterUci", {}, std::nullopt, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Client, StartOutcome, ::testing::ValuesIn(kStartCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Four different requests are made before the loop runs, so they all wait for the same start. One
// failed start answers them all and counts as one failure, not four.
TEST_F(Dialogue, ProgramThatCannotStartFailsEveryRequest) {
    script.failNextStart();
    Answers<bool> init, game, book;
    Answers<EngineResultPtr> answers;
    client->init(init.callback());
    client->calculateBestMove(kStart, 8, {}, answers.callback());
    // The answer is false as no engine took the book, yet the path is remembered and sent during
    // the next start.
    client->useBook("/books/corvina_book.bin", book.callback());
    client->newGame(game.callback());
    run();
    EXPECT_FALSE(init.only());
    EXPECT_FALSE(answers.only());
    EXPECT_FALSE(book.only());
    EXPECT_FALSE(game.only());
    EXPECT_EQ(client->phase(), Phase::stopped);
    EXPECT_EQ(client->failures(), 1u);

    // The book named while no engine ran goes to the first one that starts.
    script.expect("uci", {"uciok"})
        .expect("setoption name BookFile value /books/corvina_book.bin")
        .expect("isready", {"readyok"});
    Answers<bool> later;
    client->init(later.callback());
    run();
    EXPECT_TRUE(later.only());
    EXPECT_TRUE(script.allExpectationsMet());
}

// A crash loses the search that was running but not the client's settings. Nothing restarts by
// itself at the crash: the second start comes with the next search.
TEST_F(Dialogue, EngineThatDiesIsStartedAgainOnNextUseWithItsBook) {
    handshake();
    const std::string bookOption = "setoption name BookFile value /books/corvina_book.bin";
    script.expect(bookOption).expect("isready", {"readyok"});
    Answers<bool> book;
    client->useBook("/books/corvina_book.bin", book.callback());
    run();
    EXPECT_TRUE(book.only());

    // An info line and no "bestmove" leaves the search running, so that the crash below hits it
    // halfway.
    script.expect(kPositionStart).expect(kGo, {"info depth 1 score cp 5"});
    auto& lost = search();
    // The search that was running is answered with none and is not repeated on a new process. A
    // search still waiting to be sent is treated differently, as
    // UnansweredStopEndsTheEngineAndTheWaitingSearchRunsOnAFreshOne shows.
    script.crash();
    run();
    EXPECT_FALSE(lost.only());
    EXPECT_EQ(client->phase(), Phase::stopped);
    EXPECT_EQ(client->failures(), 1u);

    // The new process is told of the book before it is asked anything.
    script.expect("uci", {"uciok"})
        .expect(bookOption)
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove d2d4"});
    const EngineResultPtr again = search().only();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->bestMove, "d2d4");
    EXPECT_EQ(script.starts(), 2);
    EXPECT_TRUE(script.allExpectationsMet());
}

// --- Searches that overlap ------------------------------------------------------------------

TEST_F(Dialogue, NewSearchReplacesTheRunningOneAfterItsBestmoveAndReadyok) {
    handshake();
    // The info line matters beyond its score: once the search has been heard from, "stop" may go
    // out immediately. Without it the client would hold "stop" back.
    script.expect(kPositionStart).expect(kGo, {"info depth 1 score cp 5 pv e2e4"});
    auto& first = search();
    EXPECT_EQ(client->phase(), Phase::searching);
    // The order is the rule under test: "stop", the owed "bestmove", then "isready" and "readyok",
    // and only then the new position. Sent earlier, the new search could be credited with the old
    // one's lines, here a score of 900 and the move e2e4.
    script.expect("stop", {"info depth 20 score cp 900 pv e2e4", "bestmove e2e4"})
        .expect("isready", {"readyok"})
        .expect(kPositionAfterE4)
        .expect(kGo, {"info depth 2 score cp 15 pv e7e5", "bestmove e7e5"});
    Answers<EngineResultPtr> second;
    client->calculateBestMove(kAfterE4, 8, {}, second.callback());
    EXPECT_FALSE(first.arrived());  // answered from the loop, never inside the call
    run();
    EXPECT_FALSE(first.only());
    ASSERT_TRUE(second.only());
    EXPECT_EQ(second.only()->bestMove, "e7e5");
    EXPECT_EQ(second.only()->score, -15);  // not the stopped search's 900
    EXPECT_TRUE(script.allExpectationsMet());
}

// Waiting searches do not queue up. A newer one takes the place of the one that waits, which is
// answered with none without its position ever being sent.
TEST_F(Dialogue, OnlyTheNewestOfSeveralWaitingSearchesRuns) {
    handshake();
    script.expect(kPositionStart).expect(kGo, {"info depth 1 score cp 5"});
    auto& first = search();
    // Left without a reply on purpose: the "bestmove" stays owed, and the two later searches have
    // to wait. One "stop" serves both of them.
    script.expect("stop");
    Answers<EngineResultPtr> second, third;
    client->calculateBestMove(kStart, 8, {}, second.callback());
    client->calculateBestMove(kAfterE4, 8, {}, third.callback());
    run();
    EXPECT_FALSE(first.only());
    EXPECT_FALSE(second.only());
    EXPECT_FALSE(third.arrived());
    // Scripted only now, after the third search was seen to be unanswered. The sequence may start
    // when the owed "bestmove" is printed below.
    script.expect("isready", {"readyok"}).expect(kPositionAfterE4).expect(kGo, {"bestmove e7e5"});
    script.print({"bestmove e2e4"});
    run();
    ASSERT_TRUE(third.only());
    EXPECT_TRUE(script.allExpectationsMet());
}

// "readyok" carries nothing that tells which "isready" it answers. It therefore counts as the end
// of the old search only if that search's "bestmove" has come first and a new "isready" was sent
// after it.
TEST_F(Dialogue, ReadyokBeforeTheOwedBestmoveIsNotTakenForSettled) {
    handshake();
    script.expect(kPositionStart).expect(kGo, {"info depth 1 score cp 5"});
    search();
    // The engine answers an earlier "isready" late, then the stopped search's lines.
    script.expect("stop", {"readyok", "info depth 30 score cp 700 pv e2e4"});
    auto& next = search(kAfterE4);
    // Still settling although a "readyok" arrived. The score of 700 at depth 30 belongs to the
    // stopped search, and the checks on the move and depth below show that it did not leak into
    // the next result.
    EXPECT_EQ(client->phase(), Phase::settling);
    script.expect("isready", {"readyok"})
        .expect(kPositionAfterE4)
        .expect(kGo, {"info depth 3 score cp 25 pv g8f6", "bestmove g8f6"});
    script.print({"bestmove e2e4"});
    run();
    ASSERT_TRUE(next.only());
    EXPECT_EQ(next.only()->bestMove, "g8f6");
    EXPECT_EQ(next.only()->depth, 3);
    EXPECT_TRUE(script.allExpectationsMet());
}

// Plays three ways out of a "stop" asked for before the engine has said anything about the search:
// a first info line, silence, and a first line that already is the "bestmove". Each ends idle on
// the same engine.
TEST_F(Dialogue, StopForASearchNotYetHeardFromWaitsForItsFirstLineOrTheGrace) {
    handshake();
    // Heard from: the held-back "stop" goes with the search's first line.
    script.expect(kPositionStart).expect(kGo);
    search();
    // No "stop" is scripted yet. The client has to remember the request and send it when the first
    // line arrives.
    client->stop();
    run();
    EXPECT_TRUE(script.allExpectationsMet());
    script.expect("stop");
    script.print({"info depth 1 score cp 3"});
    run();
    EXPECT_TRUE(script.allExpectationsMet());
    script.expect("isready", {"readyok"});
    script.print({"bestmove e2e4"});
    run();
    EXPECT_EQ(client->phase(), Phase::idle);

    // Silent: the "stop" goes after the grace of 500 ms.
    script.expect(kPositionStart).expect(kGo);
    search();
    client->stop();
    // At 499 ms the "stop" is still held back; the 1 ms added below completes the grace. The full
    // sequence of "stop", "bestmove", "isready" and "readyok" then takes place within that one
    // advance.
    clock->advance(499);
    EXPECT_TRUE(script.allExpectationsMet());
    script.expect("stop", {"bestmove e2e4"}).expect("isready", {"readyok"});
    clock->advance(1);
    EXPECT_EQ(client->phase(), Phase::idle);

    // The first line is the bestmove itself: no "stop" is needed.
    script.expect(kPositionStart).expect(kGo);
    search();
    client->stop();
    script.expect("isready", {"readyok"});
    script.print({"bestmove e2e4"});
    run();
    // Goes well past the grace of 500 ms, to show that the held-back "stop" was dropped with the
    // "bestmove" and does not go out late to an idle engine.
    clock->advance(1000);
    EXPECT_EQ(client->phase(), Phase::idle);
    EXPECT_TRUE(script.allExpectationsMet());
}

// A "stop" that gets no answer is repeated after 500 ms. The waiting search needs no further call:
// it goes out once the old one has settled.
TEST_F(Dialogue, LostStopIsSentAgainUntilTheOwedBestmoveComes) {
    handshake();
    script.expect(kPositionStart).expect(kGo, {"info depth 1 score cp 3"});
    search();
    script.expect("stop");  // lost: no answer
    auto& next = search(kAfterE4);
    clock->advance(499);
    EXPECT_TRUE(script.allExpectationsMet());
    script.expect("stop", {"bestmove e2e4"})
        .expect("isready", {"readyok"})
        .expect(kPositionAfterE4)
        .expect(kGo, {"bestmove e7e5"});
    // Everything scripted above happens in this single step, as the replies come without delay:
    // second "stop", "bestmove", readiness, new position and new answer.
    clock->advance(1);
    ASSERT_TRUE(next.only());
    clock->advance(5000);  // no more "stop" once the bestmove came
    EXPECT_TRUE(script.allExpectationsMet());
}

// --- Deadlines: an engine that misses one is ended and replaced ------------------------------

bool traced(const UciTrace& trace, const std::string& text) {
    return trace.text().find(text) != std::string::npos;
}

// Here the repeats do not help either. After 5000 ms the process is ended, and the search that was
// waiting, which was never sent to it, moves to a new process without the caller asking again.
TEST_F(Dialogue, UnansweredStopEndsTheEngineAndTheWaitingSearchRunsOnAFreshOne) {
    handshake();
    script.expect(kPositionStart).expect(kGo, {"info depth 1 score cp 3 pv e2e4"});
    auto& first = search();
    // Ten fit exactly: they are sent at 0, 500, 1000 and so on up to 4500 ms. At 5000 ms the
    // deadline ends the engine instead of an eleventh "stop".
    for (int i = 0; i < 10; ++i) script.expect("stop");  // at once, then every 500 ms: all lost
    auto& next = search(kAfterE4);
    // The replaced search is answered as soon as the new one takes its place; it does not wait for
    // its process to stop.
    EXPECT_FALSE(first.only());
    clock->advance(4999);
    EXPECT_FALSE(next.arrived());
    EXPECT_TRUE(script.allExpectationsMet());
    // The late "bestmove e2e4" of the stopped search can never come: its process is gone,
    // and the next search is answered by a new one.
    script.expectHandshake()
        .expect(kPositionAfterE4)
        .expect(kGo, {"info depth 2 score cp 15 pv e7e5", "bestmove e7e5"});
    // The new handshake was scripted before this step because ending the old engine, starting the
    // next and running the search all happen inside it.
    clock->advance(1);
    ASSERT_TRUE(next.only());
    EXPECT_EQ(next.only()->bestMove, "e7e5");
    EXPECT_EQ(next.only()->score, -15);
    EXPECT_EQ(script.starts(), 2);
    EXPECT_EQ(client->failures(), 1u);
    EXPECT_TRUE(traced(*trace, "no bestmove within 5000 ms of stop; the engine is ended"));
    EXPECT_TRUE(script.allExpectationsMet());
}

// Separates a search stopped for overrunning its time from one stopped by the caller. The caller
// still wants this one, so the move sent after "stop" is its result, and no failure is counted.
TEST_F(Dialogue, SearchPastItsMoveTimeIsStoppedAndItsAnswerStillCounts) {
    handshake();
    SearchOptions timed;
    timed.difficulty = DifficultyLevel::tactician;  // 6000 ms a move
    // Heard at first, then silent: asked "isready" once, which it answers.
    script.expect(kPositionStart)
        .expect("go depth 64 movetime 6000", {"info depth 1 score cp 5 pv e2e4"})
        .expect("isready", {"readyok"});
    Answers<EngineResultPtr> answers;
    client->calculateBestMove(kStart, 64, timed, answers.callback());
    // The client allows 1000 ms beyond the "movetime" it sent: 6000 + 1000 = 7000. Nothing is
    // stopped at 6999 ms.
    clock->advance(6999);
    EXPECT_FALSE(answers.arrived());
    EXPECT_TRUE(script.allExpectationsMet());
    script.expect("stop", {"info depth 9 score cp 40 pv d2d4", "bestmove d2d4"});
    clock->advance(1);
    ASSERT_TRUE(answers.only());
    EXPECT_EQ(answers.only()->bestMove, "d2d4");
    // Depth 9 was reported after "stop". Unlike in a replaced search, lines that arrive then are
    // still collected.
    EXPECT_EQ(answers.only()->depth, 9);
    EXPECT_EQ(client->phase(), Phase::idle);
    EXPECT_EQ(client->failures(), 0u);
    EXPECT_TRUE(script.allExpectationsMet());
}

// The engine says nothing at all after "go". The 39950 ms of kGo are far from over, so it is the
// silence that ends the engine and not the limit on the move time.
TEST_F(Dialogue, EngineSilentInASearchAndDeafToIsreadyIsEnded) {
    handshake();
    script.expect(kPositionStart).expect(kGo).expect("isready");  // asked after 3 s of silence
    auto& hung = search();
    // "isready" goes out at 3000 ms and its 10 s are over at 13000 ms, but this is noticed at
    // 15000 ms. A change to how often the watchdog looks would move this number.
    clock->advance(14999);  // the ping's 10 s run out at the watchdog's next look
    EXPECT_FALSE(hung.arrived());
    clock->advance(1);
    EXPECT_FALSE(hung.only());
    EXPECT_EQ(client->failures(), 1u);
    EXPECT_EQ(client->phase(), Phase::stopped);
    EXPECT_FALSE(script.running());
    EXPECT_TRUE(traced(*trace, "silent during a search, and no readyok within 10000 ms"));
    EXPECT_TRUE(script.allExpectationsMet());
}

// A search that has not been sent yet may survive one hung engine, but not two in a row. The limit
// keeps a program that always hangs from being started without end.
TEST_F(Dialogue, UnansweredIsreadyBeforeASearchIsRetriedOnceOnAFreshEngine) {
    handshake(kStrengthOptions);
    // Unanswered, "isready" blocks the search itself: neither position nor "go" may be sent before
    // the options are confirmed.
    const auto expectOptionsThenSilence = [this] {
        script.expect("setoption name UCI_Elo value 1500")
            .expect("setoption name UCI_LimitStrength value true")
            .expect("isready");  // never answered
    };
    // Hangs once: the waiting search goes to a new process, which is sent its options again.
    expectOptionsThenSilence();
    auto& once = search(kStart, limited(1500));
    clock->advance(9999);
    EXPECT_FALSE(once.arrived());
    script.expectHandshake(kStrengthOptions)
        .expect("setoption name UCI_Elo value 1500")
        .expect("setoption name UCI_LimitStrength value true")
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove e2e4"});
    // Completes the 10 s allowed for "readyok". The new process knows nothing of the old one's
    // options, so both are sent again before the search.
    clock->advance(1);
    ASSERT_TRUE(once.only());
    EXPECT_EQ(script.starts(), 2);

    // Hangs on the fresh one too: the search is answered with none, nothing is started again.
    script.expect(kPositionStart).expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search(kStart, limited(1500)).only());
    // Only the rating changes, as the limit is already on in this process. The new process
    // scripted below needs both options.
    script.expect("setoption name UCI_Elo value 1600").expect("isready");
    auto& twice = search(kStart, limited(1600));
    script.expectHandshake(kStrengthOptions)
        .expect("setoption name UCI_Elo value 1600")
        .expect("setoption name UCI_LimitStrength value true")
        .expect("isready");
    // Covers two waits of 10 s, one on each process. The totals follow: three starts, and three
    // failures, one from the first part and two from this one.
    clock->advance(20000);
    EXPECT_FALSE(twice.only());
    EXPECT_EQ(script.starts(), 3);
    EXPECT_EQ(client->failures(), 3u);
    EXPECT_EQ(client->phase(), Phase::stopped);
    EXPECT_TRUE(script.allExpectationsMet());
}

// --- Analysis: until stopped, its lines as they deepen --------------------------------------

struct Reports {
    // Every report is kept, so a test can count them and compare an earlier snapshot with a later
    // one.
    std::vector<AnalysisSnapshotPtr> values;
    EngineClient::ProgressCallback callback() {
        // Captures the address of this object, so the Reports must stay in place for as long as
        // the client may still report to it.
        return [this](AnalysisSnapshotPtr s) { values.push_back(std::move(s)); };
    }
};

// Follows one analysis from its option setting to its replacement by a game search. It checks how
// several lines are gathered into one snapshot and that the caller hears nothing after the end.
TEST_F(Dialogue, AnalysisReportsItsLinesCoalescedUntilStopped) {
    handshake({"option name MultiPV type spin default 1 min 1 max 4"});
    script.expect("setoption name MultiPV value 3")
        .expect("isready", {"readyok"})
        .expect(kPositionAfterE4)
        .expect("go infinite",
                {"info depth 5 multipv 1 score cp -20 nodes 900 time 30 pv e7e5 g1f3",
                 "info depth 5 multipv 2 score cp -35 pv c7c5",
                 "info depth 5 multipv 3 score mate 2 pv e7e5 e4e5",  // illegal from its 2nd
                 "info depth 5 currmove d7d5"});
    Reports reports;
    Answers<EngineResultPtr> done;
    client->analyze(kAfterE4, 3, reports.callback(), done.callback());
    run();
    EXPECT_TRUE(reports.values.empty());  // coalesced: one report per interval
    clock->advance(EngineClient::kProgressIntervalMs);
    ASSERT_EQ(reports.values.size(), 1u);
    const AnalysisSnapshot& first = *reports.values[0];
    // Four info lines give three entries: the "currmove" line carries neither score nor variation
    // and adds none.
    ASSERT_EQ(first.lines.size(), 3u);
    EXPECT_EQ(first.lines[0].score, 20);  // White's point of view
    EXPECT_EQ(first.lines[0].pv, (Lines{"e7e5", "g1f3"}));
    EXPECT_EQ(first.lines[1].index, 2);
    EXPECT_EQ(first.lines[1].score, 35);
    // "mate 2" is good for Black, who is to move, so it is strongly negative for White. Its
    // variation keeps e7e5 alone because White's e4 pawn is blocked by the pawn on e5.
    EXPECT_EQ(first.lines[2].score, -9996);
    EXPECT_EQ(first.lines[2].pv, (Lines{"e7e5"}));
    EXPECT_EQ(first.nodes, 900);
    // Derived from the line that gave both figures: 900 nodes in 30 ms are 900 * 1000 / 30 = 30000
    // a second.
    EXPECT_EQ(first.nps, 30000);

    // Deeper: the lines are replaced index by index.
    script.print({"info depth 9 multipv 2 score cp -10 pv d7d5"});
    clock->advance(EngineClient::kProgressIntervalMs);
    ASSERT_EQ(reports.values.size(), 2u);
    EXPECT_EQ(reports.values[1]->lines[1].depth, 9);
    EXPECT_EQ(reports.values[1]->lines[0].depth, 5);

    // A search for the game replaces it: no report after that, and MultiPV back to one.
    script.expect("stop", {"info depth 12 multipv 1 score cp 5 pv d7d5", "bestmove d7d5"})
        .expect("isready", {"readyok"})
        .expect("setoption name MultiPV value 1")
        .expect("isready", {"readyok"})
        .expect(kPositionAfterE4)
        .expect(kGo, {"bestmove e7e5"});
    // Two "isready" rounds are needed here. The first settles the stopped analysis, the second
    // confirms MultiPV, which is changed after the engine has settled and before the position is
    // sent.
    auto& game = search(kAfterE4);
    clock->advance(1000);
    EXPECT_FALSE(done.only());
    // The depth 12 line came after "stop", so it must not turn into a third report even though
    // more than an interval has passed.
    EXPECT_EQ(reports.values.size(), 2u);
    EXPECT_TRUE(game.only());
    EXPECT_TRUE(script.allExpectationsMet());
}

// Three lines are asked for, but the handshake offered no MultiPV option. The client sends no
// setoption, needs no extra readiness check and reports the single line it gets.
TEST_F(Dialogue, AnalysisOfAnEngineWithoutMultiPvHasOneLine) {
    handshake();
    script.expect(kPositionStart)
        .expect("go infinite", {"info depth 3 score cp 30 pv e2e4", "info depth 3 nodes 50"});
    Reports reports;
    Answers<EngineResultPtr> done;
    client->analyze(kStart, 3, reports.callback(), done.callback());
    clock->advance(EngineClient::kProgressIntervalMs);
    ASSERT_EQ(reports.values.size(), 1u);
    ASSERT_EQ(reports.values[0]->lines.size(), 1u);
    EXPECT_EQ(reports.values[0]->lines[0].pv, Lines{"e2e4"});
    // Stopped by the user: answered at once, the engine's last lines go nowhere.
    script.expect("stop", {"info depth 4 score cp 31 pv d2d4", "bestmove d2d4"})
        .expect("isready", {"readyok"});
    // No other search is waiting, yet the client still settles the engine with "isready" after its
    // "bestmove", so that the next request finds it idle.
    client->stop();
    clock->advance(1000);
    EXPECT_FALSE(done.only());
    EXPECT_EQ(reports.values.size(), 1u);
    EXPECT_EQ(client->phase(), Phase::idle);
    EXPECT_TRUE(script.allExpectationsMet());
}

// An info line without a score says nothing of a line's worth: it starts no line (a score of
// 0.00 would be made up) and does not put a new variation under an old score.
TEST_F(Dialogue, AnalysisLinesWithoutAScoreChangeNoLine) {
    handshake({"option name MultiPV type spin default 1 min 1 max 4"});
    script.expect("setoption name MultiPV value 2")
        .expect("isready", {"readyok"})
        .expect(kPositionAfterE4)
        .expect("go infinite", {"info depth 6 multipv 1 score cp 15 pv e7e5 g1f3",
                                "info depth 6 multipv 2 nodes 800 pv c7c5",
                                "info depth 7 multipv 1 nodes 900 time 30 pv d7d5 e4d5",
                                "info depth 7 currmove b8c6 currmovenumber 3"});
    Reports reports;
    Answers<EngineResultPtr> done;
    client->analyze(kAfterE4, 2, reports.callback(), done.callback());
    clock->advance(EngineClient::kProgressIntervalMs);
    ASSERT_EQ(reports.values.size(), 1u);
    const AnalysisSnapshot& snapshot = *reports.values[0];
    ASSERT_EQ(snapshot.lines.size(), 1u);
    EXPECT_EQ(snapshot.lines[0].score, -15);
    EXPECT_EQ(snapshot.lines[0].depth, 6);
    EXPECT_EQ(snapshot.lines[0].pv, (Lines{"e7e5", "g1f3"}));
    EXPECT_EQ(snapshot.nodes, 900);  // the figures still count
}

// An analysis's end other than a stop: the engine ends it by itself (its last word is the
// result), or dies during it (none, and the failure counted; nothing reported after).
TEST_F(Dialogue, AnalysisEndedByTheEngineOrByItsDeath) {
    handshake();
    // "go infinite" normally waits for "stop", but an engine may end it, for instance when it can
    // search no deeper. Its "bestmove" is then accepted as the result of the analysis.
    script.expect(kPositionStart)
        .expect("go infinite", {"info depth 30 score cp 30 pv e2e4 e7e5", "bestmove e2e4"});
    Reports reports;
    Answers<EngineResultPtr> ended;
    client->analyze(kStart, 1, reports.callback(), ended.callback());
    clock->advance(EngineClient::kProgressIntervalMs);
    ASSERT_TRUE(ended.only());
    EXPECT_EQ(ended.only()->bestMove, "e2e4");
    EXPECT_EQ(ended.only()->depth, 30);

    // No "isready" is expected between the two analyses. The first ended with its own "bestmove"
    // and no "stop" was sent, so nothing is left to settle.
    script.expect(kPositionStart).expect("go infinite", {"info depth 4 score cp 20 pv e2e4"});
    Reports more;
    Answers<EngineResultPtr> lost;
    client->analyze(kStart, 1, more.callback(), lost.callback());
    clock->advance(EngineClient::kProgressIntervalMs);
    ASSERT_EQ(more.values.size(), 1u);
    // This line arrives but the process dies before the next report is due. The pending report is
    // dropped with the analysis, so the count below stays at one.
    script.print({"info depth 5 score cp 25 pv d2d4"});
    script.crash();
    clock->advance(1000);
    ASSERT_TRUE(lost.arrived());
    EXPECT_FALSE(lost.only());
    EXPECT_EQ(more.values.size(), 1u);
    EXPECT_EQ(client->failures(), 1u);
    EXPECT_EQ(client->phase(), Phase::stopped);
}

// --- The trace --------------------------------------------------------------------------------

TEST_F(Dialogue, TraceHoldsEveryLineInAndOutWithItsTime) {
    handshake();
    script.expect(kPositionStart).expect(kGo, {"info depth 1 score cp 3 pv e2e4"});
    auto& answers = search();
    // The 1250 ms pass between the info line and the move, which shows that a line is stamped when
    // it passes and not when the trace is read.
    clock->advance(1250);
    script.print({"bestmove e2e4"});
    run();
    ASSERT_TRUE(answers.only());
    EXPECT_EQ(trace->text(),
              "     0.000 # starting the engine\n"
              "     0.000 > uci\n"
              "     0.000 < uciok\n"
              "     0.000 > isready\n"
              "     0.000 < readyok\n"
              "     0.000 > " +
                  kPositionStart +
                  "\n"
                  "     0.000 > go depth 8 movetime 39950\n"
                  "     0.000 < info depth 1 score cp 3 pv e2e4\n"
                  "     1.250 < bestmove e2e4\n");
}

// The trace is bounded by bytes, not by lines, and drops its oldest lines first. The echo is a
// separate path that gets every line, whatever is dropped later.
TEST(UciTrace, KeepsTheNewestLinesWithinItsBound) {
    UciTrace trace(64);
    std::vector<std::string> echoed;
    trace.setEcho([&](std::string_view line) { echoed.emplace_back(line); });
    // The loop counter also serves as the time in milliseconds, so the line "go 7" is stamped
    // 0.007 and is easy to recognise.
    for (int i = 0; i < 10; ++i) trace.record(UciTrace::Kind::sent, "go " + std::to_string(i), i);
    EXPECT_LE(trace.bytes(), 64u);
    // Ten characters of time, three for " > ", four for "go 7" and the line break make 18. Three
    // lines take 54 of the 64 bytes; a fourth would need 72. So "go 7" to "go 9" remain.
    EXPECT_EQ(trace.lineCount(), 3u);  // 18 bytes a line with its break
    EXPECT_EQ(trace.text().substr(0, 18), "     0.007 > go 7\n");
    EXPECT_EQ(echoed.size(), 10u);
    EXPECT_EQ(echoed.front(), "     0.000 > go 0");
    // The revision counts what was recorded, not what is kept. It goes on changing when the number
    // of lines no longer does, so it can tell a reader that the text is new.
    EXPECT_EQ(trace.revision(), 10u);
}

// Checks stop() in two states that the overlap tests leave out: before the engine has started, and
// while it is idle.
TEST_F(Dialogue, StopAnswersFromTheLoopAndAlwaysSendsStop) {
    // A search still waiting for the start is cancelled and never sent.
    Answers<EngineResultPtr> waiting;
    client->calculateBestMove(kStart, 8, {}, waiting.callback());
    client->stop();
    script.expectHandshake();
    // The start goes on although the search that asked for it was cancelled, and it ends in an
    // idle engine.
    run();
    EXPECT_FALSE(waiting.only());
    EXPECT_EQ(client->phase(), Phase::idle);
    script.expect("stop");
    // With an idle engine the command is sent inside the call itself: the check below comes
    // without a run() in between.
    client->stop();
    EXPECT_TRUE(script.allExpectationsMet());
}

// The client must have finished its own bookkeeping before it calls back. If the first search
// still counted as running, the nested call would stop it or be refused instead of going straight
// to the next position.
TEST_F(Dialogue, CallerMayStartTheNextSearchFromItsAnswer) {
    handshake();
    script.expect(kPositionStart)
        .expect(kGo, {"bestmove e2e4"})
        .expect(kPositionAfterE4)
        .expect(kGo, {"bestmove e7e5"});
    Answers<EngineResultPtr> second;
    client->calculateBestMove(kStart, 8, {}, [&](EngineResultPtr r) {
        EXPECT_TRUE(r);
        client->calculateBestMove(kAfterE4, 8, {}, second.callback());
    });
    // One run() is enough for both searches: work added from within a callback is delivered in the
    // same pass.
    run();
    ASSERT_TRUE(second.only());
    EXPECT_EQ(second.only()->bestMove, "e7e5");
}

// --- Strength -------------------------------------------------------------------------------

TEST_F(Dialogue, StrengthIsSentOncePerChangeBeforeReadiness) {
    handshake(kStrengthOptions);
    script.expect("setoption name UCI_Elo value 1500")
        .expect("setoption name UCI_LimitStrength value true")
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search(kStart, limited(1500)).only());
    script.expect(kPositionStart).expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search(kStart, limited(1500)).only());
    // A rating below the engine's range is held at its minimum.
    script.expect("setoption name UCI_Elo value 1350")
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove e2e4"});
    // 1000 is raised to the 1350 that the engine gave as its minimum. The limit is still on from
    // the first search, so the rating is the one option sent.
    EXPECT_TRUE(search(kStart, limited(1000)).only());
    // Full strength for analysis; the rating is left as it was.
    script.expect("setoption name UCI_LimitStrength value false")
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search().only());
    script.expect(kPositionStart).expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search().only());
    script.expect("setoption name UCI_LimitStrength value true")
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove e2e4"});
    // The limit is switched on again without a rating: the engine still holds 1350, which is what
    // 1000 comes to. Comparing the raw request instead of the clamped value would send it
    // needlessly.
    EXPECT_TRUE(search(kStart, limited(1000)).only());
    EXPECT_TRUE(script.allExpectationsMet());
}

// The engine offers a rating but no switch to make it count. The two work as a pair, so the client
// sends neither and the search runs at the engine's own strength.
TEST_F(Dialogue, StrengthIsNeverSentToAnEngineWithoutBothOptions) {
    handshake({"option name UCI_Elo type spin default 1350 min 1350 max 2850"});
    script.expect(kPositionStart).expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search(kStart, limited(1500)).only());
    EXPECT_TRUE(script.allExpectationsMet());
}

// What was sent is known for one process only and must be forgotten with it. The illegal "bestmove
// a1a1" retires the first engine here; a client that kept its notes would let the second one play
// at full strength.
TEST_F(Dialogue, RestartedEngineIsSentItsStrengthAgain) {
    handshake(kStrengthOptions);
    script.expect("setoption name UCI_Elo value 2200")
        .expect("setoption name UCI_LimitStrength value true")
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove a1a1"});
    EXPECT_FALSE(search(kStart, limited(2200)).only());
    script.expectHandshake(kStrengthOptions)
        .expect("setoption name UCI_Elo value 2200")
        .expect("setoption name UCI_LimitStrength value true")
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search(kStart, limited(2200)).only());
    EXPECT_TRUE(script.allExpectationsMet());
}

// OwnBook follows the same rule as strength: it is sent when a search needs another value than the
// engine has. As the engine starts with its book on, the first search without fromBook has to turn
// it off.
TEST_F(Dialogue, OnlyGameMovesComeFromTheEnginesBook) {
    handshake({"option name OwnBook type check default true"});
    SearchOptions game;
    game.fromBook = true;
    // Analysis first: the engine's own judgement, not a book move at depth 0.
    script.expect("setoption name OwnBook value false")
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search().only());
    script.expect(kPositionStart).expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search().only());
    script.expect("setoption name OwnBook value true")
        .expect("isready", {"readyok"})
        .expect(kPositionStart)
        .expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search(kStart, game).only());
    script.expect(kPositionStart).expect(kGo, {"bestmove e2e4"});
    EXPECT_TRUE(search(kStart, game).only());
    EXPECT_TRUE(script.allExpectationsMet());
}

// --- Game, book, disposal -------------------------------------------------------------------

TEST_F(Dialogue, NewGameStopsTheSearchAndWaitsForReady) {
    handshake();
    script.expect(kPositionStart).expect(kGo, {"info depth 1 score cp 3"});
    auto& running = search();
    script.expect("stop", {"bestmove e2e4"})
        .expect("isready", {"readyok"})
        .expect("ucinewgame")
        .expect("isready");
    Answers<bool> done;
    client->newGame(done.callback());
    run();
    // The interrupted search is answered without waiting for the new game, whose own answer is
    // still open at this point.
    EXPECT_FALSE(running.only());
    EXPECT_FALSE(done.arrived());
    script.print({"readyok"});
    run();
    EXPECT_TRUE(done.only());
    EXPECT_TRUE(script.allExpectationsMet());
}

// Covers the file side of the book without an engine: the exact bytes on disk and the path to hand
// on, then three ways to fail, each with its own outcome.
TEST(BookCopy, WrittenWholeToTheFolderOrSaysWhyNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Contains a zero byte and 0xFF on purpose. Code that treated the book as text or as a C
    // string would cut it short or change it.
    const std::vector<char> bytes{'\0', '\x01', '\xff', 'b', 'o', 'o', 'k'};
    const BookCopy copy = writeBookCopy(bytes, dir.path());
    EXPECT_EQ(copy.outcome, BookOutcome::loaded);
    const QString path = QDir(dir.path()).absoluteFilePath("corvina_book.bin");
    // The returned path uses the platform's own separators, so on Windows it differs from the form
    // Qt uses and must be converted before it is compared.
    EXPECT_EQ(copy.path, QDir::toNativeSeparators(path).toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_EQ(std::vector<char>(content.begin(), content.end()), bytes);

    struct Case {
        std::optional<QString> folder;
        std::vector<char> bytes;
        BookOutcome outcome;
    };
    // The missing folder is not created for the caller but reported as notWritten. An empty book
    // is reported as nothingToLoad even though its folder could be written to.
    for (const Case& c : {Case{std::nullopt, {'b'}, BookOutcome::noFolder},
                          Case{dir.filePath("missing/deeper"), {'b'}, BookOutcome::notWritten},
                          Case{dir.path(), {}, BookOutcome::nothingToLoad}}) {
        const BookCopy failed = writeBookCopy(c.bytes, c.folder);
        EXPECT_EQ(failed.outcome, c.outcome);
        EXPECT_FALSE(failed.path);
    }
}

// Naming a book is itself enough to start the engine. The option goes out between "uciok" and
// "isready", so one "readyok" confirms the start and the book together.
TEST_F(Dialogue, BookNamedBeforeTheFirstStartGoesWithTheHandshakeOnce) {
    script.expect("uci", {"uciok"})
        .expect("setoption name BookFile value /books/b.bin")
        .expect("isready", {"readyok"});
    Answers<bool> book;
    client->useBook("/books/b.bin", book.callback());
    run();
    EXPECT_TRUE(book.only());
    // A path that would smuggle in another command is refused and never sent.
    Answers<bool> smuggled;
    // The path ends up in a setoption line, where the line break would turn "quit" into a command
    // of its own and end the engine.
    client->useBook("/books/b.bin\nquit", smuggled.callback());
    run();
    EXPECT_FALSE(smuggled.only());
    EXPECT_TRUE(script.allExpectationsMet());
}

// Disposes of the client at an awkward moment, with one search being stopped and another waiting
// behind it. Both callers must get an answer, and later requests must be refused without a new
// process.
TEST_F(Dialogue, DisposeAnswersEveryoneAndNeverStartsAgain) {
    handshake();
    script.expect(kPositionStart).expect(kGo, {"info depth 1 score cp 3"});
    auto& running = search();
    // Gets no "bestmove", so the second search is still waiting when dispose() is called.
    script.expect("stop");
    auto& waiting = search(kAfterE4);  // waits for the stopped search's bestmove
    script.expect("stop").expect("quit");
    client->dispose();
    EXPECT_TRUE(client->isDisposed());
    EXPECT_FALSE(client->isReady());
    // dispose() changes the state at once, but the callers' answers come through the loop like any
    // others.
    run();
    EXPECT_FALSE(running.only());
    EXPECT_FALSE(waiting.only());
    EXPECT_FALSE(script.running());

    Answers<bool> init;
    client->init(init.callback());
    // A request made after disposal is still answered, with none, so a caller never waits for a
    // reply that will not come.
    auto& after = search();
    run();
    EXPECT_FALSE(init.only());
    EXPECT_FALSE(after.only());
    EXPECT_EQ(script.starts(), 1);
    EXPECT_TRUE(script.allExpectationsMet());
}

// The engine is left in the middle of its handshake, as "uci" gets no reply. Destroying the client
// must answer both the init and the search that wait for it.
TEST_F(Dialogue, DestroyedWhileStartingAnswersWaitingCallers) {
    script.expect("uci");
    Answers<bool> init;
    client->init(init.callback());
    auto& waiting = search();
    // The answers are delivered by the run() that follows, when the client no longer exists. What
    // the destructor leaves in the loop must therefore not use the client.
    client.reset();
    run();
    EXPECT_FALSE(init.only());
    EXPECT_FALSE(waiting.only());
}

}  // namespace
}  // namespace corvina

// --- Buttons: pressed in the running engine, never stored -----------------------------------

namespace corvina {
namespace {

// One real button and one ordinary option, so that a test can check that the client goes by the
// type the engine declared and not merely by the name being known.
const Lines kButtons = {"option name Clear Hash type button",
                        "option name Hash type spin default 16 min 1 max 64"};

// A button is an action, not a value: it can be pressed in a running engine and leaves nothing to
// send at the next start. Unlike useBook(), pressButton() does not start an engine.
TEST_F(Dialogue, AButtonIsPressedWhenTheEngineIsIdleAndOnlyIfItIsOne) {
    Answers<bool> unstarted;
    client->pressButton("Clear Hash", unstarted.callback());
    run();
    EXPECT_FALSE(unstarted.only());  // nothing runs: nothing to clear, and nothing is started
    EXPECT_EQ(script.starts(), 0);

    handshake(kButtons);
    script.expect("setoption name Clear Hash").expect("isready", {"readyok"});
    Answers<bool> pressed;
    // Matched without regard to case, but sent in the spelling the engine used in its option line,
    // as the script above expects.
    client->pressButton("clear hash", pressed.callback());
    run();
    EXPECT_TRUE(pressed.only());
    // Three reasons to refuse: "Hash" is offered but is a spin, "Ponder" is not offered, and the
    // last would smuggle in a second command. The engine stays idle through all of them.
    for (const char* notAButton : {"Hash", "Ponder", "Clear Hash\nquit"}) {
        Answers<bool> refused;
        client->pressButton(notAButton, refused.callback());
        run();
        EXPECT_FALSE(refused.only()) << notAButton;
    }
    EXPECT_EQ(client->phase(), Phase::idle);
    EXPECT_TRUE(script.allExpectationsMet());
}

// The two kinds of search are treated differently. Interrupting a game search would cost the
// caller its move, while an analysis can be taken up again.
TEST_F(Dialogue, AButtonWaitsForAGameSearchAndInterruptsAnAnalysisWhichGoesOn) {
    handshake(kButtons);
    // A game's search ends by itself: the button follows its answer.
    script.expect(kPositionStart).expect(kGo, {"info depth 3 score cp 10 pv e2e4"});
    auto& game = search();
    Answers<bool> pressed;
    client->pressButton("Clear Hash", pressed.callback());
    run();
    // The button is not refused but waits. Its commands are scripted only after this check, and
    // they follow the "bestmove" printed below.
    EXPECT_FALSE(pressed.arrived());
    script.expect("setoption name Clear Hash").expect("isready", {"readyok"});
    script.print({"bestmove e2e4"});
    run();
    ASSERT_TRUE(game.only());
    EXPECT_EQ(game.only()->bestMove, "e2e4");
    EXPECT_TRUE(pressed.only());
    EXPECT_TRUE(script.allExpectationsMet());

    // An analysis never ends by itself: it is stopped, the button pressed, and it starts again
    // for the same caller, who hears of none of it but the fresh lines.
    script.expect(kPositionAfterE4).expect("go infinite", {"info depth 9 score cp -20 pv e7e5"});
    Reports reports;
    Answers<EngineResultPtr> done;
    client->analyze(kAfterE4, 1, reports.callback(), done.callback());
    clock->advance(EngineClient::kProgressIntervalMs);
    ASSERT_EQ(reports.values.size(), 1u);
    // The same position and "go infinite" are sent a second time after the button is confirmed.
    // Both "isready" rounds are needed: one for the stopped analysis, one for the button.
    script.expect("stop", {"bestmove e7e5"})
        .expect("isready", {"readyok"})
        .expect("setoption name Clear Hash")
        .expect("isready", {"readyok"})
        .expect(kPositionAfterE4)
        .expect("go infinite", {"info depth 1 score cp -5 pv c7c5"});
    Answers<bool> again;
    client->pressButton("Clear Hash", again.callback());
    clock->advance(1000);
    EXPECT_TRUE(again.only());
    // The "bestmove" from the interruption is not passed on as the result, so for the caller the
    // analysis is still the same one and is still open.
    EXPECT_FALSE(done.arrived());
    ASSERT_EQ(reports.values.size(), 2u);
    // The depth falls from 9 to 1, as the analysis starts over. The old line must be gone from the
    // snapshot, not kept because it was deeper.
    EXPECT_EQ(reports.values[1]->lines[0].depth, 1);
    EXPECT_EQ(reports.values[1]->lines[0].pv, Lines{"c7c5"});
    EXPECT_EQ(client->phase(), Phase::searching);
    EXPECT_TRUE(script.allExpectationsMet());
}

// Stored settings are sent at the start, but a button among them must be skipped: sending it would
// press it each time the engine starts, whatever value was stored.
TEST_F(Dialogue, AStoredValueForAButtonIsNotSentAtAStart) {
    ChessEngineConfig config;
    config.transportFactory = script.factory();
    config.clock = clock;
    config.settings = {{"Clear Hash", "true"}, {"Hash", "32"}};
    // Replaces the fixture's client before it was ever used, so the script still sees a single
    // start.
    client = std::make_unique<ChessEngine>(std::move(config));
    Lines replies = kButtons;
    // The replies to "uci" are written out by hand here: the option lines must come before
    // "uciok", which ends the list, and a setoption is expected before "isready".
    replies.push_back("uciok");
    script.expect("uci", replies)
        .expect("setoption name Hash value 32")
        .expect("isready", {"readyok"});
    Answers<bool> ready;
    client->init(ready.callback());
    run();
    EXPECT_TRUE(ready.only());
    EXPECT_TRUE(script.allExpectationsMet());
}

}  // namespace
}  // namespace corvina
