// The engine cells follow the user's choice: a new client for a newly chosen engine or new
// values of a chosen one, the old client disposed unless still in use; games share the
// analysis client while both choices are the same engine.
#include <gtest/gtest.h>

#include "application/cells.h"
#include "application/engine_choice.h"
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
