/*
 * Requests the three lists of standing orders and publishes the replies. A request method gives
 * send the package number and a lambda that builds the frame. On the way back a row reader is
 * passed to ReplyRows::readList, and the finished list is moved into its OrderService value
 * through ReplyRows::announce. The row readers take their fields strictly in wire order, so they
 * and the record types have to change together with the format.
 */
#include "order/advanced/advanced_list_packages.h"

#include "core/service/order_service.h"
#include "core/wire/encoder_message.h"
#include "order/order_message_handler.h"
#include "order/order_prefix.h"
#include "order/reply_rows.h"

namespace tiller {

namespace {

using namespace OrderPrefix;

constexpr int kGtcList = 138;
constexpr int kBreakList = 144;
constexpr int kTrailingList = 145;

// This row shares nothing with the two templates below: dates and session come straight after the
// id, and the command, stock code and price only after the expiry. Prices are read with encrypt4
// and volumes with encrypt8; mixing them up would misplace everything behind.
ArrayGTCOrderListModel readGtcRow(ByteToObject& r) {
  ArrayGTCOrderListModel g;
  g.gtcId = r.readString();
  g.subsDate = r.encrypt4();
  g.subsTime = r.encrypt4();
  g.effectiveDate = r.encrypt4();
  g.dueDate = r.encrypt4();
  g.sessionId = r.encrypt1();
  g.gtcFlag = r.encrypt1();
  g.unnamedText = r.readString();
  g.board = r.readString();
  g.expiry = r.encrypt1();
  g.command = r.encrypt1();
  g.stockCode = r.readString();
  g.price = r.encrypt4();
  g.orderVolume = r.encrypt8();
  g.remainingVolume = r.encrypt8();
  g.tradedVolume = r.encrypt8();
  g.autoPriceStep = r.encrypt4();
  g.status = r.encrypt1();
  g.sourceId = r.encrypt1();
  g.cancelSourceId = r.encrypt1();
  g.inputUser = r.readString();
  g.cancelInputUser = r.readString();
  g.complianceId = r.readString();
  return g;
}

// Break and trailing rows share their frame: the first four values, then
// their own middle, then the same tail from the status on.
template <class Row>
void readConditionalHead(ByteToObject& r, Row& o) {
  // Must run first on a row, because the type-specific middle starts right where the stock code
  // ends.
  o.orderId = r.readString();
  o.command = r.encrypt1();
  o.board = r.readString();
  o.stockCode = r.readString();
}

// Row only needs members with these names, so the two record types can share the code without a
// common base being required here.
template <class Row>
void readConditionalTail(ByteToObject& r, Row& o) {
  o.status = r.encrypt1();
  o.orderDate = r.encrypt4();
  o.orderTime = r.encrypt4();
  o.sendDate = r.encrypt4();
  o.sendTime = r.encrypt4();
  o.startDate = r.encrypt4();
  o.dueDate = r.encrypt4();
  // Two one-byte values that are not kept. Without these reads inputUser would start two values
  // too early.
  r.encrypt1();
  r.encrypt1();
  o.inputUser = r.readString();
  o.withdrawBy = r.readString();
  o.description = r.readString();
  // Read and thrown away to get past it; otherwise resultNote would receive this text.
  r.readString();
  o.resultNote = r.readString();
}

// The middle holds the order's own price and volume, then two conditions of the same shape: type,
// criteria, target. The target price is read with encrypt4 but the target volume with encrypt8, so
// the two groups cannot be swapped or read by one loop as they stand.
ArrayBreakOrderList readBreakRow(ByteToObject& r) {
  ArrayBreakOrderList b;
  readConditionalHead(r, b);
  b.price = r.encrypt4();
  b.volume = r.encrypt8();
  b.autoPriceStep = r.encrypt4();
  b.priceType = r.encrypt1();
  b.priceCriteria = r.encrypt1();
  b.targetPrice = r.encrypt4();
  b.volumeType = r.encrypt1();
  b.volumeCriteria = r.encrypt1();
  b.targetVolume = r.encrypt8();
  readConditionalTail(r, b);
  return b;
}

// execPrice and executedPrice are separate values: the first is a single byte that opens the
// middle, the second a four-byte value that closes it.
ArrayTrailingOrderListModel readTrailingRow(ByteToObject& r) {
  ArrayTrailingOrderListModel t;
  readConditionalHead(r, t);
  t.execPrice = r.encrypt1();
  t.volume = r.encrypt8();
  t.autoPriceStep = r.encrypt4();
  t.dropPrice = r.encrypt4();
  t.trailingType = r.encrypt1();
  t.trailingStep = r.encrypt4();
  t.stopPrice = r.encrypt4();
  t.trailingPrice = r.encrypt4();
  t.executedPrice = r.encrypt4();
  readConditionalTail(r, t);
  return t;
}

}  // namespace

QByteArray creategtcorderlistMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                     const QString& pin, int status) {
  // Uses withoutSource where the other two builders use common, so the three bodies cannot be
  // folded into one helper without keeping that difference.
  return finishOrderRequest(kGtcList, withoutSource(loginId, pin, accountId, clientTag) + byte(status));
}

QByteArray createBreakOrderListMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                       const QString& pin, int status) {
  return finishOrderRequest(kBreakList, common(loginId, pin, accountId, clientTag) + byte(status));
}

QByteArray createTrailingOrderListMessage(const QString& accountId, const QString& clientTag,
                                          const QString& loginId, const QString& pin, int status) {
  return finishOrderRequest(kTrailingList, common(loginId, pin, accountId, clientTag) + byte(status));
}

// This request goes through _checkCompleteVariable, while the break and trailing ones go straight
// to send. The lambdas capture accountId and status by reference and so must run before this
// method returns. Client tag, login and PIN are fetched when the frame is built, not on entry.
void OrderMessageHandler::reqGTCOrderListMessage(const QString& accountId, int status) {
  _checkCompleteVariable([&] {
    send(kGtcList, [&] { return creategtcorderlistMessage(accountId, clientTag(), loginId(), pin(), status); });
  });
}

void OrderMessageHandler::reqBreakOrderListMessage(const QString& accountId, int status) {
  send(kBreakList, [&] { return createBreakOrderListMessage(accountId, clientTag(), loginId(), pin(), status); });
}

void OrderMessageHandler::reqTrailingOrderListMessage(const QString& accountId, int status) {
  send(kTrailingList,
       [&] { return createTrailingOrderListMessage(accountId, clientTag(), loginId(), pin(), status); });
}

GTCOrderListModel decodeGtcOrderList(const QByteArray& package) {
  return ReplyRows::readList<ArrayGTCOrderListModel>(package, readGtcRow);
}

BreakOrderListModel decodeBreakOrderList(const QByteArray& package) {
  return ReplyRows::readList<ArrayBreakOrderList>(package, readBreakRow);
}

TrailingOrderListModel decodeTrailingOrderList(const QByteArray& package) {
  return ReplyRows::readList<ArrayTrailingOrderListModel>(package, readTrailingRow);
}

// Decoding comes before the service look-up and the announcement, so a short package throws while
// the stored list is still untouched. With no service the decoded list is simply dropped. The list
// is moved out and must not be used after announce; the two functions below work the same way.
void gtcorderListReq(const QByteArray& package) {
  GTCOrderListModel list = decodeGtcOrderList(package);
  if (auto* service = OrderService::find()) ReplyRows::announce(service->dataGTCOrderList, std::move(list));
}

void breakOrderListReq(const QByteArray& package) {
  BreakOrderListModel list = decodeBreakOrderList(package);
  if (auto* service = OrderService::find()) ReplyRows::announce(service->dataBreakOrderList, std::move(list));
}

void trailingOrderListReq(const QByteArray& package) {
  TrailingOrderListModel list = decodeTrailingOrderList(package);
  if (auto* service = OrderService::find()) ReplyRows::announce(service->dataTrailingOrderList, std::move(list));
}

}  // namespace tiller
