/*
 * Serves the historical orders of one account and hands an Open order on to the order page. A
 * request carries the range of days with the login name and PIN, and the rows are summed for the
 * totals. A tapped row has its quote asked for, is packed into window arguments and goes out
 * through the menu hook.
 */
#include "screens/advanced/historical_order_list/ctrl_historical_order_list.h"

#include "core/bridge/notification.h"
#include "core/model/array_stock_code.h"
#include "market/market_info_message_handler.h"
#include "order/advanced/history_packages.h"
#include "order/order_message_handler.h"
#include "screens/advanced/historical_totals/historical_sum_helper.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"

#include <QVariant>

namespace tiller {

CtrlHistoricalOrderList::CtrlHistoricalOrderList(QString tag) : HistoricalListController(std::move(tag), kFromTitle) {
  clickMenu = [](const QString& name, const WindowArguments& arguments) {
    // The main controller is looked up at each call, so the click does nothing while there is no
    // main controller or menu.
    if (auto* main = MainController::find(); main && main->menuGroupData) main->menuGroupData->clickMenu(name, arguments);
  };
}

Rx<CtrlHistoricalOrderList::Model>* CtrlHistoricalOrderList::sourceRx() const {
  return orderService ? &orderService->historicalOrderlist : nullptr;
}

void CtrlHistoricalOrderList::request(const QString& accountId, qint64 fromDate, qint64 toDate) {
  // orderService must be set by now, as its PIN goes with the request.
  OrderMessageHandler::reqhistoricalListMessage(accountId, fromDate, authService ? authService->loginId() : QString(),
                                                orderService->getPin(), toDate, kHistoricalOrders);
}

TotalValueHistoricalOrder CtrlHistoricalOrderList::totalsOf(const std::vector<Row>& rows) const {
  return HistoricalSumHelper::getTotalHistoricalOrderlist(rows);
}

void CtrlHistoricalOrderList::onTapWithDraw(const ArrayOrderListModel& row) { handOver(row, kWithdrawTab); }

void CtrlHistoricalOrderList::onTapAmend(const ArrayOrderListModel& row) { handOver(row, kAmendTab); }

void CtrlHistoricalOrderList::handOver(const ArrayOrderListModel& row, int tab) {
  // Both buttons end here, so this one test keeps rows that are not Open from reaching the order
  // page.
  if (!row.isOpen()) return;
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::REQUESTONLY,
                                                               {ArrayStockCode{row.stockCode, row.board}});
  // The row's own stock and board, whether or not its quote has arrived, and
  // the account whose rows these are.
  WindowArguments arguments;
  arguments.insert(QStringLiteral("stockCode"), row.stockCode);
  arguments.insert(QStringLiteral("board"), row.board);
  // The whole row travels inside a QVariant, so the receiver has to read it back as
  // ArrayOrderListModel.
  arguments.insert(QStringLiteral("dataAmendWithdraw"), QVariant::fromValue(row));
  arguments.insert(QStringLiteral("typeOrder"), tab);
  arguments.insert(QStringLiteral("accountId"), shownAccount());
  if (clickMenu) clickMenu(kOrderPage, arguments);
}

void CtrlHistoricalOrderList::showRejectMessage(const QString& orderId) {
  for (const Row& r : filteredRows()) {
    // Id and status must both match. The first such row gives the message and ends the search; an
    // id the filters have hidden shows nothing.
    if (r.orderId != orderId || r.status != OrderStatus::Rejected) continue;
    NotificationPopup::snackbarInfo(r.rejectMessage, kRejectTitle + orderId, kRejectNoteMs, false);
    return;
  }
}

}  // namespace tiller
