/*
 * Checks how a window's parameters turn sizes into grid steps, form a tag, compare with each other
 * and get copied, then tries two text helpers. Comparison and copying are linked by the argument
 * map: copies point to the same map unless given another, so a change through one shows in the
 * other, and comparison looks at the map's contents and their order.
 */
#include "core/base/app_utils.h"
#include "core/model/parameter_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tiller;

namespace {

ParameterWindow window(const QString& title, double x, double y, double w = 382, double h = 499) {
  return ParameterWindow(QStringLiteral("Primary"), title, nullptr, 382, 250, w, h, x, y);
}

}  // namespace

TEST(ParameterWindow, GridScales) {
  struct Case {
    double size;
    int width, height;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Neighbouring rows pin the steps: width goes to 2 at 758 and height only at 992. Zero, negative
  // and NaN sizes still give 1.
  const Case cases[] = {
      {0, 1, 1},     {-500, 1, 1},   {250, 1, 1},    {376, 1, 1},    {757, 1, 1},   {758, 2, 1},
      {991, 2, 1},   {992, 2, 2},    {1140, 3, 2},   {1146, 3, 2},   {1491, 3, 3},  {1999, 5, 4},
      {nan, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParameterWindow::getWidthScale(c.size), c.width) << c.size;
    EXPECT_EQ(ParameterWindow::getHeightScale(c.size), c.height) << c.size;
  }
}

TEST(ParameterWindow, TagIsTitleDotId) {
  ParameterWindow p = window("Portfolio", 0, 0).copyWith("Primary.mdi");
  EXPECT_EQ(p.tag(), "Portfolio.Primary.mdi");
}

TEST(ParameterWindow, SameIgnoresIdAndMinimumSizesButNotArgumentOrder) {
  ParameterWindow a = window("Quote", 10, 20);
  ParameterWindow b = a.copyWith("other", std::make_shared<WindowArguments>());
  b.minWidth = 10;
  b.minHeight = 1;
  EXPECT_TRUE(a.isSame(b));

  // The constructor got a null argument map, yet the window has one to insert into. Equal pairs
  // inserted in another order count as different, while a separate map with the same order counts
  // as the same.
  a.argument->insert("stockCode", "BBCA");
  a.argument->insert("board", "RG");
  auto reversed = std::make_shared<WindowArguments>();
  reversed->insert("board", "RG");
  reversed->insert("stockCode", "BBCA");
  auto same = std::make_shared<WindowArguments>(*a.argument);
  EXPECT_FALSE(a.isSame(a.copyWith("x", reversed)));
  EXPECT_TRUE(a.isSame(a.copyWith("x", same)));

  // The unary plus turns each lambda into a plain function pointer, giving the list one element
  // type. Clones share the argument map, so only the changed field can make them differ.
  for (auto change : {+[](ParameterWindow& p) { p.title = "Order"; }, +[](ParameterWindow& p) { p.x += 0.5; },
                      +[](ParameterWindow& p) { p.y = 21; }, +[](ParameterWindow& p) { p.width = 383; },
                      +[](ParameterWindow& p) { p.height = 500; }}) {
    ParameterWindow c = a.clone();
    change(c);
    EXPECT_FALSE(a.isSame(c));
  }
  // NaN is unequal to itself, so such a window does not even match itself.
  ParameterWindow n = a.clone();
  n.x = std::nan("");
  EXPECT_FALSE(n.isSame(n));
}

TEST(ParameterWindow, CopiesShareTheArgumentMapUnlessGivenOne) {
  ParameterWindow a = window("Quote", 0, 0);
  ParameterWindow clone = a.clone();
  clone.argument->insert("stockCode", "TLKM");
  EXPECT_EQ(argumentsText(a.arguments()), "{stockCode: TLKM}");
  ParameterWindow copy = a.copyWith("x");
  EXPECT_EQ(copy.argument.get(), a.argument.get());
  ParameterWindow own = a.copyWith("y", std::make_shared<WindowArguments>());
  own.argument->insert("typeOrder", 0);
  EXPECT_EQ(argumentsText(a.arguments()), "{stockCode: TLKM}");
  EXPECT_EQ(argumentsText(own.arguments()), "{typeOrder: 0}");
}

TEST(ParameterWindow, UpdateParameterKeepsSizeWhenNotGiven) {
  ParameterWindow p = window("Quote", 0, 0);
  p.updateParameter(10, 20);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  EXPECT_EQ(p.width, 382);
  EXPECT_EQ(p.height, 499);
  p.updateParameter(1, 2, 764, 998);
  EXPECT_EQ(p.width, 764);
  EXPECT_EQ(p.height, 998);
}

TEST(AppUtils, RandomSeedIs32HexDigitsAndNew) {
  const QString a = AppUtils::randomSeed();
  EXPECT_EQ(a.size(), 32);
  EXPECT_FALSE(a.contains('-'));
  for (QChar c : a) EXPECT_TRUE(c.isDigit() || (c >= 'a' && c <= 'f')) << a.toStdString();
  EXPECT_NE(a, AppUtils::randomSeed());
  EXPECT_EQ(AppUtils::calculateStringWidth("Running Trade", 5), 35);
}
