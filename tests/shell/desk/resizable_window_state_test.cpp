// The grid rules of a desk window: nearest multiples, snapping at the end of
// a drag, the edge rules and the keyboard moves.
#include "shell/desk/resizable_window_state.h"

#include <gtest/gtest.h>

using namespace tiller;

namespace {
// The defaults make a window of exactly one grid cell, 382 by 499, whose minimum width is a whole
// column and whose minimum height is about half a row. Tests that give only x and y are therefore
// about position alone.
ResizableWindowState at(double x, double y, double w = 382, double h = 499, double minW = 382, double minH = 250) {
  return ResizableWindowState(x, y, w, h, minW, minH);
}
}  // namespace

TEST(ResizableWindowState, NearestMultiple) {
  // A remainder of half a step or more goes up: 191 is half of 382 and gives 382, and 573 is 382 +
  // 191 and gives 764, while 572.9 falls back to 382. Below zero the expected multiple is the one
  // towards zero, so -700 gives -382 and -100 gives 0.
  const std::pair<double, double> cases[] = {{191, 382}, {190, 0},      {600, 764},   {-100, 0},
                                             {-382, -382}, {-700, -382}, {0, 0},      {382, 382},
                                             {572.9, 382}, {573, 764}};
  for (auto [value, expected] : cases)
    EXPECT_EQ(ResizableWindowState::nearestMultiple(value, 382), expected) << value;
  // The row step is odd, so its half, 249.5, is not a whole number; 249 is still below it.
  EXPECT_EQ(ResizableWindowState::nearestMultiple(249.5, 499), 499);
  EXPECT_EQ(ResizableWindowState::nearestMultiple(249, 499), 0);
}

TEST(ResizableWindowState, TitleBarDropSnapsOnlyNearAGridCorner) {
  struct Case {
    double x, y, snappedX, snappedY;
  };
  // Both axes must lie within 30 of their nearest multiple, or neither moves. For 740, 520 the
  // distances are 24 and 21, so the window goes to 764, 499; for 200, 0 the nearest column is 382,
  // which is 182 away, so x and y both stay.
  const Case cases[] = {
      {395, 20, 382, 0},        // both near: to the corner
      {395, 200, 395, 200},     // y far from any row: stays
      {29.9, 29.9, 0, 0},       // just inside the range
      {30, 0, 30, 0},           // exactly 30 is not within
      {0, 30, 0, 30},
      {740, 520, 764, 499},     // near the next corner
      {1146 + 29, 998 - 29, 1146, 998},
      {200, 0, 200, 0},         // on a row line but between columns
  };
  for (const Case& c : cases) {
    auto s = at(c.x, c.y);
    s.checkSnap();
    EXPECT_EQ(s.x, c.snappedX) << c.x << "," << c.y;
    EXPECT_EQ(s.y, c.snappedY) << c.x << "," << c.y;
  }
}

TEST(ResizableWindowState, EdgeDropSnapsTheSize) {
  struct Case {
    const char* what;
    double x, y, w, h;
    void (ResizableWindowState::*snap)();
    double ex, ey, ew, eh;
  };
  // The size is rounded, not the edge's position. From x 100 and width 790 the right edge is at
  // 890; the width becomes 764, so x moves to 890 - 764 = 126, which is on no grid line. For the
  // top edge, 100 + 520 - 499 gives 121.
  const Case cases[] = {
      {"right 790", 0, 0, 790, 499, &ResizableWindowState::snapWidthRight, 0, 0, 764, 499},
      {"right 800", 0, 0, 800, 499, &ResizableWindowState::snapWidthRight, 0, 0, 800, 499},
      {"right 735", 0, 0, 735, 499, &ResizableWindowState::snapWidthRight, 0, 0, 764, 499},
      {"left keeps the right edge", 100, 0, 790, 499, &ResizableWindowState::snapWidthLeft, 126, 0, 764, 499},
      {"left far", 100, 0, 600, 499, &ResizableWindowState::snapWidthLeft, 100, 0, 600, 499},
      {"top keeps the bottom edge", 100, 100, 382, 520, &ResizableWindowState::snapHeightTop, 100, 121, 382, 499},
      {"bottom 1010", 0, 0, 382, 1010, &ResizableWindowState::snapHeightBottom, 0, 0, 382, 998},
      {"bottom 700", 0, 0, 382, 700, &ResizableWindowState::snapHeightBottom, 0, 0, 382, 700},
      // Snapping does not look at the minimum size.
      {"below minimum", 0, 0, 20, 499, &ResizableWindowState::snapWidthRight, 0, 0, 0, 499},
  };
  for (const Case& c : cases) {
    auto s = at(c.x, c.y, c.w, c.h, 0, 0);
    (s.*c.snap)();
    // All four numbers are compared, so a snap that moves the opposite edge fails even when the
    // size is right.
    EXPECT_EQ(s.x, c.ex) << c.what;
    EXPECT_EQ(s.y, c.ey) << c.what;
    EXPECT_EQ(s.width, c.ew) << c.what;
    EXPECT_EQ(s.height, c.eh) << c.what;
  }
}

TEST(ResizableWindowState, EdgeDragsKeepTheMinimumAndTheOppositeEdge) {
  auto s = at(0, 0, 400, 499);
  s.dragRight(-100);
  EXPECT_EQ(s.width, 382);

  s = at(100, 0, 500, 499);
  // Only 100 of the 150 can be used, so the width grows from 500 to 600 and the right edge stays
  // at 600. The empty result marks a move that was cut short; a move made in full returns its own
  // delta, as -50 does below.
  EXPECT_FALSE(s.dragLeft(-150).has_value());  // stopped at the canvas edge
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.width, 600);

  s = at(100, 0, 500, 499);
  EXPECT_EQ(s.dragLeft(-50), -50);
  EXPECT_EQ(s.x, 50);
  EXPECT_EQ(s.width, 550);

  s = at(100, 0, 400, 499);
  EXPECT_FALSE(s.dragLeft(100).has_value());  // would go below the minimum
  EXPECT_EQ(s.width, 382);
  EXPECT_EQ(s.x, 118);  // right edge stays at 500

  s = at(0, 100, 382, 300);
  // 300 - 100 would leave 200, under the minimum of 250, so the top edge stops at 400 - 250 = 150.
  EXPECT_FALSE(s.dragTop(100).has_value());
  EXPECT_EQ(s.height, 250);
  EXPECT_EQ(s.y, 150);  // bottom stays at 400

  s = at(0, 100, 382, 300);
  EXPECT_EQ(s.dragTop(-40), -40);
  EXPECT_EQ(s.y, 60);
  EXPECT_EQ(s.height, 340);

  s = at(0, 0, 382, 300);
  s.dragBottom(-100);
  EXPECT_EQ(s.height, 250);
}

TEST(ResizableWindowState, TitleBarDragStopsAtTheOriginOnly) {
  auto s = at(10, 10);
  s.dragBy(-50, -50);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
  // The overshoot to -40 is not remembered: this drag counts from 0 and ends at 5000, not 4960.
  s.dragBy(5000, 7000);
  EXPECT_EQ(s.x, 5000);
  EXPECT_EQ(s.y, 7000);
}

TEST(ResizableWindowState, KeyboardMovesOneCell) {
  struct Case {
    double x, y;
    void (ResizableWindowState::*move)();
    double ex, ey;
  };
  // The results fit a step of one cell followed by rounding on both axes. Left from 100 is -282,
  // which rounds to 0, whereas rounding first would end at -382. The other axis is aligned too:
  // moving right from y 600 ends at 499. Unlike a drag, a move may pass the origin.
  const Case cases[] = {
      {100, 600, &ResizableWindowState::moveRight, 382, 499},
      {100, 0, &ResizableWindowState::moveLeft, 0, 0},
      {0, 0, &ResizableWindowState::moveLeft, -382, 0},
      {0, 0, &ResizableWindowState::moveUp, 0, -499},
      {382, 499, &ResizableWindowState::moveDown, 382, 998},
      {400, 10, &ResizableWindowState::moveDown, 382, 499},
  };
  for (const Case& c : cases) {
    auto s = at(c.x, c.y);
    (s.*c.move)();
    EXPECT_EQ(s.x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(s.y, c.ey) << c.x << "," << c.y;
  }
}
