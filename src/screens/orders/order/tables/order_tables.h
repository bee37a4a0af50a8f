#pragma once
// The two lists of the order window: the day's orders of an account and its
// trades of the day (its share balances are the shared StockBalanceTable of
// the order-form panels). dataCell gives the columns
// over a list of rows (paired two-line cells, frozen left columns); widget
// and showDialog put them live into the "Order" window, in its list panel
// and in its in-window dialogs. historyDataCell gives the columns of the
// same rows in the historical order and trade lists.

#include "core/model/advanced_order_models.h"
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

class HorizontalTableWidget;
class OrderController;
class SubscriptionBag;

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
  // The orders of past days: the same action cell, then Status over
  // "Order ID" and Stock over Board frozen beside it, the exchange's ids and
  // the times next, and the ordered volume in shares ("O Volume").
  static std::vector<HorizontalTableCellData> historyDataCell(
      std::shared_ptr<const std::vector<ArrayOrderListModel>> rows, RowAction onTapAmend,
      std::function<void(const QString& orderId)> requestRejectNote, RowAction onTapWithdraw,
      LowerHalf lowerHalf = {});
  enum class Columns { Day, History };
  // The table over read()'s rows, made anew whenever watch reports a change;
  // the buttons of an Open row tell which of them was pressed.
  static HorizontalTableWidget* liveWidget(std::function<std::vector<ArrayOrderListModel>()> read,
                                           RowAction onTapAmend,
                                           std::function<void(const QString& orderId)> requestRejectNote,
                                           RowAction onTapWithdraw,
                                           const std::function<void(SubscriptionBag&, std::function<void()>)>& watch,
                                           double radius, Columns kind = Columns::Day);
  // The Order window's order table: the selected account's rows, live.
  static QWidget* widget(OrderController* c);
  // The "Order List" dialog.
  static QWidget* showDialog(OrderController* c, const QString& dialogId);
};

class TradeListTable {
 public:
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const std::vector<ArrayTradeListModel>> rows);
  // The trades of past days: the same rows with their order id, expiry,
  // exchange, counter party ("-": the rows carry none) and source, twelve
  // columns in pairs, the command coloured by its side.
  static std::vector<HorizontalTableCellData> historyDataCell(
      std::shared_ptr<const std::vector<ArrayHistoricalTradeListModel>> rows);
  static QWidget* widget(OrderController* c);
  static QWidget* showDialog(OrderController* c, const QString& dialogId);
};

}  // namespace tiller
