/*
 * Fits the shared historical list controller to trades by supplying three things: the live trade
 * list to follow, the call that asks the server for a range of days, and the sum over the rows it
 * is given.
 */
#include "screens/advanced/historical_trade_list/ctrl_historical_trade_list.h"

#include "order/advanced/history_packages.h"
#include "order/order_message_handler.h"
#include "screens/advanced/historical_totals/historical_sum_helper.h"

namespace tiller {

CtrlHistoricalTradeList::CtrlHistoricalTradeList(QString tag) : HistoricalListController(std::move(tag), kFromTitle) {}

// Null while there is no order service, so the result must be checked before listening to it.
Rx<CtrlHistoricalTradeList::Model>* CtrlHistoricalTradeList::sourceRx() const {
  return orderService ? &orderService->historicalTradelist : nullptr;
}

void CtrlHistoricalTradeList::request(const QString& accountId, qint64 fromDate, qint64 toDate) {
  // Without a login service the request carries an empty login id.
  OrderMessageHandler::reqhistoricalListMessage(accountId, fromDate, authService ? authService->loginId() : QString(),
                                                orderService->getPin(), toDate, kHistoricalTrades);
}

TotalValueHistoricalTrades CtrlHistoricalTradeList::totalsOf(const std::vector<Row>& rows) const {
  return HistoricalSumHelper::getTotalHistoricalTradelist(rows);
}

}  // namespace tiller
