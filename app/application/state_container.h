// The shared state container: every state cell and controller of the application, each created
// on first use from its key, existing once, and released in reverse order of creation when the
// container goes away. A test container overrides keys to put fakes in place.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "application/cell.h"
#include "application/subscription.h"

namespace corvina {

class StateContainer;

// A plain value cell. The key's address is its identity, so keys are declared once, inline.
template <class T>
struct StateKey {
    std::string_view name;
    std::function<T(StateContainer&)> makeDefault;
    std::function<void(const T&)> onRelease = {};  // runs when the container releases the cell
};

// A controller (or derived cell) object; its dispose(), if it has one, runs on release.
template <class T>
struct ControllerKey {
    std::string_view name;
    std::function<std::unique_ptr<T>(StateContainer&)> create;
};

template <class T>
concept Disposable = requires(T& t) {
    t.dispose();
};

template <class T>
concept Stateful = requires(T& t) {
    typename T::State;
    { t.state() } -> std::same_as<typename T::State>;
};

class StateContainer {
  public:
    StateContainer() = default;
    StateContainer(const StateContainer&) = delete;
    StateContainer& operator=(const StateContainer&) = delete;
    ~StateContainer() { releaseAll(); }

    // --- value cells
    template <class T>
    Cell<T>& cell(const StateKey<T>& key) {
        if (auto* existing = find<Cell<T>>(&key)) return *existing;
        return create<Cell<T>>(&key, key.name, [this, &key]() {
            auto factory = overrideFor<std::function<T(StateContainer&)>>(&key);
            auto made =
                std::make_shared<Cell<T>>(factory ? (*factory)(*this) : key.makeDefault(*this));
            std::function<void()> release;
            if (key.onRelease) {
                release = [weak = std::weak_ptr<Cell<T>>(made), hook = key.onRelease] {
                    if (auto c = weak.lock()) hook(c->read());
                };
            }
            return std::pair{std::static_pointer_cast<void>(made), std::move(release)};
        });
    }
    template <class T>
    const T& read(const StateKey<T>& key) {
        return cell(key).read();
    }
    template <class T>
    void replace(const StateKey<T>& key, std::type_identity_t<T> value) {
        cell(key).replace(std::move(value));
    }
    template <class T, class F>
    [[nodiscard]] Subscription watch(const StateKey<T>& key, F&& watcher) {
        return cell(key).watch(std::forward<F>(watcher));
    }

    // --- controllers
    template <class T>
    T& get(const ControllerKey<T>& key) {
        if (auto* existing = find<T>(&key)) return *existing;
        return create<T>(&key, key.name, [this, &key]() {
            using Factory = std::function<std::unique_ptr<T>(StateContainer&)>;
            auto factory = overrideFor<Factory>(&key);
            std::shared_ptr<T> made = factory ? (*factory)(*this) : key.create(*this);
            std::function<void()> release;
            if constexpr (Disposable<T>) {
                release = [weak = std::weak_ptr<T>(made)] {
                    if (auto c = weak.lock()) c->dispose();
                };
            }
            return std::pair{std::static_pointer_cast<void>(made), std::move(release)};
        });
    }
    // A snapshot of the controller's state, as its state() gives.
    template <Stateful T>
    typename T::State read(const ControllerKey<T>& key) {
        return get(key).state();
    }
    template <Stateful T, class F>
    [[nodiscard]] Subscription watch(const ControllerKey<T>& key, F&& watcher) {
        return get(key).watch(std::forward<F>(watcher));
    }

    // --- overrides, before first use only
    template <class T>
    void overrideWith(const StateKey<T>& key,
                      std::type_identity_t<std::function<T(StateContainer&)>> factory) {
        storeOverride(&key, key.name, std::move(factory));
    }
    template <class T>
    void overrideValue(const StateKey<T>& key, std::type_identity_t<T> value) {
        storeOverride(&key, key.name,
                      std::function<T(StateContainer&)>(
                          [value = std::move(value)](StateContainer&) { return value; }));
    }
    template <class T>
    void overrideWith(
        const ControllerKey<T>& key,
        std::type_identity_t<std::function<std::unique_ptr<T>(StateContainer&)>> factory) {
        storeOverride(&key, key.name, std::move(factory));
    }

    bool exists(const void* key) const { return entries_.contains(key); }

    // Releases every cell and controller, newest first: all release hooks run before anything is
    // destroyed, so a hook may still reach the others. Afterwards the container is empty.
    void releaseAll();

  private:
    struct Entry {
        std::shared_ptr<void> object;
        std::function<void()> release;
    };

    template <class T>
    T* find(const void* key) {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : static_cast<T*>(it->second.object.get());
    }

    template <class T, class Make>
    T& create(const void* key, std::string_view name, Make make) {
        if (creating_.contains(key))
            throw std::logic_error("state container: cycle while creating " + std::string(name));
        creating_.emplace(key, true);
        struct Unmark {
            StateContainer& c;
            const void* k;
            ~Unmark() { c.creating_.erase(k); }
        } unmark{*this, key};
        auto [object, release] = make();
        auto* raw = static_cast<T*>(object.get());
        entries_.emplace(key, Entry{std::move(object), std::move(release)});
        order_.push_back(key);
        return *raw;
    }

    template <class F>
    const F* overrideFor(const void* key) const {
        auto it = overrides_.find(key);
        return it == overrides_.end() ? nullptr : static_cast<const F*>(it->second.get());
    }

    template <class F>
    void storeOverride(const void* key, std::string_view name, F factory) {
        if (entries_.contains(key))
            throw std::logic_error("state container: " + std::string(name) + " already in use");
        overrides_[key] = std::make_shared<F>(std::move(factory));
    }

    std::unordered_map<const void*, Entry> entries_;
    std::vector<const void*> order_;
    std::unordered_map<const void*, std::shared_ptr<void>> overrides_;
    std::unordered_map<const void*, bool> creating_;
};

}  // namespace corvina
