/*
 * Checks observable values, lists, maps and a ring that is edited at both ends, all of which call
 * their listeners directly from within the changing call. listen() returns a Subscription that
 * keeps the listener registered for as long as it lives, so the tests hold on to it even where
 * they never read it. Listeners may cancel or add subscriptions in the middle of a notification,
 * and several tests fix what happens then.
 */
#include "core/base/rx.h"

#include <gtest/gtest.h>

#include <QString>

using namespace tiller;

TEST(Rx, EqualValueDoesNotNotifyRefreshAlwaysDoes) {
  Rx<int> v{1};
  std::vector<int> seen;
  auto sub = v.listen([&](const int& x) { seen.push_back(x); });
  v.set(1);
  v.set(2);
  v.set(2);
  v.refresh();
  v.update([](int& x) { x = 5; });
  // set(1) equals the start value and is silent, the first set(2) gives 2, the repeated one is
  // silent, refresh() gives 2 again and update() gives 5.
  EXPECT_EQ(seen, (std::vector<int>{2, 2, 5}));
}

TEST(Rx, SubscriptionStopsWhenDestroyedOrCancelled) {
  Rx<QString> v;
  int calls = 0;
  {
    auto sub = v.listen([&](const QString&) { ++calls; });
    v.set("a");
  }
  v.set("b");
  auto sub2 = v.listen([&](const QString&) { ++calls; });
  sub2.cancel();
  v.set("c");
  // Only "a" is counted: the first subscription ended with its scope before "b", and the second
  // was cancelled before "c".
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(v.listenerCount(), 0u);
}

TEST(Rx, SubscriptionMayOutliveObservable) {
  Subscription sub;
  {
    Rx<int> v;
    sub = v.listen([](const int&) {});
  }
  sub.cancel();  // must not touch freed memory
  SUCCEED();
}

TEST(Rx, ListenerRemovedDuringNotifyIsNotCalledAfterwards) {
  Rx<int> v;
  Subscription second;
  int secondCalls = 0;
  // This listener is registered first and so runs first, cancelling the other before its turn in
  // the same notification. The capture is by reference because second is assigned only afterwards.
  auto first = v.listen([&](const int&) { second.cancel(); });
  second = v.listen([&](const int&) { ++secondCalls; });
  v.set(1);
  EXPECT_EQ(secondCalls, 0);
}

TEST(Rx, ListenerAddedDuringNotifyWaitsForNextChange) {
  Rx<int> v;
  std::vector<Subscription> added;
  int lateCalls = 0;
  auto first = v.listen([&](const int&) {
    // The vector keeps the new subscription alive after the listener returns, and the check for
    // empty makes sure that later changes do not add another.
    if (added.empty()) added.push_back(v.listen([&](const int&) { ++lateCalls; }));
  });
  v.set(1);
  EXPECT_EQ(lateCalls, 0);
  v.set(2);
  EXPECT_EQ(lateCalls, 1);
}

TEST(RxList, EveryChangeNotifiesWithWholeList) {
  RxList<int> l;
  std::vector<std::vector<int>> seen;
  auto sub = l.listen([&](const std::vector<int>& x) { seen.push_back(x); });
  l.append(1);
  l.insert(0, 0);
  l.replaceAt(1, 7);
  l.removeAt(0);
  l.removeAt(9);  // out of range: nothing
  l.set({7});     // equal: nothing
  l.assign({7});  // always
  l.clear();
  l.clear();  // already empty: nothing
  // The six are {1}, {0,1}, {0,7}, {7}, {7} again from assign(), and the empty list from the first
  // clear().
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[1], (std::vector<int>{0, 1}));
  EXPECT_EQ(seen[2], (std::vector<int>{0, 7}));
  EXPECT_EQ(seen[3], (std::vector<int>{7}));
  EXPECT_TRUE(seen[5].empty());
}

// Both ends change without moving the items, across many moves back to the
// middle of the buffer and growths: a reference list kept alongside agrees
// after every step, and each update notifies once with the items in order.
TEST(RxRing, ChangesAtBothEndsKeepTheOrder) {
  struct Case {
    const char* what;
    int pushBack, pushFront, popFront, popBack;  // weights of the steps
  };
  const Case cases[] = {
      {"a capped list that drops its oldest", 3, 0, 2, 0},
      {"newest first, dropping the last", 0, 3, 0, 2},
      {"everything mixed", 2, 2, 1, 1},
      {"growing at both ends", 2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    RxRing<QString> ring(callAtOnce);
    std::vector<QString> model;
    std::vector<QString> seen;
    int notified = 0;
    auto sub = ring.listen([&](const RxRing<QString>::View& v) {
      ++notified;
      // The items are copied out during the call, so the later comparison does not depend on the
      // ring's own storage.
      seen.assign(v.begin(), v.end());
    });
    ASSERT_EQ(notified, 1) << c.what;  // at once
    unsigned seed = 7;
    const int total = c.pushBack + c.pushFront + c.popFront + c.popBack;
    for (int step = 0; step < 3000; ++step) {
      // A fixed seed repeats the same steps in every run, and unsigned overflow wraps by
      // definition. The pick uses the upper bits because the low bits of such a generator repeat
      // after short periods.
      seed = seed * 1103515245u + 12345u;
      int pick = int((seed >> 16) % unsigned(total));
      const QString item = QString::number(step);
      ring.update([&](RxRing<QString>::Editor& e) {
        // Each weight is subtracted until pick turns negative. With weights 2, 2, 1, 1 a pick of 4
        // goes to 2, 0 and then -1, which selects popFront. A weight of 0 is never selected.
        if ((pick -= c.pushBack) < 0) {
          e.pushBack(item);
          model.push_back(item);
        } else if ((pick -= c.pushFront) < 0) {
          e.pushFront(item);
          model.insert(model.begin(), item);
        } else if ((pick -= c.popFront) < 0) {
          e.popFront();
          if (!model.empty()) model.erase(model.begin());
        } else {
          e.popBack();
          if (!model.empty()) model.pop_back();
        }
      });
      // The call made on listening counts as 1, so step 0 ends at 2. A pop on an empty ring
      // changes nothing but is still counted as an update.
      ASSERT_EQ(notified, step + 2) << c.what;
      ASSERT_EQ(seen, model) << c.what << " at step " << step;
    }
    ASSERT_EQ(ring.size(), model.size()) << c.what;
    if (!model.empty()) {
      EXPECT_EQ(ring.front(), model.front()) << c.what;
      EXPECT_EQ(ring.back(), model.back()) << c.what;
      EXPECT_EQ(ring.at(model.size() / 2), model[model.size() / 2]) << c.what;
    }
    // The index equal to the size is the first invalid one, also when the ring is empty.
    EXPECT_THROW(ring.at(model.size()), std::out_of_range) << c.what;
    ring.clear();
    EXPECT_TRUE(seen.empty()) << c.what;
    EXPECT_TRUE(ring.empty()) << c.what;
  }
}

// More listeners than the notification keeps without allocating: all are
// called, and one removed by an earlier one is not.
TEST(Rx, ManyListenersAreAllCalled) {
  Rx<int> v;
  std::vector<int> calls(20, 0);
  std::vector<Subscription> subs;
  // i is captured by value because the listeners run after the loop variable is gone.
  for (int i = 0; i < 20; ++i) subs.push_back(v.listen([&, i](const int&) {
    ++calls[size_t(i)];
    if (i == 3) subs[15].cancel();
  }));
  v.set(1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(calls[size_t(i)], i == 15 ? 0 : 1) << i;
}

TEST(RxMap, PutAllIsPutOneByOneWithOneNotification) {
  // The batch mixes replacing an existing key, adding new ones and repeating "new", whose later
  // value 5 wins while the key keeps the place of its first appearance.
  const RxMap<QString, int>::Entries batch{{"mid", 30}, {"new", 4}, {"zeta", 10}, {"new", 5}, {"last", 6}};
  RxMap<QString, int> byOne, together;
  for (RxMap<QString, int>* m : {&byOne, &together}) {
    m->put("zeta", 1);
    m->put("alpha", 2);
    m->put("mid", 3);
  }
  for (const auto& [k, v] : batch) byOne.put(k, v);
  int calls = 0;
  std::vector<std::pair<QString, int>> seen;
  // Listening starts after the three single puts, so calls counts the batch alone.
  auto sub = together.listen([&](const auto& entries) {
    ++calls;
    seen = entries;
  });
  together.putAll(batch);
  EXPECT_EQ(together.entries(), byOne.entries());
  EXPECT_EQ(together.keys(), (std::vector<QString>{"zeta", "alpha", "mid", "new", "last"}));
  EXPECT_EQ(together.valueOr("new"), 5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, together.entries());
}

TEST(RxMap, KeepsInsertionOrderAndPlaceOnReplace) {
  RxMap<QString, int> m;
  int calls = 0;
  auto sub = m.listen([&](const auto&) { ++calls; });
  m.put("zeta", 1);
  m.put("alpha", 2);
  m.put("mid", 3);
  m.put("zeta", 9);
  EXPECT_EQ(m.keys(), (std::vector<QString>{"zeta", "alpha", "mid"}));
  EXPECT_EQ(m.valueOr("zeta"), 9);
  m.remove("alpha");
  m.remove("absent");
  EXPECT_EQ(m.keys(), (std::vector<QString>{"zeta", "mid"}));
  EXPECT_EQ(m.find("alpha"), nullptr);
  // Four puts, including the one that replaces "zeta", and one real removal make five; removing an
  // absent key is silent.
  EXPECT_EQ(calls, 5);
}
