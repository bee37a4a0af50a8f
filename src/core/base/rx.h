#pragma once
// Observable state: values, lists and ordered maps with listeners.
// Everything runs on the one event loop, so nothing here locks.

#ifndef Q_MOC_RUN  // moc of Qt 6.4 cannot parse the standard concepts header
#include <concepts>
#endif
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tiller {

// Stops listening when destroyed. Safe to outlive the observable it came from.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      cancel();
      cancel_ = std::exchange(o.cancel_, nullptr);
    }
    return *this;
  }
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto c = std::exchange(cancel_, nullptr)) c();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// A bag of subscriptions released together (a window's listeners).
class SubscriptionBag {
 public:
  void add(Subscription s) { subs_.push_back(std::move(s)); }
  SubscriptionBag& operator+=(Subscription s) {
    add(std::move(s));
    return *this;
  }
  void clear() { subs_.clear(); }
  size_t size() const { return subs_.size(); }

 private:
  std::vector<Subscription> subs_;
};

// Listener list. A listener added or removed while listeners run takes effect
// for the next notification; one removed mid-run is not called afterwards.
template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(const Args&...)>;

  Subscription listen(Fn fn) {
    const uint64_t id = core_->next++;
    core_->fns.emplace(id, std::make_shared<Fn>(std::move(fn)));
    std::weak_ptr<Core> weak = core_;
    return Subscription([weak, id] {
      if (auto c = weak.lock()) c->fns.erase(id);
    });
  }

  void emit(const Args&... args) const {
    if (core_->fns.empty()) return;
    auto keep = core_;  // a listener may destroy the owner
    const size_t n = keep->fns.size();
    if (n == 1) {
      // Nobody else runs first, so nobody can remove it before its call.
      const std::shared_ptr<Fn> fn = keep->fns.begin()->second;
      (*fn)(args...);
      return;
    }
    // The listeners of this turn; a few without allocating, since live data
    // notifies thousands of times a second.
    if (n <= kInline) {
      std::array<Entry, kInline> snapshot;
      size_t i = 0;
      for (auto& [id, fn] : keep->fns) snapshot[i++] = Entry(id, fn);
      call(*keep, snapshot.data(), n, args...);
      return;
    }
    std::vector<Entry> snapshot;
    snapshot.reserve(n);
    for (auto& [id, fn] : keep->fns) snapshot.emplace_back(id, fn);
    call(*keep, snapshot.data(), n, args...);
  }

  size_t listenerCount() const { return core_->fns.size(); }

 private:
  struct Core {
    std::map<uint64_t, std::shared_ptr<Fn>> fns;
    uint64_t next = 1;
  };
  using Entry = std::pair<uint64_t, std::weak_ptr<Fn>>;
  static constexpr size_t kInline = 8;

  static void call(const Core& core, Entry* snapshot, size_t n, const Args&... args) {
    for (size_t i = 0; i < n; ++i) {
      if (!core.fns.count(snapshot[i].first)) continue;
      if (auto fn = snapshot[i].second.lock()) (*fn)(args...);
    }
  }
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

namespace detail {
template <class T>
bool sameValue(const T& a, const T& b) {
  if constexpr (std::equality_comparable<T>) {
    return a == b;
  } else {
    return false;
  }
}
}  // namespace detail

// An observable value. Setting an equal value does not notify; refresh() always does.
template <class T>
class Rx {
 public:
  Rx() = default;
  explicit Rx(T v) : value_(std::move(v)) {}
  Rx(const Rx&) = delete;
  Rx& operator=(const Rx&) = delete;

  const T& value() const { return value_; }
  const T& operator()() const { return value_; }

  void set(T v) {
    if (detail::sameValue(value_, v)) return;
    value_ = std::move(v);
    sig_.emit(value_);
  }
  Rx& operator=(T v) {
    set(std::move(v));
    return *this;
  }
  // Changes the value in place and notifies.
  template <class F>
  void update(F&& f) {
    f(value_);
    sig_.emit(value_);
  }
  void refresh() { sig_.emit(value_); }

  Subscription listen(std::function<void(const T&)> fn) { return sig_.listen(std::move(fn)); }
  size_t listenerCount() const { return sig_.listenerCount(); }

 private:
  T value_{};
  Signal<T> sig_;
};

// Makes an observable call each new listener at once with its current content.
struct CallAtOnce {};
inline constexpr CallAtOnce callAtOnce{};

// An observable list. Every change notifies with the whole list.
template <class T>
class RxList {
 public:
  using List = std::vector<T>;
  RxList() = default;
  explicit RxList(CallAtOnce) : callAtOnce_(true) {}
  RxList(const RxList&) = delete;
  RxList& operator=(const RxList&) = delete;

  const List& value() const { return items_; }
  const List& operator()() const { return items_; }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& at(size_t i) const { return items_.at(i); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  void set(List v) {
    if (detail::sameValue(items_, v)) return;
    items_ = std::move(v);
    notify();
  }
  // Replaces the whole list and notifies, equal or not.
  void assign(List v) {
    items_ = std::move(v);
    notify();
  }
  void append(T v) {
    items_.push_back(std::move(v));
    notify();
  }
  void insert(size_t i, T v) {
    if (i > items_.size()) i = items_.size();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), std::move(v));
    notify();
  }
  void replaceAt(size_t i, T v) {
    if (i >= items_.size()) return;
    items_[i] = std::move(v);
    notify();
  }
  void removeAt(size_t i) {
    if (i >= items_.size()) return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    notify();
  }
  void clear() {
    if (items_.empty()) return;
    items_.clear();
    notify();
  }
  template <class F>
  void update(F&& f) {
    f(items_);
    notify();
  }
  void refresh() { notify(); }

  Subscription listen(std::function<void(const List&)> fn) {
    if (callAtOnce_) fn(items_);
    return sig_.listen(std::move(fn));
  }
  size_t listenerCount() const { return sig_.listenerCount(); }

 private:
  void notify() { sig_.emit(items_); }
  List items_;
  Signal<List> sig_;
  bool callAtOnce_ = false;
};

// An observable list that changes cheaply at both ends: dropping the first
// or last item and adding one in front or behind move nothing. The items lie
// in one buffer with free room on both sides; when a side runs out, the
// items are moved back to the middle (or into a bigger buffer), which comes
// to less than one move per change. Listeners see the items as one
// contiguous span, in order.
template <class T>
class RxRing {
 public:
  using View = std::span<const T>;
  RxRing() = default;
  explicit RxRing(CallAtOnce) : callAtOnce_(true) {}
  RxRing(const RxRing&) = delete;
  RxRing& operator=(const RxRing&) = delete;

  View value() const { return View(buf_.data() + first_, end_ - first_); }
  View operator()() const { return value(); }
  size_t size() const { return end_ - first_; }
  bool empty() const { return end_ == first_; }
  const T& at(size_t i) const {
    if (i >= size()) throw std::out_of_range("RxRing::at");
    return buf_[first_ + i];
  }
  const T& front() const { return buf_[first_]; }
  const T& back() const { return buf_[end_ - 1]; }
  auto begin() const { return value().begin(); }
  auto end() const { return value().end(); }

  // The changes an update() makes; it notifies once at its end.
  class Editor {
   public:
    size_t size() const { return r_.size(); }
    T& operator[](size_t i) { return r_.buf_[r_.first_ + i]; }
    void pushBack(T v) {
      if (r_.end_ == r_.buf_.size()) r_.makeRoom();
      r_.buf_[r_.end_++] = std::move(v);
    }
    void pushFront(T v) {
      if (r_.first_ == 0) r_.makeRoom();
      r_.buf_[--r_.first_] = std::move(v);
    }
    // Dropped items are reset, so they hold no memory.
    void popFront() {
      if (r_.empty()) return;
      r_.buf_[r_.first_++] = T{};
    }
    void popBack() {
      if (r_.empty()) return;
      r_.buf_[--r_.end_] = T{};
    }

   private:
    friend class RxRing;
    explicit Editor(RxRing& r) : r_(r) {}
    RxRing& r_;
  };

  template <class F>
  void update(F&& f) {
    Editor e(*this);
    f(e);
    notify();
  }
  void clear() {
    if (empty()) return;
    buf_.clear();
    first_ = end_ = 0;
    notify();
  }
  void refresh() { notify(); }

  Subscription listen(std::function<void(const View&)> fn) {
    if (callAtOnce_) fn(value());
    return sig_.listen(std::move(fn));
  }
  size_t listenerCount() const { return sig_.listenerCount(); }

 private:
  // Centres the items in a buffer with at least as much free room as items on each side.
  void makeRoom() {
    const size_t n = size();
    const size_t room = std::max<size_t>(n, 8);
    std::vector<T>& b = buf_;
    if (b.size() >= n + 2 * room) {
      // Enough room in all: move the items to the middle.
      const size_t at = (b.size() - n) / 2;
      if (at < first_)
        std::move(b.begin() + std::ptrdiff_t(first_), b.begin() + std::ptrdiff_t(end_), b.begin() + std::ptrdiff_t(at));
      else
        std::move_backward(b.begin() + std::ptrdiff_t(first_), b.begin() + std::ptrdiff_t(end_),
                           b.begin() + std::ptrdiff_t(at + n));
      // What the items left behind is reset.
      for (size_t i = first_; i < end_; ++i)
        if (i < at || i >= at + n) b[i] = T{};
      first_ = at;
      end_ = at + n;
      return;
    }
    std::vector<T> bigger(n + 2 * room + room);
    const size_t at = (bigger.size() - n) / 2;
    std::move(b.begin() + std::ptrdiff_t(first_), b.begin() + std::ptrdiff_t(end_), bigger.begin() + std::ptrdiff_t(at));
    buf_ = std::move(bigger);
    first_ = at;
    end_ = at + n;
  }
  void notify() { sig_.emit(value()); }

  std::vector<T> buf_;
  size_t first_ = 0;
  size_t end_ = 0;
  Signal<View> sig_;
  bool callAtOnce_ = false;
};

// An observable map that keeps insertion order. Replacing the value of an
// existing key keeps its place.
template <class K, class V>
class RxMap {
 public:
  using Entry = std::pair<K, V>;
  using Entries = std::vector<Entry>;
  RxMap() = default;
  RxMap(const RxMap&) = delete;
  RxMap& operator=(const RxMap&) = delete;

  const Entries& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool contains(const K& k) const { return indexOf(k) >= 0; }
  const V* find(const K& k) const {
    const auto i = indexOf(k);
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].second;
  }
  V valueOr(const K& k, V fallback = V{}) const {
    const V* v = find(k);
    return v ? *v : fallback;
  }
  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.first);
    return out;
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  void put(const K& k, V v) {
    putSilently(k, std::move(v));
    notify();
  }
  void remove(const K& k) {
    const auto i = indexOf(k);
    if (i < 0) return;
    entries_.erase(entries_.begin() + i);
    notify();
  }
  void assign(Entries e) {
    entries_ = std::move(e);
    notify();
  }
  void clear() {
    if (entries_.empty()) return;
    entries_.clear();
    notify();
  }
  template <class F>
  void update(F&& f) {
    f(entries_);
    notify();
  }
  // Puts every entry, as put() would one by one, with one notification. One
  // pass with an index, so a long batch does not search the map per entry.
  void putAll(const Entries& batch) {
    std::map<K, size_t> index;
    for (size_t i = 0; i < entries_.size(); ++i) index.emplace(entries_[i].first, i);
    for (const Entry& e : batch) {
      if (const auto [at, added] = index.emplace(e.first, entries_.size()); added)
        entries_.push_back(e);
      else
        entries_[at->second].second = e.second;
    }
    notify();
  }
  // Changes without notifying; follow with refresh().
  void putSilently(const K& k, V v) {
    const auto i = indexOf(k);
    if (i >= 0)
      entries_[static_cast<size_t>(i)].second = std::move(v);
    else
      entries_.emplace_back(k, std::move(v));
  }
  void refresh() { notify(); }

  Subscription listen(std::function<void(const Entries&)> fn) { return sig_.listen(std::move(fn)); }
  size_t listenerCount() const { return sig_.listenerCount(); }

 private:
  std::ptrdiff_t indexOf(const K& k) const {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == k) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  void notify() { sig_.emit(entries_); }
  Entries entries_;
  Signal<Entries> sig_;
};

}  // namespace tiller
