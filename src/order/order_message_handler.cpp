#include "order/order_message_handler.h"

#include "core/service/auth_service.h"
#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/base/service_registry.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "order/session_packages.h"

#include <stdexcept>

namespace tiller {

QString OrderMessageHandler::pin() {
  auto* auth = AuthService::find();
  return auth ? auth->validatedPin() : QString();
}

QString OrderMessageHandler::loginId() {
  auto* auth = AuthService::find();
  return auth ? auth->loginId() : QString();
}

QString OrderMessageHandler::clientTag() { return GlobalVariables::clientTag(); }

bool OrderMessageHandler::_checkCompleteVariable(const std::function<void()>& send) {
  if (pin().isEmpty()) {
    NotificationPopup::snackbarFailed(kMissingPin, QStringLiteral("Failed"));
    return false;
  }
  if (loginId().isEmpty()) {
    NotificationPopup::snackbarFailed(kMissingLoginId, QStringLiteral("Failed"));
    return false;
  }
  send();
  return true;
}

void OrderMessageHandler::send(int packageId, const std::function<QByteArray()>& build) {
  QByteArray frame;
  try {
    frame = build();
  } catch (const std::exception& e) {
    // The reason only: the values may be private.
    WLog::warn(QStringLiteral("Order request %1 not sent: %2").arg(packageId).arg(QString::fromUtf8(e.what())));
    return;
  }
  publish(frame);
}

void OrderMessageHandler::publish(const QByteArray& frame) {
  if (publisher) {
    publisher(frame);
    return;
  }
  if (auto* connection = registry().find<StompConnection>()) connection->publisherOrder(frame);
}

void OrderMessageHandler::loginOrder(const QString& password, const QString& loginId) {
  send(1, [&] { return createLoginMessage(clientTag(), password, loginId); });
}

void OrderMessageHandler::logoutOrder(const QString& loginId) {
  send(255, [&] { return createLogoutMessage(clientTag(), loginId); });
}

void OrderMessageHandler::validatePinRequest(std::optional<int> approvalTNC, const QString& loginId,
                                             const QString& pin) {
  send(2, [&] { return createValidatePinMessage(approvalTNC, clientTag(), loginId, pin); });
}

void OrderMessageHandler::reqchangepinorpasswordRequest(const QString& oldValue, const QString& loginId,
                                                        const QString& newValue, int isPin) {
  send(3, [&] { return createchangepinorpasswordMessageOrder(clientTag(), oldValue, loginId, newValue, isPin); });
}

OrderSender OrderMessageHandler::sender(const QString& accountId) {
  return OrderSender{accountId, clientTag(), loginId(), pin()};
}

void OrderMessageHandler::reqOrderMessage(const QString& accountId, BoardEnum board, TypeTransaction transaction,
                                          int expiry, qint64 price, const QString& stockCode, qint64 lots,
                                          const OrderOptions& options) {
  _checkCompleteVariable([&] {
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
  send(133, [&] { return createrequestrejectedMessage(sender(accountId), orderId); });
}

}  // namespace tiller
