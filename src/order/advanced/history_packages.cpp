/*
 * Requests past orders or past trades for a span of dates and publishes the reply in OrderService.
 * One builder and one request method serve both lists, with kind choosing the package number while
 * the body stays the same. The replies have separate decoders, since their rows differ.
 */
#include "order/advanced/history_packages.h"

#include "core/service/order_service.h"
#include "core/wire/encoder_message.h"
#include "order/order_message_handler.h"
#include "order/order_prefix.h"
#include "order/reply_rows.h"

namespace tiller {

namespace {

constexpr int kOrderHistory = 134;
constexpr int kTradeHistory = 135;

ArrayHistoricalOrderListModel readOrderRow(ByteToObject& r) {
  ArrayHistoricalOrderListModel o;
  o.unnamedText = ReplyRows::readOrderRow(r, o);
  // Only rejected rows carry this text. Reading it for other rows would eat the start of the next
  // one, and the test works only after the shared reader has filled in the status.
  if (o.status == OrderStatus::Rejected) o.rejectMessage = r.readString();
  return o;
}

ArrayHistoricalTradeListModel readTradeRow(ByteToObject& r) {
  ArrayHistoricalTradeListModel t;
  t.sourceId = ReplyRows::readTradeRow(r, t);
  return t;
}

}  // namespace

QByteArray createrequestHistoricallistMessage(const QString& accountId, const QString& clientTag, qint64 fromDate,
                                              const QString& loginId, const QString& pin, qint64 toDate, int kind) {
  // Any kind other than kHistoricalOrders means trades. The request method repeats this choice for
  // send, so both places must change together.
  return finishOrderRequest(kind == kHistoricalOrders ? kOrderHistory : kTradeHistory,
                            OrderPrefix::common(loginId, pin, accountId, clientTag) + EncoderMessage::set32(fromDate) +
                                EncoderMessage::set32(toDate));
}

void OrderMessageHandler::reqhistoricalListMessage(const QString& accountId, qint64 fromDate, const QString& loginId,
                                                   const QString& pin, qint64 toDate, int kind) {
  // Login and PIN come from the caller here; only the client tag is the handler's own.
  send(kind == kHistoricalOrders ? kOrderHistory : kTradeHistory, [&] {
    return createrequestHistoricallistMessage(accountId, clientTag(), fromDate, loginId, pin, toDate, kind);
  });
}

HistoricalOrderListModel decodeHistoricalOrderList(const QByteArray& package) {
  return ReplyRows::readList<ArrayHistoricalOrderListModel>(package, readOrderRow);
}

HistoricalTradeListModel decodeHistoricalTradeList(const QByteArray& package) {
  return ReplyRows::readList<ArrayHistoricalTradeListModel>(package, readTradeRow);
}

void historicalOrderlistPKG(const QByteArray& package) {
  // Decoded before the service is looked up, so a package that throws leaves the previous history
  // in place.
  HistoricalOrderListModel list = decodeHistoricalOrderList(package);
  if (auto* service = OrderService::find()) ReplyRows::announce(service->historicalOrderlist, std::move(list));
}

void historicaltradeListReq(const QByteArray& package) {
  HistoricalTradeListModel list = decodeHistoricalTradeList(package);
  if (auto* service = OrderService::find()) ReplyRows::announce(service->historicalTradelist, std::move(list));
}

}  // namespace tiller
