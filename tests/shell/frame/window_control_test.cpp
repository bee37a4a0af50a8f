// The terminal's window placed on its screen: a window larger than the
// screen it opens on fits itself to it, wholly on screen, and keeps its size
// on a screen large enough.
#include "harness/offscreen_screens.h"
#include "shell/frame/window/window_control.h"
#include "support/qt_wait.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

QScreen* screenOfWidth(int width) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->geometry().width() == width) return s;
  return nullptr;
}

// Opens a window as the main route does: its stored size, centred, at least one desk cell.
QRect opened(QScreen* screen, QSize stored) {
  QWidget window;
  window.setScreen(screen);
  WindowControl control(&window);
  WindowControl::Options o;
  o.size = stored;
  o.minimumSize = QSize(382, 499);
  bool ready = false;
  control.waitUntilReadyToShow(o, [&] { ready = true; });
  EXPECT_TRUE(waitUntil([&] { return ready; }));
  control.show();
  spin(10);
  return window.frameGeometry();
}

TEST(WindowControl, AWindowLargerThanItsScreenOpensWhollyOnIt) {
  QScreen* small = screenOfWidth(harness::kSmallScreenWidth);
  ASSERT_NE(small, nullptr) << "the test programs' offscreen screens";
  const QRect room = small->availableGeometry();
  // The first start's 1280 by 720 on a screen 1,100 pixels wide.
  const QRect first = opened(small, QSize(1280, 720));
  EXPECT_TRUE(room.contains(first)) << first.x() << "," << first.y() << " " << first.width() << "x" << first.height();
  EXPECT_EQ(first.width(), room.width());
  EXPECT_EQ(first.height(), 720);
  // Taller than the screen too.
  const QRect tall = opened(small, QSize(1300, 1250));
  EXPECT_TRUE(room.contains(tall));
  EXPECT_EQ(tall.size(), room.size());
  // A size that fits stays, centred.
  const QRect fits = opened(small, QSize(900, 600));
  EXPECT_EQ(fits.size(), QSize(900, 600));
  EXPECT_EQ(fits.center(), room.center());
  // On the large screen the stored size stays.
  QScreen* large = QGuiApplication::primaryScreen();
  const QRect wide = opened(large, QSize(1280, 720));
  EXPECT_EQ(wide.size(), QSize(1280, 720));
  EXPECT_TRUE(large->availableGeometry().contains(wide));
}

}  // namespace
}  // namespace tiller::test
