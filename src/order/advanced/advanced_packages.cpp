/*
 * Builds and sends the requests that place and cancel good-till-cancelled, break and trailing
 * orders, and passes the good-till-cancelled outcome to its window. Each request method wraps a
 * builder in a lambda for send, and the builder joins the sender's prefix with the order's fields.
 * The three placing bodies look alike but differ in field order and widths, so a change to one
 * does not carry over to the others.
 */
#include "order/advanced/advanced_packages.h"

#include "core/bridge/shell_bridge.h"
#include "core/wire/encoder_message.h"
#include "order/order_message_handler.h"
#include "order/order_prefix.h"
#include "order/window_handlers.h"

namespace tiller {

namespace {

using namespace OrderPrefix;
using E = EncoderMessage;

constexpr int kGtcOrder = 136;
constexpr int kGtcCancel = 137;
constexpr int kBreakOrder = 140;
constexpr int kTrailingOrder = 141;
constexpr int kBreakCancel = 142;
constexpr int kTrailingCancel = 143;

QByteArray prefix(const OrderSender& w) { return common(w.loginId, w.pin, w.accountId, w.clientTag); }
// Board first, then side, one byte each; the three placing requests have this pair right behind
// the prefix.
QByteArray sides(BoardEnum board, TypeTransaction transaction) {
  return byte(boardCode(board)) + byte(sideCode(transaction));
}
// The automatic-order switch of break and trailing orders is a u32.
QByteArray switch32(bool on) { return E::set32(on ? 1 : 0); }

}  // namespace

QByteArray createGTCOrderMessage(const OrderSender& who, const GtcOrderRequest& o) {
  // Here the stock code follows the sides and the automatic-order switch is a single byte. Break
  // and trailing orders send the code last and the switch through switch32.
  QByteArray body = prefix(who) + sides(o.board, o.transaction) + str(o.stockCode) + price32(o.price) +
                    shares64(o.lots) + byte(o.autoOrder ? 1 : 0) + price32(o.priceStep);
  body += E::set32(o.effectiveDate) + E::set32(o.dueDate);
  return finishOrderRequest(kGtcOrder, body);
}

QByteArray creategtccancelorderMessage(const OrderSender& who, const QString& gtcId) {
  return finishOrderRequest(kGtcCancel, prefix(who) + str(gtcId));
}

QByteArray createbreakOrderMessage(const OrderSender& who, const BreakOrderRequest& o) {
  QByteArray body = prefix(who) + sides(o.board, o.transaction) + price32(o.price) + shares64(o.lots);
  // Both conditions go out as type, comparator, target. The condition volume is converted from
  // lots just like the order volume: at 100 shares a lot, conditionLots 5 is sent as 500.
  body += byte(o.priceConditionType) + byte(o.priceComparator) + price32(o.conditionPrice);
  body += byte(o.volumeConditionType) + byte(o.volumeComparator) + shares64(o.conditionLots);
  body += switch32(o.autoOrder) + E::set32(o.effectiveDate) + E::set32(o.dueDate) + str(o.stockCode);
  return finishOrderRequest(kBreakOrder, body);
}

QByteArray createtrailingOrderMessage(const OrderSender& who, const TrailingOrderRequest& o) {
  // The one-byte start offset stands where a break order has its price; a trailing order sends no
  // fixed price.
  QByteArray body = prefix(who) + sides(o.board, o.transaction) + byte(o.startPriceOffset) + shares64(o.lots);
  body += price32(o.dropPrice) + price32(o.trailingStep) + byte(o.priceType);
  body += switch32(o.autoOrder) + E::set32(o.effectiveDate) + E::set32(o.dueDate) + str(o.stockCode);
  return finishOrderRequest(kTrailingOrder, body);
}

// The body is the same for both cancels, so packageId alone tells them apart. The callers pass the
// same constant to send and to this builder, and the two must agree.
QByteArray createCancelTrailingBreakOrderMessage(const OrderSender& who, const QString& orderId, int packageId) {
  return finishOrderRequest(packageId, prefix(who) + str(orderId));
}

// The frame is built inside the lambda given to send, so a FormatError from a price or volume
// arises there. The order is captured by reference and has to outlive that call.
void OrderMessageHandler::reqGTCOrderMessage(const QString& accountId, const GtcOrderRequest& order) {
  _checkCompleteVariable([&] { send(kGtcOrder, [&] { return createGTCOrderMessage(sender(accountId), order); }); });
}

void OrderMessageHandler::reqGTCCancelMessage(const QString& accountId, const QString& gtcId) {
  _checkCompleteVariable(
      [&] { send(kGtcCancel, [&] { return creategtccancelorderMessage(sender(accountId), gtcId); }); });
}

void OrderMessageHandler::reqBreakOrderMessage(const QString& accountId, const BreakOrderRequest& order) {
  send(kBreakOrder, [&] { return createbreakOrderMessage(sender(accountId), order); });
}

void OrderMessageHandler::reqTrailingOrderMessage(const QString& accountId, const TrailingOrderRequest& order) {
  send(kTrailingOrder, [&] { return createtrailingOrderMessage(sender(accountId), order); });
}

void OrderMessageHandler::reqBreakCancelMessage(const QString& accountId, const QString& orderId) {
  send(kBreakCancel,
       [&] { return createCancelTrailingBreakOrderMessage(sender(accountId), orderId, kBreakCancel); });
}

void OrderMessageHandler::reqTrailingCancelMessage(const QString& accountId, const QString& orderId) {
  send(kTrailingCancel,
       [&] { return createCancelTrailingBreakOrderMessage(sender(accountId), orderId, kTrailingCancel); });
}

void RequestGTCOrderPKG::onGetController(const std::function<void(GtcOrderWindow&)>& callback) {
  // The callback takes a reference, so the null test must stay in front of it; without a window
  // nothing is called.
  if (auto* window = NavigationHelper::controllerFor<GtcOrderWindow>(QString::fromLatin1(GtcOrderWindow::kPage)))
    callback(*window);
}

// Takes no package: the window learns only that a request succeeded, not whether it was a
// placement or a cancel.
void RequestGTCOrderPKG::onSuccess() {
  onGetController([](GtcOrderWindow& w) { w.onRequestOrderSuccess(); });
}

void RequestGTCOrderPKG::onFailed() {
  onGetController([](GtcOrderWindow& w) { w.onRequestOrderFailed(); });
}

}  // namespace tiller
