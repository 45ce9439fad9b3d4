// The engine cells follow the user's choice: a new client for a newly chosen engine or new
// values of a chosen one, the old client disposed unless still in use; games share the
// analysis client while both choices are the same engine.
#include <gtest/gtest.h>

#include "application/cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_choice.h"
#include "application/engine_play_notifier.h"
#include "application/game_review_notifier.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::FakeEngine;

TEST(EngineChoice, CellsAreReplacedAsTheChoiceChanges) {
    testing::Harness h;
    EngineRoster::Services services;
    services.probe = [&](const std::string& path, std::function<void(ProbeResult)> done) {
        ProbeResult r;
        r.ok = true;
        r.identity.name = path;
        h.clock->post([done, r] { done(r); });
    };
    services.persistence = h.persistence;
    auto roster = std::make_shared<EngineRoster>(services);
    std::vector<std::string> made;
    followEngineChoice(h.c(), roster, [&](const EngineEntry& e) {
        made.push_back(e.id);
        return std::shared_ptr<EngineClient>(std::make_shared<FakeEngine>(*h.clock));
    });
    std::string fish;
    roster->add("/usr/games/stockfish", [&](std::string, std::string id) { fish = id; });
    h.clock->runPending();
    ASSERT_FALSE(fish.empty());

    const auto ours = h.c().read(cells::engine);
    EXPECT_EQ(h.c().read(cells::gameEngine), ours);  // shared while both are ours
    EXPECT_EQ(made, std::vector<std::string>{kOwnEngineId});

    roster->chooseForGames(fish);
    const auto games = h.c().read(cells::gameEngine);
    EXPECT_NE(games, ours);
    EXPECT_EQ(h.c().read(cells::engine), ours);
    EXPECT_FALSE(ours->isDisposed());

    // New values for the engine of games: a fresh client, the old one ended.
    roster->setValue(fish, "Threads", "2");
    EXPECT_NE(h.c().read(cells::gameEngine), games);
    EXPECT_TRUE(games->isDisposed());

    // Both on the same engine again: one client, shared.
    roster->chooseForAnalysis(fish);
    EXPECT_TRUE(ours->isDisposed());
    EXPECT_EQ(h.c().read(cells::gameEngine), h.c().read(cells::engine));
    EXPECT_EQ(made.back(), fish);

    // Removing it: back to ours for both.
    roster->remove(fish);
    EXPECT_EQ(made.back(), kOwnEngineId);
    EXPECT_EQ(h.c().read(cells::gameEngine), h.c().read(cells::engine));
    EXPECT_FALSE(h.c().read(cells::engine)->isDisposed());
}

TEST(EngineChoice, AReviewsWorkersAreProcessesOfTheirOwnOfTheAnalysisEngine) {
    testing::Harness h;
    EngineRoster::Services services;
    services.probe = [&](const std::string& path, std::function<void(ProbeResult)> done) {
        ProbeResult r;
        r.ok = true;
        r.identity.name = path;
        h.clock->post([done, r] { done(r); });
    };
    services.persistence = h.persistence;
    auto roster = std::make_shared<EngineRoster>(services);
    std::vector<std::string> made;
    followEngineChoice(h.c(), roster, [&](const EngineEntry& e) {
        made.push_back(e.id);
        return std::shared_ptr<EngineClient>(std::make_shared<FakeEngine>(*h.clock));
    });
    std::string fish;
    roster->add("/usr/games/stockfish", [&](std::string, std::string id) { fish = id; });
    h.clock->runPending();
    roster->chooseForAnalysis(fish);
    const auto analysis = h.c().read(cells::engine);
    made.clear();

    const MakeReviewEngine workers = h.c().read(cells::reviewEngines);
    ASSERT_TRUE(workers);
    const auto first = workers();
    const auto second = workers();
    EXPECT_NE(first, second);
    EXPECT_NE(first, analysis);
    EXPECT_EQ(made, (std::vector<std::string>{fish, fish}));
}

}  // namespace
}  // namespace corvina

namespace corvina {
namespace {

// A button goes to the clients running that engine, once to a shared one, and starts none.
TEST(EngineChoice, AButtonIsPressedInTheClientsRunningThatEngine) {
    testing::Harness h;
    EngineRoster::Services services;
    services.probe = [&](const std::string& path, std::function<void(ProbeResult)> done) {
        ProbeResult r;
        r.ok = true;
        r.identity.name = path;
        h.clock->post([done, r] { done(r); });
    };
    auto roster = std::make_shared<EngineRoster>(services);
    h.c().overrideValue(cells::engineRoster, roster);
    std::vector<std::shared_ptr<FakeEngine>> made;
    followEngineChoice(h.c(), roster, [&](const EngineEntry&) {
        made.push_back(std::make_shared<FakeEngine>(*h.clock));
        return std::shared_ptr<EngineClient>(made.back());
    });
    std::string fish;
    roster->add("/usr/games/stockfish", [&](std::string, std::string id) { fish = id; });
    h.clock->runPending();
    const auto press = [&](const std::string& id) {
        int pressed = -1;
        pressEngineButton(h.c(), id, "Clear Hash", [&](int n) { pressed = n; });
        h.clock->runPending();
        return pressed;
    };

    // Chosen, but no client made yet: nothing runs it, and nothing is created for it.
    roster->chooseForAnalysis(fish);
    EXPECT_EQ(press(fish), 0);
    EXPECT_TRUE(made.empty());

    // Both cells in use: stockfish analyses, ours plays.
    const auto analysing = std::static_pointer_cast<FakeEngine>(h.c().read(cells::engine));
    const auto playing = std::static_pointer_cast<FakeEngine>(h.c().read(cells::gameEngine));
    ASSERT_NE(analysing, playing);
    EXPECT_EQ(press(fish), 1);
    EXPECT_EQ(analysing->pressed, std::vector<std::string>{"Clear Hash"});
    EXPECT_TRUE(playing->pressed.empty());
    EXPECT_EQ(press(kOwnEngineId), 1);
    EXPECT_EQ(playing->pressed, std::vector<std::string>{"Clear Hash"});

    // Shared by analysis and games: pressed once.
    roster->chooseForGames(fish);
    ASSERT_EQ(h.c().read(cells::gameEngine), h.c().read(cells::engine));
    EXPECT_EQ(press(fish), 1);
    EXPECT_EQ(analysing->pressed.size(), 2u);
    EXPECT_EQ(press(kOwnEngineId), 0);
}

// Another engine chosen, or the chosen one gone, in the middle of its work: the new client takes
// up the analysis and the engine's move, so neither the panel nor the game is left waiting.
TEST(EngineChoice, TheNewClientTakesUpTheAnalysisAndTheEnginesMove) {
    testing::Harness h;
    EngineRoster::Services services;
    services.probe = [&](const std::string& path, std::function<void(ProbeResult)> done) {
        ProbeResult r;
        r.ok = true;
        r.identity.name = path;
        h.clock->post([done, r] { done(r); });
    };
    auto roster = std::make_shared<EngineRoster>(services);
    h.c().overrideValue(cells::engineRoster, roster);
    followEngineChoice(h.c(), roster, [&](const EngineEntry&) {
        return std::shared_ptr<EngineClient>(std::make_shared<FakeEngine>(*h.clock));
    });
    std::string fish;
    roster->add("/usr/games/stockfish", [&](std::string, std::string id) { fish = id; });
    h.clock->runPending();
    const auto fake = [&](const auto& cell) {
        return std::static_pointer_cast<FakeEngine>(h.c().read(cell));
    };

    h.c().get(cells::engineAnalysis).toggleAnalysis();
    h.clock->runPending();
    const auto ours = fake(cells::engine);
    ASSERT_TRUE(ours->isAnalyzing());
    roster->chooseForAnalysis(fish);
    h.clock->runPending();
    EXPECT_TRUE(ours->isDisposed());
    EXPECT_TRUE(fake(cells::engine)->isAnalyzing());
    EXPECT_TRUE(h.c().read(cells::engineAnalysis).isComputing);
    h.c().get(cells::engineAnalysis).toggleAnalysis();

    // The game's engine thinks about its reply to 1.e4 when the choice changes.
    h.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::apprentice, TimeControl{5, 0});
    h.clock->runPending();
    ASSERT_TRUE(h.userMove("e2e4"));
    const auto thinking = fake(cells::gameEngine);
    ASSERT_TRUE(thinking->hasPending());
    roster->chooseForGames(kOwnEngineId == roster->forGames().id ? fish : kOwnEngineId);
    h.clock->runPending();
    const auto next = fake(cells::gameEngine);
    ASSERT_NE(next, thinking);
    ASSERT_TRUE(next->hasPending());
    EXPECT_EQ(next->last().fen, h.board().fen());
    next->answer("e7e5");
    EXPECT_EQ(h.board().moves().size(), 2u);
}

}  // namespace
}  // namespace corvina
