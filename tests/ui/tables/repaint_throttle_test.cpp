// Live tables repaint through throttles: a quiet one at once, a busy one at
// most once per interval, and all throttles of one interval in the same turn
// of the loop, so the window is painted once for all of them.
#include "support/qt_wait.h"
#include "ui/tables/table_paint.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// A widget that notes when it is painted.
struct Painted : QWidget {
  std::vector<qint64> at;
  QElapsedTimer* clock = nullptr;
  void paintEvent(QPaintEvent*) override { at.push_back(clock->elapsed()); }
};

struct TwoWidgets {
  QWidget window;
  Painted* a = new Painted;
  Painted* b = new Painted;
  QElapsedTimer clock;
  TwoWidgets() {
    a->setParent(&window);
    b->setParent(&window);
    a->setGeometry(0, 0, 50, 20);
    b->setGeometry(0, 30, 50, 20);
    clock.start();
    a->clock = b->clock = &clock;
    window.resize(60, 60);
    window.show();
    spin(50);
    a->at.clear();
    b->at.clear();
  }
};

TEST(RepaintThrottle, AQuietOneRepaintsAtOnceABusyOneOncePerInterval) {
  TwoWidgets s;
  RepaintThrottle t(nullptr, 200);
  t.addTarget(s.a);
  t.request();
  spin(20);
  ASSERT_EQ(s.a->at.size(), 1u) << "a quiet throttle repaints on the next turn";
  // Requests all through the next 500 ms: one repaint per interval, not one per request.
  QElapsedTimer busy;
  busy.start();
  while (busy.elapsed() < 500) {
    t.request(QRect(0, 0, 5, 5));
    spin(5);
  }
  spin(250);
  EXPECT_GE(s.a->at.size(), 2u);
  EXPECT_LE(s.a->at.size(), 5u);
  for (size_t i = 1; i < s.a->at.size(); ++i) EXPECT_GE(s.a->at[i] - s.a->at[i - 1], 150) << "repaint " << i;
  EXPECT_EQ(t.repaints(), int(s.a->at.size()));
}

TEST(RepaintThrottle, ThrottlesOfOneIntervalRepaintInTheSameTurn) {
  TwoWidgets s;
  RepaintThrottle first(nullptr, 120), second(nullptr, 120);
  first.addTarget(s.a);
  second.addTarget(s.b);
  first.request();
  spin(20);
  // Requested at different moments inside the beat, both are served on the same beat.
  second.request();
  spin(40);
  first.request();
  ASSERT_TRUE(waitUntil([&] { return s.a->at.size() == 2 && s.b->at.size() == 1; }, 1000));
  EXPECT_LE(std::abs(s.a->at[1] - s.b->at[0]), 5) << "painted together";
  EXPECT_GE(s.b->at[0] - s.a->at[0], 100) << "the second waited for the beat";
}

}  // namespace
}  // namespace tiller::test
