/*
 * Turns the trailing-order form into a request and sends it. The two text fields write their
 * parsed numbers into reactive values; validateOrder checks the drop price and the lots,
 * takeSnapshot copies the values with the base's pending order into pendingRequest, and
 * sendSnapshot sends that copy, so the snapshot has to come first. The account's order list is
 * asked for here and read back from the order service's reactive value.
 */
#include "screens/advanced/trailing_order/trailing_order_controller.h"

#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"
#include "screens/advanced/tables/advanced_order_cancel.h"

#include <QWidget>  // the focus nodes hold their widgets

namespace tiller {

TrailingOrderCtrl::TrailingOrderCtrl(QString tag) : AdvancedOrderController(std::move(tag)) {
  connect(&dropPriceCtrl, &TextController::changed, this, [this] { dropPrice = fieldValue(dropPriceCtrl.text()); });
  connect(&trailingStepCtrl, &TextController::changed, this,
          [this] { trailingStep = fieldValue(trailingStepCtrl.text()); });
}

void TrailingOrderCtrl::requestOrderList() {
  OrderMessageHandler::reqTrailingOrderListMessage(accountId(), listStatus());
}

QStringList TrailingOrderCtrl::levelTexts(TypeTransaction side) {
  QStringList texts;
  // Both ends are included, so a text's index is its offset in steps.
  for (int level = 0; level <= TrailingStart::MaxOffset; ++level)
    texts << StringFormatters::formatBuySellAt(level, side);
  return texts;
}

QStringList TrailingOrderCtrl::priceTypeTexts() {
  QStringList texts;
  // Counts through the codes, so they must run without a gap from BestBid to Lowest.
  for (int type = ConditionPrice::BestBid; type <= ConditionPrice::Lowest; ++type) texts << ConditionPrice::name(type);
  return texts;
}

std::vector<ArrayTrailingOrderListModel> TrailingOrderCtrl::listedRows() const {
  if (!orderService) return {};
  const TrailingOrderListModel& m = orderService->dataTrailingOrderList();
  // A reply for another account is not this window's.
  if (m.accountId != accountId() || !m.list) return {};
  return *m.list;
}

bool TrailingOrderCtrl::validateOrder() {
  // Once a buy's drop price has failed, the lots are not checked.
  return (orderSide() == TypeTransaction::SELL || checkPrice(dropPrice())) && checkLots(orderLots());
}

void TrailingOrderCtrl::takeSnapshot() {
  TrailingOrderRequest& r = pendingRequest;
  // Emptied first, so nothing of an earlier order stays behind.
  r = TrailingOrderRequest{};
  r.autoOrder = pending.autoOrder;
  // A board name that is not recognised goes as RG.
  r.board = Board::fromName(pending.board).value_or(BoardEnum::RG);
  r.startPriceOffset = buySellAt();
  r.transaction = pending.side;
  r.dropPrice = dropPrice();
  r.dueDate = dateNumber(pending.dueDate);
  r.effectiveDate = dateNumber(pending.effectiveDate);
  r.priceType = priceType();
  r.stockCode = pending.stockCode;
  r.trailingStep = trailingStep();
  r.lots = pending.lots;
}

void TrailingOrderCtrl::sendSnapshot() {
  // The account comes from pending, like the order itself; a missing id goes as an empty string.
  OrderMessageHandler::reqTrailingOrderMessage(pending.account.accountId.value_or(QString()), pendingRequest);
}

void TrailingOrderCtrl::followList() {
  if (orderService) settleListOn(orderService->dataTrailingOrderList);
}

bool TrailingOrderCtrl::sendCancel(const QString& orderId) {
  return AdvancedOrderCancel::cancelTrailing(accountId(), orderId);
}

}  // namespace tiller
