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
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[1], (std::vector<int>{0, 1}));
  EXPECT_EQ(seen[2], (std::vector<int>{0, 7}));
  EXPECT_EQ(seen[3], (std::vector<int>{7}));
  EXPECT_TRUE(seen[5].empty());
}

TEST(RxMap, PutAllIsPutOneByOneWithOneNotification) {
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
  EXPECT_EQ(calls, 5);
}
