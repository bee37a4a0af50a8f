// The tests' clicks are a user's: they land on whatever is on screen at the
// point, so a control that is covered, transparent to the mouse or not shown
// does not get them; the pressed widget keeps the pointer; an open popup
// takes it; a modal window that opened over the point takes it.
#include "support/qt_wait.h"
#include "ui/window/pointer.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

namespace tiller::test {
namespace {

struct Window {
  Window() {
    top.resize(300, 200);
    auto* row = new QHBoxLayout(&top);
    left = new QPushButton("left");
    right = new QPushButton("right");
    row->addWidget(left);
    row->addWidget(right);
    QObject::connect(left, &QPushButton::clicked, [this] { ++leftClicks; });
    QObject::connect(right, &QPushButton::clicked, [this] { ++rightClicks; });
    top.show();
    spin(5);
  }
  QWidget top;
  QPushButton* left;
  QPushButton* right;
  int leftClicks = 0, rightClicks = 0;
};

TEST(Pointer, AClickLandsOnTheControlUnderThePoint) {
  Window w;
  click(w.left);
  EXPECT_EQ(w.leftClicks, 1);
  // A point of the window: the button there takes it.
  click(&w.top, w.right->geometry().center());
  EXPECT_EQ(w.rightClicks, 1);
  EXPECT_EQ(w.leftClicks, 1);
}

TEST(Pointer, ACoveredOrTransparentControlGetsNoClick) {
  Window w;
  auto* cover = new QWidget(&w.top);
  cover->setGeometry(w.left->geometry());
  cover->show();
  cover->raise();
  click(w.left);
  EXPECT_EQ(w.leftClicks, 0);
  delete cover;

  w.right->setAttribute(Qt::WA_TransparentForMouseEvents);
  click(w.right);
  EXPECT_EQ(w.rightClicks, 0);
}

TEST(Pointer, AControlNotOnScreenCannotBeClicked) {
  QPushButton alone("alone");
  int clicks = 0;
  QObject::connect(&alone, &QPushButton::clicked, [&] { ++clicks; });
  EXPECT_NONFATAL_FAILURE(click(&alone), "not on screen");
  EXPECT_EQ(clicks, 0);
}

TEST(Pointer, ThePressedControlKeepsThePointerUntilTheRelease) {
  Window w;
  Pointer pointer;
  pointer.press(w.left, w.left->rect().center());
  EXPECT_TRUE(w.left->isDown());
  pointer.moveBy(w.right->geometry().center() - w.left->geometry().center());
  pointer.release();
  // Released over the other button: neither is clicked.
  EXPECT_EQ(w.leftClicks, 0);
  EXPECT_EQ(w.rightClicks, 0);
  EXPECT_FALSE(w.left->isDown());
}

TEST(Pointer, AnOpenPopupTakesTheClick) {
  Window w;
  QMenu menu(&w.top);
  int chosen = 0;
  QAction* item = menu.addAction("item", [&] { ++chosen; });
  menu.popup(w.top.mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
  click(&menu, menu.actionGeometry(item).center());
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(waitUntil([&] { return !menu.isVisible(); }));

  // A click elsewhere first closes the open popup.
  menu.popup(w.top.mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
  click(w.right);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(chosen, 1);
}

TEST(Pointer, TwoQuickClicksAreADoubleClickTwoSeparateOnesAreNot) {
  Window w;
  int doubles = 0;
  struct Doubles : QObject {
    int* n;
    explicit Doubles(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonDblClick) ++*n;
      return false;
    }
  } filter(&doubles);
  w.left->installEventFilter(&filter);
  click(w.left);
  click(w.left);
  EXPECT_EQ(doubles, 0);
  EXPECT_EQ(w.leftClicks, 2);
  doubleClick(w.left);
  EXPECT_EQ(doubles, 1);
}

// The first click opens a modal window over its own: the second press of
// the double-click lands on that window, as on screen, not on the covered
// button.
TEST(Pointer, ADoubleClicksSecondPressGoesToTheModalWindowItsFirstClickOpened) {
  Window w;
  QWidget cover(&w.top, Qt::Window | Qt::FramelessWindowHint);
  cover.setWindowModality(Qt::ApplicationModal);
  QObject::connect(w.left, &QPushButton::clicked, [&] {
    cover.setGeometry(QRect(w.top.mapToGlobal(QPoint(0, 0)), w.top.size()));
    cover.show();
  });
  struct Seen : QObject {
    std::vector<QEvent::Type> types;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick ||
          e->type() == QEvent::MouseButtonRelease)
        types.push_back(e->type());
      return false;
    }
  } seen;
  cover.installEventFilter(&seen);
  doubleClick(w.left);
  EXPECT_EQ(w.leftClicks, 1);
  ASSERT_TRUE(cover.isVisible());
  EXPECT_EQ(seen.types, (std::vector<QEvent::Type>{QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}));

  // Where it does not reach, the covered window keeps the point (and Qt
  // keeps the press from it while the modal window is open).
  cover.setGeometry(QRect(w.top.mapToGlobal(QPoint(0, 0)), QSize(10, 10)));
  seen.types.clear();
  click(w.right);
  EXPECT_TRUE(seen.types.empty());
  EXPECT_EQ(w.rightClicks, 0);
  cover.hide();
  click(w.right);
  EXPECT_EQ(w.rightClicks, 1);
}

}  // namespace
}  // namespace tiller::test
