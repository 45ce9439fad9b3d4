/*
 * Checks what surrounds a change to the game: the publication to watchers, the sound, the autosave
 * and the engine search that may follow. The tests drive the notifier through a harness with a
 * fake engine, sound, storage and clock, and compare counters and saved text from before and after
 * an action. Work put off until the current event is over waits for the fake clock to be run,
 * which is how immediate effects are told from deferred ones. Restores are made in a second
 * harness, so that only the saved text can carry the game across.
 */
#include "application/game_state_notifier.h"

#include <gtest/gtest.h>

#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/guess_notifier.h"
#include "domain/pgn/pgn_service.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::Harness;

class GameStateNotifierTest : public ::testing::Test {
  protected:
    Harness h;
};

TEST_F(GameStateNotifierTest, UserMovePublishesSoundsSavesThenDefersAnalysis) {
    h.c().get(cells::engineAnalysis).toggleAnalysis();
    // The search that toggling started is answered first, so that the count below grows only by
    // what the move itself causes.
    h.engine->answer("e2e4", 30);
    const auto searchesBefore = h.engine->requests.size();

    std::vector<std::string> seen;
    auto sub = h.c().watch(cells::gameState, [&](const GameState& g) { seen.push_back(g.fen()); });
    // makeMove is called directly and the clock is left alone, so everything up to runPending()
    // shows what happens inside the move's own event.
    const auto m = parseUciMove("e2e4");
    ASSERT_TRUE(h.game().makeMove(m->from, m->to));

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(h.sound->played, std::vector<ChessSound>{ChessSound::move});
    ASSERT_TRUE(h.persistence->game);
    EXPECT_NE(h.persistence->game->find("1. e4"), std::string::npos);
    // Analysis waits until the move's event has been handled.
    EXPECT_EQ(h.engine->requests.size(), searchesBefore);
    h.clock->runPending();
    ASSERT_EQ(h.engine->requests.size(), searchesBefore + 1);
    EXPECT_EQ(h.engine->last().fen, h.board().fen());
    EXPECT_TRUE(h.engine->last().continuous);
}

TEST_F(GameStateNotifierTest, IllegalMoveChangesNothing) {
    int notified = 0;
    auto sub = h.c().watch(cells::gameState, [&](const GameState&) { ++notified; });
    EXPECT_FALSE(h.userMove("e2e5"));
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(h.persistence->gameSaves, 0);
    EXPECT_TRUE(h.sound->played.empty());
}

TEST_F(GameStateNotifierTest, EngineAndTrainerMovesNeitherTriggerEngineNorAnalysis) {
    h.c().get(cells::engineAnalysis).toggleAnalysis();
    h.engine->answer("e2e4");
    const auto searches = h.engine->requests.size();
    const auto m = parseUciMove("e2e4");
    ASSERT_TRUE(h.game().makeMoveNoNotify(m->from, m->to, std::nullopt));
    // A full second is let pass, so a search put off by a delay would show up too, not just one
    // due at once.
    h.clock->advance(1000);
    EXPECT_EQ(h.engine->requests.size(), searches);
    EXPECT_EQ(h.persistence->gameSaves, 1);
    EXPECT_EQ(h.sound->played.size(), 1u);
}

TEST_F(GameStateNotifierTest, NoAnalysisDuringAGameAgainstTheEngine) {
    h.c().get(cells::engineAnalysis).toggleAnalysis();
    h.engine->answer("e2e4");
    h.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    h.clock->runPending();
    ASSERT_TRUE(h.userMove("e2e4"));
    // The one new search is the engine's move, not analysis.
    EXPECT_EQ(h.engine->last().depth, 64);
    EXPECT_TRUE(h.c().read(cells::enginePlay).isThinking);
    EXPECT_FALSE(h.c().read(cells::engineAnalysis).isComputing);
}

TEST_F(GameStateNotifierTest, NavigationPublishesWithoutSoundOrSaveAndAnalysesOnce) {
    h.c().get(cells::engineAnalysis).toggleAnalysis();
    h.engine->answer("e2e4");
    h.playMoves({"e2e4", "e7e5"});
    const auto saves = h.persistence->gameSaves;
    const auto sounds = h.sound->played.size();
    const auto searches = h.engine->requests.size();

    // Index 1 is the last of the two moves and -1 the start, so these steps go from 1 to 0, to -1,
    // stay at -1 and return to 1, while the list of moves keeps both.
    h.game().goBack();
    EXPECT_EQ(h.board().currentIndex(), 0);
    h.game().goToStart();
    h.game().goBack();  // beyond the start: the same record
    EXPECT_EQ(h.board().currentIndex(), -1);
    EXPECT_EQ(h.board().moves().size(), 2u);
    h.game().goToEnd();
    h.clock->advance(1000);
    EXPECT_EQ(h.board().currentIndex(), 1);
    EXPECT_EQ(h.persistence->gameSaves, saves);
    EXPECT_EQ(h.sound->played.size(), sounds);
    // Steps within one event are analysed once, at the position they end on.
    ASSERT_EQ(h.engine->requests.size(), searches + 1);
    EXPECT_EQ(h.engine->last().fen, h.board().fen());
}

TEST_F(GameStateNotifierTest, AutosaveHoldsEveryMoveWhateverIsShown) {
    h.playMoves({"e2e4", "e7e5", "g1f3"});
    h.game().goToMove(0);
    ASSERT_TRUE(h.userMove("d7d5"));  // a variation: e5 and Nf3 stay
    EXPECT_EQ(*h.persistence->game, PgnService::generate(h.board()));
    EXPECT_EQ(h.board().moves().size(), 2u);  // the line shown: e4 d5
    EXPECT_NE(h.persistence->game->find("1. e4 e5 (1... d5) 2. Nf3"), std::string::npos);

    h.game().goToStart();
    h.game().loadFen("8/8/8/8/8/8/4k3/4K3 w - - 0 1");
    // A set-up start is saved in a FEN tag, since moves alone could not rebuild it.
    EXPECT_NE(h.persistence->game->find("[FEN \"8/8/8/8/8/8/4k3/4K3 w - - 0 1\"]"),
              std::string::npos);
    h.game().newGame();
    // A new game is saved too, as an empty one, so the game before it does not come back at the
    // next restore.
    EXPECT_EQ(*h.persistence->game, PgnService::generate(GameState::initial()));
}

TEST_F(GameStateNotifierTest, LoadPgnReplacesTheGameOrReportsFailure) {
    h.playMoves({"d2d4"});
    EXPECT_FALSE(h.game().loadPgn("1. e5 *"));  // not even the first move plays
    EXPECT_EQ(h.board().moves().size(), 1u);
    EXPECT_TRUE(h.game().loadPgn("[White \"A\"]\n\n1. e4 e5 2. Nf3 *"));
    EXPECT_EQ(h.board().moves().size(), 3u);
    EXPECT_EQ(h.board().currentIndex(), 2);
    EXPECT_NE(h.persistence->game->find("2. Nf3"), std::string::npos);
}

TEST_F(GameStateNotifierTest, RestoreGameShowsTheSavedGameWithoutSavingIt) {
    struct Case {
        std::optional<std::string> saved;
        std::size_t moves;
    };
    // Nothing saved, blanks only and a text whose first move cannot be played all leave the board
    // without moves; only the third case brings any. The callback is expected in all four, so a
    // caller waiting for it is not left hanging when there is nothing to restore.
    for (const Case& tc :
         {Case{std::nullopt, 0}, Case{"  \r\n\t", 0}, Case{"1. e4 e5 *", 2}, Case{"1. e5 *", 0}}) {
        Harness fresh;
        fresh.persistence->game = tc.saved;
        bool done = false;
        fresh.game().restoreGame([&] { done = true; });
        EXPECT_FALSE(done);  // the read is asynchronous
        fresh.clock->runPending();
        EXPECT_TRUE(done);
        EXPECT_EQ(fresh.board().moves().size(), tc.moves) << tc.saved.value_or("<none>");
        // Saving here would at best write back what was just read, and for the text that does not
        // play it could replace the stored game with an empty one.
        EXPECT_EQ(fresh.persistence->gameSaves, 0);
    }
}

// The autosaved text keeps the whole record, and a restore shows it again.
TEST_F(GameStateNotifierTest, AutosaveAndRestoreKeepTheWholeTree) {
    const std::string text =
        "[White \"A\"]\n\n{Start} 1. e4 {[%clk 0:05:00] centre} e5 $2 (1... c5 2. Nf3) 2. Nf3 *";
    ASSERT_TRUE(h.game().loadPgn(text));
    const std::string saved = *h.persistence->game;
    // The writer repeats the move number as 1... e5 because a comment stands between the two
    // moves; the input left it out.
    EXPECT_NE(saved.find("1. e4 {[%clk 0:05:00] centre} 1... e5 $2 (1... c5 2. Nf3) 2. Nf3"),
              std::string::npos)
        << saved;
    Harness fresh;
    fresh.persistence->game = saved;
    fresh.game().restoreGame({});
    fresh.clock->runPending();
    ASSERT_NE(fresh.board().annotations(), nullptr);
    EXPECT_EQ(*fresh.board().annotations(), *h.board().annotations());
    EXPECT_EQ(fresh.board().moves().size(), 3u);
}

// Shapes drawn at a position are saved with the record and restored at their move; drawing
// neither plays a move nor starts analysis, and works in a game against the engine too.
TEST_F(GameStateNotifierTest, DrawnShapesAreSavedAndRestoredAtTheirMove) {
    h.c().get(cells::engineAnalysis).toggleAnalysis();
    h.clock->runPending();
    ASSERT_TRUE(h.userMove("e2e4"));
    const auto searches = h.engine->requests.size();
    const int saves = h.persistence->gameSaves;
    const BoardShape arrow = BoardShape::arrow(Square::fromAlgebraic("d7"),
                                               Square::fromAlgebraic("d5"), ShapeColour::red);
    h.game().toggleShape(arrow);
    h.game().clearShapes();
    h.game().clearShapes();  // nothing left to clear: nothing saved
    h.game().toggleShape(arrow);
    h.clock->runPending();
    // Draw, clear and draw again make three saves; the second clear changes nothing and adds none.
    EXPECT_EQ(h.persistence->gameSaves, saves + 3);
    EXPECT_EQ(h.engine->requests.size(), searches);
    EXPECT_NE(h.persistence->game->find("1. e4 {[%cal Rd7d5]}"), std::string::npos)
        << *h.persistence->game;

    Harness fresh;
    fresh.persistence->game = h.persistence->game;
    fresh.game().restoreGame({});
    fresh.clock->runPending();
    EXPECT_EQ(fresh.board().shapes(), BoardShapes{arrow});
    EXPECT_TRUE(fresh.board().goToStart().shapes().empty());

    fresh.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    fresh.clock->runPending();
    fresh.game().toggleShape(BoardShape::circle(Square::fromAlgebraic("e4"), ShapeColour::green));
    // Only the circle is counted: starting a game against the engine left the restored game's
    // arrow behind.
    EXPECT_EQ(fresh.board().shapes().size(), 1u);
}

TEST_F(GameStateNotifierTest, TrainerGradesTheMoveAgainstTheRecordBeforeIt) {
    h.game().loadFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    auto& guess = h.c().get(cells::guess);
    h.clock->runPending();
    guess.startGuessing();
    // Set after startGuessing(), so the search for the best move is still pending and can be
    // answered by hand with a7a8q; searches asked after that are answered here by themselves.
    h.engine->autoAnswer = [](const testing::FakeEngine::Request&) {
        return std::optional(testing::FakeEngine::result("e1d2"));
    };
    h.engine->answer("a7a8q");
    h.clock->runPending();
    ASSERT_FALSE(guess.state().isCalculating);

    // Overwritten at each publication of the trainer, so it ends up with the board as it was at
    // the last one.
    std::optional<std::string> guessSeenWithBoardAt;
    auto sub = h.c().watch(cells::guess,
                           [&](const GuessState&) { guessSeenWithBoardAt = h.board().fen(); });
    ASSERT_TRUE(h.userMove("a7a8n"));
    // The board still held the old record when the grade came out. It has to: a8=N can only be
    // worked out from the position in which the pawn stands on a7.
    EXPECT_EQ(guessSeenWithBoardAt, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(guess.state().userGuess, "a8=N");
    EXPECT_EQ(guess.state().totalGuesses, 1);
}

TEST(ParseUciMoveTest, ReadsSquaresAndOnlyPromotionPieces) {
    // An unknown or upper-case fifth letter does not reject the move; it is read without a
    // promotion, so e7e8k is plain e7 to e8. Too few characters or a square off the board gives no
    // move at all.
    const struct {
        std::string_view text;
        std::optional<PieceType> promotion;
    } cases[] = {
        {"e7e8q", PieceType::queen},  {"e7e8r", PieceType::rook}, {"e7e8b", PieceType::bishop},
        {"e7e8n", PieceType::knight}, {"e7e8k", std::nullopt},    {"e7e8p", std::nullopt},
        {"e7e8Q", std::nullopt},      {"e7e8", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto move = parseUciMove(c.text);
        ASSERT_TRUE(move);
        EXPECT_EQ(move->from, Square::fromAlgebraic("e7"));
        EXPECT_EQ(move->to, Square::fromAlgebraic("e8"));
        EXPECT_EQ(move->promotion, c.promotion);
    }
    EXPECT_FALSE(parseUciMove("e7e"));
    EXPECT_FALSE(parseUciMove("e7z9"));
}

}  // namespace
}  // namespace corvina

namespace corvina {
namespace {

// The order after a user's move, as every entry follows it: the trainer's grade, the record,
// the sound, the save, and only after the event the engine or analysis.
TEST(UserMoveOrder, GradePublishSoundSaveThenEngineOrAnalysis) {
    struct Case {
        bool engineGame;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{false, {"grade", "publish", "sound", "save", "|", "analysis"}},
                          Case{true, {"publish", "sound", "save", "|", "engine"}}}) {
        SCOPED_TRACE(c.engineGame);
        testing::Harness h;
        std::vector<std::string> log;
        if (c.engineGame) {
            h.c()
                .get(cells::enginePlay)
                .playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
        } else {
            h.c().get(cells::engineAnalysis).toggleAnalysis();
            // The answers follow the order in which the searches are asked: analysis first, then
            // the trainer's best move, then a candidate.
            h.engine->answer("d2d4");
            h.c().get(cells::guess).startGuessing();
            h.engine->answer("d2d4");
            h.engine->answerNone();  // no further candidates
        }
        h.clock->runPending();
        const auto searches = h.engine->requests.size();
        auto s1 =
            h.c().watch(cells::gameState, [&](const GameState&) { log.push_back("publish"); });
        // The trainer also publishes states without a result, for instance while calculating; only
        // a graded one is logged.
        auto s2 = h.c().watch(cells::guess, [&](const GuessState& g) {
            if (g.result) log.push_back("grade");
        });
        const auto sounds = h.sound->played.size();
        const auto saves = h.persistence->gameSaves;
        auto s3 = h.c().watch(cells::gameState, [&, sounds, saves](const GameState&) {
            // Runs inside the publish: neither the sound nor the save has happened yet.
            EXPECT_EQ(h.sound->played.size(), sounds);
            EXPECT_EQ(h.persistence->gameSaves, saves);
        });
        const auto m = parseUciMove("e2e4");
        ASSERT_TRUE(h.game().makeMove(m->from, m->to));
        // These two are read from the counters once makeMove has returned; that both come after
        // the publish is checked in the watcher above.
        if (h.sound->played.size() > sounds) log.push_back("sound");
        if (h.persistence->gameSaves > saves) log.push_back("save");
        EXPECT_EQ(h.engine->requests.size(), searches);  // nothing asked inside the event
        log.push_back("|");
        h.clock->runPending();
        ASSERT_EQ(h.engine->requests.size(), searches + 1);
        log.push_back(h.engine->last().depth == 64 ? "engine" : "analysis");
        EXPECT_EQ(log, c.expected);
    }
}

// A snapshot stays what it was read as, whatever is published after.
TEST(StateSnapshots, AReadStateDoesNotFollowLaterPublishes) {
    testing::Harness h;
    auto& play = h.c().get(cells::enginePlay);
    // One state is copied and one is bound to a reference. If read() handed out the live state,
    // bound would turn to apprentice after the change below.
    const EnginePlayState before = play.state();
    const auto& bound = h.c().read(cells::enginePlay);  // a reference binds a snapshot too
    play.setDifficulty(DifficultyLevel::apprentice);
    EXPECT_EQ(before.difficulty, DifficultyLevel::maestro);
    EXPECT_EQ(bound.difficulty, DifficultyLevel::maestro);
    EXPECT_EQ(play.state().difficulty, DifficultyLevel::apprentice);
}

}  // namespace
}  // namespace corvina
