/*
 * Builds the request frames of the order channel and turns its replies and live notices into rows,
 * stored lists and window calls. A builder lays its fields down in a fixed order after the sender
 * prefix and hands the body to finishOrderRequest. A handler goes the other way: it decodes the
 * package from the end of the header, and only then looks for the service or window that takes the
 * result. A package that is too short therefore throws before anything is stored or shown. No
 * state is kept here; lists live in OrderService, where mergeNotice also puts live rows.
 */
#include "order/order_packages.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/bridge/notification.h"
#include "core/service/order_service.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "order/order_prefix.h"
#include "order/reply_rows.h"
#include "order/window_handlers.h"

namespace tiller {

namespace {

using namespace OrderPrefix;
using E = EncoderMessage;
using ReplyRows::readHead;
using ReplyRows::readRows;

// DataProsesOrder::handlePackageid matches replies on the same numbers, written there as literals,
// so a change here must be made there too.
constexpr int kNewOrder = 128;
constexpr int kAmend = 129;
constexpr int kWithdraw = 130;
constexpr int kOrderList = 131;
constexpr int kTradeList = 132;
constexpr int kRejectionReason = 133;
constexpr int kRejectionSnackbarMs = 4000;

// common takes login id, PIN, account id and client tag, while OrderSender declares the account
// first. All four are QString, so a swapped pair would still compile.
QByteArray prefix(const OrderSender& w) { return common(w.loginId, w.pin, w.accountId, w.clientTag); }

// Gives readRows the shape it needs, a reader that returns its row by value. The inner call must
// stay qualified, since the plain name would find this one-argument function.
ArrayOrderListModel readOrderRow(ByteToObject& r) {
  ArrayOrderListModel o;
  ReplyRows::readOrderRow(r, o);  // its last text is kept only by the historical list
  return o;
}

ArrayTradeListModel readTradeRow(ByteToObject& r) {
  ArrayTradeListModel t;
  ReplyRows::readTradeRow(r, t);
  return t;
}

// The account test comes before the service is touched, so a notice for another account neither
// merges nor announces. The announce flag decides only about the announcement; the result is the
// same for both callers.
bool mergeNotice(const QString& windowAccountId, const ArrayOrderListModel& row, const QString& accountId,
                 bool announce) {
  if (accountId != windowAccountId) return false;
  auto* service = OrderService::find();
  if (!service) return false;
  const auto merged = service->mergeRealtimeOrder(accountId, row);
  if (merged == OrderService::Merge::Ignored) return false;
  // The first row of an empty list is stored and nothing more.
  if (announce && merged != OrderService::Merge::FirstRow) OrderService::announceRejection(row);
  return true;
}

}  // namespace

// Each part takes two decimal digits: 14:30:05 becomes 140000 + 3000 + 5 = 143005. The parts are
// not checked here, so the caller must pass a valid time of day.
qint64 timeOrderValue(int hours, int minutes, int seconds) { return hours * 10000 + minutes * 100 + seconds; }

// The fields carry no names on the wire, so their order and widths are the layout. price32 and
// shares64 throw while the body is still being built, before any frame exists.
QByteArray createOrderMessage(const OrderSender& who, BoardEnum board, TypeTransaction transaction, int expiry,
                              qint64 price, const QString& stockCode, qint64 lots, const OrderOptions& o) {
  QByteArray body = prefix(who);
  body += byte(boardCode(board)) + byte(sideCode(transaction)) + str(stockCode);
  body += price32(price) + shares64(lots);
  // A flag byte and then its value. The value is written even when the flag is 0, so the fields
  // behind it keep their place.
  body += byte(o.randomSplit) + E::set32(o.nSplit);
  body += byte(o.activPriceStep) + E::set32(o.priceStep);
  body += byte(o.activAutoOrder) + E::set32(o.autoOrderPriceStep);
  body += byte(o.prevSameOrder) + byte(expiry) + E::set32(o.timeOrder);
  // Here the value goes first and the brandomizeDelay byte after it, the reverse of the pairs
  // above.
  body += E::uint16(o.splitDelay) + byte(o.brandomizeDelay);
  return finishOrderRequest(kNewOrder, body);
}

// orderId goes out before idxId, although the parameters come the other way round. Both are
// QString, so the compiler would not notice a swap.
QByteArray createamendorderMessage(const OrderSender& who, BoardEnum board, TypeTransaction transaction,
                                   const QString& idxId, qint64 newPrice, qint64 newLots, const QString& orderId,
                                   const QString& stockCode) {
  QByteArray body = prefix(who);
  body += byte(boardCode(board)) + byte(sideCode(transaction)) + str(orderId) + str(idxId) + str(stockCode);
  body += price32(newPrice) + shares64(newLots);
  return finishOrderRequest(kAmend, body);
}

// Opens like an amend body but ends after the price: no volume is sent.
QByteArray createwithdraworderMessage(const OrderSender& who, BoardEnum board, TypeTransaction transaction,
                                      const QString& idxId, const QString& orderId, qint64 price,
                                      const QString& stockCode) {
  QByteArray body = prefix(who);
  body += byte(boardCode(board)) + byte(sideCode(transaction)) + str(orderId) + str(idxId) + str(stockCode);
  body += price32(price);
  return finishOrderRequest(kWithdraw, body);
}

// The prefix is the whole body. The parameters start with the account, so they are reordered for
// common.
QByteArray createorderlistMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                  const QString& pin) {
  return finishOrderRequest(kOrderList, common(loginId, pin, accountId, clientTag));
}

QByteArray createtradelistMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                  const QString& pin) {
  return finishOrderRequest(kTradeList, common(loginId, pin, accountId, clientTag));
}

QByteArray createrequestrejectedMessage(const OrderSender& who, const QString& orderId) {
  return finishOrderRequest(kRejectionReason, prefix(who) + str(orderId));
}

// Calls back at once, before returning, or not at all when no order window is found.
void RequestOrderPKG::onGetController(const std::function<void(OrderWindow&)>& callback) {
  if (auto* window = NavigationHelper::controllerFor<OrderWindow>(QString::fromLatin1(OrderWindow::kPage)))
    callback(*window);
}

void RequestOrderPKG::onSuccess() {
  onGetController([](OrderWindow& w) { w.onRequestOrderSuccess(); });
}

// Capturing message by reference works because the callback has finished before onGetController
// returns.
void RequestOrderPKG::onFailed(const QString& message) {
  onGetController([&](OrderWindow& w) { w.onRequestOrderFailed(message); });
}

OrderListReply decodeOrderList(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  OrderListReply reply;
  reply.accountId = readHead(r);
  reply.rows = readRows<ArrayOrderListModel>(r, readOrderRow);
  return reply;
}

// The account is handed out before the rows are read, so it is already overwritten if a row then
// throws.
std::vector<ArrayTradeListModel> decodeTradeList(const QByteArray& package, QString* accountId) {
  ByteToObject r(package, E::kHeaderSize);
  const QString account = readHead(r);
  if (accountId) *accountId = account;
  return readRows<ArrayTradeListModel>(r, readTradeRow);
}

// The row's two shared blocks surround the notice's own fields: account id, a skipped text, a
// skipped byte and the command. The skipped values must still be read, or every later field would
// start at the wrong offset.
OrderNotice decodeOrderNotice(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  OrderNotice n;
  ReplyRows::readOrderStart(r, n.row);
  n.accountId = r.readString();
  r.readString();
  r.encrypt1();
  n.row.command = r.encrypt1();
  ReplyRows::readOrderVolumes(r, n.row);
  r.encrypt1();
  n.row.sid = r.readString();
  // Not kept, but reading it makes a package cut off before this text fail.
  r.readString();
  return n;
}

RejectionReason decodeRejectionReason(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  readHead(r);
  RejectionReason reason;
  reason.subject = r.readString();
  reason.reason = r.readString();
  return reason;
}

void orderListReq(const QByteArray& package) {
  OrderListReply reply = decodeOrderList(package);
  // Only the rows are moved out of the reply, so its account id can serve both as the key and
  // inside the model. An empty list is stored like any other.
  if (auto* service = OrderService::find())
    service->dataOrderList.put(reply.accountId, OrderListModel{reply.accountId, std::move(reply.rows)});
}

void tradeListReq(const QByteArray& package) {
  QString accountId;
  std::vector<ArrayTradeListModel> rows = decodeTradeList(package, &accountId);
  // Unlike the order lists there is no key per account: one value is set, and the account id
  // travels inside it.
  if (auto* service = OrderService::find()) service->dataTradeList.set(TradeListModel{std::move(rows), accountId});
}

void realtimeOrderlistPKG(const QByteArray& package) {
  const OrderNotice notice = decodeOrderNotice(package);
  if (!registry().isRegistered<NavigationHelper>()) return;
  // The order window comes first, and the return keeps the list window from getting the same row a
  // second time.
  if (auto* order = NavigationHelper::controllerFor<OrderWindow>(QString::fromLatin1(OrderWindow::kPage))) {
    order->realtimeOrderReply(notice.row, notice.accountId);
    return;
  }
  if (auto* list = NavigationHelper::controllerFor<OrderListWindow>(QString::fromLatin1(OrderListWindow::kPage)))
    list->realtimeOrderListT(notice.accountId, notice.row);
}

void tradedorderrealtimePKG(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  r.readString();
  r.readString();
  r.readString();
  r.encrypt4();
  r.encrypt4();
  r.readString();
  r.readString();
  r.encrypt1();
  // The ninth field is the only one used. The reads after it let a short package throw before the
  // window is told.
  const QString accountId = r.readString();
  r.readString();
  r.encrypt1();
  r.encrypt1();
  r.readString();
  r.encrypt4();
  r.encrypt8();
  r.readString();
  r.encrypt1();
  // Nothing of it is kept; an open order window asks the account's limit again.
  if (!registry().isRegistered<NavigationHelper>()) return;
  if (auto* order = NavigationHelper::controllerFor<OrderWindow>(QString::fromLatin1(OrderWindow::kPage)))
    order->onTradedNotice(accountId);
}

void rejectedmessageorderPKG(const QByteArray& package) {
  const RejectionReason reason = decodeRejectionReason(package);
  NotificationPopup::snackbarInfo(reason.reason, QStringLiteral("Reject Message ") + reason.subject,
                                  kRejectionSnackbarMs, false);
}

bool mergeNoticeInOrderWindow(const QString& windowAccountId, const ArrayOrderListModel& row,
                              const QString& accountId) {
  return mergeNotice(windowAccountId, row, accountId, true);
}

bool mergeNoticeInOrderList(const QString& windowAccountId, const ArrayOrderListModel& row,
                            const QString& accountId) {
  return mergeNotice(windowAccountId, row, accountId, false);
}

}  // namespace tiller
