/*
 * Makes the day's order and trade tables, either bare for the window's list panel or inside a
 * dialog card. Both are live tables fed by two functions: read returns the current account's rows,
 * and watch registers the events after which the rows are read again. Rows come from the order
 * service, while taps on an order row go to the controller. The controller is held weakly, and
 * without it or its service a table is simply empty.
 */
#include "screens/orders/order/order_window_tables.h"

#include "core/service/order_service.h"
#include "screens/common/tables/order_tables.h"
#include "screens/orders/order/order_controller.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/live_table.h"

#include <QPointer>

namespace tiller::order_view {

namespace {

// The object name is derived from the title: exactly "Order List" gives orderListDialog and any
// other text gives tradeListDialog, so changing that title at the caller changes the name too.
QWidget* inDialog(OrderController* c, const QString& dialogId, const QString& title, QWidget* table) {
  QPointer<OrderController> self = c;
  auto* w = DialogWidgets::container([self, dialogId] {
    if (self) self->closeWidgetDialogId(dialogId);
  }, table, title);
  w->setObjectName(title == QLatin1String("Order List") ? QStringLiteral("orderListDialog")
                                                        : QStringLiteral("tradeListDialog"));
  return w;
}

// Dereferences c without a check, so callers test their pointer first.
QString accountOf(OrderController* c) { return c->selectedAccount().accountId.value_or(QString()); }

HorizontalTableWidget* orderTable(OrderController* c, double radius) {
  QPointer<OrderController> self = c;
  auto read = [self] {
    if (!self || !self->orderService) return std::vector<ArrayOrderListModel>{};
    // Order lists are kept by account, so a lookup is enough to leave out other accounts; an
    // account with no entry gives no rows.
    const OrderListModel* list = self->orderService->dataOrderList.find(accountOf(self));
    return list && list->list ? *list->list : std::vector<ArrayOrderListModel>{};
  };
  auto watch = [self](SubscriptionBag& bag, std::function<void()> refill) {
    if (!self || !self->orderService) return;
    bag.add(self->orderService->dataOrderList.listen([refill](const auto&) { refill(); }));
    // The service's data does not change when the user switches account, but the rows that read
    // picks from it do, so the switch needs its own refill.
    bag.add(self->selectedAccount.listen([refill](const auto&) { refill(); }));
  };
  auto* t = OrderHistoryTable::liveWidget(
      read,
      [self](const ArrayOrderListModel& r) {
        if (self) self->onTapAmend(r);
      },
      [self](const QString& id) {
        if (self) self->requestRejectNote(id);
      },
      [self](const ArrayOrderListModel& r) {
        if (self) self->onTapWithdraw(r);
      },
      watch, radius);
  t->setObjectName(QStringLiteral("orderTable"));
  return t;
}

// Unlike the order lists, the service keeps a single trade reply, so read has to compare its
// account with the selected one. A reply that names no account is accepted as it is.
HorizontalTableWidget* tradeTable(OrderController* c, double radius) {
  QPointer<OrderController> self = c;
  auto read = [self] {
    if (!self || !self->orderService) return std::vector<ArrayTradeListModel>{};
    const TradeListModel& m = self->orderService->dataTradeList();
    // A reply for another account is not this window's.
    if (!m.list || (m.accountId && *m.accountId != accountOf(self))) return std::vector<ArrayTradeListModel>{};
    return *m.list;
  };
  auto columns = [](std::shared_ptr<const std::vector<ArrayTradeListModel>> rows, LiveTableHandle) {
    return TradeListTable::dataCell(std::move(rows));
  };
  auto watch = [self](SubscriptionBag& bag, std::function<void()> refill) {
    if (!self || !self->orderService) return;
    bag.add(self->orderService->dataTradeList.listen([refill](const auto&) { refill(); }));
    bag.add(self->selectedAccount.listen([refill](const auto&) { refill(); }));
  };
  auto* t = liveTable<ArrayTradeListModel>(read, columns, watch, radius);
  t->setObjectName(QStringLiteral("tradeTable"));
  return t;
}

}  // namespace

// The embedded tables have radius 0 and the dialog ones 4. Each call builds a separate table with
// its own subscriptions, so the panel and a dialog can show the same list at once.
QWidget* dayOrderTable(OrderController* c) { return orderTable(c, 0); }

QWidget* dayOrderDialog(OrderController* c, const QString& dialogId) {
  return inDialog(c, dialogId, QStringLiteral("Order List"), orderTable(c, 4));
}

QWidget* dayTradeTable(OrderController* c) { return tradeTable(c, 0); }

QWidget* dayTradeDialog(OrderController* c, const QString& dialogId) {
  return inDialog(c, dialogId, QStringLiteral("Trade List"), tradeTable(c, 4));
}

}  // namespace tiller::order_view
