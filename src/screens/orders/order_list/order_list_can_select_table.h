#pragma once
// The table of the "Order List" window: the order window's 21 order
// columns, with a painted tick box in the action cell of each Open row
// (other rows keep their status letter, a Rejected one still asks its
// reason), and the two id columns wide and centred, the date and time
// centred.

#include "core/model/order_models.h"
#include "ui/tables/horizontal_table_data.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tiller {

class OrderListCanSelectTable {
 public:
  using RowAction = std::function<void(const ArrayOrderListModel& row)>;

  // ticks holds each row's tick (false past its end); a change of a tick box
  // writes the new value into it at the row's index, then calls handleChange.
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const std::vector<ArrayOrderListModel>> rows,
                                                       RowAction handleChange,
                                                       std::function<void(const QString& orderId)> requestRejectNote,
                                                       std::shared_ptr<std::vector<bool>> ticks);
};

}  // namespace tiller
