#pragma once
// The three tables of the order windows: the day's orders of an account,
// its trades of the day, and its share balances, each also as an in-window
// dialog of the "Order" window.

#include "core/model/account_models.h"
#include "core/model/order_models.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace tiller {

class OrderController;

class OrderHistoryTable {
 public:
  // The Order window's order table, live, with its row actions.
  static QWidget* widget(OrderController* c);
  // The "Order List" dialog.
  static QWidget* showDialog(OrderController* c, const QString& dialogId);
};

class TradeListTable {
 public:
  static QWidget* widget(OrderController* c);
  static QWidget* showDialog(OrderController* c, const QString& dialogId);
};

class StockBalanceTable {
 public:
  static QWidget* showDialog(OrderController* c, const QString& dialogId);
};

}  // namespace tiller
