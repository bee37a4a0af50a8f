/*
 * Pairs a vector holding the entries in order with a hash from each key to its position there.
 * Both must change together, because look-ups use the stored position without checking it. Entries
 * are exposed as const, so callers cannot change a key behind the index.
 */
#pragma once
// A plain (not observable) map that keeps insertion order, with hashed look-up.
// Master-data tables keep the server's order; pickers and lists show them so.
// Replacing the value of a key keeps its place.

#include <QHash>

#include <initializer_list>

#include <utility>
#include <vector>

namespace tiller {

template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    // A repeated key keeps its first place but takes the last value.
    for (const Entry& e : entries) insert(e.first, e.second);
  }

  void insert(const K& key, V value) {
    auto it = index_.constFind(key);
    if (it != index_.cend()) {
      entries_[*it].second = std::move(value);
      return;
    }
    // Taken before the append, when the size is the new entry's position.
    index_.insert(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }
  bool remove(const K& key) {
    auto it = index_.constFind(key);
    if (it == index_.cend()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*it));
    // Later entries have moved down: removing A from A, B, C turns B's position from 1 to 0.
    reindex();
    return true;
  }
  void clear() {
    entries_.clear();
    index_.clear();
  }

  // The pointer is good only until an insertion, removal or clear() changes the vector.
  const V* find(const K& key) const {
    auto it = index_.constFind(key);
    return it == index_.cend() ? nullptr : &entries_[*it].second;
  }
  V* find(const K& key) {
    auto it = index_.constFind(key);
    return it == index_.cend() ? nullptr : &entries_[*it].second;
  }
  bool contains(const K& key) const { return index_.contains(key); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  auto begin() const { return entries_.cbegin(); }
  auto end() const { return entries_.cend(); }
  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }
  std::vector<V> values() const {
    std::vector<V> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.second);
    return out;
  }

  // Order counts: the same pairs inserted in another order compare unequal.
  bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

 private:
  void reindex() {
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_.insert(entries_[i].first, i);
  }
  std::vector<Entry> entries_;
  QHash<K, size_t> index_;
};

}  // namespace tiller
