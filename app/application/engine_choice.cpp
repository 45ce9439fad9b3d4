#include "application/engine_choice.h"

#include "application/cells.h"
#include "application/game_review_notifier.h"

namespace corvina {
namespace {

// What makes two clients the same engine set up the same way.
std::string signature(const EngineEntry& e) {
    std::string s = e.id + '\n' + e.path;
    for (const auto& v : e.values) s += '\n' + v.name + '=' + v.value;
    return s;
}

struct Follower {
    StateContainer* container = nullptr;
    std::shared_ptr<EngineRoster> roster;
    MakeEngineClient make;
    std::string analysis;
    std::string games;
    Subscription watch;

    void onChanged() {
        const std::string wantAnalysis = signature(roster->forAnalysis());
        const std::string wantGames = signature(roster->forGames());
        if (wantAnalysis == analysis && wantGames == games) return;
        std::vector<std::shared_ptr<EngineClient>> old;
        StateContainer& c = *container;
        if (c.exists(&cells::engine) && wantAnalysis != analysis) {
            old.push_back(c.read(cells::engine));
            c.replace(cells::engine, make(roster->forAnalysis()));
        }
        if (c.exists(&cells::gameEngine) && (wantGames != games || wantAnalysis != analysis)) {
            old.push_back(c.read(cells::gameEngine));
            c.replace(cells::gameEngine,
                      wantGames == wantAnalysis ? c.read(cells::engine) : make(roster->forGames()));
        }
        analysis = wantAnalysis;
        games = wantGames;
        for (const auto& client : old) {
            const bool inUse =
                (c.exists(&cells::engine) && c.read(cells::engine) == client) ||
                (c.exists(&cells::gameEngine) && c.read(cells::gameEngine) == client);
            if (client && !inUse) client->dispose();
        }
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
    f->watch = roster->watch([raw = f.get()] { raw->onChanged(); });
    container.overrideValue(follower, f);
}

}  // namespace corvina
