#pragma once
// New, amend and withdraw orders (128, 129, 130), the day's order and trade
// lists (131, 132), the live order notices (34, 35, 36) and the rejection
// reason of an order (133).
//
// Builders take the signed-in values as arguments and return the finished,
// enciphered frame; volumes are given in lots and sent in shares (times the
// lot size at build time). A price outside 0..4294967295 or a volume that
// does not fit throws FormatError: the request is then not sent.

#include "core/base/enums.h"
#include "core/model/order_models.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tiller {

class OrderWindow;
class ByteToObject;

// The order form's options of a new order (all 0 unless given).
struct OrderOptions {
  qint64 nSplit = 0;
  int randomSplit = 0;
  int activPriceStep = 0;
  qint64 priceStep = 0;
  int activAutoOrder = 0;
  qint64 autoOrderPriceStep = 0;
  int prevSameOrder = 0;
  int brandomizeDelay = 0;
  qint64 splitDelay = 0;
  qint64 timeOrder = 0;  // hhmmss, local time; 0 when "Time Order" is off
};

// The prefix values every builder takes.
struct OrderSender {
  QString accountId;
  QString clientTag;
  QString loginId;
  QString pin;
};

QByteArray createOrderMessage(const OrderSender& who, BoardEnum board, TypeTransaction transaction, int expiry,
                              qint64 price, const QString& stockCode, qint64 lots, const OrderOptions& options = {});
QByteArray createamendorderMessage(const OrderSender& who, BoardEnum board, TypeTransaction transaction,
                                   const QString& idxId, qint64 newPrice, qint64 newLots, const QString& orderId,
                                   const QString& stockCode);
QByteArray createwithdraworderMessage(const OrderSender& who, BoardEnum board, TypeTransaction transaction,
                                      const QString& idxId, const QString& orderId, qint64 price,
                                      const QString& stockCode);
QByteArray createorderlistMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                  const QString& pin);
QByteArray createtradelistMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                  const QString& pin);
QByteArray createrequestrejectedMessage(const OrderSender& who, const QString& orderId);

// "hh:mm:ss" of a time order as the wire's hhmmss (09:05:03 -> 90503).
qint64 timeOrderValue(int hours, int minutes, int seconds);

// Replies of 128 to 130: to the first open "Order" window.
class RequestOrderPKG {
 public:
  static void onSuccess();
  static void onFailed(const QString& message);
  static void onGetController(const std::function<void(OrderWindow&)>& callback);
};

// 131: the account's list into OrderService::dataOrderList.
void orderListReq(const QByteArray& package);
// 132: OrderService::dataTradeList.
void tradeListReq(const QByteArray& package);
// 34 and 35: one order row to the first open "Order" window, else the first
// open "Order List" window, else dropped.
void realtimeOrderlistPKG(const QByteArray& package);
// 36: read to its end; the first open "Order" window hears of the account's trade.
void tradedorderrealtimePKG(const QByteArray& package);
// 133: the reason, as an information snack bar.
void rejectedmessageorderPKG(const QByteArray& package);

// Decoders alone (throw RangeError on a short package).
struct OrderListReply {
  QString accountId;
  std::vector<ArrayOrderListModel> rows;
};
OrderListReply decodeOrderList(const QByteArray& package);
std::vector<ArrayTradeListModel> decodeTradeList(const QByteArray& package, QString* accountId = nullptr);
struct OrderNotice {
  ArrayOrderListModel row;
  QString accountId;
};
OrderNotice decodeOrderNotice(const QByteArray& package);
struct RejectionReason {
  QString subject;
  QString reason;
};
RejectionReason decodeRejectionReason(const QByteArray& package);

// What the "Order" and "Order List" windows do with a notice: nothing unless
// accountId is the account the window shows; else the merge into
// OrderService. The order window also announces a rejected row, unless it
// was the first row of an empty list. True when the account's list changed.
bool mergeNoticeInOrderWindow(const QString& windowAccountId, const ArrayOrderListModel& row,
                              const QString& accountId);
bool mergeNoticeInOrderList(const QString& windowAccountId, const ArrayOrderListModel& row, const QString& accountId);

}  // namespace tiller
