#pragma once
// The day's orders and trades of the account the "Order" window shows, live:
// in its list panel and in its "Order List" and "Trade List" dialogs.

#include <QString>

class QWidget;

namespace tiller {

class OrderController;

namespace order_view {

QWidget* dayOrderTable(OrderController* c);
QWidget* dayOrderDialog(OrderController* c, const QString& dialogId);
QWidget* dayTradeTable(OrderController* c);
QWidget* dayTradeDialog(OrderController* c, const QString& dialogId);

}  // namespace order_view
}  // namespace tiller
