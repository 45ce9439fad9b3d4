#include "application/state_container.h"

namespace corvina {

void StateContainer::releaseAll() {
    // A release hook may create something new (a controller's dispose reading a cell); loop
    // until nothing is left.
    while (!order_.empty()) {
        std::vector<const void*> order = std::exchange(order_, {});
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto found = entries_.find(*it);
            if (found != entries_.end() && found->second.release) {
                auto release = std::exchange(found->second.release, {});
                release();
            }
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto found = entries_.find(*it);
            if (found == entries_.end()) continue;
            auto object = std::move(found->second.object);
            entries_.erase(found);
            object.reset();
        }
    }
    overrides_.clear();
}

}  // namespace corvina
