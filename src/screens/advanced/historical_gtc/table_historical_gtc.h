#pragma once
// The rows of the "Historical GTC Order List" window: the Action column
// (an Open row's cancel button, else the status letter) and the stock,
// command and subscription time frozen at the left, the rest scrolling, in
// two-line pairs. Cells come from the GTC window's table (GtcOrderTable).

#include "core/model/advanced_order_models.h"
#include "screens/advanced/tables/advanced_order_tables.h"
#include "ui/tables/horizontal_table_data.h"

#include <functional>
#include <memory>
#include <vector>

namespace tiller {

class HorizontalTableWidget;

class TableHistoricalGTCOrderList2 {
 public:
  using Row = ArrayGTCOrderListModel;
  using RowAction = std::function<void(const Row&)>;
  // 0 "U", 2 "D", 5 "W"; else "" (Open rows carry the cancel button).
  static QString actionLetter(int status);
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const std::vector<Row>> rows,
                                                       RowAction onCancel);
  // The table over read()'s rows, made anew whenever watch reports a change.
  static HorizontalTableWidget* widget(std::function<std::vector<Row>()> read, const TableWatch& watch,
                                       RowAction onCancel, double radius);
};

}  // namespace tiller
