/*
 * Serves the trades of one selected account out of the last reply held by the order service, and
 * requests a new list when the PIN handler fires or the account is switched.
 */
#include "screens/orders/trade_list/ctrl_trade_list_widget.h"

#include "core/base/global_variables.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "order/order_message_handler.h"

namespace tiller {

CtrlTradeListWidget::CtrlTradeListWidget(QString tag) : AppWidgetController(std::move(tag)) {
  authService = AuthService::find();
  orderService = OrderService::find();
}

CtrlTradeListWidget::~CtrlTradeListWidget() = default;

QString CtrlTradeListWidget::accountId() const { return selectedAccount().accountId.value_or(QString()); }

std::vector<ArrayTradeListModel> CtrlTradeListWidget::rows() const {
  if (!orderService) return {};
  const TradeListModel& reply = orderService->dataTradeList();
  // A missing account id on either side is compared as an empty string.
  if (!reply.list || reply.accountId.value_or(QString()) != accountId()) return {};
  return *reply.list;
}

void CtrlTradeListWidget::onInit() {
  // Set before the PIN handler is registered, because its request reads the account from here.
  if (authService) selectedAccount.set(authService->selectedAccount());
  GlobalVariables::isShowDialogTNC.set(GlobalVariables::termsApprovalRequired());
  focusNode.requestFocus();
  if (authService) pinListener = authService->pinActionHandler([this] { requestTradeList(); });
  AppWidgetController::onInit();
}

void CtrlTradeListWidget::onClose() {
  pinListener.cancel();
  AppWidgetController::onClose();
}

void CtrlTradeListWidget::requestTradeList() { OrderMessageHandler::reqTradeListMessage(accountId()); }

void CtrlTradeListWidget::onSwitchAccount(const LinkAccount& account) {
  // The account must change first: requestTradeList() sends the id of the selected one.
  selectedAccount.set(account);
  requestTradeList();
}

}  // namespace tiller
