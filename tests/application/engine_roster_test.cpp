// The list of engines: adding only what passes a handshake, renaming, removing, option values,
// the choices, and what survives a restart or a damaged setting.
#include <map>

#include <gtest/gtest.h>

#include "application/engine_roster.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::FakePersistence;

// Runs the engine list against a fake computer: the map of path to engine name decides both what
// is runnable and what passes a handshake, so a test installs or removes a program by editing it.
// Handshake and store answers are posted to the manual clock, so a test has to run the pending
// tasks before it checks the outcome. A restart is imitated by building a second roster over the
// same fixture, which shares the stored settings, the clock and the map with the first.
class Roster : public ::testing::Test {
  protected:
    Roster() { roster = make(); }

    // Each call gives a roster with nothing loaded yet; what an earlier one saved appears only
    // after restore() and a run of the clock. The services capture the fixture, so it has to
    // outlive each roster made here.
    std::unique_ptr<EngineRoster> make() {
        EngineRoster::Services services;
        services.probe = [this](const std::string& path, std::function<void(ProbeResult)> done) {
            // Counted when the handshake is asked for, whether or not it passes, so a test can
            // tell "not probed" from "probed and refused".
            ++probes;
            const auto it = engines.find(path);
            ProbeResult result;
            if (it == engines.end()) {
                result.message = "The file does not exist.";
            } else {
                result.ok = true;
                result.identity.name = it->second;
                result.identity.author = "Someone";
                // Only these names get the two strength options, which is why the tests expect
                // limitsStrength to be true for Stockfish 15.1 and false for Toga II 3.0.
                if (it->second.starts_with("Stockfish")) {
                    for (const char* name : {"UCI_LimitStrength", "UCI_Elo"}) {
                        uci::EngineOption option;
                        option.name = name;
                        result.identity.options.push_back(option);
                    }
                }
            }
            // The result is settled now from the current map but delivered later, so a change to
            // the map in between does not alter it.
            clock.post([done, result] { done(result); });
        };
        services.runnable = [this](const std::string& path) { return engines.contains(path); };
        services.installed = [this] { return installed; };
        services.persistence = persistence;
        services.watchFiles = [this](const std::vector<std::string>& paths,
                                     std::function<void()> changed) {
            // Both are overwritten by each new watch, so after a second roster asks for one,
            // fileChanged calls that roster and no longer the first.
            watched = paths;
            fileChanged = std::move(changed);
            return std::make_shared<int>(0);
        };
        // The clock is a member of the fixture, so the shared pointer gets a deleter that does
        // nothing; the default one would delete an object that is not on the heap.
        services.clock = std::shared_ptr<Clock>(&clock, [](Clock*) {});
        return std::make_unique<EngineRoster>(services);
    }

    // Returns the message of the answer, empty on success. "unanswered" comes back if the callback
    // never ran, so a lost answer cannot pass for a success.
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

    // Declared before persistence, whose initializer takes a reference to it. The roster comes
    // last, so it is destroyed first, while all that its services use still exists.
    ManualClock clock;
    std::shared_ptr<FakePersistence> persistence = std::make_shared<FakePersistence>(clock);
    std::map<std::string, std::string> engines = {{"/usr/games/stockfish", "Stockfish 15.1"},
                                                  {"/usr/games/toga2", "Toga II 3.0"}};
    std::vector<std::string> installed;
    std::vector<std::string> watched;   // the programs watched on disk
    std::function<void()> fileChanged;  // what the watch calls
    int probes = 0;
    std::unique_ptr<EngineRoster> roster;
};

TEST_F(Roster, OursComesFirstAndOnlyEnginesThatPassAreAdded) {
    EXPECT_EQ(labels(), std::vector<std::string>{"Corvina"});
    EXPECT_EQ(add("/usr/games/stockfish"), "");
    EXPECT_EQ(add("/bin/nothing"), "The file does not exist.");
    EXPECT_EQ(add("/usr/games/stockfish"), "This engine is already in the list.");
    EXPECT_EQ(add("/usr/games/x\nquit"), "The file does not exist.");
    // Of the four attempts just one left an entry: the duplicate and the two unknown paths added
    // nothing.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Corvina", "Stockfish 15.1"}));
    EXPECT_EQ(roster->entries()[1].author, "Someone");
}

TEST_F(Roster, RenameRemoveAndChoicesFallBackToOurs) {
    add("/usr/games/stockfish");
    const std::string id = roster->entries()[1].id;
    EXPECT_TRUE(roster->rename(id, "  Fish  "));
    // A name that is blank once trimmed and one with a line break are both refused, and the label
    // stays at the "Fish" of the accepted rename.
    EXPECT_FALSE(roster->rename(id, "   "));
    EXPECT_FALSE(roster->rename(id, "a\nb"));
    EXPECT_EQ(roster->entries()[1].label, "Fish");
    roster->chooseForAnalysis(id);
    EXPECT_EQ(roster->forAnalysis().id, id);
    // The two roles are chosen separately: giving analysis to the engine leaves games with ours.
    EXPECT_EQ(roster->forGames().id, kOwnEngineId);
    EXPECT_FALSE(roster->remove(kOwnEngineId));
    EXPECT_TRUE(roster->remove(id));
    // The removed engine still held the analysis role, so the role has to fall back rather than
    // point at an id that is gone.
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

    // Gone before the second roster restores, so its first look at the disk already misses the
    // program while the stored list still names it.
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
    // The restored list has this without a new handshake, so it has to be stored with the entry.
    EXPECT_TRUE(restored->find(fish)->limitsStrength);
    EXPECT_EQ(restored->forGames().id, kOwnEngineId);  // the default takes over
    EXPECT_TRUE(restored->discovered());

    restored->resetValues(fish);
    EXPECT_TRUE(restored->find(fish)->values.empty());
}

TEST_F(Roster, ADamagedSettingReadsAsOursAloneAndIsNotOverwritten) {
    // In turn: no JSON at all, a list of numbers where engines belong, an entry without a path, a
    // path with a line break once decoded, and a list at the top level.
    for (const char* text : {"not json", "{\"engines\":[1,2]}", "{\"engines\":{\"x\":{}}}",
                             "{\"engines\":{\"e\":{\"path\":\"/a\\nb\"}}}", "[]"}) {
        persistence->viewSettings[EngineRoster::kSettingKey] = text;
        auto restored = make();
        restored->restore({});
        clock.runPending();
        EXPECT_EQ(restored->entries().size(), 1u) << text;
        // Compared after the pending tasks have run, so a save made while restoring would show up
        // here.
        EXPECT_EQ(persistence->viewSettings[EngineRoster::kSettingKey], text);
        EXPECT_TRUE(restored->discovered()) << text;
    }
}

TEST_F(Roster, DiscoveryListsTheInstalledEnginesThatPassOnce) {
    installed = {"/usr/games/stockfish", "/usr/games/glaurung", "/usr/games/toga2"};
    EXPECT_FALSE(roster->discovered());
    // Starts at -1 so that a callback that never came differs from one reporting 0 engines.
    int added = -1;
    roster->discover([&](int n) { added = n; });
    clock.runPending();
    // Three are installed, but glaurung is not in the map and fails its handshake, leaving two.
    EXPECT_EQ(added, 2);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Corvina", "Stockfish 15.1", "Toga II 3.0"}));
    EXPECT_TRUE(roster->discovered());
    EXPECT_TRUE(persistence->viewSettings.contains(EngineRoster::kSettingKey));
}

// A chosen engine whose program goes: marked missing, ours takes its roles, the user is told
// once; it has them again when the program is back. Nothing of it is stored.
TEST_F(Roster, AProgramThatGoesGivesItsRolesToOursUntilItIsBack) {
    add("/usr/games/stockfish");
    add("/usr/games/toga2");
    const std::string fish = roster->entries()[1].id;
    const std::string toga = roster->entries()[2].id;
    roster->chooseForAnalysis(fish);
    roster->chooseForGames(fish);
    // Toga is watched too although it holds no role; our own engine has no path in the list.
    EXPECT_EQ(watched, (std::vector<std::string>{"/usr/games/stockfish", "/usr/games/toga2"}));
    ASSERT_TRUE(fileChanged);
    // Taken after both choices are saved, to show later that a missing program changes nothing in
    // the store.
    const std::string stored = persistence->viewSettings[EngineRoster::kSettingKey];
    // Declared before the subscription, whose callback refers to it, so it outlives that callback.
    int changes = 0;
    const Subscription watch = roster->watch([&] { ++changes; });

    engines.erase("/usr/games/stockfish");
    engines.erase("/usr/games/toga2");
    // Both programs vanished before this one event, so they count as a single change.
    fileChanged();
    fileChanged();  // a second event of the same change says nothing more
    EXPECT_TRUE(roster->find(fish)->missing);
    EXPECT_TRUE(roster->find(toga)->missing);
    EXPECT_EQ(roster->forAnalysis().id, kOwnEngineId);
    EXPECT_EQ(roster->forGames().id, kOwnEngineId);
    EXPECT_EQ(changes, 1);
    // Toga had no role: the list alone shows it.
    EXPECT_EQ(
        roster->takeNotices(),
        std::vector<std::string>{"Stockfish 15.1 cannot be found at /usr/games/stockfish: "
                                 "Corvina analyses and plays in its place until it is back."});
    EXPECT_TRUE(roster->takeNotices().empty());
    EXPECT_EQ(persistence->viewSettings[EngineRoster::kSettingKey], stored);

    // Back on disk: taken back once it has settled and passed a handshake (a copy may still
    // be under way when the file appears).
    engines["/usr/games/stockfish"] = "Stockfish 15.1";
    fileChanged();
    clock.advance(EngineRoster::kReturnSettleMs - 1);
    fileChanged();  // still changing: the wait starts again
    // With a settle time of S, the second event came at S - 1 and this reaches 2S - 2, one short
    // of its end at 2S - 1. A wait that had not started again would have ended at S.
    clock.advance(EngineRoster::kReturnSettleMs - 1);
    EXPECT_EQ(roster->forAnalysis().id, kOwnEngineId);
    // Adding the two engines already used handshakes, so only the difference counts.
    const int probesBefore = probes;
    clock.advance(1);
    clock.runPending();
    // One handshake, not two: Toga is still gone and is not tried.
    EXPECT_EQ(probes, probesBefore + 1);
    EXPECT_EQ(roster->forAnalysis().id, fish);
    EXPECT_EQ(roster->forGames().id, fish);
    EXPECT_EQ(roster->takeNotices(),
              std::vector<std::string>{"Stockfish 15.1 is back and analyses and plays again."});
    // One change for the loss and one for the return; the events during the wait added none.
    EXPECT_EQ(changes, 2);
}

// The first start looks for installed engines a moment later, and says what it found; a start
// with a stored list does not.
TEST_F(Roster, TheFirstStartDiscoversLaterAndSaysWhatItFound) {
    installed = {"/usr/games/stockfish", "/usr/games/glaurung", "/usr/games/toga2"};
    roster->restore({});
    // The empty store has to answer first, so that the roster knows there is no stored list before
    // the search is scheduled.
    clock.runPending();
    roster->discoverAtFirstStart(3000);
    clock.advance(2999);
    // One millisecond before the delay ends, no program has been started.
    EXPECT_EQ(probes, 0);
    clock.advance(1);
    clock.runPending();
    EXPECT_EQ(probes, 3);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Corvina", "Stockfish 15.1", "Toga II 3.0"}));
    EXPECT_EQ(roster->takeNotices(),
              std::vector<std::string>{"Found 2 engines on this computer: Stockfish 15.1 and "
                                       "Toga II 3.0. Choose one under Engines."});
    EXPECT_EQ(roster->forAnalysis().id, kOwnEngineId);  // offered, not chosen

    auto again = make();
    again->restore({});
    clock.runPending();
    again->discoverAtFirstStart(3000);
    // Well past the 3000 ms delay, so the count staying at 3 means no search ran, and also that
    // restoring two runnable engines needs no handshake.
    clock.advance(5000);
    clock.runPending();
    EXPECT_EQ(probes, 3);
    EXPECT_TRUE(again->takeNotices().empty());
}

// A stored engine already missing at the start: marked, and the user told once.
TEST_F(Roster, AChosenEngineMissingAtTheStartIsToldOfOnce) {
    add("/usr/games/toga2");
    // Only the games role is given, so the notice below says "plays" and not "analyses and plays".
    roster->chooseForGames(roster->entries()[1].id);
    engines.erase("/usr/games/toga2");
    auto restored = make();
    restored->restore({});
    clock.runPending();
    EXPECT_TRUE(restored->entries()[1].missing);
    EXPECT_EQ(restored->takeNotices(),
              std::vector<std::string>{"Toga II 3.0 cannot be found at /usr/games/toga2: Corvina "
                                       "plays in its place until it is back."});
    // Finds the program still missing; as the loss was already reported, no second notice follows.
    restored->recheck();
    EXPECT_TRUE(restored->takeNotices().empty());
}

}  // namespace
}  // namespace corvina
