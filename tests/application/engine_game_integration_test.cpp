// A short game against our engine program through the real client, clock and persistence.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "application/engine_play_notifier.h"
#include "application/guess_notifier.h"
#include "application/persistence_service_adapter.h"
#include "domain/pgn/pgn_service.h"
#include "event_loop.h"
#include "fakes.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/engine_process.h"
#include "infrastructure/time/qt_clock.h"

namespace corvina {
namespace {

using testing::ensureApplication;
using testing::runUntil;

class EngineGameIntegrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString enginePath = QStringLiteral(CORVINA_BIN_DIR "/corvina_engine");
        if (!QFileInfo(enginePath).isExecutable()) GTEST_SKIP() << "corvina_engine not built";
        ensureApplication();
        ASSERT_TRUE(dataDir.isValid());
        persistence = std::make_shared<PersistenceService>(dataDir.path());
        container.emplace();
        auto& c = *container;
        c.overrideValue(cells::clock, std::shared_ptr<Clock>(std::make_shared<QtClock>()));
        c.overrideValue(cells::sound, std::shared_ptr<SoundEffects>(sound));
        c.overrideValue(cells::persistence,
                        std::shared_ptr<Persistence>(
                            std::make_shared<PersistenceServiceAdapter>(*persistence)));
        c.overrideWith(
            cells::engine, [enginePath](StateContainer&) -> std::shared_ptr<EngineClient> {
                ChessEngineConfig config;
                config.transportFactory = [enginePath] {
                    return std::make_unique<EngineProcess>(EngineCommand{enginePath, {}});
                };
                return std::make_shared<ChessEngine>(std::move(config));
            });
    }
    void TearDown() override { container.reset(); }

    QTemporaryDir dataDir;
    std::shared_ptr<testing::FakeSound> sound = std::make_shared<testing::FakeSound>();
    std::shared_ptr<PersistenceService> persistence;
    std::optional<StateContainer> container;
};

TEST_F(EngineGameIntegrationTest, ShortGameAgainstTheRealEngine) {
    auto& c = *container;
    auto& play = c.get(cells::enginePlay);
    auto& game = c.get(cells::gameState);
    play.playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 3});
    EXPECT_EQ(sound->played, std::vector<ChessSound>{ChessSound::gameStart});

    std::int64_t expectedBlack = 300000;
    std::int64_t white = 300000;
    for (const char* wanted : {"e2e4", "g1f3", "f1c4"}) {
        std::string uci = wanted;
        if (!game.state().makeMove(parseUciMove(uci)->from, parseUciMove(uci)->to)) {
            // The engine's reply ruled this one out: the first legal move instead.
            const auto first = chess::Game(game.state().fen()).moves().front();
            uci = first.from + first.to + (first.promotion ? std::string(1, *first.promotion) : "");
        }
        const auto m = parseUciMove(uci);
        const std::size_t plies = game.state().moves().size() + 2;
        ASSERT_TRUE(game.makeMove(m->from, m->to, m->promotion));
        ASSERT_TRUE(runUntil([&] { return game.state().moves().size() == plies; }, 30000))
            << "no reply to " << uci;
        const EnginePlayState s = play.state();
        EXPECT_FALSE(s.isThinking);
        ASSERT_TRUE(s.lastResult);
        EXPECT_EQ(s.lastResult->bestMove, game.state().moves().back().uci());
        // The time measured from the request to "bestmove": at least what was measured from
        // "go" and what the engine reported, plus the increment; the apprentice thinks 800 ms
        // at most, and getting it ready takes far less than a second more.
        EXPECT_GE(s.lastResult->elapsedMs, s.lastResult->timeMs);
        const std::int64_t fromGo =
            std::clamp<std::int64_t>(expectedBlack + 3000 - s.lastResult->spentMs(), 100, 600000);
        EXPECT_LE(s.blackClockMs, fromGo);
        EXPECT_GT(s.blackClockMs, fromGo - 1000);
        expectedBlack = s.blackClockMs;
        EXPECT_GT(s.blackClockMs, 300000 - 3 * 1000);
        // The user's first move is free; later ones cost the time measured, less the increment.
        EXPECT_LE(s.whiteClockMs, white + (plies > 2 ? 3000 : 0));
        EXPECT_GT(s.whiteClockMs, white - 30000);
        white = s.whiteClockMs;
    }

    // The autosave on disk holds the whole game as the controller last wrote it.
    const std::string expected = PgnService::generate(game.state());
    QFile saved(dataDir.filePath(QStringLiteral("current_game.pgn")));
    EXPECT_TRUE(runUntil(
        [&] {
            QFile f(saved.fileName());
            return f.open(QIODevice::ReadOnly) && f.readAll().toStdString() == expected;
        },
        10000));
    EXPECT_EQ(std::count(sound->played.begin(), sound->played.end(), ChessSound::gameStart), 1);
    EXPECT_EQ(sound->played.size(), 7u);  // the start and six moves

    const std::shared_ptr<EngineClient> engine = c.read(cells::engine);
    container.reset();  // the end of the application: the engine program is told to quit
    EXPECT_TRUE(engine->isDisposed());
    EXPECT_FALSE(engine->isReady());
}

TEST_F(EngineGameIntegrationTest, TrainerFindsFurtherCandidatesInTheOpening) {
    auto& guess = container->get(cells::guess);
    guess.startGuessing();
    ASSERT_TRUE(runUntil([&] { return !guess.state().isCalculating; }, 60000));
    const GuessState s = guess.state();
    ASSERT_TRUE(s.bestMove);
    ASSERT_TRUE(s.topMoves);
    EXPECT_EQ(s.topMoves->front(), *s.bestMove);
    // The starting position has several moves of about the same worth.
    EXPECT_GE(s.topMoves->size(), 2u);
    EXPECT_LE(s.topMoves->size(), 1 + CandidateSearch::kMaxCandidates);
}

}  // namespace
}  // namespace corvina
