// The horizontal table on screen: frozen and scrolling sides on one model,
// the shared vertical bar, zebra rows, footers, paired cells, and cells
// built only for the rows that show; a finger drags the rows; a window closes
// with its table in it; header titles stand where their column asks.
#include "support/colour_contrast.h"
#include "support/paint_log.h"
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/table_cells.h"
#include "ui/ui_events.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPointingDevice>
#include <QScrollBar>
#include <QScroller>
#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class HorizontalTable : public ::testing::Test {
 protected:
  ThemeScope theme;
  std::vector<QString> codes;
  int built = 0;        // cellBuilder calls
  std::set<int> rowsBuilt;

  HorizontalTableCellData column(const QString& title, double width, bool frozen, std::function<QString(int)> text) {
    HorizontalTableCellData c;
    c.title = title;
    c.width = width;
    c.frozen = frozen;
    c.cellBuilder = [this, text](int row) {
      ++built;
      rowsBuilt.insert(row);
      return TableCells::text(text(row));
    };
    return c;
  }

  std::unique_ptr<HorizontalTableWidget> make(int rows, int width, bool paired = false, bool footer = false,
                                              bool fitHeight = false) {
    for (int i = 0; i < rows; ++i) codes.push_back(QStringLiteral("S%1").arg(i));
    std::vector<HorizontalTableCellData> cells{
        column("Code", 100, true, [this](int r) { return codes[size_t(r)]; }),
        column("Last", 200, false, [](int r) { return QString::number(1000 + r); }),
        column("Chg", 300, false, [](int r) { return QString::number(r % 7 - 3); }),
    };
    if (paired) {
      cells[1].paired = cells[2].paired = true;
    }
    HorizontalTableWidget::Options o;
    o.dataCells = cells;
    o.itemCount = rows;
    o.pairedRows = paired;
    o.showFooter = footer;
    o.fitHeight = fitHeight;
    auto t = std::make_unique<HorizontalTableWidget>(o);
    t->resize(width, 300);
    t->show();
    spin(30);
    return t;
  }
};

TEST_F(HorizontalTable, ScrolledToTheEndTheLastRowStandsClearOfTheHorizontalBar) {
  for (int width : {500, 900}) {  // scrolling sideways, and stretched (no bar)
    auto t = make(50, width);
    t->verticalBar()->setValue(t->verticalBar()->maximum());
    spin(10);
    for (QTableView* side : {t->leftView(), t->rightView()}) {
      const int lastBottom = side->rowViewportPosition(49) + side->rowHeight(49);
      EXPECT_EQ(lastBottom, side->viewport()->height()) << width;  // the whole row shows, on both sides alike
      const QPoint bottomLeft = side->viewport()->mapTo(t.get(), QPoint(0, lastBottom));
      if (t->horizontalBar()->isVisible()) {
        EXPECT_LE(bottomLeft.y(), t->horizontalBar()->geometry().top()) << width;
      }
    }
    codes.clear();
  }
}

TEST_F(HorizontalTable, FrozenColumnsStayWhileTheRightSideScrollsAndBothShareOneVerticalBar) {
  auto t = make(200, 500);
  // 600 natural in 500: not stretched, so the right side scrolls sideways.
  EXPECT_TRUE(t->leftView()->isVisible());
  EXPECT_EQ(t->leftView()->width(), 100);
  EXPECT_EQ(t->leftView()->horizontalHeader()->sectionSize(0), 100);
  EXPECT_TRUE(t->leftView()->isColumnHidden(1));
  EXPECT_TRUE(t->rightView()->isColumnHidden(0));
  EXPECT_EQ(t->rightView()->horizontalHeader()->sectionSize(1), 200);
  EXPECT_EQ(t->rightView()->horizontalHeader()->sectionSize(2), 300);
  ASSERT_TRUE(t->horizontalBar()->isVisible());
  ASSERT_TRUE(t->verticalBar()->isVisible());

  t->horizontalBar()->setValue(80);
  EXPECT_EQ(t->rightView()->horizontalScrollBar()->value(), 80);
  EXPECT_EQ(t->leftView()->horizontalScrollBar()->value(), 0);

  // One vertical bar moves both sides; a wheel over the frozen side moves the other.
  t->verticalBar()->setValue(240);
  EXPECT_EQ(t->rightView()->verticalScrollBar()->value(), 240);
  EXPECT_EQ(t->leftView()->verticalScrollBar()->value(), 240);
  t->leftView()->verticalScrollBar()->setValue(120);
  EXPECT_EQ(t->rightView()->verticalScrollBar()->value(), 120);
  EXPECT_EQ(t->verticalBar()->value(), 120);
  // Both sides show the same rows at the same height.
  EXPECT_EQ(t->leftView()->rowAt(0), t->rightView()->rowAt(0));
  EXPECT_EQ(t->leftView()->viewport()->height(), t->rightView()->viewport()->height());
}

TEST_F(HorizontalTable, StretchedColumnsFillTheWidthGiven) {
  auto t = make(5, 903);
  EXPECT_EQ(t->leftView()->width(), 150);
  EXPECT_EQ(t->rightView()->horizontalHeader()->sectionSize(1), 300);
  EXPECT_EQ(t->rightView()->horizontalHeader()->sectionSize(2), 450);
  EXPECT_FALSE(t->horizontalBar()->isVisible());
  // Narrowed, the same table keeps its natural widths.
  t->resize(500, 300);
  spin(20);
  EXPECT_EQ(t->leftView()->width(), 100);
  EXPECT_EQ(t->rightView()->horizontalHeader()->sectionSize(2), 300);
}

TEST_F(HorizontalTable, RowsAlternateBetweenTheHeaderAndTheSurfaceRoles) {
  auto t = make(4, 600);
  const ThemeColors c = GlobalStyle::themeColors();
  EXPECT_EQ(t->rowBackground(0), withOpacity(c.header, 20));
  EXPECT_EQ(t->rowBackground(1), withOpacity(c.surface, 20));
  EXPECT_EQ(t->rowBackground(2), t->rowBackground(0));
  // As painted: the first pixels of rows 0 and 2 match, row 1 differs.
  const QImage img = t->rightView()->viewport()->grab().toImage();
  const int h = t->rowHeight();
  const QRgb r0 = img.pixel(3, h / 2), r1 = img.pixel(3, h + h / 2), r2 = img.pixel(3, 2 * h + h / 2);
  EXPECT_EQ(r0, r2);
  EXPECT_NE(r0, r1);
  // A selected row stands out; the screen's own colour wins over both.
  t->setSelectedRow(1);
  EXPECT_NE(t->rowBackground(1), withOpacity(c.surface, 20));
  t->setRowColor([](int row) { return row == 3 ? std::optional<QColor>(Qt::red) : std::nullopt; });
  EXPECT_EQ(t->rowBackground(3), QColor(Qt::red));
}

// The selected row takes the grid's current-row look: the opaque highlight on
// both sides, the marker only at the left end of the frozen side; a row the
// screen colours itself keeps that colour and no marker.
TEST_F(HorizontalTable, TheSelectedRowTakesTheCurrentRowHighlightAndMarker) {
  auto t = make(4, 600);
  t->setSelectedRow(1);
  t->setRowColor([](int row) { return row == 2 ? std::optional<QColor>(Qt::red) : std::nullopt; });
  for (const bool dark : {true, false}) {
    AppTheme::setDark(dark);
    spin(60);
    const GridStyle s = GlobalStyle::gridStyle();
    const int h = t->rowHeight();
    const QImage left = t->leftView()->viewport()->grab().toImage();
    const QImage right = t->rightView()->viewport()->grab().toImage();
    EXPECT_EQ(t->rowBackground(1), s.activeRow);
    EXPECT_EQ(QColor(left.pixel(1, h + h / 2)), s.activeMarker) << dark;
    EXPECT_EQ(QColor(left.pixel(GridStyle::kActiveMarkerWidth + 1, h + 2)), s.activeRow) << dark;
    EXPECT_EQ(QColor(right.pixel(1, h + 2)), s.activeRow) << dark << ": no marker on the scrolling side";
    EXPECT_TRUE(t->isMarked(1));
    t->setSelectedRow(2);
    EXPECT_FALSE(t->isMarked(2));
    EXPECT_EQ(t->rowBackground(2), QColor(Qt::red));
    t->setSelectedRow(1);
  }
}

// On a known base the cells of the rows that are not marked paint opaque:
// that part of each side needs nothing under it. A marked row is translucent
// over the base, and without a base nothing is opaque.
TEST_F(HorizontalTable, OnABaseTheUnmarkedRowsAreOpaqueAcrossTheirSide) {
  auto t = make(4, 600);
  for (QTableView* side : {t->leftView(), t->rightView()}) EXPECT_TRUE(t->opaqueCells(side).isEmpty());
  t->setBase([] { return QColor(20, 24, 30); });
  t->setSelectedRow(1);
  const int h = t->rowHeight();
  for (QTableView* side : {t->leftView(), t->rightView()}) {
    int width = 0;
    for (int c = 0; c < side->model()->columnCount(); ++c) width += side->isColumnHidden(c) ? 0 : side->columnWidth(c);
    const QRegion want = QRegion(0, 0, width, h) + QRegion(0, 2 * h, width, 2 * h);
    EXPECT_EQ(t->opaqueCells(side), want) << (side == t->leftView() ? "left" : "right");
    EXPECT_FALSE(t->opaqueCells(side).contains(QPoint(width / 2, h + h / 2)));
    EXPECT_FALSE(t->opaqueCells(side).contains(QPoint(width / 2, 4 * h + 1))) << "below the rows";
  }
  t->setSelectedRow(-1);
  EXPECT_EQ(t->opaqueCells(t->leftView()).boundingRect().height(), 4 * h);
}

TEST_F(HorizontalTable, TheFooterRowShowsOnlyWhenAsked) {
  auto t = make(3, 600);
  EXPECT_FALSE(t->footerLeft()->isVisible());
  EXPECT_FALSE(t->footerRight()->isVisible());
  t->setShowFooter(true);
  spin(10);
  EXPECT_TRUE(t->footerLeft()->isVisible());
  EXPECT_TRUE(t->footerRight()->isVisible());
  EXPECT_EQ(t->footerRight()->height(), t->rowHeight());

  // A custom footer is given each side's cell widths, and its two contents.
  std::vector<double> gotLeft, gotRight;
  t->setCustomFooter([&](const std::vector<double>& l, const std::vector<double>& r) -> std::array<QWidget*, 2> {
    gotLeft = l;
    gotRight = r;
    auto* total = new QWidget;
    total->setObjectName("total");
    total->setFixedHeight(30);
    return {total, nullptr};
  });
  spin(10);
  EXPECT_EQ(gotLeft, t->layout().leftWidths());
  EXPECT_EQ(gotRight, t->layout().rightWidths());
  EXPECT_EQ(t->footerLeft()->objectName(), "total");
  EXPECT_TRUE(t->footerLeft()->isVisible());
}

TEST_F(HorizontalTable, AFittedTableShowsEveryRowWithoutAVerticalBar) {
  // Stretched (no sideways bar) and scrolling sideways; with and without the footer.
  for (int width : {900, 500})
    for (bool footer : {false, true}) {
      auto t = make(7, width, false, footer, true);
      const int sideways = t->horizontalBar()->isVisible() ? 4 : 0;
      EXPECT_EQ(t->height(), 2 + 24 * (1 + 7 + int(footer)) + sideways) << width << footer;
      EXPECT_FALSE(t->verticalBar()->isVisible()) << width << footer;
      EXPECT_EQ(t->rightView()->rowAt(t->rightView()->viewport()->height() - 1), 6) << width << footer;
      // More rows: taller at once.
      codes.push_back("S7");
      codes.push_back("S8");
      t->setItemCount(9);
      EXPECT_EQ(t->height(), 2 + 24 * (1 + 9 + int(footer)) + sideways) << width << footer;
      codes.clear();
    }
}

TEST_F(HorizontalTable, PairedModeStacksTwoColumnsInOneCellOnRowsOfDoubleHeight) {
  auto t = make(3, 600, true);
  EXPECT_EQ(t->rowHeight(), 48);
  EXPECT_EQ(t->cellCount(), 2);
  EXPECT_EQ(t->rightView()->rowHeight(0), 48);
  EXPECT_EQ(t->leftView()->rowHeight(0), 48);  // also where no pair exists
  EXPECT_EQ(t->cellAt(2, 1, false).text, "1002");
  EXPECT_EQ(t->cellAt(2, 1, true).text, "-1");
  EXPECT_EQ(t->rightView()->horizontalHeader()->height(), 48);
}

TEST_F(HorizontalTable, OnlyTheRowsOnScreenAreBuilt) {
  auto t = make(10000, 600);
  t->grab();
  EXPECT_GT(built, 0);
  // About a dozen rows fit in 300 pixels; nothing near the end was asked for.
  EXPECT_LT(*rowsBuilt.rbegin(), 40);
  // And never a row beyond the count, also after it shrinks.
  t->verticalBar()->setValue(t->verticalBar()->maximum());
  t->setItemCount(20);
  rowsBuilt.clear();
  t->grab();
  ASSERT_FALSE(rowsBuilt.empty());
  EXPECT_LT(*rowsBuilt.rbegin(), 20);
}

TEST_F(HorizontalTable, ARefreshedCellRepaintsOnlyThatCellOnItsSide) {
  auto t = make(20, 600);
  PaintLog left(t->leftView()->viewport()), right(t->rightView()->viewport());
  spin(100);
  left.clear();
  right.clear();
  // Row 3 of "Chg" (the scrolling side), then row 5 of "Code" (the frozen one).
  t->refreshCell(3, 2);
  spin(100);
  EXPECT_EQ(left.paints, 0);
  const QRect chg =
      t->rightView()->visualRect(t->rightView()->model()->index(3, 2)) & t->rightView()->viewport()->rect();
  EXPECT_EQ(right.painted, QRegion(chg));
  t->refreshCell(5, 0);
  t->refreshCell(99, 0);  // past the rows: nothing
  spin(100);
  EXPECT_EQ(left.painted, QRegion(t->leftView()->visualRect(t->leftView()->model()->index(5, 0))));
  EXPECT_EQ(right.painted, QRegion(chg));
  right.clear();
  // A whole refresh still repaints both sides whole.
  t->refresh();
  spin(100);
  EXPECT_EQ(right.painted, QRegion(t->rightView()->viewport()->rect()));
}

TEST_F(HorizontalTable, ClicksReachTheRowAndTheCell) {
  auto t = make(20, 600);
  int tapped = -1, doubled = -1, pressed = 0;
  t->setOnRowTap([&](int r) { tapped = r; });
  t->setOnRowDoubleTap([&](int r) { doubled = r; });
  t->setDataCells([&] {
    auto cells = t->options().dataCells;
    cells[0].cellBuilder = [&](int) {
      TableCell c = TableCells::text("x");
      c.onPress = [&](const QPoint&) { ++pressed; };
      return c;
    };
    return cells;
  }());
  spin(10);
  const int h = t->rowHeight();
  click(t->leftView()->viewport(), QPoint(10, 2 * h + 5));
  EXPECT_EQ(tapped, 2);
  EXPECT_EQ(pressed, 1);
  doubleClick(t->rightView()->viewport(), QPoint(30, 3 * h + 5));
  EXPECT_EQ(doubled, 3);
}

// A header title stands where its column asks (a screen's table may put one
// at the left or the right); without an ask it is centred, also over
// right-aligned figures, and each title of a pair takes its own.
TEST_F(HorizontalTable, HeaderTitlesStandWhereTheirColumnAsks) {
  struct Case {
    const char* title;
    std::optional<Qt::Alignment> asked;
    Qt::Alignment cells;
  };
  const Case cases[] = {
      {"Code", Qt::AlignLeft, Qt::AlignLeft},
      {"Last", std::nullopt, Qt::AlignRight},  // centred, whatever the figures do
      {"Vol", Qt::AlignRight, Qt::AlignRight},
      {"Chg", std::nullopt, Qt::AlignCenter},
  };
  for (const bool paired : {false, true}) {
    SCOPED_TRACE(paired ? "paired" : "single");
    std::vector<HorizontalTableCellData> cells;
    for (const Case& c : cases) {
      auto col = column(c.title, 120, false, [](int r) { return QString::number(r); }).alignedTo(c.cells);
      if (c.asked) col = col.titledTo(*c.asked);
      cells.push_back(paired ? col.asPaired() : col);
    }
    HorizontalTableWidget::Options o;
    o.dataCells = cells;
    o.itemCount = 2;
    o.pairedRows = paired;
    HorizontalTableWidget t(o);
    t.resize(600, 200);
    t.show();
    spin(20);
    QHeaderView* header = t.rightView()->horizontalHeader();
    const QImage shot = header->viewport()->grab().toImage();
    const int h = header->height() / (paired ? 2 : 1);
    for (int i = 0; i < int(std::size(cases)); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.title);
      const int section = paired ? i / 2 : i;
      const int left = header->sectionViewportPosition(section);
      const int right = left + header->sectionSize(section) - 1;
      const int top = paired ? (i % 2) * h : 0;
      // Inside the cell's rules.
      const auto [from, to] = inkSpan(shot, QRect(QPoint(left + 2, top + 2), QPoint(right - 2, top + h - 3)));
      ASSERT_GE(from, 0);
      const Qt::Alignment want = c.asked.value_or(Qt::AlignHCenter);
      if (want & Qt::AlignLeft) {
        EXPECT_LE(from - left, 10) << from << ".." << to << " in " << left << ".." << right;
      } else if (want & Qt::AlignRight) {
        EXPECT_LE(right - to, 10) << from << ".." << to << " in " << left << ".." << right;
      } else {
        EXPECT_LE(std::abs((from + to) - (left + right)), 6) << from << ".." << to << " in " << left << ".." << right;
      }
    }
  }
}

// The mouse events Qt makes of a finger on a touch screen.
class Finger {
 public:
  explicit Finger(QWidget* target) : target_(target) { clock_.start(); }
  void press(QPoint p) { send(QEvent::MouseButtonPress, p); }
  void moveTo(QPoint p) { send(QEvent::MouseMove, p); }
  void release(QPoint p) { send(QEvent::MouseButtonRelease, p); }
  void drag(QPoint from, QPoint to, int steps = 10) {
    press(from);
    for (int i = 1; i <= steps; ++i) {
      spin(15);
      moveTo(from + (to - from) * i / steps);
    }
    release(to);
  }

 private:
  void send(QEvent::Type type, QPoint p) {
    QMouseEvent e(type, QPointF(p), QPointF(target_->mapToGlobal(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier, &device_);
    e.setTimestamp(quint64(clock_.elapsed()));
    QApplication::sendEvent(target_, &e);
  }
  QPointingDevice device_{QStringLiteral("finger"), 4711, QInputDevice::DeviceType::TouchScreen,
                          QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0};
  QWidget* target_;
  QElapsedTimer clock_;
};

TEST_F(HorizontalTable, AFingerDragsTheRowsOnBothSidesAndATapStillReachesTheRow) {
  auto t = make(200, 500);
  int tapped = -1;
  t->setOnRowTap([&](int r) { tapped = r; });
  const int h = t->rowHeight();
  Finger finger(t->rightView()->viewport());
  finger.press(QPoint(30, 2 * h + 5));
  finger.release(QPoint(30, 2 * h + 5));
  EXPECT_EQ(tapped, 2);
  EXPECT_EQ(t->verticalBar()->value(), 0);

  finger.drag(QPoint(30, 230), QPoint(30, 30));
  QScroller* scroller = QScroller::scroller(t->rightView()->viewport());
  EXPECT_TRUE(waitUntil([&] { return scroller->state() == QScroller::Inactive; }));
  EXPECT_GE(t->verticalBar()->value(), 150);
  EXPECT_EQ(t->leftView()->verticalScrollBar()->value(), t->verticalBar()->value());

  // A mouse dragged the same way scrolls nothing: on a desktop the bar does.
  const int at = t->verticalBar()->value();
  mouse(t->rightView()->viewport(), QEvent::MouseButtonPress, QPoint(30, 230));
  mouse(t->rightView()->viewport(), QEvent::MouseMove, QPoint(30, 30));
  mouse(t->rightView()->viewport(), QEvent::MouseButtonRelease, QPoint(30, 30));
  spin(50);
  EXPECT_EQ(t->verticalBar()->value(), at);
}

// A table deleted while shown, as a window of its own or inside one, tears
// its sides down first, while it is whole: hidden as the window goes, the
// headers ask the table for the row height (the sanitizer build catches a
// call into a half-destroyed table, and a leak per table).
TEST_F(HorizontalTable, ATableDeletedWhileShownTearsDownCleanly) {
  for (bool ownWindow : {true, false}) {
    for (bool paired : {false, true}) {
      for (int i = 0; i < 3; ++i) codes.push_back(QStringLiteral("S%1").arg(i));
      HorizontalTableWidget::Options o;
      o.dataCells = {column("Code", 100, true, [this](int r) { return codes[size_t(r)]; }),
                     column("Last", 400, false, [](int r) { return QString::number(r); })};
      o.itemCount = 3;
      o.pairedRows = paired;
      o.showFooter = true;
      QWidget* window = ownWindow ? nullptr : new QWidget;
      QPointer<HorizontalTableWidget> table = new HorizontalTableWidget(o, window);
      QWidget* top = ownWindow ? static_cast<QWidget*>(table) : window;
      table->resize(300, 200);
      top->resize(300, 200);
      top->show();
      spin(20);
      delete top;
      EXPECT_TRUE(table.isNull()) << ownWindow << paired;
      codes.clear();
    }
  }
}

// A footer control whose click lays the table out again (its columns change):
// the footers are made anew, and the clicked one is gone only once its click
// is over, so it clicks again and again.
TEST_F(HorizontalTable, AFooterControlThatLaysTheTableOutAgainWorksAtEveryClick) {
  auto t = make(5, 700, false, true);
  auto cells = std::make_shared<std::vector<HorizontalTableCellData>>();
  cells->push_back(column("Code", 100, true, [this](int r) { return codes[size_t(r)]; }));
  cells->push_back(column("Last", 200, false, [](int r) { return QString::number(1000 + r); }));
  QStringList clicks;
  HorizontalTableWidget* table = t.get();
  t->setCustomFooter([&, table, cells](const std::vector<double>&, const std::vector<double>&) {
    auto* more = new AppGenerateButton(AppButtons::label(QStringLiteral("More"), QColor(Qt::white)),
                                       [table, cells, &clicks, name = QStringLiteral("more")] {
                                         table->setDataCells(*cells);
                                         clicks << name;  // after the footers were made anew
                                       });
    more->setObjectName(QStringLiteral("more"));
    more->setFixedHeight(24);
    return std::array<QWidget*, 2>{more, nullptr};
  });
  spin(20);
  for (int i = 0; i < 3; ++i) {
    auto* more = qobject_cast<AppGenerateButton*>(t->footerLeft());
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    click(more);
    spin(20);
  }
  EXPECT_EQ(clicks, (QStringList{"more", "more", "more"}));
}

}  // namespace
}  // namespace tiller::test
