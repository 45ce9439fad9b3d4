// The list of engines: adding only what passes a handshake, renaming, removing, option values,
// the choices, and what survives a restart or a damaged setting.
#include <map>

#include <gtest/gtest.h>

#include "application/engine_roster.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::FakePersistence;

class Roster : public ::testing::Test {
  protected:
    Roster() { roster = make(); }

    std::unique_ptr<EngineRoster> make() {
        EngineRoster::Services services;
        services.probe = [this](const std::string& path, std::function<void(ProbeResult)> done) {
            ++probes;
            const auto it = engines.find(path);
            ProbeResult result;
            if (it == engines.end()) {
                result.message = "The file does not exist.";
            } else {
                result.ok = true;
                result.identity.name = it->second;
                result.identity.author = "Someone";
                if (it->second.starts_with("Stockfish")) {
                    for (const char* name : {"UCI_LimitStrength", "UCI_Elo"}) {
                        uci::EngineOption option;
                        option.name = name;
                        result.identity.options.push_back(option);
                    }
                }
            }
            clock.post([done, result] { done(result); });
        };
        services.runnable = [this](const std::string& path) { return engines.contains(path); };
        services.installed = [this] { return installed; };
        services.persistence = persistence;
        return std::make_unique<EngineRoster>(services);
    }

    std::string add(const std::string& path) {
        std::string message = "unanswered";
        roster->add(path, [&](std::string m, std::string) { message = std::move(m); });
        clock.runPending();
        return message;
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& e : roster->entries()) out.push_back(e.label);
        return out;
    }

    ManualClock clock;
    std::shared_ptr<FakePersistence> persistence = std::make_shared<FakePersistence>(clock);
    std::map<std::string, std::string> engines = {{"/usr/games/stockfish", "Stockfish 15.1"},
                                                  {"/usr/games/toga2", "Toga II 3.0"}};
    std::vector<std::string> installed;
    int probes = 0;
    std::unique_ptr<EngineRoster> roster;
};

TEST_F(Roster, OursComesFirstAndOnlyEnginesThatPassAreAdded) {
    EXPECT_EQ(labels(), std::vector<std::string>{"Corvina"});
    EXPECT_EQ(add("/usr/games/stockfish"), "");
    EXPECT_EQ(add("/bin/nothing"), "The file does not exist.");
    EXPECT_EQ(add("/usr/games/stockfish"), "This engine is already in the list.");
    EXPECT_EQ(add("/usr/games/x\nquit"), "The file does not exist.");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Corvina", "Stockfish 15.1"}));
    EXPECT_EQ(roster->entries()[1].author, "Someone");
}

TEST_F(Roster, RenameRemoveAndChoicesFallBackToOurs) {
    add("/usr/games/stockfish");
    const std::string id = roster->entries()[1].id;
    EXPECT_TRUE(roster->rename(id, "  Fish  "));
    EXPECT_FALSE(roster->rename(id, "   "));
    EXPECT_FALSE(roster->rename(id, "a\nb"));
    EXPECT_EQ(roster->entries()[1].label, "Fish");
    roster->chooseForAnalysis(id);
    EXPECT_EQ(roster->forAnalysis().id, id);
    EXPECT_EQ(roster->forGames().id, kOwnEngineId);
    EXPECT_FALSE(roster->remove(kOwnEngineId));
    EXPECT_TRUE(roster->remove(id));
    EXPECT_EQ(roster->forAnalysis().id, kOwnEngineId);
}

TEST_F(Roster, EverythingSurvivesARestartAndAVanishedProgramIsMarkedMissing) {
    add("/usr/games/stockfish");
    add("/usr/games/toga2");
    const std::string fish = roster->entries()[1].id;
    const std::string toga = roster->entries()[2].id;
    roster->setValue(fish, "Threads", "2");
    roster->setValue(fish, "Hash", "64");
    roster->setValue(kOwnEngineId, "Hash", "32");
    roster->chooseForAnalysis(fish);
    roster->chooseForGames(toga);
    // Toga offers no rating to play at: its levels are thinking time alone.
    EXPECT_FALSE(roster->find(toga)->limitsStrength);
    EXPECT_TRUE(roster->find(fish)->limitsStrength);

    engines.erase("/usr/games/toga2");
    auto restored = make();
    restored->restore({});
    clock.runPending();
    ASSERT_EQ(restored->entries().size(), 3u);
    const EngineEntry& e = *restored->find(fish);
    ASSERT_EQ(e.values.size(), 2u);
    EXPECT_EQ(e.values[0].name, "Threads");
    EXPECT_EQ(e.values[0].value, "2");
    EXPECT_EQ(restored->find(kOwnEngineId)->values.size(), 1u);
    EXPECT_EQ(restored->forAnalysis().id, fish);
    EXPECT_TRUE(restored->find(toga)->missing);
    EXPECT_FALSE(restored->find(toga)->limitsStrength);
    EXPECT_TRUE(restored->find(fish)->limitsStrength);
    EXPECT_EQ(restored->forGames().id, kOwnEngineId);  // the default takes over
    EXPECT_TRUE(restored->discovered());

    restored->resetValues(fish);
    EXPECT_TRUE(restored->find(fish)->values.empty());
}

TEST_F(Roster, ADamagedSettingReadsAsOursAloneAndIsNotOverwritten) {
    for (const char* text : {"not json", "{\"engines\":[1,2]}", "{\"engines\":{\"x\":{}}}",
                             "{\"engines\":{\"e\":{\"path\":\"/a\\nb\"}}}", "[]"}) {
        persistence->viewSettings[EngineRoster::kSettingKey] = text;
        auto restored = make();
        restored->restore({});
        clock.runPending();
        EXPECT_EQ(restored->entries().size(), 1u) << text;
        EXPECT_EQ(persistence->viewSettings[EngineRoster::kSettingKey], text);
        EXPECT_TRUE(restored->discovered()) << text;
    }
}

TEST_F(Roster, DiscoveryListsTheInstalledEnginesThatPassOnce) {
    installed = {"/usr/games/stockfish", "/usr/games/glaurung", "/usr/games/toga2"};
    EXPECT_FALSE(roster->discovered());
    int added = -1;
    roster->discover([&](int n) { added = n; });
    clock.runPending();
    EXPECT_EQ(added, 2);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Corvina", "Stockfish 15.1", "Toga II 3.0"}));
    EXPECT_TRUE(roster->discovered());
    EXPECT_TRUE(persistence->viewSettings.contains(EngineRoster::kSettingKey));
}

}  // namespace
}  // namespace corvina
