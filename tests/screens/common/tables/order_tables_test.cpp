// The volume columns of the order window's tables: shares shown in whole
// lots, and a count that is not a whole number of lots shows "0".
#include "screens/common/tables/order_tables.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

QString cellOf(const std::vector<HorizontalTableCellData>& columns, const QString& title) {
  for (const auto& c : columns)
    if (c.title == title) return c.cellBuilder(0).text;
  ADD_FAILURE() << "no column " << title.toStdString();
  return {};
}

TEST(OrderTables, VolumesShowWholeLotsAndAPartLotAsZero) {
  struct Case {
    const char* name;
    qint64 shares;
    QString shown;
  };
  const std::vector<Case> cases = {
      {"whole lots", 300, "3"},
      {"thousands", 1234500, "12,345"},
      {"part lot", 150, "0"},
      {"under a lot", 99, "0"},
      {"none", 0, "0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ArrayOrderListModel order;
    order.orderVolume = k.shares;
    order.tradedVolume = k.shares;
    order.remainingVolume = k.shares;
    const auto orders = OrderHistoryTable::dataCell(
        std::make_shared<const std::vector<ArrayOrderListModel>>(1, order), {}, {}, {});
    for (const char* title : {"O Vol", "T Vol", "R Vol"}) EXPECT_EQ(cellOf(orders, title), k.shown) << title;

    ArrayTradeListModel trade;
    trade.volume = k.shares;
    const auto trades = TradeListTable::dataCell(std::make_shared<const std::vector<ArrayTradeListModel>>(1, trade));
    EXPECT_EQ(cellOf(trades, "Volume"), k.shown);
  }
}

}  // namespace
}  // namespace tiller::test
