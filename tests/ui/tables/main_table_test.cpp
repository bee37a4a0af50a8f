// The two small fixed tables: ruling only when a border width is given, and
// a header row alone when there is no body.
#include "support/qt_wait.h"
#include "ui/tables/main_table.h"
#include "ui/ui_events.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Only an exact colour match counts, so a pixel blended at an edge is passed over; the scan stops
// at the first hit, and an empty image gives false.
bool hasPixel(const QImage& img, QColor color) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == color) return true;
  return false;
}

// The table comes back shown and without a parent, so the caller must delete it; the tests put it
// in a unique_ptr. Pure red rules and a pure blue header let single pixels tell the two apart.
views::MainTable* table(bool ruled, bool body) {
  views::MainTable::Options o;
  o.borderColor = QColor(255, 0, 0);
  o.headerColor = QColor(0, 0, 255);
  o.headerHeight = 38;
  o.headers = {{new QLabel("Date")}, {new QLabel("Amount")}, {new QLabel("Status")}};
  if (body) o.body = std::vector<views::BodyModel>{{{new QLabel("2025/01/02"), new QLabel("1,000"), new QLabel("Open")}}};
  if (ruled) o.borderWidth = 3;  // one pixel whatever the number
  auto* t = new views::MainTable(o);
  t->resize(300, 120);
  t->show();
  // Lets the event loop run, so that geometry and pixels are read after the layout has settled.
  spin(10);
  return t;
}

TEST(MainTable, RulesOnlyWithABorderWidth) {
  ThemeScope theme;
  std::unique_ptr<views::MainTable> plain(table(false, true));
  // The border colour is set here too, so it is the missing width alone that keeps red away.
  EXPECT_FALSE(hasPixel(plain->grab().toImage(), QColor(255, 0, 0)));
  std::unique_ptr<views::MainTable> ruled(table(true, true));
  const QImage img = ruled->grab().toImage();
  EXPECT_TRUE(hasPixel(img, QColor(255, 0, 0)));
  // Lines are one pixel: the header starts right after the top rule.
  const QRect header = ruled->headerRow()->geometry();
  EXPECT_EQ(img.pixelColor(header.center().x(), header.top()), QColor(255, 0, 0));
  // A rule three pixels thick would still cover this offset, so blue here shows that the width of
  // 3 was not taken literally.
  EXPECT_EQ(img.pixelColor(header.center().x(), header.top() + 2), QColor(0, 0, 255));
  // Equal columns.
  const auto cells = ruled->headerRow()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(cells.size(), 3);
  // The width left for three columns may not divide evenly, hence one pixel of tolerance.
  EXPECT_LE(std::abs(cells[0]->width() - cells[2]->width()), 1);
  EXPECT_EQ(cells[0]->height(), 38);
}

TEST(MainTable, WithoutABodyOnlyTheHeaderAndTheGapShow) {
  ThemeScope theme;
  std::unique_ptr<views::MainTable> t(table(false, false));
  EXPECT_EQ(t->bodyTable(), nullptr);
  EXPECT_EQ(t->headerRow()->height(), 38);
  // The gap counts towards the height even with no body below it.
  EXPECT_EQ(t->sizeHint().height(), 38 + views::MainTable::kGap);
}

TEST(MainTable, TheTotalsRowCentresEqualCellsOnItsColour) {
  ThemeScope theme;
  // Were the 300 honoured in a table 400 wide, the second cell could get 100 at most and the equal
  // widths checked below would fail.
  utils::MainTable t(QColor(10, 20, 30), {{new QLabel("Total"), Qt::AlignLeft, 300},
                                          {new QLabel("12,000")}});
  t.resize(400, 80);
  t.show();
  spin(10);
  const auto cells = t.headerRow()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(cells.size(), 2);
  EXPECT_EQ(cells[0]->width(), cells[1]->width());  // the width it carries is not read
  EXPECT_EQ(cells[0]->height(), utils::MainTable::kCellHeight);
  auto* label = cells[0]->findChild<QLabel*>();
  // The label asks for Qt::AlignLeft, yet its box must sit in the middle of the cell.
  EXPECT_NEAR(label->geometry().center().x(), cells[0]->width() / 2, 2);
  EXPECT_EQ(t.grab().toImage().pixelColor(cells[1]->geometry().topLeft() + QPoint(2, 2)), QColor(10, 20, 30));
}

}  // namespace
}  // namespace tiller::test
