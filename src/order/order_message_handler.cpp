/*
 * Gathers the values of each order-channel request, builds its frame and hands it to the
 * connection. Guarded requests go through _checkCompleteVariable and then send; the others call
 * send directly. The send method builds the frame, reports a builder's failure to the user, and
 * otherwise passes the frame to publish, which calls the replaceable publisher hook. No request
 * state is kept here: PIN, login id and client tag are fetched for each frame, or passed in by the
 * caller.
 */
#include "order/order_message_handler.h"

#include "core/service/auth_service.h"
#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/base/service_registry.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "order/account/account_packages.h"
#include "order/account/exercise_packages.h"
#include "order/account/withdrawal_packages.h"
#include "order/session_packages.h"

#include <stdexcept>

namespace tiller {

QString OrderMessageHandler::pin() {
  auto* auth = AuthService::find();
  // A missing AuthService gives an empty PIN, which the guard treats just like a PIN not yet
  // validated.
  return auth ? auth->validatedPin() : QString();
}

QString OrderMessageHandler::loginId() {
  auto* auth = AuthService::find();
  return auth ? auth->loginId() : QString();
}

QString OrderMessageHandler::clientTag() { return GlobalVariables::clientTag(); }

bool OrderMessageHandler::_checkCompleteVariable(const std::function<void()>& send) {
  // The PIN is tested first, so with both values missing the user sees only the message about the
  // PIN.
  if (pin().isEmpty()) {
    NotificationPopup::snackbarFailed(kMissingPin, QStringLiteral("Failed"));
    return false;
  }
  if (loginId().isEmpty()) {
    NotificationPopup::snackbarFailed(kMissingLoginId, QStringLiteral("Failed"));
    return false;
  }
  // The callback runs before this method returns, which is why the request methods can capture
  // their arguments by reference. Storing it for later would leave those references dangling.
  send();
  // True means that the callback ran, not that a frame went out: send swallows a builder's
  // exception, and the callback may itself return early.
  return true;
}

// Building and publishing are two steps so that a frame is published whole or not at all. The
// package id serves only the log line; the one inside the frame comes from the builder, so the two
// must be kept equal by hand.
void OrderMessageHandler::send(int packageId, const std::function<QByteArray()>& build) {
  QByteArray frame;
  try {
    // Only the builder runs under the try. An exception thrown while publishing is not caught here
    // and reaches the caller.
    frame = build();
  } catch (const std::exception& e) {
    // The reason only: the values may be private. The user is told, so that
    // an order is never dropped without a word.
    const QString reason = QString::fromUtf8(e.what());
    WLog::warn(QStringLiteral("Order request %1 not sent: %2").arg(packageId).arg(reason));
    // The user gets the builder's own text behind the fixed opening, so exception messages in
    // builders are user-visible and must not quote a PIN or password.
    NotificationPopup::snackbarFailed(kNotSent + reason, QStringLiteral("Failed"));
    return;
  }
  publish(frame);
}

void OrderMessageHandler::publishOnConnection(const QByteArray& frame) {
  // The connection is looked up for each frame, so one registered later or replaced is picked up
  // without further wiring.
  if (auto* connection = registry().find<StompConnection>()) connection->publisherOrder(frame);
}

// Goes through the hook rather than straight to publishOnConnection, so a replaced publisher
// receives the frames of every request that uses send.
void OrderMessageHandler::publish(const QByteArray& frame) { publisher(frame); }

void OrderMessageHandler::loginOrder(const QString& password, const QString& loginId) {
  // The login id is the argument and not loginId(), since nobody need be signed in yet. The
  // parameter hides the static method of the same name inside this function.
  send(1, [&] { return createLoginMessage(clientTag(), password, loginId); });
}

void OrderMessageHandler::logoutOrder(const QString& loginId) {
  send(255, [&] { return createLogoutMessage(clientTag(), loginId); });
}

void OrderMessageHandler::validatePinRequest(std::optional<int> approvalTNC, const QString& loginId,
                                             const QString& pin) {
  // The PIN sent is the one passed in; pin() returns only a PIN that has already been validated.
  send(2, [&] { return createValidatePinMessage(approvalTNC, clientTag(), loginId, pin); });
}

void OrderMessageHandler::reqchangepinorpasswordRequest(const QString& oldValue, const QString& loginId,
                                                        const QString& newValue, int isPin) {
  // One package serves both changes, with isPin passed on to the builder. The login id stands
  // between the old and the new value, so the three texts are easily swapped without a compiler
  // error.
  send(3, [&] { return createchangepinorpasswordMessageOrder(clientTag(), oldValue, loginId, newValue, isPin); });
}

OrderSender OrderMessageHandler::sender(const QString& accountId) {
  // The values are filled by position, so they must follow the order of the fields in OrderSender:
  // account id, client tag, login id, PIN. All are texts, and a wrong order would still compile.
  return OrderSender{accountId, clientTag(), loginId(), pin()};
}

void OrderMessageHandler::reqOrderMessage(const QString& accountId, BoardEnum board, TypeTransaction transaction,
                                          int expiry, qint64 price, const QString& stockCode, qint64 lots,
                                          const OrderOptions& options) {
  _checkCompleteVariable([&] {
    // The sender is put together inside the inner lambda, after the guard has found a PIN and a
    // login id.
    send(128, [&] {
      return createOrderMessage(sender(accountId), board, transaction, expiry, price, stockCode, lots, options);
    });
  });
}

void OrderMessageHandler::reqAmendMessage(const QString& accountId, BoardEnum board, TypeTransaction transaction,
                                          const QString& idxId, qint64 newPrice, qint64 newLots,
                                          const QString& orderId, const QString& stockCode) {
  _checkCompleteVariable([&] {
    send(129, [&] {
      // New price and new lots are neighbours of the same type, as are the account's text ids
      // elsewhere in the call; keep the order when changing the signature.
      return createamendorderMessage(sender(accountId), board, transaction, idxId, newPrice, newLots, orderId,
                                     stockCode);
    });
  });
}

void OrderMessageHandler::reqWithdrawMessage(const QString& accountId, BoardEnum board, TypeTransaction transaction,
                                             const QString& idxId, const QString& orderId, qint64 price,
                                             const QString& stockCode) {
  _checkCompleteVariable([&] {
    send(130, [&] {
      // Here idxId comes directly before orderId, while the amendment has the new price and lots
      // between them.
      return createwithdraworderMessage(sender(accountId), board, transaction, idxId, orderId, price, stockCode);
    });
  });
}

void OrderMessageHandler::reqOrderListMessage(const QString& accountId) {
  _checkCompleteVariable([&] {
    send(131, [&] { return createorderlistMessage(accountId, clientTag(), loginId(), pin()); });
  });
}

void OrderMessageHandler::reqTradeListMessage(const QString& accountId) {
  _checkCompleteVariable([&] {
    send(132, [&] { return createtradelistMessage(accountId, clientTag(), loginId(), pin()); });
  });
}

void OrderMessageHandler::requestrejectedMessage(const QString& accountId, const QString& orderId) {
  // With no guard around it, a missing PIN or login id goes into the sender as an empty text.
  send(133, [&] { return createrequestrejectedMessage(sender(accountId), orderId); });
}

void OrderMessageHandler::reqAccountInfo(const QString& accountId, const QString& loginId, const QString& pin) {
  // The parameters loginId and pin hide the static methods of the same names, so the frame carries
  // the caller's values; only the client tag is fetched here. The account requests below work the
  // same way.
  send(6, [&] { return createRequestAccountInfoMessageOrder(accountId, clientTag(), loginId, pin); });
}

void OrderMessageHandler::reqPortfolio(const QString& accountId, const QString& loginId, const QString& pin) {
  send(10, [&] { return createRequestPortfolioMessageOrder(accountId, clientTag(), loginId, pin); });
}

void OrderMessageHandler::reqFundWithdrawInfo(const QString& accountId, const QString& loginId, const QString& pin) {
  send(12, [&] { return createRequestFundWithdrawInfoMessage(accountId, clientTag(), loginId, pin); });
}

void OrderMessageHandler::reqFundWithdrawHistory(const QString& accountId, qint64 toDate, const QString& loginId,
                                                 const QString& pin, qint64 fromDate, int status) {
  send(13, [&] {
    // The end date comes before the login id and the start date after the PIN. Both are plain
    // numbers, so exchanging them would compile and ask for a reversed range.
    return createFundWithdrawListMessage(accountId, clientTag(), toDate, loginId, pin, fromDate, status);
  });
}

void OrderMessageHandler::reqFundWithdraw(const QString& accountId, qint64 amount, qint64 transferDate, bool rtgs,
                                          const QString& loginId, const QString& pin) {
  // Amount and transfer date are adjacent numbers of one type, so a swapped call is not caught by
  // the compiler.
  send(14, [&] { return createFundWithdrawMessage(accountId, clientTag(), amount, transferDate, rtgs, loginId, pin); });
}

void OrderMessageHandler::reqFundWithdrawCancellation(const QString& accountId, const QString& loginId,
                                                      const QString& pin, qint64 transferId) {
  // The transfer id comes last here, whereas the exercise cancellation takes its transaction id
  // directly after the account id.
  send(15, [&] { return createFundWithdrawCancellationMessage(accountId, clientTag(), loginId, pin, transferId); });
}

void OrderMessageHandler::reqExerciseRightWarrantInfo(const QString& accountId, const QString& loginId,
                                                      const QString& pin) {
  send(17, [&] { return createRequestExerciseRightWarrantInfoMessage(accountId, clientTag(), loginId, pin); });
}

void OrderMessageHandler::reqExerciseRightWarrantList(const QString& accountId, const QString& loginId,
                                                      const QString& pin) {
  send(18, [&] { return createRequestExerciseRightWarrantListMessage(accountId, clientTag(), loginId, pin); });
}

void OrderMessageHandler::reqExerciseRightWarrantOrder(const QString& accountId, qint64 date, qint64 shares,
                                                       const QString& loginId, const QString& pin,
                                                       const QString& stockCode) {
  send(19, [&] {
    // The date goes before the number of shares, both as qint64; the stock code closes the list.
    return createRequestExerciseRightWarrantOrderMessage(accountId, clientTag(), date, shares, loginId, pin,
                                                         stockCode);
  });
}

void OrderMessageHandler::reqExerciseRightWarrantCancel(const QString& accountId, qint64 transactionId,
                                                        const QString& loginId, const QString& pin) {
  send(20, [&] {
    return createRequestExerciseRightWarrantCancelMessage(accountId, clientTag(), transactionId, loginId, pin);
  });
}

}  // namespace tiller
