// An engine program that fails during a game, through the real client and clock: the first
// failure is met by a restart, the second is shown to the user.
#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

#include "application/engine_play_notifier.h"
#include "event_loop.h"
#include "fakes.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/engine_process.h"
#include "infrastructure/time/qt_clock.h"

namespace corvina {
namespace {

using testing::runUntil;

class EngineFailureIntegrationTest : public ::testing::Test {
  protected:
    // A game in which every start of the engine runs the fake engine with this script.
    void start(const std::string& script) {
        testing::ensureApplication();
        ASSERT_TRUE(dir_.isValid());
        const QString scriptPath = dir_.filePath("script.txt");
        std::ofstream(scriptPath.toStdString()) << script;
        auto clock = std::make_shared<QtClock>();
        h_.c().overrideValue(cells::clock, std::shared_ptr<Clock>(clock));
        ChessEngineConfig config;
        config.clock = clock;
        config.transportFactory = [scriptPath, log = dir_.filePath("log.txt")] {
            return std::make_unique<EngineProcess>(EngineCommand{
                QStringLiteral(CORVINA_BIN_DIR "/corvina_fake_engine"), {scriptPath, log}});
        };
        h_.c().overrideValue(cells::engine, std::shared_ptr<EngineClient>(
                                                std::make_shared<ChessEngine>(std::move(config))));
        h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
        const auto e2e4 = parseUciMove("e2e4");
        ASSERT_TRUE(h_.game().makeMove(e2e4->from, e2e4->to));
    }
    EnginePlayState play() { return h_.c().read(cells::enginePlay); }

    QTemporaryDir dir_;
    testing::Harness h_;
};

TEST_F(EngineFailureIntegrationTest, CrashOnGoIsMetByARestart) {
    start("1:go => @abort\n2:go => bestmove e7e5");
    ASSERT_TRUE(runUntil([&] { return h_.board().moves().size() == 2; }));
    EXPECT_EQ(h_.board().moves().back().uci(), "e7e5");
    EXPECT_FALSE(play().engineFailed);
    EXPECT_FALSE(play().isThinking);
}

TEST_F(EngineFailureIntegrationTest, SecondFailureIsShownAndTheEnginesClockRunsOn) {
    start("1:go => bestmove a1a1\n2:go => @raw 696e666f20ff0a");
    ASSERT_TRUE(runUntil([&] { return play().engineFailed; }));
    EXPECT_TRUE(play().isThinking);
    EXPECT_EQ(h_.board().moves().size(), 1u);
}

}  // namespace
}  // namespace corvina
