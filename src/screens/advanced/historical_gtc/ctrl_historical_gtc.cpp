/*
 * Keeps one side of the good-till-cancelled orders on show and counts the rows that pass the
 * filters. The base controller runs the list; the source, the request, the cancel and the side
 * test are supplied here. Keys go first to a cancel being confirmed, then to the base, then to the
 * shortcuts.
 */
#include "screens/advanced/historical_gtc/ctrl_historical_gtc.h"

#include "core/service/keyboard_service.h"
#include "order/order_message_handler.h"
#include "screens/advanced/tables/advanced_order_cancel.h"

namespace tiller {

namespace {

bool isBuySide(int command) {
  return command == OrderCommand::Buy || command == OrderCommand::MarginBuy || command == OrderCommand::PriceStabBuy;
}

bool isSellSide(int command) { return command == OrderCommand::Sell || command == OrderCommand::ShortSell; }

}  // namespace

void CtrlHistoricalGtc::onInit() {
  // The count listens before the base starts, so that rows set during that start reach it too.
  countSubscription_ = filteredRows.listen([this](const std::vector<Row>& rows) { totalCount = int(rows.size()); });
  AdvancedListController::onInit();
}

Rx<GTCOrderListModel>* CtrlHistoricalGtc::sourceRx() const {
  return orderService ? &orderService->dataGTCOrderList : nullptr;
}

void CtrlHistoricalGtc::request(const QString& accountId, int status) {
  OrderMessageHandler::reqGTCOrderListMessage(accountId, status);
}

bool CtrlHistoricalGtc::cancel(const QString& accountId, const QString& gtcId) {
  // Only a cancel that reports success asks for the list again.
  if (!AdvancedOrderCancel::cancelGtc(accountId, gtcId)) return false;
  sendList();
  return true;
}

bool CtrlHistoricalGtc::keepRow(const Row& row) const {
  // A command in neither group fails both tests and shows under neither side.
  return commandIndex() == SellRows ? isSellSide(row.command) : isBuySide(row.command);
}

void CtrlHistoricalGtc::changeCommand(int index) {
  if (index == commandIndex() || (index != BuyRows && index != SellRows)) return;
  // Set before filtering, because keepRow reads the index for each row it tests.
  commandIndex = index;
  filterDatasHOrderList(stockFilter());
}

bool CtrlHistoricalGtc::keyboardHandler(const QKeyEvent& event) {
  // Enter confirms the cancel being confirmed; Escape closes it (below).
  if (event.type() == QEvent::KeyPress && isWidgetDialogOpen() && cancelRow &&
      (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)) {
    cancelOrder(*cancelRow);
    return true;
  }
  if (AdvancedListController::keyboardHandler(event)) return true;
  if (event.type() != QEvent::KeyPress || isWidgetDialogOpen() || dropdownOpen) {
    // An open list takes its own keys.
    return false;
  }
  // The board chip's list is the one key consumed here.
  if (KeyEventEX::isKey(event, Qt::Key_B, true)) return toggleBoardList();
  auto run = [](const std::function<void()>& f) {
    // A hook the view has not set is an empty std::function, and calling that would throw.
    if (f) f();
  };
  // These keys stay with the application as well (not consumed).
  if (KeyEventEX::isKey(event, Qt::Key_C, true))
    run(toggleCommandList);
  else if (KeyEventEX::isKey(event, Qt::Key_S, true))
    run(toggleStatusList);
  else if (KeyEventEX::isKey(event, Qt::Key_QuoteLeft, true))
    run(focusSearch);
  return false;
}

}  // namespace tiller
