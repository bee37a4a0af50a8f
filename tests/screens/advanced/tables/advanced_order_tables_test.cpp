// The break-order and trailing-order tables: their 24 columns in pairs, the
// coded texts and formats, the cancel button of Open rows only, and the
// cancel that refuses a row without an id.
#include "core/bridge/notification.h"
#include "order/order_message_handler.h"
#include "screens/advanced/tables/advanced_order_cancel.h"
#include "screens/advanced/tables/advanced_order_tables.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Moves the rows into a shared, read-only list, the form both dataCell functions take. A nullptr
// in its place stands for an absent list.
template <class Row>
std::shared_ptr<const std::vector<Row>> rowsOf(std::vector<Row> v) {
  return std::make_shared<const std::vector<Row>>(std::move(v));
}

// ADD_FAILURE marks the test failed but does not leave the function, so a title that is not found
// falls back to column 0 and the caller can go on to its other checks.
int columnOf(const std::vector<HorizontalTableCellData>& cols, const QString& title) {
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i].title == title) return int(i);
  ADD_FAILURE() << "no column " << title.toStdString();
  return 0;
}

// Cells are built on request, one row at a time, so this runs the column's builder afresh on each
// call.
QString cellText(const std::vector<HorizontalTableCellData>& cols, const QString& title, int row) {
  return cols[size_t(columnOf(cols, title))].cellBuilder(row).text;
}

// The 24 columns split into 3 frozen and 21 scrolling ones. Action stands alone and Status pairs
// with Commad, giving 2 left cells; 20 of the scrolling columns form ten pairs and one stays
// single, giving 11 right cells.
TEST(AdvancedOrderTables, ColumnsPairAndFreezeAsLaidOut) {
  const auto breakCols = TableBreakOrderList::dataCell(nullptr, {});
  const auto trailCols = TableTrailingOrderlist::dataCell(nullptr, {});
  // These are ASSERTs because the checks below index fixed positions, up to 19, and would read
  // past the end of a shorter list.
  ASSERT_EQ(breakCols.size(), 24u);
  ASSERT_EQ(trailCols.size(), 24u);
  struct Shape {
    const std::vector<HorizontalTableCellData>* cols;
    QString alone;  // the one scrolling column that stands alone
  } shapes[] = {{&breakCols, "Target Vol"}, {&trailCols, "Executed Price"}};
  for (const Shape& s : shapes) {
    const auto& c = *s.cols;
    EXPECT_EQ(c[0].title, "Action");
    EXPECT_TRUE(c[0].frozen);
    EXPECT_FALSE(c[0].paired);
    EXPECT_EQ(c[0].width, 52);  // "Action" whole in its header
    EXPECT_EQ(c[1].title, "Status");
    EXPECT_EQ(c[2].title, "Commad");
    for (int i : {1, 2}) EXPECT_TRUE(c[size_t(i)].frozen && c[size_t(i)].paired);
    for (size_t i = 3; i < c.size(); ++i) {
      EXPECT_FALSE(c[i].frozen) << c[i].title.toStdString();
      EXPECT_EQ(c[i].paired, c[i].title != s.alone) << c[i].title.toStdString();
    }
    // An absent list builds no cells and the layout still pairs the columns.
    HorizontalTableDataClass layout(c, true, 400);
    EXPECT_EQ(layout.leftCells().size(), 2u);   // Action, Status over Commad
    EXPECT_EQ(layout.rightCells().size(), 11u);  // ten pairs and the lone column
    EXPECT_TRUE(c[5].cellBuilder(0).isEmpty());
  }
  // The two tables order their columns differently, so positions are pinned for each: Start Date
  // is at 18 for break orders but at 13 for trailing orders.
  EXPECT_EQ(breakCols[18].title, "Start Date");
  EXPECT_EQ(breakCols[19].title, "Due Date");
  EXPECT_EQ(trailCols[13].title, "Start Date");
  EXPECT_EQ(trailCols[18].title, "Send Time");
}

TEST(AdvancedOrderTables, CancelButtonOnOpenRowsOnlyAndHandsOverThatRow) {
  std::vector<ArrayBreakOrderList> rows;
  for (int status : {0, 1, 2, 3, 5}) {
    ArrayBreakOrderList r;
    // The id carries the status, so the one expected cancel, B1, proves both that the Open row was
    // pressed and that its own record was handed over.
    r.orderId = QStringLiteral("B%1").arg(status);
    r.status = status;
    rows.push_back(r);
  }
  // The callback below captures this list by reference, so it has to be declared before the
  // columns and outlive their use.
  std::vector<QString> cancelled;
  const auto cols = TableBreakOrderList::dataCell(rowsOf(rows), [&](const ArrayBreakOrderList& r) {
    cancelled.push_back(r.orderId);
  });
  const QString statusTexts[] = {"Unsubscribe", "Open", "Done", "3", "Withdrawn"};  // an unknown one shows its code
  for (int i = 0; i < int(rows.size()); ++i) {
    const TableCell action = cols[0].cellBuilder(i);
    EXPECT_EQ(bool(action.onPress), rows[size_t(i)].status == 1) << i;
    EXPECT_EQ(cols[1].cellBuilder(i).text, statusTexts[i]);
    // Rows that are not Open have an empty onPress, which must not be called. Each button found is
    // pressed while looping, so a wrong row reaching the callback would show up in the list.
    if (action.onPress) action.onPress(QPoint());
  }
  EXPECT_EQ(cancelled, std::vector<QString>{"B1"});

  // The trailing table follows the same rule: row 0 is Open and gets a button, row 1 is withdrawn
  // and gets none.
  std::vector<ArrayTrailingOrderListModel> trail(2);
  trail[0].status = 1;
  trail[0].orderId = "T1";
  trail[1].status = 5;
  int trailCancels = 0;
  const auto tcols = TableTrailingOrderlist::dataCell(rowsOf(trail), [&](const ArrayTrailingOrderListModel& r) {
    EXPECT_EQ(r.orderId, "T1");
    ++trailCancels;
  });
  tcols[0].cellBuilder(0).onPress(QPoint());
  EXPECT_FALSE(tcols[0].cellBuilder(1).onPress);
  EXPECT_EQ(trailCancels, 1);
}

// The first row holds known codes and the second unknown or unset ones. The fallback differs by
// column: an unknown command or price type gives an empty text, an unknown criteria or volume type
// gives a dash.
TEST(AdvancedOrderTables, BreakRowTextsAndFormats) {
  ArrayBreakOrderList r;
  r.command = 1;
  r.price = 1250;
  r.volume = 150;  // shares, not lots
  r.autoPriceStep = 5;
  r.priceType = 3;
  r.priceCriteria = 2;
  r.volumeType = 3;
  r.volumeCriteria = 1;
  r.targetVolume = 1000000;
  // Times are integers read as HHMMSS, so 93005 is 9:30:05. The hour is shown without a leading
  // zero while minutes and seconds keep two digits, and 0 becomes 0-00-00.
  r.orderTime = 93005;
  r.sendTime = 143000;
  // Dates are integers read as YYYYMMDD, and 0 means no date and shows a dash.
  r.orderDate = 20241210;
  r.sendDate = 0;
  r.startDate = 20241211;
  r.resultNote = "E12-price outside band";
  ArrayBreakOrderList other;
  other.command = 7;
  other.autoPriceStep = 0;
  other.priceType = 9;
  other.priceCriteria = 4;
  other.volumeType = 4;
  other.volumeCriteria = 2;
  const auto cols = TableBreakOrderList::dataCell(rowsOf(std::vector{r, other}), {});
  const struct {
    const char* column;
    QString first, second;
  } cases[] = {
      {"Commad", "Sell Order", ""},
      {"Price", "1,250", "0"},
      {"Volume", "150", "0"},
      {"Auto PS", "Automatic Order with Price Step", "Not Active"},
      {"Price Type", "Avg Price", ""},
      {"Price Criteria", "Bigger (>)", "-"},
      {"Volume Type", "Best Offer Volume", "-"},
      {"Volume Criteria", "Bigger than (>=)", "-"},
      {"Target Vol", "1,000,000", "0"},
      {"Order Time", "9-30-05", "0-00-00"},
      {"Send Time", "14-30-00", "0-00-00"},
      {"Order Date", "2024/12/10", "-"},
      {"Start Date", "2024/12/11", "-"},
      {"Send Date", "-", "-"},
      {"Result Note", "E12", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cellText(cols, c.column, 0), c.first) << c.column;
    EXPECT_EQ(cellText(cols, c.column, 1), c.second) << c.column;
  }
  // The cell shows just the part before the dash, E12, so the tooltip is where the full note stays
  // readable.
  EXPECT_EQ(cols[size_t(columnOf(cols, "Result Note"))].cellBuilder(0).toolTip, r.resultNote);
}

// Order Time and Send Time get the same 93005 but use different formats here, 9-30-05 against
// 09:30:05. Exec Price and Executed Price are separate fields, and a note without a dash is shown
// whole.
TEST(AdvancedOrderTables, TrailingRowTextsAndFormats) {
  ArrayTrailingOrderListModel r;
  r.command = 3;
  r.execPrice = 2;
  r.dropPrice = 1250;
  r.trailingType = 2;
  r.trailingStep = 5;
  r.orderTime = 93005;
  r.sendTime = 93005;
  r.executedPrice = 4300;
  r.resultNote = "done";
  const auto cols = TableTrailingOrderlist::dataCell(rowsOf(std::vector{r}), {});
  const struct {
    const char* column;
    QString text;
  } cases[] = {
      {"Commad", "Short Sell"},     {"Exec Price", "2"},         {"Drop Price", "1,250"},
      {"Trailing Type", "Bigger (>)"}, {"Order Time", "9-30-05"}, {"Send Time", "09:30:05"},
      {"Executed Price", "4,300"},  {"Result Note", "done"},     {"Due Date", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(cellText(cols, c.column, 0), c.text) << c.column;
}

TEST(AdvancedOrderCancelTest, RowWithoutIdIsRefusedAndNothingSent) {
  int frames = 0;
  // The publisher is shared by the whole program and this lambda refers to a local counter, so it
  // is reset below before the function can return. The recorded popups are shared too, hence the
  // clearing before and after.
  OrderMessageHandler::publisher = [&](const QByteArray&) { ++frames; };
  NotificationPopup::clearRecorded();
  EXPECT_FALSE(AdvancedOrderCancel::cancelBreak(QStringLiteral("ACC1"), QString()));
  EXPECT_FALSE(AdvancedOrderCancel::cancelTrailing(QStringLiteral("ACC1"), QString()));
  OrderMessageHandler::publisher = nullptr;
  EXPECT_EQ(frames, 0);
  // One popup per refused call. The size is asserted first because the next lines index into the
  // list.
  ASSERT_EQ(NotificationPopup::recorded().size(), 2u);
  EXPECT_EQ(NotificationPopup::recorded()[0].message, "Please refresh page and retry");
  EXPECT_EQ(NotificationPopup::recorded()[0].title, "Transaction Id Empty");
  NotificationPopup::clearRecorded();
}

}  // namespace
}  // namespace tiller::test
