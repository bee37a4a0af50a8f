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

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tiller {

class OrderMessageHandler {
 public:
  inline static const QString kMissingPin = QStringLiteral("Missing PIN");
  inline static const QString kMissingLoginId = QStringLiteral("Missing LoginId");

  // Session requests; none passes the guard.
  static void loginOrder(const QString& password, const QString& loginId);
  static void logoutOrder(const QString& loginId);
  static void validatePinRequest(std::optional<int> approvalTNC, const QString& loginId, const QString& pin);
  static void reqchangepinorpasswordRequest(const QString& oldValue, const QString& loginId,
                                            const QString& newValue, int isPin);

  // The values of the prefix, read anew for every request.
  static QString pin();      // the validated PIN, "" when none
  static QString loginId();  // the signed-in login id, "" when nobody is
  static QString clientTag();

  // The guard: without a PIN shows "Missing PIN", else without a login id
  // "Missing LoginId" (failure snack bars titled "Failed") and sends
  // nothing; otherwise runs send. True when send ran.
  static bool _checkCompleteVariable(const std::function<void()>& send);

  // Builds and publishes one frame. A builder that refuses its input (a
  // number field given text, no message key) sends nothing.
  static void send(int packageId, const std::function<QByteArray()>& build);
  // To the connection's order destination; dropped when there is none.
  static void publish(const QByteArray& frame);

  // Receives frames instead of the connection when set (tests).
  inline static std::function<void(const QByteArray&)> publisher;
};

}  // namespace tiller
