/*
 * Holds the break order's condition fields and turns them into a request. Typed prices flow from
 * the text controller into orderPrice; takeSnapshot then freezes the form into pendingRequest, and
 * sendSnapshot sends that copy, so edits made after the snapshot do not reach the order. The list
 * side asks for the account's rows and filters the reply held by the order service.
 */
#include "screens/advanced/break_order/break_order_controller.h"

#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"
#include "screens/advanced/tables/advanced_order_cancel.h"

#include <QWidget>  // the focus nodes hold their widgets

namespace tiller {

CtrlBreakOrder::CtrlBreakOrder(QString tag) : AdvancedOrderController(std::move(tag)) {
  // orderPrice follows the text on every change, so formPrice and the estimate read a number and
  // never parse the field.
  connect(&priceInputCtrl, &TextController::changed, this, [this] { orderPrice = fieldValue(priceInputCtrl.text()); });
}

void CtrlBreakOrder::requestOrderList() {
  OrderMessageHandler::reqBreakOrderListMessage(accountId(), AdvancedListFilter::All);
}

void CtrlBreakOrder::setVolumeType(int type) {
  // Choosing the type already set changes nothing.
  if (type == volumeType()) return;
  // The type is set before the resets, so listeners to the comparator already see None.
  volumeType = type;
  if (type == BreakCondition::VolumeNone) {
    volumeComparator = BreakCondition::VolumeAtMost;
    conditionVolumeCtrl.setText(QStringLiteral("0"));
  }
}

std::vector<ArrayBreakOrderList> CtrlBreakOrder::listedRows() const {
  if (!orderService) return {};
  const BreakOrderListModel& m = orderService->dataBreakOrderList();
  // A reply for another account is not this window's.
  if (m.accountId != accountId() || !m.list) return {};
  return *m.list;
}

QString CtrlBreakOrder::priceArrow(int comparator) {
  return comparator == BreakCondition::PriceAbove ? kRightArrow : kLeftArrow;
}

QString CtrlBreakOrder::volumeArrow(int comparator) {
  return comparator == BreakCondition::VolumeAtLeast ? kRightArrow : kLeftArrow;
}

// Copies side, board, stock, lots and dates from pending, which must therefore be filled first;
// the condition and the price come straight from the form.
void CtrlBreakOrder::takeSnapshot() {
  BreakOrderRequest& r = pendingRequest;
  // Starts from a fresh request so that nothing of an earlier order remains.
  r = BreakOrderRequest{};
  r.autoOrder = pending.autoOrder;
  // A board name that is not recognised falls back to RG.
  r.board = Board::fromName(pending.board).value_or(BoardEnum::RG);
  r.transaction = pending.side;
  r.priceConditionType = priceType();
  r.priceComparator = priceComparator();
  r.conditionPrice = StringFormatters::cleanStringToInt(conditionPriceCtrl.text());
  r.volumeConditionType = volumeType();
  r.volumeComparator = volumeComparator();
  r.conditionLots = StringFormatters::cleanStringToInt(conditionVolumeCtrl.text());
  r.effectiveDate = dateNumber(pending.effectiveDate);
  r.dueDate = dateNumber(pending.dueDate);
  r.price = orderPrice();
  r.stockCode = pending.stockCode;
  r.lots = pending.lots;
}

void CtrlBreakOrder::sendSnapshot() {
  // Sends for the account in the snapshot, not the one selected now.
  OrderMessageHandler::reqBreakOrderMessage(pending.account.accountId.value_or(QString()), pendingRequest);
}

void CtrlBreakOrder::followList() {
  if (orderService) settleListOn(orderService->dataBreakOrderList);
}

bool CtrlBreakOrder::sendCancel(const QString& orderId) {
  // Unlike sending, a cancel uses the window's current account, the one whose rows listedRows
  // shows.
  return AdvancedOrderCancel::cancelBreak(accountId(), orderId);
}

}  // namespace tiller
