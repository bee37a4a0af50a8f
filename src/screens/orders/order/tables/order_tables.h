#pragma once
// The two lists of the order window: the day's orders of an account and its
// trades of the day (its share balances are the shared StockBalanceTable of
// the order-form panels). dataCell gives the columns
// over a list of rows (paired two-line cells, frozen left columns); widget
// and showDialog put them live into the "Order" window, in its list panel
// and in its in-window dialogs.

#include "core/model/order_models.h"
#include "ui/tables/horizontal_table_data.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPoint;

namespace tiller {

class OrderController;

class OrderHistoryTable {
 public:
  using RowAction = std::function<void(const ArrayOrderListModel& row)>;
  // Which half of its action cell a press hit (the table that shows the
  // cells answers); the upper half when unset.
  using LowerHalf = std::function<bool(const QPoint& globalPos)>;

  // The 21 order columns. An Open row's action cell holds "W" over "A"; any
  // other row its status letter, which asks the rejection reason of a
  // Rejected row.
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const std::vector<ArrayOrderListModel>> rows,
                                                       RowAction onTapAmend,
                                                       std::function<void(const QString& orderId)> requestRejectNote,
                                                       RowAction onTapWithdraw, LowerHalf lowerHalf = {});
  // The Order window's order table: the selected account's rows, live.
  static QWidget* widget(OrderController* c);
  // The "Order List" dialog.
  static QWidget* showDialog(OrderController* c, const QString& dialogId);
};

class TradeListTable {
 public:
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const std::vector<ArrayTradeListModel>> rows);
  static QWidget* widget(OrderController* c);
  static QWidget* showDialog(OrderController* c, const QString& dialogId);
};

}  // namespace tiller
