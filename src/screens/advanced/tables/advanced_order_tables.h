#pragma once
// The break-order and trailing-order rows as 24 columns in two-line pairs,
// the Action column frozen at the left with a cancel button on Open rows.
// The order windows show them in their list panels and list dialogs, the
// list windows over their own filtered rows.
//
//   auto cols = TableBreakOrderList::dataCell(rows, [](const ArrayBreakOrderList& r) { ... });
//   QWidget* table = TableBreakOrderList::widget(read, watch, onCancel, 4);

#include "core/base/rx.h"
#include "core/model/advanced_order_models.h"
#include "ui/tables/horizontal_table_data.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tiller {

class HorizontalTableWidget;

// The texts and formats both tables share.
namespace AdvancedOrderCells {
// 0 "Unsubscribe", 1 "Open", 2 "Done", 5 "Withdrawn", -1 "All"; else "".
QString statusText(int status);
// 0 "Buy Order" .. 3 "Short Sell"; else "".
QString commandText(int command);
// 0 "Not Active", above 0 "Automatic Order with Price Step", below 0 "".
QString autoOrderText(qint64 autoPriceStep);
// 0 "Equals (=)", 1 "Lower (<)", 2 "Bigger (>)"; else "-".
QString priceCriteriaText(int criteria);
// 0 "None", 1 "Traded Vol", 2 "Best Bid Vol", 3 "Best Offer Volume"; else "-".
QString volumeTypeText(int type);
// 0 "Lower than (<=)", 1 "Bigger than (>=)"; else "-".
QString volumeCriteriaText(int criteria);
// An hhmmss time as hours without a leading zero, then "-mm-ss": 93005 -> "9-30-05".
QString dashedTime(qint64 hhmmss);
}  // namespace AdvancedOrderCells

// Watches the sources of a live table and calls refill on each change.
using TableWatch = std::function<void(SubscriptionBag&, std::function<void()>)>;

class TableBreakOrderList {
 public:
  using Row = ArrayBreakOrderList;
  using RowAction = std::function<void(const Row&)>;
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const std::vector<Row>> rows,
                                                       RowAction onCancel);
  // The table over read()'s rows, made anew whenever watch reports a change.
  static HorizontalTableWidget* widget(std::function<std::vector<Row>()> read, const TableWatch& watch,
                                       RowAction onCancel, double radius);
};

class TableTrailingOrderlist {
 public:
  using Row = ArrayTrailingOrderListModel;
  using RowAction = std::function<void(const Row&)>;
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const std::vector<Row>> rows,
                                                       RowAction onCancel);
  static HorizontalTableWidget* widget(std::function<std::vector<Row>()> read, const TableWatch& watch,
                                       RowAction onCancel, double radius);
};

}  // namespace tiller
