#pragma once
// The one door for everything sent on the order channel. Each request
// gathers its values at send time, builds its frame and publishes it to
// "/app/ORDER/" + client tag. Requests are fire-and-forget: replies arrive
// later through the order reader.
//
// A guarded request (one that needs a validated PIN and a signed-in user):
//
//   void OrderMessageHandler::requestStockBalance(const QString& accountId) {
//     _checkCompleteVariable([&] {
//       send(5, [&] {
//         return createStockBalanceMessage(OrderPrefix::common(loginId(), pin(), accountId, clientTag()));
//       });
//     });
//   }

#include "core/base/enums.h"
#include "core/base/hook.h"
#include "order/advanced/advanced_packages.h"
#include "order/balances/speed_order_packages.h"
#include "order/order_packages.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tiller {

class OrderMessageHandler {
 public:
  inline static const QString kMissingPin = QStringLiteral("Missing PIN");
  inline static const QString kMissingLoginId = QStringLiteral("Missing LoginId");
  // Opens the failure snack bar of a request that could not be built, before its reason.
  inline static const QString kNotSent = QStringLiteral("Request not sent: ");

  // Session requests; none passes the guard.
  static void loginOrder(const QString& password, const QString& loginId);
  static void logoutOrder(const QString& loginId);
  static void validatePinRequest(std::optional<int> approvalTNC, const QString& loginId, const QString& pin);
  static void reqchangepinorpasswordRequest(const QString& oldValue, const QString& loginId,
                                            const QString& newValue, int isPin);

  // Orders (guarded). Volumes in lots.
  static void reqOrderMessage(const QString& accountId, BoardEnum board, TypeTransaction transaction, int expiry,
                              qint64 price, const QString& stockCode, qint64 lots, const OrderOptions& options = {});
  static void reqAmendMessage(const QString& accountId, BoardEnum board, TypeTransaction transaction,
                              const QString& idxId, qint64 newPrice, qint64 newLots, const QString& orderId,
                              const QString& stockCode);
  static void reqWithdrawMessage(const QString& accountId, BoardEnum board, TypeTransaction transaction,
                                 const QString& idxId, const QString& orderId, qint64 price, const QString& stockCode);
  // The day's lists of an account (guarded).
  static void reqOrderListMessage(const QString& accountId);
  static void reqTradeListMessage(const QString& accountId);
  // Why an order was rejected. Not guarded: sent with whatever login id
  // and PIN there are.
  static void requestrejectedMessage(const QString& accountId, const QString& orderId);

  // The account windows' requests. Not guarded: each carries the login id
  // and PIN its window passes, and the windows send only behind the PIN gate.
  static void reqAccountInfo(const QString& accountId, const QString& loginId, const QString& pin);
  static void reqPortfolio(const QString& accountId, const QString& loginId, const QString& pin);
  static void reqFundWithdrawInfo(const QString& accountId, const QString& loginId, const QString& pin);
  // Dates yyyymmdd; status the history filter (TransferStatus, All 5).
  static void reqFundWithdrawHistory(const QString& accountId, qint64 toDate, const QString& loginId,
                                     const QString& pin, qint64 fromDate, int status);
  static void reqFundWithdraw(const QString& accountId, qint64 amount, qint64 transferDate, bool rtgs,
                              const QString& loginId, const QString& pin);
  static void reqFundWithdrawCancellation(const QString& accountId, const QString& loginId, const QString& pin,
                                          qint64 transferId);
  static void reqExerciseRightWarrantInfo(const QString& accountId, const QString& loginId, const QString& pin);
  static void reqExerciseRightWarrantList(const QString& accountId, const QString& loginId, const QString& pin);
  static void reqExerciseRightWarrantOrder(const QString& accountId, qint64 date, qint64 shares,
                                           const QString& loginId, const QString& pin, const QString& stockCode);
  static void reqExerciseRightWarrantCancel(const QString& accountId, qint64 transactionId, const QString& loginId,
                                            const QString& pin);

  // The values of the prefix, read anew for every request.
  static QString pin();      // the validated PIN, "" when none
  static QString loginId();  // the signed-in login id, "" when nobody is
  static QString clientTag();
  // The prefix values of a request for accountId, read now.
  static OrderSender sender(const QString& accountId);

  // The guard: without a PIN shows "Missing PIN", else without a login id
  // "Missing LoginId" (failure snack bars titled "Failed") and sends
  // nothing; otherwise runs send. True when send ran.
  static bool _checkCompleteVariable(const std::function<void()>& send);

  // Builds and publishes one frame. A builder that refuses its input (a
  // number field given text, a value outside its wire field, no message
  // key) sends nothing, and a failure snack bar titled "Failed" says why.
  static void send(int packageId, const std::function<QByteArray()>& build);
  // To the connection's order destination; dropped when there is none.
  static void publish(const QByteArray& frame);

  // --- balances and the speed-order book (order/balances). Guarded but for 146.
  static void requestTradingLimit(const QString& accountId, const QString& stockCode);
  static void requestStockBalance(const QString& accountId);
  static void requestSingleStockbalance(const QString& accountId, BoardEnum board, const QString& stockCode);
  // Inside the guard, nothing is sent for an empty account id or stock code.
  static void subscribeorUnsubscribeSpeedorderbookRequest(const QString& accountId, BoardEnum board,
                                                          BindType bindType, const QString& stockCode);
  static void reqAmendSpeedOrderMessage(const QString& accountId, const std::vector<PriceMove>& bidMoves,
                                        BoardEnum board, const std::vector<PriceMove>& offerMoves,
                                        const QString& stockCode);
  static void reqwithdrawSpeedorderMessage(const QString& accountId, const std::vector<qint64>& bidPrices,
                                           BoardEnum board, TypeTransaction transaction,
                                           const std::vector<qint64>& offerPrices, const QString& stockCode);

  // --- good-till-cancelled, break and trailing orders, their lists, and the
  // historical lists (order/advanced). Guarded: 136, 137 and 138 only.
  static void reqGTCOrderMessage(const QString& accountId, const GtcOrderRequest& order);
  static void reqGTCCancelMessage(const QString& accountId, const QString& gtcId);
  static void reqGTCOrderListMessage(const QString& accountId, int status);
  static void reqBreakOrderMessage(const QString& accountId, const BreakOrderRequest& order);
  static void reqTrailingOrderMessage(const QString& accountId, const TrailingOrderRequest& order);
  static void reqBreakCancelMessage(const QString& accountId, const QString& orderId);
  static void reqTrailingCancelMessage(const QString& accountId, const QString& orderId);
  static void reqBreakOrderListMessage(const QString& accountId, int status);
  static void reqTrailingOrderListMessage(const QString& accountId, int status);
  // kind 0: orders (134), anything else: trades (135). Dates yyyymmdd.
  static void reqhistoricalListMessage(const QString& accountId, qint64 fromDate, const QString& loginId,
                                       const QString& pin, qint64 toDate, int kind);

  // Where a built frame goes: the registered connection's order channel
  // (tests put a recorder here).
  static void publishOnConnection(const QByteArray& frame);
  inline static Hook<void(const QByteArray&)> publisher{"OrderMessageHandler::publisher", publishOnConnection};
};

}  // namespace tiller
