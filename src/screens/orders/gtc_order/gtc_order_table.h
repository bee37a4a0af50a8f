#pragma once
// The good-till-cancelled rows of an account: 23 columns in two-line pairs,
// the action column frozen at the left (a cancel button on an Open row, else
// the status letter). The "GTC Order" window shows it in its list panel and in
// its list dialog.

#include "core/model/advanced_order_models.h"
#include "ui/tables/horizontal_table_data.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tiller {

class GtcOrderController;

class GtcOrderTable {
 public:
  using RowAction = std::function<void(const ArrayGTCOrderListModel& row)>;

  // The action letter of a status: 0 "U", 2 "D", 5 "W", -1 "All"; else none.
  static QString actionLetter(int status);
  // The status text: 0 "Rejected" .. 6 "Amended"; else empty.
  static QString statusText(int status);
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const std::vector<ArrayGTCOrderListModel>> rows,
                                                       RowAction onCancel);
  // The window's table over its filtered rows, live.
  static QWidget* widget(GtcOrderController* c, double radius);
};

}  // namespace tiller
