/*
 * Ties the shared list logic to break orders: rows come from the order service's record, while the
 * request and the cancel are passed on with the account they concern.
 */
#include "screens/advanced/break_order_list/ctrl_break_order_list.h"

#include "order/order_message_handler.h"
#include "screens/advanced/tables/advanced_order_cancel.h"

namespace tiller {

Rx<BreakOrderListModel>* CtrlBreakOrderList::sourceRx() const {
  return orderService ? &orderService->dataBreakOrderList : nullptr;
}

void CtrlBreakOrderList::request(const QString& accountId, int status) {
  OrderMessageHandler::reqBreakOrderListMessage(accountId, status);
}

bool CtrlBreakOrderList::cancel(const QString& accountId, const QString& orderId) {
  return AdvancedOrderCancel::cancelBreak(accountId, orderId);
}

}  // namespace tiller
