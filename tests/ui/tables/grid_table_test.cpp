// The grid wrapper: rows that find their items through "idx" whatever the
// user's sort, values updated in place that keep the sort, the cursor and
// the scroll, the sort kept across a whole replacement, the cursor after a
// deletion, a builder that does nothing once its grid is gone, and a window
// that closes with its grid in it.
#include "support/qt_wait.h"
#include "ui/tables/grid_table_widget.h"
#include "ui/tables/table_cells.h"
#include "ui/ui_events.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tiller::test {
namespace {

struct Quote {
  QString code;
  qint64 last = 0;
};

class QuoteGrid : public GridBuilderLite<Quote> {
 protected:
  std::vector<RawGridData> createDataGrid() override {
    GridColumn code = GridColumn::text("code", "Code", 80);
    GridColumn last = GridColumn::number("last", "Last", 100).withRenderer(
        [this](const GridCellContext& c) { return TableCells::number(items()[size_t(c.dataIndex)].last); });
    return {{code, [this](int i) { return QVariant(items()[size_t(i)].code); }},
            {last, [this](int i) { return QVariant(items()[size_t(i)].last); }}};
  }
};

std::vector<Quote> quotes(int n, qint64 base = 1000) {
  std::vector<Quote> v;
  for (int i = 0; i < n; ++i) v.push_back({QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), base + (i * 37) % n});
  return v;
}

// Codes and values as the grid presents them.
std::vector<std::pair<QString, qint64>> shown(const GridState& g) {
  std::vector<std::pair<QString, qint64>> out;
  for (const GridRow& r : g.refRows()) out.emplace_back(r.cells[0].toString(), r.cells[1].toLongLong());
  return out;
}

class Grid : public ::testing::Test {
 protected:
  ThemeScope theme;
  QuoteGrid grid;
  std::unique_ptr<GridTableWidget> widget;
  int loaded = 0;

  void show(std::vector<Quote> initial) {
    grid.setData(initial);
    widget = std::make_unique<GridTableWidget>(grid, [this, initial](GridState&) {
      ++loaded;
      grid.replaceData(initial);
    });
    widget->resize(400, 300);
    widget->show();
    spin(20);
  }
  GridState& state() { return widget->state(); }
  int lastColumn() { return state().columnOf("last"); }
};

TEST_F(Grid, SetDataAppendsTheIndexColumnAndOneRowPerItem) {
  grid.setData(quotes(3));
  ASSERT_EQ(grid.columns().size(), 3u);
  const GridColumn& idx = grid.columns().back();
  EXPECT_EQ(idx.field, "idx");
  EXPECT_EQ(idx.title, "idx");
  EXPECT_EQ(idx.width, 1);
  EXPECT_FALSE(idx.enableContextMenu);
  EXPECT_FALSE(idx.enableFilterMenuItem);
  ASSERT_EQ(grid.rows().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(grid.getIndex(grid.rows()[size_t(i)]), i);
  EXPECT_EQ(grid.gridState(), nullptr);
}

TEST_F(Grid, LoadingHandsTheStateToTheBuilderThenCallsTheScreen) {
  show(quotes(5));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(grid.gridState(), &state());
  EXPECT_EQ(state().shownCount(), 5);
  EXPECT_FALSE(grid.hasFocus());
  EXPECT_EQ(widget->view()->verticalHeader()->defaultSectionSize(), 26);
  EXPECT_EQ(widget->view()->horizontalHeader()->height(), 32);
}

TEST_F(Grid, AReplacementKeepsTheUsersSortInBothDirections) {
  show(quotes(6));
  state().toggleSort(lastColumn());  // ascending
  grid.replaceData(quotes(8, 2000));
  auto rows = shown(state());
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.second < b.second; }));
  EXPECT_EQ(state().sortOf(lastColumn()), GridSort::Ascending);

  state().toggleSort(lastColumn());  // descending
  grid.replaceData(quotes(7, 3000));
  rows = shown(state());
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.second > b.second; }));
  EXPECT_EQ(state().currentRowPosition(), -1);  // the current row is not restored
}

TEST_F(Grid, InPlaceUpdatesKeepOrderCursorAndScrollAndEachRowShowsItsOwnItem) {
  show(quotes(200));
  state().toggleSort(lastColumn());
  const auto before = shown(state());
  grid.selectRow(40);
  widget->view()->verticalScrollBar()->setValue(500);
  const int scroll = widget->view()->verticalScrollBar()->value();
  ASSERT_GT(scroll, 0);

  // Every item's price moves; the sorted order on screen stays as it was.
  std::vector<Quote> moved = grid.items();
  for (Quote& q : moved) q.last = 5000 - q.last;
  grid.updateData(moved);
  const auto after = shown(state());
  ASSERT_EQ(after.size(), before.size());
  for (size_t p = 0; p < after.size(); ++p) {
    EXPECT_EQ(after[p].first, before[p].first) << "row " << p << " moved";
    EXPECT_EQ(after[p].second, 5000 - before[p].second) << "row " << p << " shows another item's value";
  }
  EXPECT_EQ(state().sortOf(lastColumn()), GridSort::Ascending);
  EXPECT_EQ(state().currentRowPosition(), 40);
  EXPECT_EQ(widget->view()->verticalScrollBar()->value(), scroll);
  // The renderer reads the item of its own row.
  const int idx = state().dataIndexAt(40);
  EXPECT_EQ(grid.currentIndex(), idx);
  EXPECT_EQ(state().shownRow(40).cells[1].toLongLong(), moved[size_t(idx)].last);

  // One item alone, as a live feed sends it.
  Quote one = grid.items()[size_t(idx)];
  one.last = 1;
  grid.updateItem(idx, one);
  EXPECT_EQ(state().shownRow(40).cells[1].toLongLong(), 1);
  EXPECT_EQ(state().currentRowPosition(), 40);
}

TEST_F(Grid, AnInPlaceUpdateTellsTheViewAboutEveryChangedRowAndNoOther) {
  show(quotes(50));
  state().toggleSort(lastColumn());
  std::vector<Quote> moved = grid.items();
  const std::set<int> changedItems{3, 4, 17, 40};
  for (int i : changedItems) moved[size_t(i)].last += 1000;
  std::set<int> expected;
  for (int p = 0; p < state().shownCount(); ++p)
    if (changedItems.count(state().dataIndexAt(p))) expected.insert(p);

  std::set<int> told;
  QObject::connect(&state(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
    for (int r = a.row(); r <= b.row(); ++r) told.insert(r);
  });
  grid.updateData(moved);
  EXPECT_EQ(told, expected);
}

// A feed that knows what changed hands over only those items: their rows
// take the new values where they stand (sort, cursor kept), the view hears
// about those rows alone, and indices outside the list are skipped.
TEST_F(Grid, ChangedItemsAloneAreUpdatedInPlace) {
  show(quotes(50));
  state().toggleSort(lastColumn());
  grid.selectRow(10);
  const auto before = shown(state());
  const qint64 was17 = grid.items()[17].last;
  std::vector<std::pair<int, Quote>> changes;
  for (int i : {3, 4, 17, 40}) {
    Quote q = grid.items()[size_t(i)];
    q.last += 1000;
    changes.emplace_back(i, q);
  }
  changes.emplace_back(-1, Quote{"X", 1});
  changes.emplace_back(50, Quote{"Y", 2});
  std::set<int> expected;
  for (int p = 0; p < state().shownCount(); ++p)
    if (std::set<int>{3, 4, 17, 40}.count(state().dataIndexAt(p))) expected.insert(p);
  std::set<int> told;
  int notifications = 0;
  QObject::connect(&state(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
    ++notifications;
    for (int r = a.row(); r <= b.row(); ++r) told.insert(r);
  });
  grid.updateItems(changes);
  EXPECT_EQ(told, expected);
  EXPECT_LE(notifications, 4);
  const auto after = shown(state());
  ASSERT_EQ(after.size(), before.size());
  for (size_t p = 0; p < after.size(); ++p) {
    EXPECT_EQ(after[p].first, before[p].first) << "row " << p << " moved";
    const bool changed = expected.count(int(p));
    EXPECT_EQ(after[p].second, before[p].second + (changed ? 1000 : 0)) << "row " << p;
  }
  EXPECT_EQ(grid.items().size(), 50u);
  EXPECT_EQ(grid.items()[17].last, was17 + 1000);
  EXPECT_EQ(state().currentRowPosition(), 10);
}

// Items changed one at a time, as a quote feed sends them: each row holds
// its new value at once, and the view hears of them all once the loop turns
// (one notice per run of neighbouring rows, not one per item).
TEST_F(Grid, SingleItemChangesInOneTurnReachTheViewTogether) {
  show(quotes(50));
  state().toggleSort(lastColumn());
  const std::vector<int> items{3, 4, 17, 40, 17};
  std::set<int> expected;
  for (int p = 0; p < state().shownCount(); ++p)
    if (std::count(items.begin(), items.end(), state().dataIndexAt(p))) expected.insert(p);
  std::set<int> told;
  int notifications = 0;
  QObject::connect(&state(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
    ++notifications;
    for (int r = a.row(); r <= b.row(); ++r) told.insert(r);
  });
  for (int i : items) {
    Quote q = grid.items()[size_t(i)];
    q.last += 1000;
    grid.updateItem(i, q);
    EXPECT_EQ(state().shownRow(state().positionOfDataIndex(i)).cells[1].toLongLong(), q.last);
  }
  EXPECT_EQ(notifications, 0);
  spin(10);
  EXPECT_EQ(told, expected);
  EXPECT_LE(notifications, 4);
  // Nothing is told twice.
  notifications = 0;
  spin(10);
  EXPECT_EQ(notifications, 0);
}

TEST_F(Grid, AnUpdateOfAnotherLengthChangesNothing) {
  show(quotes(4));
  const auto before = shown(state());
  grid.updateData(quotes(5, 9000));
  EXPECT_EQ(shown(state()), before);
  EXPECT_EQ(grid.items().size(), 4u);
}

TEST_F(Grid, DeletingPutsTheCursorBackNearWhereItWas) {
  show(quotes(6));
  grid.selectRow(2);  // the third row
  grid.deleteItem(0);
  EXPECT_EQ(state().currentRowPosition(), 1);
  EXPECT_EQ(grid.items().size(), 5u);
  grid.selectRow(0);  // the first row
  grid.deleteItem(1);
  EXPECT_EQ(state().currentRowPosition(), 1);
  // An index out of range does nothing.
  grid.deleteItem(4);
  grid.deleteItem(-1);
  EXPECT_EQ(grid.items().size(), 4u);
}

TEST_F(Grid, SelectRowAndTheCurrentIndexStayInRange) {
  show(quotes(3));
  EXPECT_EQ(grid.currentIndex(), -1);
  grid.selectRow(3);  // equal to the number of rows
  EXPECT_EQ(state().currentRowPosition(), -1);
  grid.selectRow(2);
  EXPECT_EQ(state().currentRowPosition(), 2);
  EXPECT_EQ(state().currentColumn(), 0);
}

TEST_F(Grid, OnceTheViewIsGoneTheBuilderChangesNothing) {
  show(quotes(3));
  widget.reset();
  EXPECT_EQ(grid.gridState(), nullptr);
  EXPECT_FALSE(grid.hasFocus());
  grid.replaceData(quotes(9));
  grid.updateData(quotes(3, 7000));
  grid.addItem({"NEW", 1});
  grid.selectRow(0);
  EXPECT_EQ(grid.items().size(), 3u);
  EXPECT_EQ(grid.items()[0].last, quotes(3)[0].last);
  EXPECT_EQ(grid.currentIndex(), -1);
  // A new view starts again with the rows last built.
  widget = std::make_unique<GridTableWidget>(grid, nullptr);
  EXPECT_EQ(widget->state().shownCount(), 3);
}

TEST_F(Grid, TheIndexColumnShowsNothingWhateverTheSort) {
  show(quotes(5));
  state().toggleSort(lastColumn());
  const int idx = state().columnOf("idx");
  const GridColumn& c = state().column(idx);
  EXPECT_TRUE(c.blank);
  EXPECT_LE(widget->view()->horizontalHeader()->sectionSize(idx), 2);
  const QVariant v = state().shownRow(0).cells[size_t(idx)];
  EXPECT_TRUE(c.renderer(GridCellContext{0, v.toInt(), v, c}).isEmpty());
  EXPECT_EQ(widget->columnMenu(idx), nullptr);
}

TEST_F(Grid, AddingAppendsARowThatCarriesItsIndex) {
  show(quotes(2));
  grid.addItem({"ADD", 42});
  ASSERT_EQ(state().shownCount(), 3);
  EXPECT_EQ(state().dataIndexAt(2), 2);
  EXPECT_EQ(state().shownRow(2).cells[0].toString(), "ADD");
}

TEST_F(Grid, OneClickMakesARowCurrentAndKeysAreLeftToTheScreen) {
  show(quotes(10));
  click(widget->view()->viewport(), QPoint(20, 26 * 3 + 10));
  EXPECT_EQ(state().currentRowPosition(), 3);
  EXPECT_TRUE(grid.hasFocus());
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(widget->view(), &down);
  EXPECT_FALSE(down.isAccepted());
  EXPECT_EQ(state().currentRowPosition(), 3);
  // The screen's own handler moves the cursor through the state.
  state().moveCurrentCellDown();
  EXPECT_EQ(state().currentRowPosition(), 4);
  int doubled = -1;
  widget->setOnRowDoubleTap([&](int dataIndex) { doubled = dataIndex; });
  doubleClick(widget->view()->viewport(), QPoint(20, 26 * 5 + 10));
  EXPECT_EQ(doubled, state().dataIndexAt(5));
}

TEST_F(Grid, FiltersHideRowsAndFilteredRowsStillTakeNewValues) {
  show(quotes(10));
  state().setFilter(lastColumn(), ">= 1005");
  EXPECT_EQ(state().shownCount(), 5);
  for (const auto& [code, last] : shown(state())) EXPECT_GE(last, 1005);
  std::vector<Quote> moved = grid.items();
  for (Quote& q : moved) q.last += 100;
  grid.updateData(moved);
  EXPECT_EQ(state().shownCount(), 5);  // rows keep their place
  state().resetFilters();
  ASSERT_EQ(state().shownCount(), 10);
  for (int p = 0; p < 10; ++p)
    EXPECT_EQ(state().shownRow(p).cells[1].toLongLong(), moved[size_t(state().dataIndexAt(p))].last);
  state().setFilter(state().columnOf("code"), "c00");
  EXPECT_EQ(state().shownCount(), 10);
  state().setFilter(state().columnOf("code"), "C007");
  EXPECT_EQ(state().shownCount(), 1);
}

TEST_F(Grid, TheColumnMenuHidesColumnsAndSetsAndResetsFilters) {
  show(quotes(4));
  QMenu* menu = widget->columnMenu(0);
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Hide column", "Set columns", "Set filter", "Reset filter"}));
  menu->actions()[0]->trigger();
  EXPECT_TRUE(widget->view()->isColumnHidden(0));
  EXPECT_EQ(widget->view()->horizontalHeader()->sectionSize(1) + widget->view()->horizontalHeader()->sectionSize(2),
            widget->view()->viewport()->width());
  delete menu;

  QMenu* second = widget->columnMenu(1);
  for (QAction* a : second->actions())
    if (a->text() == "Set filter") a->trigger();
  delete second;
  spin(10);
  EXPECT_TRUE(state().isFilterRowShown());
  EXPECT_EQ(widget->view()->horizontalHeader()->height(), 32 + 45);
  auto* edit = widget->findChild<QLineEdit*>("filter:last");
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  edit->setText("< 1002");
  EXPECT_EQ(state().shownCount(), 2);
  QMenu* third = widget->columnMenu(1);
  for (QAction* a : third->actions())
    if (a->text() == "Reset filter") a->trigger();
  delete third;
  spin(10);
  EXPECT_EQ(state().shownCount(), 4);
  EXPECT_FALSE(state().isFilterRowShown());
  EXPECT_EQ(widget->view()->horizontalHeader()->height(), 32);
}

TEST_F(Grid, ATitleClickSortsAscendingThenDescendingThenBack) {
  show(quotes(5));
  QHeaderView* header = widget->view()->horizontalHeader();
  const int x = header->sectionViewportPosition(1) + 10;
  click(header->viewport(), QPoint(x, 16));
  EXPECT_EQ(state().sortOf(1), GridSort::Ascending);
  click(header->viewport(), QPoint(x, 16));
  EXPECT_EQ(state().sortOf(1), GridSort::Descending);
  click(header->viewport(), QPoint(x, 16));
  EXPECT_EQ(state().sortOf(1), GridSort::None);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(state().dataIndexAt(p), p);
}

// The current row: the opaque highlight across it and the marker at its left
// end, in the first column that shows; in both themes.
TEST_F(Grid, TheCurrentRowIsHighlightedWithAMarkerAtItsLeftEnd) {
  show(quotes(5));
  state().setCurrentCell(0, 1);
  for (const bool dark : {true, false}) {
    AppTheme::setDark(dark);
    for (const bool codeHidden : {false, true}) {
      state().setColumnHidden(0, codeHidden);
      spin(20);
      const GridStyle s = GlobalStyle::gridStyle();
      const QImage img = widget->view()->viewport()->grab().toImage();
      const int rowHeight = widget->view()->verticalHeader()->defaultSectionSize();
      const int mid = rowHeight + rowHeight / 2;
      const char* what = dark ? (codeHidden ? "dark, code hidden" : "dark") : (codeHidden ? "light, code hidden" : "light");
      EXPECT_EQ(QColor(img.pixel(1, mid)), s.activeMarker) << what;
      EXPECT_EQ(QColor(img.pixel(GridStyle::kActiveMarkerWidth + 2, mid)), s.activeRow) << what;
      EXPECT_NE(QColor(img.pixel(1, rowHeight / 2)), s.activeMarker) << what << ": a row that is not current";
    }
  }
}
// A grid deleted while shown, as a window of its own or inside one, tears its
// view and header down first, while it is whole: hidden as the window goes,
// the header lays out its filters with the grid's style and state (the
// sanitizer build catches a call into a half-destroyed grid).
TEST_F(Grid, AGridDeletedWhileShownTearsDownCleanly) {
  for (bool ownWindow : {true, false}) {
    for (bool filters : {false, true}) {
      grid.setData(quotes(4));
      QWidget* window = ownWindow ? nullptr : new QWidget;
      QPointer<GridTableWidget> g = new GridTableWidget(grid, {}, &GlobalStyle::gridStyle, window);
      QWidget* top = ownWindow ? static_cast<QWidget*>(g) : window;
      if (filters) g->state().setFilterRowShown(true);
      g->resize(400, 300);
      top->resize(400, 300);
      top->show();
      spin(20);
      if (filters) {
        auto* edit = g->findChild<QLineEdit*>("filter:last");
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible());
      }
      delete top;
      EXPECT_TRUE(g.isNull());
      EXPECT_EQ(grid.gridState(), nullptr) << ownWindow << filters;
    }
  }
}

}  // namespace
}  // namespace tiller::test
