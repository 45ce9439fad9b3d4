// The engines the user can choose from, our own first, with each one's option values and which
// one analyses (and trains) and which one plays games. Stored as one view setting; an engine
// is listed only once it has passed a handshake.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/persistence.h"
#include "application/subscription.h"
#include "infrastructure/engine/engine_catalog.h"
#include "infrastructure/time/clock.h"

namespace corvina {

struct EngineEntry {
    std::string id;     // kOwnEngineId for ours
    std::string label;  // as shown: the engine's "id name" unless the user renamed it
    std::string author;
    std::string path;                   // empty for ours
    std::vector<EngineSetting> values;  // only the options the user changed
    bool missing = false;               // its program is gone from the disk
    // It offers UCI_LimitStrength and UCI_Elo, so a level's rating can be sent to it; without
    // them a level is its thinking time alone.
    bool limitsStrength = true;
};

inline constexpr const char* kOwnEngineId = "own";

class EngineRoster {
  public:
    struct Services {
        // A handshake with the program (empty path: ours), answered on the loop.
        std::function<void(const std::string& path, std::function<void(ProbeResult)>)> probe;
        std::function<bool(const std::string& path)> runnable;
        // Installed engines' programs, for the first start.
        std::function<std::vector<std::string>()> installed;
        std::shared_ptr<Persistence> persistence;
        // Calls `changed` whenever one of the programs (or its folder) changes on disk, for as
        // long as the handle is held. Empty: only restore and recheck look.
        std::function<std::shared_ptr<void>(const std::vector<std::string>& paths,
                                            std::function<void()> changed)>
            watchFiles;
        // For the waits before the installed engines are looked for and before a program back
        // on disk is taken back. Empty: no discovery at the first start, no wait.
        std::shared_ptr<Clock> clock;
    };
    static constexpr const char* kSettingKey = "engines";

    explicit EngineRoster(Services services);

    // Reads the stored list; a damaged one reads as ours alone and is kept until a change.
    void restore(std::function<void()> done);
    // Whether the installed engines have been offered yet (once, at the first start).
    bool discovered() const { return discovered_; }
    // Checks each installed engine by a handshake and lists those that pass and are new.
    void discover(std::function<void(int added)> done);
    // After restore: at the first start (nothing stored), discovers `delayMs` later, so that
    // the handshakes do not slow the start, and leaves a notice of what it found.
    void discoverAtFirstStart(std::int64_t delayMs);
    bool isDiscovering() const { return discovering_ > 0; }

    // Looks whether each engine's program is still there: one that is gone is marked missing
    // and ours takes its roles at once; one that came back has them again once it has settled
    // (kReturnSettleMs: a copy may still be under way) and passed a handshake.
    void recheck();
    static constexpr std::int64_t kReturnSettleMs = 1500;
    // What the user is to be told, once each: engines found at the first start, a chosen
    // engine gone missing, and back. Taken by the view that shows them.
    std::vector<std::string> takeNotices() { return std::exchange(notices_, {}); }

    const std::vector<EngineEntry>& entries() const { return entries_; }
    const EngineEntry* find(const std::string& id) const;

    // Empty message: added (its id in `added`).
    using AddCallback = std::function<void(std::string message, std::string added)>;
    void add(const std::string& path, AddCallback done);
    bool remove(const std::string& id);
    // A handshake with a listed engine, for its options; answered on the loop.
    void probe(const std::string& id, std::function<void(ProbeResult)> done);
    bool rename(const std::string& id, std::string label);
    void setValue(const std::string& id, const std::string& option, std::string value);
    void resetValues(const std::string& id);

    // The chosen engines, ours when the choice is gone or its program is missing.
    const EngineEntry& forAnalysis() const;
    const EngineEntry& forGames() const;
    void chooseForAnalysis(const std::string& id);
    void chooseForGames(const std::string& id);

    [[nodiscard]] Subscription watch(std::function<void()> changed);

    std::string toJson() const;
    // False (and nothing changed) when the text is not a stored list.
    bool fromJson(const std::string& text);

  private:
    const EngineEntry& chosen(const std::string& id) const;
    EngineEntry* findMutable(const std::string& id);
    // Stores the list and tells the watchers.
    void changed();
    void notify();
    // Marks the programs that are gone (true when a mark changed) and notes the chosen ones;
    // those back on disk are checked later.
    bool markMissing();
    void confirmReturns();
    void noteRoles(const EngineEntry& e, bool gone);
    void watchPrograms();
    std::string newId() const;

    Services services_;
    std::vector<EngineEntry> entries_;
    std::string analysisId_ = kOwnEngineId;
    std::string gamesId_ = kOwnEngineId;
    bool discovered_ = false;
    int discovering_ = 0;
    Timer discoveryTimer_;
    Timer returnTimer_;
    std::vector<std::string> notices_;
    std::vector<std::string> watchedPaths_;
    std::shared_ptr<void> fileWatch_;
    std::shared_ptr<std::vector<std::pair<int, std::function<void()>>>> watchers_ =
        std::make_shared<std::vector<std::pair<int, std::function<void()>>>>();
    int nextWatch_ = 0;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
};

}  // namespace corvina
