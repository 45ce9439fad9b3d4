// A reactive value: read it, replace it whole, watch it. Watchers run synchronously in the
// order they subscribed; a watcher may subscribe, unsubscribe or replace during a notification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "application/subscription.h"

namespace corvina {

template <class T>
class Cell {
  public:
    using Watcher = std::function<void(const T&)>;

    explicit Cell(T initial) : core_(std::make_shared<Core>(std::move(initial))) {}
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    const T& read() const { return core_->value; }

    void replace(T value) {
        core_->value = std::move(value);
        notify();
    }

    // Subscriptions hold the core weakly: a token that outlives the cell does nothing.
    [[nodiscard]] Subscription watch(Watcher watcher) {
        auto entry = std::make_shared<Entry>(Entry{std::move(watcher), true});
        core_->entries.push_back(entry);
        std::weak_ptr<Core> weakCore = core_;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([weakCore, weakEntry] {
            auto core = weakCore.lock();
            auto found = weakEntry.lock();
            if (!core || !found) return;
            found->active = false;
            core->removeInactive();
        });
    }

    std::size_t watcherCount() const { return core_->entries.size(); }

  private:
    struct Entry {
        Watcher watcher;
        bool active;
    };
    struct Core {
        explicit Core(T initial) : value(std::move(initial)) {}
        T value;
        std::vector<std::shared_ptr<Entry>> entries;
        int notifying = 0;

        void removeInactive() {
            if (notifying > 0) return;  // compacted when the outermost notification ends
            std::erase_if(entries, [](const auto& e) { return !e->active; });
        }
    };

    void notify() {
        auto core = core_;  // a watcher may destroy the cell
        ++core->notifying;
        const std::size_t count =
            core->entries.size();  // later subscribers wait for the next change
        for (std::size_t i = 0; i < count && i < core->entries.size(); ++i) {
            auto entry = core->entries[i];
            if (entry->active) entry->watcher(core->value);
        }
        --core->notifying;
        core->removeInactive();
    }

    std::shared_ptr<Core> core_;
};

// Base of the controllers: one cell of immutable state values, published whole.
template <class S>
class Notifier {
  public:
    using State = S;

    explicit Notifier(S initial) : cell_(std::move(initial)) {}
    virtual ~Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // A snapshot: a publish made later, even by the caller itself, does not change it.
    S state() const { return cell_.read(); }
    [[nodiscard]] Subscription watch(typename Cell<S>::Watcher watcher) {
        return cell_.watch(std::move(watcher));
    }

  protected:
    void publish(S next) {
        if (closed_) return;
        cell_.replace(std::move(next));
    }
    // After this, publishing does nothing: used when a controller is disposed.
    void closePublication() { closed_ = true; }

  private:
    Cell<S> cell_;
    bool closed_ = false;
};

}  // namespace corvina
