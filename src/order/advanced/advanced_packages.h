#pragma once
// Good-till-cancelled orders (136 place, 137 cancel), break orders (140
// place, 142 cancel) and trailing orders (141 place, 143 cancel). Volumes are
// given in lots and sent in shares at the lot size of the moment; dates are
// yyyymmdd. A price, step or volume that does not fit its field throws
// FormatError: the request is then not sent.

#include "core/base/enums.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tiller {

struct OrderSender;
class GtcOrderWindow;

struct GtcOrderRequest {
  bool autoOrder = false;
  BoardEnum board = BoardEnum::RG;
  TypeTransaction transaction = TypeTransaction::BUY;
  qint64 dueDate = 0;
  qint64 effectiveDate = 0;
  qint64 price = 0;
  qint64 priceStep = 0;  // of automatic ordering; the window gives 0 while it is off
  QString stockCode;
  qint64 lots = 0;
};

// Starts at the break-order window's values.
struct BreakOrderRequest {
  bool autoOrder = false;
  BoardEnum board = BoardEnum::RG;
  TypeTransaction transaction = TypeTransaction::BUY;
  int priceConditionType = 0;  // ConditionPrice 0 to 3
  int priceComparator = 1;     // BreakCondition: 1 below, 2 above
  qint64 conditionPrice = 0;
  int volumeConditionType = 0;  // BreakCondition: 0 none .. 3 best offer volume
  int volumeComparator = 0;     // BreakCondition: 0 at most, 1 at least
  qint64 conditionLots = 0;
  qint64 dueDate = 0;
  qint64 effectiveDate = 0;
  qint64 price = 0;
  QString stockCode;
  qint64 lots = 0;
};

// Starts at the trailing-order window's values.
struct TrailingOrderRequest {
  bool autoOrder = false;
  BoardEnum board = BoardEnum::RG;
  int startPriceOffset = 0;  // TrailingStart: 0 to 5 steps over the best price
  TypeTransaction transaction = TypeTransaction::BUY;
  qint64 dropPrice = 0;
  qint64 dueDate = 0;
  qint64 effectiveDate = 0;
  int priceType = 5;  // ConditionPrice
  QString stockCode;
  qint64 trailingStep = 3;
  qint64 lots = 0;
};

QByteArray createGTCOrderMessage(const OrderSender& who, const GtcOrderRequest& order);
QByteArray creategtccancelorderMessage(const OrderSender& who, const QString& gtcId);
QByteArray createbreakOrderMessage(const OrderSender& who, const BreakOrderRequest& order);
QByteArray createtrailingOrderMessage(const OrderSender& who, const TrailingOrderRequest& order);
// Both cancels: packageId 142 (break) or 143 (trailing).
QByteArray createCancelTrailingBreakOrderMessage(const OrderSender& who, const QString& orderId, int packageId);

// Replies of 136 and 137: to the first open "GTC Order" window.
class RequestGTCOrderPKG {
 public:
  static void onSuccess();
  static void onFailed();
  static void onGetController(const std::function<void(GtcOrderWindow&)>& callback);
};

}  // namespace tiller
