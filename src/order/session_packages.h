#pragma once
// The packages that open and close a trading session and guard it with the
// PIN: login (1), PIN validation (2), change of PIN or password (3), the
// login-elsewhere notice (64) and logout (255, whose reply is not decoded).

#include "core/model/login_order.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tiller {

class AuthService;

// Request builders: each returns the finished, enciphered frame.
QByteArray createLoginMessage(const QString& clientTag, const QString& password, const QString& loginId);
QByteArray createLogoutMessage(const QString& clientTag, const QString& loginId);
// Also keeps the approval value (0 when none) in GlobalVariables::lastApprovalTnc.
QByteArray createValidatePinMessage(std::optional<int> approval, const QString& clientTag, const QString& loginId,
                                    const QString& pin);
QByteArray createchangepinorpasswordMessageOrder(const QString& clientTag, const QString& oldValue,
                                                 const QString& loginId, const QString& newValue, int isPin);

// Reply of package 1.
class LoginOrderPkg {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(int errorCode, const QString& message);
  // Runs callback with the signed-in user's AuthService, when there is one.
  static void onGetController(const std::function<void(AuthService&)>& callback);
  // Throws RangeError when the package is shorter than its layout.
  static LoginOrder _decodeData(const QByteArray& package);
};

// Reply of package 2: two texts whose content is not used.
class ValidatePinPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
  static void _onGetController(const std::function<void(AuthService&)>& callback);
  // True when both texts could be read.
  static bool _decodeData(const QByteArray& package);
};

// Reply of package 3: the kind (1 PIN, else password) to the first open
// "Password/PIN Change" window.
void changepinnpasswordPKG(const QByteArray& package);

// Package 64: the same login was used on another device.
void loginorderreailtimePKG();

}  // namespace tiller
