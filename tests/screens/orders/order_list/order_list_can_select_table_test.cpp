// The order list's columns: the order window's 21, with tick boxes in the
// action cells of Open rows that write the tick and report the row, the id
// columns wide and centred, the date and time centred.
#include "screens/common/tables/order_tables.h"
#include "screens/orders/order_list/order_list_can_select_table.h"
#include "ui/tables/table_cells.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

ArrayOrderListModel order(const char* id, int status) {
  ArrayOrderListModel r;
  r.orderId = QString::fromLatin1(id);
  r.status = status;
  r.stockCode = QStringLiteral("BBCA");
  return r;
}

// Looks a column up by exact title. A missing title records a failure but doesn't stop the test,
// so the caller carries on with an empty column.
const HorizontalTableCellData& titled(const std::vector<HorizontalTableCellData>& cols, const QString& title) {
  for (const auto& c : cols)
    if (c.title == title) return c;
  // Static because the function returns a reference, which must stay valid after the call.
  static const HorizontalTableCellData none;
  ADD_FAILURE() << "no column " << title.toStdString();
  return none;
}

TEST(OrderListCanSelectTable, KeepsTheOrderColumnsButWidensAndCentresTheIdsDateAndTime) {
  // No rows are needed here: titles, widths and alignments are read from the columns themselves,
  // and no cell is built.
  auto rows = std::make_shared<const std::vector<ArrayOrderListModel>>();
  const auto cols = OrderListCanSelectTable::dataCell(rows, {}, {}, {});
  const auto base = OrderHistoryTable::dataCell(rows, {}, {}, {});
  ASSERT_EQ(cols.size(), 21u);
  struct Change {
    QString title;
    double width;
  };
  // The full list of allowed differences from the order window's columns. A column not named here
  // must keep its base width and alignment, while title, pairing and freezing must match for all
  // 21.
  const std::vector<Change> changed = {{"IDX Id", 138}, {"Amend Id", 138}, {"Order Date", 80}, {"Order Time", 80}};
  for (size_t i = 0; i < cols.size(); ++i) {
    SCOPED_TRACE(cols[i].title.toStdString());
    EXPECT_EQ(cols[i].title, base[i].title);
    EXPECT_EQ(cols[i].paired, base[i].paired);
    EXPECT_EQ(cols[i].frozen, base[i].frozen);
    const auto c = std::find_if(changed.begin(), changed.end(), [&](const Change& k) { return k.title == cols[i].title; });
    if (c == changed.end()) {
      EXPECT_EQ(cols[i].width, base[i].width);
      EXPECT_EQ(cols[i].cellAlignment(), base[i].cellAlignment());
    } else {
      EXPECT_EQ(cols[i].width, c->width);
      EXPECT_EQ(cols[i].cellAlignment(), TableCells::kCentre);
    }
  }
}

TEST(OrderListCanSelectTable, OpenRowsTickAndOtherRowsKeepTheirLetter) {
  auto rows = std::make_shared<const std::vector<ArrayOrderListModel>>(std::vector<ArrayOrderListModel>{
      order("1", OrderStatus::Open), order("2", OrderStatus::Rejected), order("3", OrderStatus::Open),
      order("4", OrderStatus::Matched)});
  // One entry shorter than the rows: ticks are matched by row index, and the last row, Matched,
  // shows its letter instead of a tick.
  auto ticks = std::make_shared<std::vector<bool>>(std::vector<bool>{false, false, true});
  std::vector<QString> changed, asked;
  const auto cols = OrderListCanSelectTable::dataCell(
      rows, [&](const ArrayOrderListModel& r) { changed.push_back(r.orderId); },
      [&](const QString& id) { asked.push_back(id); }, ticks);
  const auto& action = titled(cols, "Action");
  EXPECT_EQ(action.cellBuilder(0).text, "[ ]");
  EXPECT_EQ(action.cellBuilder(1).text, OrderStatus::letter(OrderStatus::Rejected));
  EXPECT_EQ(action.cellBuilder(2).text, "[x]");
  EXPECT_EQ(action.cellBuilder(3).text, OrderStatus::letter(OrderStatus::Matched));

  // A press flips the stored tick, so row 0 goes from false to true and row 2 from true to false,
  // turning {false, false, true} into {true, false, false}.
  action.cellBuilder(0).onPress(QPoint());
  action.cellBuilder(2).onPress(QPoint());
  EXPECT_EQ(*ticks, (std::vector<bool>{true, false, false}));
  // Unticking reports the row just as ticking does, hence both ids, in press order.
  EXPECT_EQ(changed, (std::vector<QString>{"1", "3"}));
  // A rejected row's letter asks for the reason; a matched one does nothing.
  action.cellBuilder(1).onPress(QPoint());
  EXPECT_FALSE(action.cellBuilder(3).onPress);
  // Exact equality also shows that pressing the two Open rows asked for no reason.
  EXPECT_EQ(asked, std::vector<QString>{"2"});
}

}  // namespace
}  // namespace tiller::test
