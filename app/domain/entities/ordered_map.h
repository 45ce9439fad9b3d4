// A small map that keeps its entries in insertion order: PGN tag pairs and the pieces of a
// position. Lookups scan the few entries such maps usually hold; a map that grows past that
// (a game with thousands of tags) keeps an ordered index of its keys instead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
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
    OrderedMap(const OrderedMap& other) : entries_(other.entries_) {}
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            entries_ = other.entries_;
            index_.reset();
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    // Heterogeneous lookup, so a std::string key can be found with a std::string_view.
    template <class K>
    const Value* find(const K& key) const {
        const std::size_t at = position(key);
        return at == npos ? nullptr : &entries_[at].second;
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
        const std::size_t at = position(key);
        if (at != npos) {
            entries_[at].second = std::move(value);
            return;
        }
        entries_.emplace_back(std::move(key), std::move(value));
        if constexpr (kOrderedKeys) {
            if (index_) index_->emplace(entries_.back().first, entries_.size() - 1);
        }
    }
    // The same for a key and a value of other types (string views): a key already present is
    // not made again, and the value is made in its place.
    template <class K, class V>
    void setFrom(const K& key, V&& value) {
        const std::size_t at = position(key);
        if (at != npos) {
            entries_[at].second = std::forward<V>(value);
            return;
        }
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<V>(value)));
        if constexpr (kOrderedKeys) {
            if (index_) index_->emplace(entries_.back().first, entries_.size() - 1);
        }
    }
    template <class K>
    bool erase(const K& key) {
        const std::size_t at = position(key);
        if (at == npos) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        index_.reset();  // positions moved; rebuilt when next needed
        return true;
    }

    void reserve(std::size_t n) { entries_.reserve(n); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
        return a.entries_ == b.entries_;
    }

  private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t kScanned = 32;  // entries looked up by a scan
    static constexpr bool kOrderedKeys = requires(const Key& k) { k < k; };

    using Index = std::map<Key, std::size_t, std::less<>>;

    template <class K>
    std::size_t position(const K& key) const {
        if constexpr (kOrderedKeys) {
            if (entries_.size() > kScanned) {
                if (!index_) {
                    index_ = std::make_unique<Index>();
                    for (std::size_t i = 0; i < entries_.size(); ++i) {
                        index_->emplace(entries_[i].first, i);
                    }
                }
                const auto it = index_->find(key);
                return it == index_->end() ? npos : it->second;
            }
        }
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (sameKey(entries_[i].first, key)) return i;
        }
        return npos;
    }
    // Text keys (tag names) of one length mostly differ in their first letter: compared
    // there before the rest, which is a call.
    template <class K>
    static bool sameKey(const Key& a, const K& b) {
        if constexpr (requires {
                          a.size();
                          a.data();
                          std::string_view(b);
                      }) {
            const std::string_view v(b);
            return a.size() == v.size() && (v.empty() || (a[0] == v[0] && a == v));
        } else {
            return a == b;
        }
    }

    std::vector<value_type> entries_;
    // Built on the first lookup past kScanned entries; not part of the value.
    mutable std::unique_ptr<Index> index_;
};

using HeaderMap = OrderedMap<std::string, std::string>;

}  // namespace corvina
