// A game against Debian's toga2 through the engine play controller, chosen for games in the
// list of engines, with the real client and clock. Toga offers no UCI_Elo: the level's thinking
// time alone sets its strength, and the "go" lines say so.
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "application/cells.h"
#include "application/engine_choice.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "event_loop.h"
#include "fakes.h"
#include "infrastructure/engine/engine_catalog.h"
#include "infrastructure/time/qt_clock.h"

namespace corvina {
namespace {

using testing::ensureApplication;
using testing::runUntil;

constexpr const char* kToga = "/usr/games/toga2";

// The "go" commands sent, in order.
std::vector<std::string> goLines(const std::string& trace) {
    std::vector<std::string> lines;
    const QRegularExpression go(QStringLiteral("go [^\\n]*"));
    auto it = go.globalMatch(QString::fromStdString(trace));
    while (it.hasNext()) lines.push_back(it.next().captured().toStdString());
    return lines;
}

TEST(TogaGame, TheLevelsThinkingTimeSetsItsStrength) {
    if (!isRunnableProgram(QString::fromUtf8(kToga)))
        GTEST_SKIP() << "toga2 is not installed (Debian package toga2): no game against it";
    ensureApplication();
    StateContainer c;
    auto clock = std::make_shared<QtClock>();
    c.overrideValue(cells::clock, std::shared_ptr<Clock>(clock));
    c.overrideValue(cells::sound,
                    std::shared_ptr<SoundEffects>(std::make_shared<testing::FakeSound>()));
    ManualClock stored;  // the list of engines is stored, never read back, here
    c.overrideValue(cells::persistence, std::shared_ptr<Persistence>(
                                            std::make_shared<testing::FakePersistence>(stored)));
    EngineRoster::Services services;
    auto probes = std::make_shared<EngineProbes>(clock);
    services.probe = [probes](const std::string& path, std::function<void(ProbeResult)> done) {
        probes->probe(QString::fromStdString(path), std::move(done));
    };
    auto roster = std::make_shared<EngineRoster>(services);
    c.overrideValue(cells::engineRoster, roster);
    followEngineChoice(c, roster, [clock](const EngineEntry& e) {
        return std::shared_ptr<EngineClient>(std::make_shared<ChessEngine>(
            engineConfigFor(QString::fromStdString(e.path), e.values, clock)));
    });
    std::string toga;
    roster->add(kToga, [&](std::string message, std::string id) {
        EXPECT_EQ(message, "");
        toga = id;
    });
    ASSERT_TRUE(runUntil([&] { return !toga.empty(); }, 20000));
    ASSERT_FALSE(roster->find(toga)->limitsStrength);
    roster->chooseForGames(toga);

    auto& play = c.get(cells::enginePlay);
    auto& game = c.get(cells::gameState);
    play.playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    for (int round = 0; round < 3; ++round) {
        // The first legal move: the test is of toga's answers, not of our play.
        const auto first = chess::Game(game.state().fen()).moves().front();
        const auto move = parseUciMove(first.from + first.to);
        ASSERT_TRUE(move);
        const std::size_t plies = game.state().moves().size() + 2;
        if (round == 2) play.setDifficulty(DifficultyLevel::clubPlayer);
        ASSERT_TRUE(game.makeMove(move->from, move->to, move->promotion));
        // Its reply went through the board's rules: a legal move of the position.
        ASSERT_TRUE(runUntil([&] { return game.state().moves().size() == plies; }, 30000))
            << "toga2 did not answer in round " << round;
        const EnginePlayState s = play.state();
        ASSERT_TRUE(s.lastResult);
        EXPECT_EQ(s.lastResult->bestMove, game.state().moves().back().uci());
        EXPECT_FALSE(s.engineFailed);
    }

    const std::shared_ptr<EngineClient> engine = c.read(cells::gameEngine);
    ASSERT_NE(engine, c.read(cells::engine));
    EXPECT_EQ(engine->engineName(), "Toga II 3.0");
    const std::string trace = engine->trace()->text();
    EXPECT_EQ(goLines(trace),
              (std::vector<std::string>{"go depth 64 movetime 800", "go depth 64 movetime 800",
                                        "go depth 64 movetime 1500"}));
    EXPECT_EQ(trace.find("UCI_Elo"), std::string::npos);
    EXPECT_EQ(trace.find("UCI_LimitStrength"), std::string::npos);
}

}  // namespace
}  // namespace corvina
