// The width rule and the pairing of the horizontal table, without widgets.
#include "ui/tables/horizontal_table_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tiller::test {
namespace {

HorizontalTableCellData col(double width, bool frozen = false, bool paired = false) {
  HorizontalTableCellData c;
  c.width = width;
  c.frozen = frozen;
  c.paired = paired;
  return c;
}

std::vector<double> widths(const std::vector<HorizontalLayoutCell>& cells) {
  std::vector<double> out;
  for (const auto& c : cells) out.push_back(c.width);
  return out;
}

struct WidthCase {
  const char* name;
  double available;
  std::vector<double> left, right;  // expected scaled cell widths of each side
  bool stretched;
};

class WidthScaling : public ::testing::TestWithParam<WidthCase> {};

// Columns 100 (frozen), 200 and 300.
TEST_P(WidthScaling, StretchesNarrowTablesAndKeepsWideOnes) {
  const WidthCase& w = GetParam();
  const std::vector<HorizontalTableCellData> cells{col(100, true), col(200), col(300)};
  const HorizontalTableDataClass layout(cells, false, w.available);
  using ::testing::DoubleNear;
  using ::testing::Pointwise;
  EXPECT_THAT(widths(layout.leftCells()), Pointwise(DoubleNear(1e-9), w.left));
  EXPECT_THAT(widths(layout.rightCells()), Pointwise(DoubleNear(1e-9), w.right));
  EXPECT_EQ(layout.isStretched(), w.stretched);
  double left = 0, right = 0;
  for (double x : w.left) left += x;
  for (double x : w.right) right += x;
  EXPECT_NEAR(layout.getLeftWidth(), left, 1e-9);
  EXPECT_NEAR(layout.getRightWidth(), right, 1e-9);
  EXPECT_EQ(layout.lineHeight(), 24);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WidthScaling,
    ::testing::Values(WidthCase{"wideTable", 903, {150}, {300, 450}, true},
                      WidthCase{"narrowTableScrolls", 500, {100}, {200, 300}, false},
                      // 600 is exactly the available width less 3: not scaled.
                      WidthCase{"exactlyTheSlack", 603, {100}, {200, 300}, false},
                      WidthCase{"oneMorePixel", 604, {100 * 601.0 / 600}, {200 * 601.0 / 600, 300 * 601.0 / 600}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairedColumns, NeighboursShareOneCellWithTheLargerWidth) {
  // P(60), P(80), N(50), P(40): a pair of 80, a single of 50, a single of 40.
  const std::vector<HorizontalTableCellData> cells{col(60, false, true), col(80, false, true), col(50),
                                                   col(40, false, true)};
  const HorizontalTableDataClass natural(cells, true, 173);  // 170 = 173 - 3: not scaled
  ASSERT_EQ(natural.rightCells().size(), 3u);
  EXPECT_EQ(natural.rightCells()[0].first, 0);
  EXPECT_EQ(natural.rightCells()[0].second, 1);
  EXPECT_FALSE(natural.rightCells()[1].isPair());
  EXPECT_FALSE(natural.rightCells()[2].isPair());
  EXPECT_EQ(widths(natural.rightCells()), (std::vector<double>{80, 50, 40}));
  EXPECT_EQ(natural.lineHeight(), 48);

  // Scaled as a whole: 170 natural in 340 doubles every cell.
  const HorizontalTableDataClass doubled(cells, true, 343);
  EXPECT_EQ(widths(doubled.rightCells()), (std::vector<double>{160, 100, 80}));
  EXPECT_EQ(doubled.rightWidths(), (std::vector<double>{160, 100, 80}));
}

TEST(PairedColumns, OnlyNeighboursOnOneSidePair) {
  // Paired columns with another between them, or on the two sides, stay single.
  const std::vector<HorizontalTableCellData> apart{col(60, false, true), col(50), col(40, false, true)};
  EXPECT_EQ(HorizontalTableDataClass(apart, true, 100).rightCells().size(), 3u);
  const std::vector<HorizontalTableCellData> sides{col(60, true, true), col(40, false, true)};
  const HorizontalTableDataClass l(sides, true, 50);
  EXPECT_EQ(l.leftCells().size(), 1u);
  EXPECT_EQ(l.rightCells().size(), 1u);
  EXPECT_FALSE(l.leftCells()[0].isPair());
  // Outside paired mode the flag does nothing, and rows stay 24 high.
  const std::vector<HorizontalTableCellData> both{col(60, false, true), col(80, false, true)};
  const HorizontalTableDataClass plain(both, false, 100);
  EXPECT_EQ(widths(plain.rightCells()), (std::vector<double>{60, 80}));
  EXPECT_EQ(plain.lineHeight(), 24);
}

TEST(WholeColumns, TheColumnsShownAtTheStartEndAtTheEdge) {
  // The order window's list panel: "Action" frozen, then pairs of 120, 100, 100 and 60.
  const std::vector<HorizontalTableCellData> cells{col(80, true),        col(120, false, true),
                                                   col(120, false, true), col(100, false, true),
                                                   col(100, false, true), col(100, false, true),
                                                   col(60, false, true),  col(60, false, true),
                                                   col(60, false, true)};
  using ::testing::DoubleNear;
  using ::testing::Pointwise;
  // 372 wide: 289 for the scrolling side; 120 and 100 fit, the next 100 would
  // be cut at 69 pixels: the two shown widen to fill the 289.
  const HorizontalTableDataClass panel(cells, true, 372, true);
  const double s = 289.0 / 220;
  EXPECT_THAT(widths(panel.rightCells()),
              Pointwise(DoubleNear(1e-9), std::vector<double>{120 * s, 100 * s, 100 * s, 60 * s}));
  EXPECT_THAT(widths(panel.leftCells()), Pointwise(DoubleNear(1e-9), std::vector<double>{80}));
  EXPECT_NEAR(panel.getRightWidth(), 380 * s, 1e-9);
  // Without the flag the edge cuts the third.
  const HorizontalTableDataClass plain(cells, true, 372);
  EXPECT_EQ(widths(plain.rightCells()), (std::vector<double>{120, 100, 100, 60}));
  // A stretch beyond the limit is not made: 120 shown in 200 of room.
  const HorizontalTableDataClass far(cells, true, 283, true);
  EXPECT_EQ(widths(far.rightCells()), (std::vector<double>{120, 100, 100, 60}));
  // Every column whole already, or all of them shown: nothing changes.
  const HorizontalTableDataClass exact(cells, true, 80 + 220 + 3, true);
  EXPECT_EQ(widths(exact.rightCells()), (std::vector<double>{120, 100, 100, 60}));
  const HorizontalTableDataClass wide(cells, true, 1000, true);
  const HorizontalTableDataClass widePlain(cells, true, 1000);
  EXPECT_EQ(widths(wide.rightCells()), widths(widePlain.rightCells()));
  EXPECT_TRUE(wide.isStretched());
}

TEST(FrozenColumns, ATableWithoutFrozenColumnsScrollsEverything) {
  const std::vector<HorizontalTableCellData> cells{col(100), col(200)};
  const HorizontalTableDataClass layout(cells, false, 1000);
  EXPECT_TRUE(layout.leftCells().empty());
  EXPECT_EQ(layout.getLeftWidth(), 0);
  EXPECT_EQ(layout.rightCells().size(), 2u);
  EXPECT_DOUBLE_EQ(layout.getRightWidth(), 997);
  // Frozen columns are taken out in their relative order, wherever they stand.
  const std::vector<HorizontalTableCellData> mixed{col(10), col(20, true), col(30), col(40, true)};
  const HorizontalTableDataClass m(mixed, false, 0);
  EXPECT_EQ(m.dataLeft(), (std::vector<int>{1, 3}));
  EXPECT_EQ(m.dataRight(), (std::vector<int>{0, 2}));
}

}  // namespace
}  // namespace tiller::test
