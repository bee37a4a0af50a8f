#pragma once
// The repaint throttles' beats held for one test, which gives them by hand:
// what it counts then follows the beats it gave, however busy the machine.
// Header-only, for the tests of live tables and windows.

#include "ui/tables/table_paint.h"

#include <QCoreApplication>

namespace tiller::test {

class HeldRepaintBeats {
 public:
  HeldRepaintBeats() { RepaintThrottle::holdBeats(true); }
  ~HeldRepaintBeats() { RepaintThrottle::holdBeats(false); }
  HeldRepaintBeats(const HeldRepaintBeats&) = delete;
  HeldRepaintBeats& operator=(const HeldRepaintBeats&) = delete;

  // The beat of the throttles of intervalMs, and the turns of the loop that follow it.
  void beat(int intervalMs) const {
    RepaintThrottle::beat(intervalMs);
    QCoreApplication::processEvents();
  }
  // A beat serves what waits; the next, finding nothing, ends the busy spell:
  // a request after it is served at once.
  void quieten(int intervalMs) const {
    beat(intervalMs);
    beat(intervalMs);
  }
};

}  // namespace tiller::test
