// Ties a watch to a QObject: the subscription ends when the object is destroyed.
#pragma once

#include <QObject>
#include <utility>

#include "application/state_container.h"

namespace corvina {

namespace detail {
class SubscriptionHolder final : public QObject {
  public:
    SubscriptionHolder(QObject* owner, Subscription subscription)
        : QObject(owner), subscription_(std::move(subscription)) {}

  private:
    Subscription subscription_;
};
}  // namespace detail

inline void keepWhileAlive(QObject& owner, Subscription subscription) {
    new detail::SubscriptionHolder(&owner, std::move(subscription));  // owned by its parent
}

template <class Key, class F>
void watchWhileAlive(QObject& owner, StateContainer& container, const Key& key, F&& watcher) {
    keepWhileAlive(owner, container.watch(key, std::forward<F>(watcher)));
}

}  // namespace corvina
