/*
 * Compares the roster's current choice with the one last acted on and swaps the clients in the
 * engine cells when they differ. followEngineChoice installs factories that ask the roster when
 * they run, then leaves a Follower in the container to watch for changes. On a change the Follower
 * replaces the cells first, disposes of clients no cell holds, and last posts a task that wakes
 * the analysis and the game. pressEngineButton works apart from this, on clients that already
 * exist.
 */
#include "application/engine_choice.h"

#include <algorithm>

#include "application/cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/game_review_notifier.h"

namespace corvina {
namespace {

// What makes two clients the same engine set up the same way.
std::string signature(const EngineEntry& e) {
    // Id "a", path "/b" and Hash set to 64 give "a\n/b\nHash=64". The order of the values counts:
    // the same options listed differently make another signature.
    std::string s = e.id + '\n' + e.path;
    for (const auto& v : e.values) s += '\n' + v.name + '=' + v.value;
    return s;
}

struct Follower {
    StateContainer* container = nullptr;
    std::shared_ptr<EngineRoster> roster;
    MakeEngineClient make;
    // Signatures of the choice last acted on; they move on even when no cell existed to replace.
    std::string analysis;
    std::string games;
    Subscription watch;
    // Posted tasks hold this weakly, so they can tell whether the Follower still exists before
    // touching the container pointer.
    std::shared_ptr<const char> alive = std::make_shared<const char>('\0');

    void onChanged() {
        const std::string wantAnalysis = signature(roster->forAnalysis());
        const std::string wantGames = signature(roster->forGames());
        if (wantAnalysis == analysis && wantGames == games) return;
        std::vector<std::shared_ptr<EngineClient>> old;
        StateContainer& c = *container;
        // A cell not yet in use is left alone: its factory asks the roster at first use.
        if (c.exists(&cells::engine) && wantAnalysis != analysis) {
            old.push_back(c.read(cells::engine));
            c.replace(cells::engine, make(roster->forAnalysis()));
        }
        // A changed analysis engine also replaces this client, since the two may have been one.
        // The analysis cell must be replaced before this, or a shared choice would pick up the old
        // client here.
        if (c.exists(&cells::gameEngine) && (wantGames != games || wantAnalysis != analysis)) {
            old.push_back(c.read(cells::gameEngine));
            c.replace(cells::gameEngine,
                      wantGames == wantAnalysis ? c.read(cells::engine) : make(roster->forGames()));
        }
        // Worked out before the stored signatures are overwritten; afterwards both comparisons
        // would be false.
        const bool analysisReplaced = wantAnalysis != analysis;
        const bool gamesReplaced = wantGames != games || analysisReplaced;
        analysis = wantAnalysis;
        games = wantGames;
        for (const auto& client : old) {
            // With both cells on engine A and only the games moved to B, the old client is still
            // the analysing one and must keep running.
            const bool inUse =
                (c.exists(&cells::engine) && c.read(cells::engine) == client) ||
                (c.exists(&cells::gameEngine) && c.read(cells::gameEngine) == client);
            if (client && !inUse) client->dispose();
        }
        if (old.empty()) return;
        // A search of an ended client answers none, from the loop; once it has, the new one
        // takes over what it was doing: the analysis, or the engine's move in a game.
        c.read(cells::clock)
            ->post([container = container, analysisReplaced, gamesReplaced,
                    alive = std::weak_ptr<const char>(alive)] {
                if (!alive.lock()) return;
                if (analysisReplaced && container->exists(&cells::engineAnalysis))
                    container->get(cells::engineAnalysis).analyze();
                // triggerEngineIfNeeded returns at once while isThinking is set, so the old search
                // has to answer before this runs.
                if (gamesReplaced && container->exists(&cells::enginePlay))
                    container->get(cells::enginePlay).triggerEngineIfNeeded();
            });
    }
};

const StateKey<std::shared_ptr<Follower>> follower{
    "engineChoice", [](StateContainer&) { return std::shared_ptr<Follower>(); }};

}  // namespace

void followEngineChoice(StateContainer& container, std::shared_ptr<EngineRoster> roster,
                        MakeEngineClient make) {
    auto f = std::make_shared<Follower>();
    f->container = &container;
    f->roster = roster;
    f->make = make;
    f->analysis = signature(roster->forAnalysis());
    f->games = signature(roster->forGames());
    container.overrideWith(cells::engine,
                           [roster, make](StateContainer&) { return make(roster->forAnalysis()); });
    container.overrideWith(cells::gameEngine, [roster, make](StateContainer& c) {
        return signature(roster->forGames()) == signature(roster->forAnalysis())
                   ? c.read(cells::engine)
                   : make(roster->forGames());
    });
    // A review's workers: each a process of its own of the analysis engine chosen when the
    // review starts.
    container.overrideValue(cells::reviewEngines, MakeReviewEngine([roster, make] {
                                return make(roster->forAnalysis());
                            }));
    // The raw pointer avoids a cycle: the Follower holds the roster, whose callback would
    // otherwise hold the Follower.
    f->watch = roster->watch([raw = f.get()] { raw->onChanged(); });
    // The container's reference keeps the Follower, and with it the watch, beyond this function.
    container.overrideValue(follower, f);
}

void pressEngineButton(StateContainer& container, const std::string& id, const std::string& option,
                       std::function<void(int pressed)> done) {
    const std::shared_ptr<EngineRoster> roster = container.read(cells::engineRoster);
    std::vector<std::shared_ptr<EngineClient>> clients;
    const auto take = [&](const StateKey<std::shared_ptr<EngineClient>>& cell,
                          const EngineEntry& chosen) {
        if (chosen.id != id || !container.exists(&cell)) return;
        std::shared_ptr<EngineClient> client = container.read(cell);
        if (client && std::find(clients.begin(), clients.end(), client) == clients.end())
            clients.push_back(std::move(client));
    };
    take(cells::engine, roster->forAnalysis());
    take(cells::gameEngine, roster->forGames());
    if (clients.empty()) {
        container.read(cells::clock)->post([done = std::move(done)] { done(0); });
        return;
    }
    struct Count {
        int waiting = 0;
        int pressed = 0;
        std::function<void(int)> done;
    };
    // The full number is set before the first press, so an immediate answer cannot finish the
    // count early. Two clients answering true and false report 1.
    auto count = std::make_shared<Count>(Count{static_cast<int>(clients.size()), 0, done});
    for (const auto& client : clients) {
        client->pressButton(option, [count](bool ok) {
            if (ok) ++count->pressed;
            if (--count->waiting == 0) count->done(count->pressed);
        });
    }
}

}  // namespace corvina
