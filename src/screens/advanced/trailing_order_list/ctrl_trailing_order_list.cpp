/*
 * Ties the shared account-list controller to trailing orders: where their rows are read, how they
 * are requested and how one is cancelled.
 */
#include "screens/advanced/trailing_order_list/ctrl_trailing_order_list.h"

#include "order/order_message_handler.h"
#include "screens/advanced/tables/advanced_order_cancel.h"

namespace tiller {

Rx<TrailingOrderListModel>* CtrlTrailingOrderList::sourceRx() const {
  // Points at the service's own value; nullptr without a service.
  return orderService ? &orderService->dataTrailingOrderList : nullptr;
}

void CtrlTrailingOrderList::request(const QString& accountId, int status) {
  OrderMessageHandler::reqTrailingOrderListMessage(accountId, status);
}

bool CtrlTrailingOrderList::cancel(const QString& accountId, const QString& orderId) {
  return AdvancedOrderCancel::cancelTrailing(accountId, orderId);
}

}  // namespace tiller
