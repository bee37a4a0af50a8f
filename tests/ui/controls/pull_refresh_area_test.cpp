// The page that refreshes when pulled down past its top: by the wheel and by
// a mouse drag, once per pull, and never while it is scrolled down.
#include "support/qt_wait.h"
#include "ui/controls/pull_refresh_area.h"
#include "ui/ui_events.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class PullRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* content = new QWidget;
    content->setMinimumHeight(600);
    area = std::make_unique<PullRefreshArea>(content, [this] { ++refreshed; });
    area->resize(300, 200);
    area->show();
    spin(10);
  }
  void wheel(int notches) {
    QWidget* v = area->viewport();
    for (int i = 0; i < std::abs(notches); ++i) {
      const QPoint at = v->rect().center();
      QWheelEvent e(QPointF(at), QPointF(v->mapToGlobal(at)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(v, &e);
    }
  }
  // A drag down the page by dy pixels, as the mouse does it.
  void drag(int dy) {
    QWidget* v = area->viewport();
    mouse(v, QEvent::MouseButtonPress, QPoint(100, 20));
    mouse(v, QEvent::MouseMove, QPoint(100, 20 + dy / 2));
    mouse(v, QEvent::MouseMove, QPoint(100, 20 + dy));
    mouse(v, QEvent::MouseButtonRelease, QPoint(100, 20 + dy));
  }

  ThemeScope theme;
  int refreshed = 0;
  std::unique_ptr<PullRefreshArea> area;
};

TEST_F(PullRefresh, TheWheelPastTheTopRefreshesOncePerPull) {
  wheel(2);
  EXPECT_EQ(refreshed, 0);
  EXPECT_GT(area->pullProgress(), 0.5);
  wheel(1);
  EXPECT_EQ(refreshed, 1);
  wheel(5);  // the same pull goes on: nothing more
  EXPECT_EQ(refreshed, 1);
  // The wheel rests, and a new pull refreshes again.
  spin(PullRefreshArea::kWheelRestMs + 100);
  EXPECT_EQ(area->pullProgress(), 0);
  wheel(3);
  EXPECT_EQ(refreshed, 2);
}

TEST_F(PullRefresh, ScrolledDownTheWheelScrollsBackFirst) {
  wheel(-3);
  ASSERT_GT(area->verticalScrollBar()->value(), 0);
  wheel(2);  // back up, not a pull
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(area->pullProgress(), 0);
}

TEST_F(PullRefresh, AMouseDragDownFarEnoughRefreshes) {
  drag(PullRefreshArea::kDragPull - 10);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(area->pullProgress(), 0);  // let go: the mark leaves
  drag(PullRefreshArea::kDragPull + 10);
  EXPECT_EQ(refreshed, 1);
  // Scrolled down, a drag is not a pull.
  area->verticalScrollBar()->setValue(100);
  drag(PullRefreshArea::kDragPull + 10);
  EXPECT_EQ(refreshed, 1);
}

}  // namespace
}  // namespace tiller::test
