/*
 * Keeps the list of engines and the two ids that say which one analyses and which one plays. Edits
 * to the list, the options or the choices end in changed(), which stores the list as JSON, renews
 * the file watch and calls the watchers. A program's disappearance goes another way: markMissing()
 * flags the entry at once, while the flag is cleared after a handshake has succeeded. The role ids
 * stay as they are meanwhile, and chosen() puts our engine in. Answers that arrive later hold a
 * weak reference to alive_ and do nothing once the roster is gone. restore() has to answer before
 * discoverAtFirstStart(), because it sets discovered_.
 */
#include "application/engine_roster.h"

#include <algorithm>
#include <utility>

#include "infrastructure/services/settings_json.h"

namespace corvina {
namespace {

EngineEntry ownEngine() {
    return {.id = kOwnEngineId, .label = "Corvina", .author = "", .path = "", .values = {}};
}

// UCI is one command per line, so a line break inside a name, value or path would split it in two.
// Empty text passes; callers that need a text check for that themselves.
bool isClean(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

// A nested object is held as its serialized text, so each level is parsed on its own. An absent
// key and a value of another kind both give nullopt.
std::optional<JsonObject> objectAt(const JsonObject& object, std::string_view key) {
    const JsonValue* value = object.find(key);
    if (value == nullptr || value->kind != JsonValue::Kind::Object) return std::nullopt;
    return JsonObject::parse(value->text);
}

}  // namespace

EngineRoster::EngineRoster(Services services) : services_(std::move(services)) {
    // Our engine stays at index 0: remove() refuses it, fromJson() starts from it and the sort in
    // discover() begins after it. chosen() and noteRoles() rely on this when they take
    // entries_.front().
    entries_.push_back(ownEngine());
}

// The pointer leads into entries_, so it is good only until an entry is added or removed or the
// list is restored. Callbacks therefore keep the id and look it up again.
const EngineEntry* EngineRoster::find(const std::string& id) const {
    for (const auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

EngineEntry* EngineRoster::findMutable(const std::string& id) {
    // The cast is sound because this method is not const, so entries_ itself is not const here.
    return const_cast<EngineEntry*>(find(id));
}

// The fallback is worked out at each call and the stored role id is left alone. That is why
// clearing `missing` is enough to give an engine its role back.
const EngineEntry& EngineRoster::chosen(const std::string& id) const {
    const EngineEntry* e = find(id);
    if (e == nullptr || e->missing) return entries_.front();
    return *e;
}

const EngineEntry& EngineRoster::forAnalysis() const {
    return chosen(analysisId_);
}
const EngineEntry& EngineRoster::forGames() const {
    return chosen(gamesId_);
}

void EngineRoster::restore(std::function<void()> done) {
    if (!services_.persistence) {
        if (done) done();
        return;
    }
    services_.persistence->loadViewSetting(
        kSettingKey, [this, alive = std::weak_ptr<const char>(alive_),
                      done = std::move(done)](std::optional<std::string> text) {
            // With the roster gone, `done` is not called either.
            if (!alive.lock()) return;
            if (text) {
                // Whatever was stored, the installed engines are not offered a second time.
                discovered_ = true;
                if (fromJson(*text)) {
                    // Needs the entries and role ids that fromJson() has just set, since a chosen
                    // engine found gone leaves a notice. The flag itself is not stored, so it is
                    // found out anew here.
                    markMissing();
                    notify();
                    watchPrograms();
                }
            }
            if (done) done();
        });
}

void EngineRoster::discover(std::function<void(int added)> done) {
    discovered_ = true;
    std::vector<std::string> paths =
        services_.installed ? services_.installed() : std::vector<std::string>{};
    // Programs already listed are dropped before any handshake, so they count neither as pending
    // nor as added.
    std::erase_if(paths, [this](const std::string& p) {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&](const EngineEntry& e) { return e.path == p; });
    });
    struct Progress {
        int pending = 0;
        int added = 0;
        std::function<void(int)> done;
    };
    auto progress = std::make_shared<Progress>();
    // The full count is set before the first add(), which may answer before it returns; counting
    // up in the loop could reach zero too early.
    progress->pending = static_cast<int>(paths.size());
    progress->done = std::move(done);
    if (paths.empty()) {
        // Saves even though nothing was found: the stored setting is what makes restore() set
        // discovered_ at the next start, so the search is not repeated.
        changed();
        if (progress->done) progress->done(0);
        return;
    }
    // A counter and not a flag, so that overlapping searches keep isDiscovering() true until the
    // last of them has its final answer.
    ++discovering_;
    for (const std::string& path : paths) {
        add(path, [this, progress, paths](std::string message, std::string) {
            if (message.empty()) ++progress->added;
            if (--progress->pending == 0) {
                --discovering_;
                // Listed in the order they were found in, not in the order they answered.
                const auto rank = [&](const EngineEntry& e) {
                    const auto at = std::find(paths.begin(), paths.end(), e.path);
                    // Engines not among the found paths rank -1 and, the sort being stable, stay
                    // in front in their old order. With paths A, B and the list X, B, A after
                    // ours, the ranks are -1, 1, 0 and the result is X, A, B.
                    return at == paths.end() ? -1 : static_cast<int>(at - paths.begin());
                };
                std::stable_sort(
                    entries_.begin() + 1, entries_.end(),
                    [&](const EngineEntry& a, const EngineEntry& b) { return rank(a) < rank(b); });
                // Each add() has already stored the list in order of arrival; this stores the
                // sorted one.
                changed();
                if (progress->done) progress->done(progress->added);
            }
        });
    }
}

void EngineRoster::discoverAtFirstStart(std::int64_t delayMs) {
    if (discovered_ || !services_.clock) return;
    discoveryTimer_ =
        services_.clock->singleShot(delayMs, [this, alive = std::weak_ptr<const char>(alive_)] {
            // discovered_ is looked at again because a search may have been started by other means
            // during the delay.
            if (!alive.lock() || discovered_) return;
            // The ids from before the search; whatever is listed afterwards under another id is
            // named in the notice.
            std::vector<std::string> before;
            for (const auto& e : entries_) before.push_back(e.id);
            discover([this, alive, before](int added) {
                if (!alive.lock() || added == 0) return;
                std::vector<std::string> names;
                for (const auto& e : entries_)
                    if (std::find(before.begin(), before.end(), e.id) == before.end())
                        names.push_back(e.label);
                std::string list;
                // One name stands alone, two give "A and B", three give "A, B and C".
                for (std::size_t i = 0; i < names.size(); ++i)
                    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
                notices_.push_back((names.size() == 1 ? "Found an engine on this computer: "
                                                      : "Found " + std::to_string(names.size()) +
                                                            " engines on this computer: ") +
                                   list + ". Choose one under Engines.");
                // discover() told the watchers before this notice existed, so they are told once
                // more to fetch it.
                notify();
            });
        });
}

// Compares each program on disk with its flag. Newly gone ones are flagged here; ones that are
// back keep their flag and are left to confirmReturns(), so a return alone gives false. Without a
// `runnable` service nothing is judged.
bool EngineRoster::markMissing() {
    if (!services_.runnable) return false;
    bool marked = false;
    bool returning = false;
    for (EngineEntry& e : entries_) {
        // Our engine has no path and cannot go missing.
        if (e.path.empty()) continue;
        const bool gone = !services_.runnable(e.path);
        if (gone == e.missing) continue;
        if (!gone) {
            returning = true;
            continue;
        }
        e.missing = true;
        marked = true;
        noteRoles(e, true);
    }
    if (returning) {
        if (services_.clock) {
            // Restarted by every further change: the copy is not done while files change.
            returnTimer_ = services_.clock->singleShot(
                kReturnSettleMs, [this, alive = std::weak_ptr<const char>(alive_)] {
                    if (alive.lock()) confirmReturns();
                });
        } else {
            confirmReturns();
        }
    }
    return marked;
}

void EngineRoster::confirmReturns() {
    for (const EngineEntry& e : entries_) {
        if (!e.missing || !services_.runnable || !services_.runnable(e.path) || !services_.probe)
            continue;
        // The entry is captured by id and path, not by pointer, as the list may change before the
        // answer comes. The path is compared too, because newId() can hand a removed engine's id
        // to another program.
        services_.probe(e.path, [this, alive = std::weak_ptr<const char>(alive_), id = e.id,
                                 path = e.path](ProbeResult r) {
            EngineEntry* back = alive.lock() ? findMutable(id) : nullptr;
            // A program that does not answer yet stays missing; its folder's next change, or
            // the engines dialog, looks again.
            if (back == nullptr || !back->missing || back->path != path || !r.ok) return;
            back->missing = false;
            noteRoles(*back, false);
            notify();
            // The paths are the same as before, so watchPrograms() would keep the old watch;
            // clearing them forces a new one.
            watchedPaths_.clear();
            watchPrograms();
        });
    }
}

void EngineRoster::noteRoles(const EngineEntry& e, bool gone) {
    // An engine without a role is only marked in the list.
    const bool analyses = analysisId_ == e.id;
    const bool plays = gamesId_ == e.id;
    if (!analyses && !plays) return;
    const std::string roles = analyses && plays ? "analyses and plays"
                              : analyses        ? "analyses"
                                                : "plays";
    notices_.push_back(gone ? e.label + " cannot be found at " + e.path + ": " +
                                  entries_.front().label + " " + roles +
                                  " in its place until it is back."
                            : e.label + " is back and " + roles + " again.");
}

void EngineRoster::recheck() {
    // A program that has come back does not count here; confirmReturns() tells the watchers once
    // it has answered.
    if (!markMissing()) return;
    notify();
    // A program deleted and put back is watched afresh (its folder is watched all along).
    watchedPaths_.clear();
    watchPrograms();
}

void EngineRoster::watchPrograms() {
    if (!services_.watchFiles) return;
    std::vector<std::string> paths;
    // Missing programs are watched as well, otherwise their return would go unnoticed.
    for (const auto& e : entries_)
        if (!e.path.empty()) paths.push_back(e.path);
    if (paths == watchedPaths_ && fileWatch_) return;
    watchedPaths_ = paths;
    // The old watch is let go before the new one is made, so the two never report side by side.
    // With no paths left, none is held.
    fileWatch_.reset();
    if (paths.empty()) return;
    fileWatch_ = services_.watchFiles(paths, [this, alive = std::weak_ptr<const char>(alive_)] {
        if (alive.lock()) recheck();
    });
}

// Takes the lowest free number: with engine1 and engine3 listed the next is engine2. An id can
// thus be used again after a removal.
std::string EngineRoster::newId() const {
    for (int n = 1;; ++n) {
        std::string id = "engine" + std::to_string(n);
        if (find(id) == nullptr) return id;
    }
}

void EngineRoster::add(const std::string& path, AddCallback done) {
    if (!services_.probe) {
        done("Engines cannot be checked here.", {});
        return;
    }
    // An empty path means our own engine to the probe service, so it must not get through as a
    // program to add.
    if (path.empty() || !isClean(path)) {
        done("The file does not exist.", {});
        return;
    }
    services_.probe(path, [this, alive = std::weak_ptr<const char>(alive_), path,
                           done = std::move(done)](ProbeResult result) {
        if (!alive.lock()) return;
        if (!result.ok) {
            done(result.message, {});
            return;
        }
        // Looked up after the handshake, not before: if the same path was added twice in quick
        // succession, the second answer finds the entry made by the first.
        if (const auto same = std::find_if(entries_.begin(), entries_.end(),
                                           [&](const EngineEntry& e) { return e.path == path; });
            same != entries_.end()) {
            // Its program answers again: back in its roles.
            if (std::exchange(same->missing, false)) {
                noteRoles(*same, false);
                notify();
            }
            done("This engine is already in the list.", {});
            return;
        }
        EngineEntry entry;
        entry.id = newId();
        entry.label = result.identity.name.empty() ? path : result.identity.name;
        entry.author = result.identity.author;
        entry.path = path;
        const auto offered = [&](std::string_view name) {
            return std::any_of(result.identity.options.begin(), result.identity.options.end(),
                               [&](const uci::EngineOption& o) { return o.name == name; });
        };
        // Both options are needed, one to switch the limit on and one to set the rating.
        entry.limitsStrength = offered("UCI_LimitStrength") && offered("UCI_Elo");
        entries_.push_back(entry);
        changed();
        done({}, entry.id);
    });
}

// Roles held by the removed engine go to ours before changed() runs, so the stored text does not
// name an engine that is no longer listed.
bool EngineRoster::remove(const std::string& id) {
    if (id == kOwnEngineId) return false;
    const auto removed = std::erase_if(entries_, [&](const EngineEntry& e) { return e.id == id; });
    if (removed == 0) return false;
    if (analysisId_ == id) analysisId_ = kOwnEngineId;
    if (gamesId_ == id) gamesId_ = kOwnEngineId;
    changed();
    return true;
}

bool EngineRoster::rename(const std::string& id, std::string label) {
    EngineEntry* e = findMutable(id);
    // The label is checked before it is trimmed, so a line break at its end refuses the name
    // instead of being cut off.
    if (e == nullptr || !isClean(label)) return false;
    const std::string trimmed(uci::trim(label));
    if (trimmed.empty()) return false;
    e->label = trimmed;
    changed();
    return true;
}

void EngineRoster::setValue(const std::string& id, const std::string& option, std::string value) {
    EngineEntry* e = findMutable(id);
    if (e == nullptr || !isClean(option) || !isClean(value)) return;
    auto it = std::find_if(e->values.begin(), e->values.end(),
                           [&](const EngineSetting& s) { return s.name == option; });
    if (it == e->values.end()) {
        e->values.push_back({option, std::move(value)});
    } else if (it->value != value) {
        it->value = std::move(value);
    } else {
        // An unchanged value causes no save and no call to the watchers.
        return;
    }
    changed();
}

void EngineRoster::resetValues(const std::string& id) {
    EngineEntry* e = findMutable(id);
    if (e == nullptr || e->values.empty()) return;
    e->values.clear();
    changed();
}

void EngineRoster::chooseForAnalysis(const std::string& id) {
    // A missing engine may be chosen: it holds the role, and ours stands in until it is back.
    if (find(id) == nullptr || analysisId_ == id) return;
    analysisId_ = id;
    changed();
}

void EngineRoster::chooseForGames(const std::string& id) {
    if (find(id) == nullptr || gamesId_ == id) return;
    gamesId_ = id;
    changed();
}

Subscription EngineRoster::watch(std::function<void()> watcher) {
    const int id = nextWatch_++;
    watchers_->emplace_back(id, std::move(watcher));
    // The subscription holds the watcher list weakly, so it may outlive the roster.
    return Subscription([weak = std::weak_ptr(watchers_), id] {
        if (auto w = weak.lock())
            std::erase_if(*w, [id](const auto& entry) { return entry.first == id; });
    });
}

void EngineRoster::probe(const std::string& id, std::function<void(ProbeResult)> done) {
    const EngineEntry* e = find(id);
    if (e == nullptr || !services_.probe) {
        done({false, "Engines cannot be checked here.", {}});
        return;
    }
    // For our engine the path is empty, which asks the service for ours.
    services_.probe(e->path, [alive = std::weak_ptr<const char>(alive_), done](ProbeResult r) {
        if (alive.lock()) done(std::move(r));
    });
}

void EngineRoster::changed() {
    if (services_.persistence) services_.persistence->saveViewSetting(kSettingKey, toJson());
    watchPrograms();
    notify();
}

void EngineRoster::notify() {
    // A copy: a watcher may add or drop watches.
    const auto watchers = *watchers_;
    // Since the copy is what is run through, a watcher dropped during this round is still called
    // in it.
    for (const auto& [id, watcher] : watchers) watcher();
}

std::string EngineRoster::toJson() const {
    JsonObject root;
    root.set("analysis", JsonValue::string(analysisId_));
    root.set("games", JsonValue::string(gamesId_));
    JsonObject list;
    for (const EngineEntry& e : entries_) {
        JsonObject item;
        item.set("label", JsonValue::string(e.label));
        item.set("author", JsonValue::string(e.author));
        item.set("path", JsonValue::string(e.path));
        item.set("limitsStrength",
                 JsonValue{JsonValue::Kind::Bool, e.limitsStrength ? "true" : "false"});
        JsonObject values;
        for (const auto& v : e.values) values.set(v.name, JsonValue::string(v.value));
        item.set("values", JsonValue{JsonValue::Kind::Object, values.serialize()});
        list.set(e.id, JsonValue{JsonValue::Kind::Object, item.serialize()});
    }
    root.set("engines", JsonValue{JsonValue::Kind::Object, list.serialize()});
    return root.serialize();
}

bool EngineRoster::fromJson(const std::string& text) {
    const auto root = JsonObject::parse(text);
    if (!root) return false;
    const auto list = objectAt(*root, "engines");
    if (!list) return false;
    // Built apart from entries_ so that a failed read leaves the list untouched. A single bad item
    // is skipped without failing the rest.
    std::vector<EngineEntry> entries{ownEngine()};
    for (const std::string& id : list->keys()) {
        const auto item = objectAt(*list, id);
        if (!item || !isClean(id)) continue;
        EngineEntry e;
        e.id = id;
        e.label = item->stringAt("label").value_or("");
        e.author = item->stringAt("author").value_or("");
        e.path = item->stringAt("path").value_or("");
        // When the key is absent, the default of true stands.
        if (const JsonValue* limits = item->find("limitsStrength"))
            e.limitsStrength = limits->text != "false";
        if (const auto values = objectAt(*item, "values")) {
            for (const std::string& name : values->keys()) {
                const auto value = values->stringAt(name);
                if (value && isClean(name) && isClean(*value)) e.values.push_back({name, *value});
            }
        }
        if (!isClean(e.label) || !isClean(e.path)) continue;
        // Of our own entry only the values and a label that is not empty are taken over.
        if (id == kOwnEngineId) {
            entries.front().values = std::move(e.values);
            if (!e.label.empty()) entries.front().label = e.label;
            continue;
        }
        // Ours is the only engine without a program.
        if (e.path.empty()) continue;
        if (e.label.empty()) e.label = e.path;
        entries.push_back(std::move(e));
    }
    entries_ = std::move(entries);
    // Looks ids up in the new entries_, so it must come after the move; an id not listed there
    // becomes ours.
    const auto pick = [this](std::optional<std::string> id) {
        return id && find(*id) != nullptr ? *id : std::string(kOwnEngineId);
    };
    analysisId_ = pick(root->stringAt("analysis"));
    gamesId_ = pick(root->stringAt("games"));
    return true;
}

}  // namespace corvina
