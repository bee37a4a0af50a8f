/*
 * Plugs the order code into the core through three points: failure handlers keyed by package id,
 * the AuthRequests entry in the registry, and the frame reader of the connection. After that the
 * core reaches the order code through these hooks, with outgoing session requests going to
 * OrderMessageHandler and incoming frames to readHeaderOrderInfo.
 */
#include "order/order_channel.h"

#include "core/service/auth_service.h"
#include "core/service/error_code_handler.h"
#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "core/stomp/stomp_connection.h"
#include "order/account/account_packages.h"
#include "order/advanced/advanced_packages.h"
#include "order/order_message_handler.h"
#include "order/order_packages.h"
#include "order/order_reader.h"
#include "order/session_packages.h"
#include "order/window_handlers.h"

namespace tiller {

namespace {

// An adapter without state: it lets code that knows only the AuthRequests interface start the
// static requests of OrderMessageHandler.
class OrderAuthRequests : public AuthRequests {
 public:
  void loginOrder(const QString& password, const QString& loginId) override {
    OrderMessageHandler::loginOrder(password, loginId);
  }
  void validatePinRequest(std::optional<int> approvalTNC, const QString& loginId, const QString& pin) override {
    OrderMessageHandler::validatePinRequest(approvalTNC, loginId, pin);
  }
  void logoutOrder(const QString& loginId) override { OrderMessageHandler::logoutOrder(loginId); }
};

// The failure handler that tells the first open window of W's page.
template <class W, class F>
ErrorPopup::FailureHandler toWindow(F call) {
  // The callback is captured by value because the handler outlives this call. The window is looked
  // up at each failure, not at installation, so windows may open and close freely; with none open
  // the failure is not passed on.
  return [call](int code, const QString& message) {
    if (auto* w = NavigationHelper::controllerFor<W>(QString::fromLatin1(W::kPage))) call(*w, code, message);
  };
}

}  // namespace

void installOrderFailureHandlers() {
  ErrorPopup::setFailureHandler(1, [](int code, const QString& m) { LoginOrderPkg::onFailed(code, m); });
  ErrorPopup::setFailureHandler(2, [](int, const QString& m) { ValidatePinPKG::onFailed(m); });
  ErrorPopup::setFailureHandler(
      3, toWindow<PasswordPinChangeWindow>([](PasswordPinChangeWindow& w, int, const QString&) { w.onRetrieveFailed(); }));
  installAccountFailureHandlers();
  // New order, amendment and withdrawal share one failure path, which gets the message but not the
  // package id or code.
  for (int id : {128, 129, 130})
    ErrorPopup::setFailureHandler(id, [](int, const QString& m) { RequestOrderPKG::onFailed(m); });
  for (int id : {136, 137}) ErrorPopup::setFailureHandler(id, [](int, const QString&) { RequestGTCOrderPKG::onFailed(); });
}

void installAuthRequests() {
  // An entry already registered is kept, so a second call does not replace the object in use.
  if (!registry().isRegistered<AuthRequests>()) registry().put<AuthRequests>(std::make_shared<OrderAuthRequests>());
}

void installOrderChannel(StompConnection* connection) {
  installOrderFailureHandlers();
  installAuthRequests();
  // Handlers and session requests are installed before the reader, so they are in place when the
  // first frame comes in.
  if (connection) connection->setOrderReader([](const QByteArray& frame) { readHeaderOrderInfo(frame); });
}

}  // namespace tiller
