#include "screens/orders/order/tables/order_tables.h"

#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/order_parts.h"
#include "screens/orders/order/view_support.h"

#include <QPointer>

namespace tiller {

namespace {

QWidget* placeholder(const QString& name) {
  auto* w = order_view::text(name, 12, 400, 40);
  w->setAlignment(Qt::AlignCenter);
  return w;
}

QWidget* dialog(OrderController* c, const QString& id, const QString& title) {
  QPointer<OrderController> self = c;
  return order_parts::dialogContainer(title, placeholder(title), [self, id] {
    if (self) self->closeWidgetDialogId(id);
  });
}

}  // namespace

QWidget* OrderHistoryTable::widget(OrderController* c) { return placeholder(QStringLiteral("Order List")); }
QWidget* OrderHistoryTable::showDialog(OrderController* c, const QString& id) {
  return dialog(c, id, QStringLiteral("Order List"));
}
QWidget* TradeListTable::widget(OrderController* c) { return placeholder(QStringLiteral("Trade List")); }
QWidget* TradeListTable::showDialog(OrderController* c, const QString& id) {
  return dialog(c, id, QStringLiteral("Trade List"));
}
QWidget* StockBalanceTable::showDialog(OrderController* c, const QString& id) {
  return dialog(c, id, QStringLiteral("Stock Balance"));
}

}  // namespace tiller
