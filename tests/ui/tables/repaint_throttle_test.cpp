// Live tables repaint through throttles: a quiet one at once, a busy one at
// most once per interval, and all throttles of one interval in the same turn
// of the loop, so the window is painted once for all of them. The tests
// give the beats by hand.
#include "support/qt_wait.h"
#include "support/repaint_beats.h"
#include "ui/tables/table_paint.h"

#include <QEvent>
#include <QWidget>

#include <vector>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// A widget that notes in which paint of its window it is painted.
struct Painted : QWidget {
  std::vector<int> rounds;
  const int* round = nullptr;
  void paintEvent(QPaintEvent*) override { rounds.push_back(*round); }
  int paints() const { return int(rounds.size()); }
};

// Two widgets in one window; every paint of the window is one update request to it.
struct TwoWidgets : QObject {
  QWidget window;
  Painted* a = new Painted;
  Painted* b = new Painted;
  int round = 0;
  TwoWidgets() {
    a->setParent(&window);
    b->setParent(&window);
    a->setGeometry(0, 0, 50, 20);
    b->setGeometry(0, 30, 50, 20);
    a->round = b->round = &round;
    window.resize(60, 60);
    window.installEventFilter(this);
    window.show();
    // The first paint of the window is not the throttles'.
    EXPECT_TRUE(waitUntil([&] { return a->paints() > 0 && b->paints() > 0; }));
    spin(20);
    a->rounds.clear();
    b->rounds.clear();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == &window && e->type() == QEvent::UpdateRequest) ++round;
    return false;
  }
};

// Each test its own interval: throttles of one interval share a beat, which
// a test before may have left running.
constexpr int kInterval = 200;

TEST(RepaintThrottle, AQuietOneRepaintsAtOnceABusyOneOncePerBeat) {
  TwoWidgets s;
  HeldRepaintBeats beats;
  RepaintThrottle t(nullptr, kInterval);
  t.addTarget(s.a);
  t.request();
  ASSERT_TRUE(waitUntil([&] { return s.a->paints() == 1; })) << "a quiet throttle repaints on the next turn";
  // Requests on many turns of the loop between beats: one repaint per beat, not one per request.
  for (int beat = 1; beat <= 3; ++beat) {
    for (int i = 0; i < 10; ++i) {
      t.request(QRect(0, 0, 5, 5));
      spin(2);
    }
    EXPECT_EQ(s.a->paints(), beat) << "a repaint between beats " << beat - 1 << " and " << beat;
    beats.beat(kInterval);
    ASSERT_TRUE(waitUntil([&] { return s.a->paints() == beat + 1; })) << "beat " << beat;
  }
  // A beat that finds nothing to repaint ends the busy spell: the next request is served at once again.
  beats.beat(kInterval);
  t.request();
  ASSERT_TRUE(waitUntil([&] { return s.a->paints() == 5; })) << "no repaint without a beat after a quiet beat";
  EXPECT_EQ(t.repaints(), s.a->paints());
}

TEST(RepaintThrottle, ThrottlesOfOneIntervalRepaintInTheSameTurn) {
  TwoWidgets s;
  HeldRepaintBeats beats;
  constexpr int kShared = 120;
  RepaintThrottle first(nullptr, kShared), second(nullptr, kShared);
  first.addTarget(s.a);
  second.addTarget(s.b);
  first.request();
  ASSERT_TRUE(waitUntil([&] { return s.a->paints() == 1; }));
  // Requested at different moments inside the beat, both are served on the same beat.
  second.request();
  spin(20);
  EXPECT_EQ(s.b->paints(), 0) << "the second waits for the beat that the first started";
  first.request();
  spin(20);
  beats.beat(kShared);
  ASSERT_TRUE(waitUntil([&] { return s.a->paints() == 2 && s.b->paints() == 1; }));
  EXPECT_EQ(s.a->rounds[1], s.b->rounds[0]) << "painted in one paint of the window";
}

// Beats held by a test that comes after another user of the same interval,
// whose beat still runs with nothing left to serve: a first request is
// served on the next turn, not held back for a beat that never comes.
TEST(RepaintThrottle, HeldBeatsServeAFirstRequestAtOnceAfterAnEarlierSpell) {
  constexpr int kLeftRunning = 5000;
  TwoWidgets s;
  {
    RepaintThrottle earlier(nullptr, kLeftRunning);
    earlier.addTarget(s.b);
    earlier.request();
    ASSERT_TRUE(waitUntil([&] { return s.b->paints() == 1; }));
  }
  HeldRepaintBeats beats;
  RepaintThrottle t(nullptr, kLeftRunning);
  t.addTarget(s.a);
  t.request();
  EXPECT_TRUE(waitUntil([&] { return s.a->paints() == 1; }));
}

// Not held, the beat comes by itself: a request waiting in a busy spell is served.
TEST(RepaintThrottle, TheBeatsTimerServesWhatWaits) {
  TwoWidgets s;
  RepaintThrottle t(nullptr, 250);
  t.addTarget(s.a);
  {
    HeldRepaintBeats beats;
    t.request();
    ASSERT_TRUE(waitUntil([&] { return s.a->paints() == 1; }));
    t.request();
    spin(20);
    ASSERT_EQ(s.a->paints(), 1);
  }
  EXPECT_TRUE(waitUntil([&] { return s.a->paints() == 2; }));
}

}  // namespace
}  // namespace tiller::test
