// A small map that keeps its entries in insertion order: PGN tag pairs and the pieces of a
// position, a few dozen entries at most, so lookups are a linear scan.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace corvina {

template <class Key, class Value>
class OrderedMap {
  public:
    using value_type = std::pair<Key, Value>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries) set(key, value);
    }

    // Heterogeneous lookup, so a std::string key can be found with a std::string_view.
    template <class K>
    const Value* find(const K& key) const {
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [&key](const value_type& e) { return e.first == key; });
        return it == entries_.end() ? nullptr : &it->second;
    }
    template <class K>
    bool contains(const K& key) const {
        return find(key) != nullptr;
    }
    template <class K>
    Value valueOr(const K& key, Value fallback) const {
        const Value* v = find(key);
        return v ? *v : std::move(fallback);
    }

    // A key that is already present keeps its position and takes the new value.
    void set(Key key, Value value) {
        for (auto& entry : entries_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(std::move(key), std::move(value));
    }
    template <class K>
    bool erase(const K& key) {
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [&key](const value_type& e) { return e.first == key; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

  private:
    std::vector<value_type> entries_;
};

using HeaderMap = OrderedMap<std::string, std::string>;

}  // namespace corvina
