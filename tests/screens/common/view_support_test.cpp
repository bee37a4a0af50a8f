// The holder that makes its panel anew: a panel replaced in the same turn it
// was made never turns into a window of its own.
#include "screens/common/view_support.h"

#include "ui/ui_events.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

int visibleWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible();
  return n;
}

TEST(ThemedHolder, ARebuildInTheSameTurnLeavesNoStrayWindow) {
  ThemeScope theme;
  int made = 0;
  QWidget top;
  auto* holder = new order_view::ThemedHolder([&made] { return new QLabel(QString::number(++made)); });
  auto* l = new QVBoxLayout(&top);
  l->addWidget(holder);
  top.show();
  QApplication::processEvents();
  const int before = visibleWindows();
  // Two changes in one turn: the first new panel goes before its queued show runs.
  holder->rebuild();
  holder->rebuild();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(visibleWindows(), before);
  EXPECT_EQ(made, 3);
  EXPECT_EQ(static_cast<QLabel*>(holder->child())->text(), "3");
  EXPECT_TRUE(holder->child()->isVisible());
}

}  // namespace
}  // namespace tiller::test
