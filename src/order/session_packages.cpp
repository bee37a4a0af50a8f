/*
 * Builds the login, logout, PIN and password requests and passes their replies to AuthService or
 * the password window. The bodies are put together field by field, because they carry no account
 * id and so cannot use the common prefix. Replies are dropped when the service or window they are
 * meant for does not exist.
 */
#include "order/session_packages.h"

#include "core/service/auth_service.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/base/global_variables.h"
#include "core/bridge/shell_bridge.h"
#include "order/order_prefix.h"
#include "order/window_handlers.h"

namespace tiller {

namespace {
constexpr int kLogin = 1;
constexpr int kValidatePin = 2;
constexpr int kChangePinOrPassword = 3;
constexpr int kLogout = 255;
}  // namespace

using namespace OrderPrefix;

QByteArray createLoginMessage(const QString& clientTag, const QString& password, const QString& loginId) {
  return finishOrderRequest(kLogin, clientIp() + str(loginId) + str(password) + str(clientTag) + source());
}

QByteArray createLogoutMessage(const QString& clientTag, const QString& loginId) {
  return finishOrderRequest(kLogout, clientIp() + str(loginId) + str(clientTag) + source());
}

// A missing approval is sent as 0. The value is also kept in GlobalVariables::lastApprovalTnc, set
// before the frame is built, so it outlives this request.
QByteArray createValidatePinMessage(std::optional<int> approval, const QString& clientTag, const QString& loginId,
                                    const QString& pin) {
  const int value = approval.value_or(0);
  GlobalVariables::lastApprovalTnc = value;
  return finishOrderRequest(kValidatePin,
                            clientIp() + str(loginId) + str(pin) + str(clientTag) + source() + byte(value));
}

// The wire order is login id, kind byte, old value, new value, which differs from the parameters.
// Old and new are both QString and easily swapped.
QByteArray createchangepinorpasswordMessageOrder(const QString& clientTag, const QString& oldValue,
                                                 const QString& loginId, const QString& newValue, int isPin) {
  return finishOrderRequest(kChangePinOrPassword, clientIp() + str(loginId) + byte(isPin) + str(oldValue) +
                                                      str(newValue) + str(clientTag) + source());
}

LoginOrder LoginOrderPkg::_decodeData(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  LoginOrder o;
  o.loginId = r.readString();
  o.reference = r.readString();
  o.lot = r.encrypt4();
  o.loginType = r.encrypt1();
  o.permissions = quint32(r.encrypt4());
  // The count is not trusted for reserving memory: a count of 3 with two accounts present throws
  // at the third, and no partial login is delivered.
  const qint64 n = r.encrypt4();
  std::vector<LinkAccount> accounts;
  for (qint64 i = 0; i < n; ++i) {
    LinkAccount a;
    a.accountId = r.readString();
    a.accountName = r.readString();
    a.onlineFeeBuy = r.encrypt2();
    a.onlineFeeSell = r.encrypt2();
    accounts.push_back(std::move(a));
  }
  o.account = std::move(accounts);
  return o;
}

// Both the user service and the auth service it holds may be absent; in either case the callback
// is not run.
void LoginOrderPkg::onGetController(const std::function<void(AuthService&)>& callback) {
  if (!UserService::instance()) return;
  if (auto* auth = UserService::instance()->authService.get()) callback(*auth);
}

void LoginOrderPkg::onSuccess(const QByteArray& package) {
  // Tested before decoding, so without a user service the package is not even read.
  if (!UserService::instance()) return;
  const LoginOrder reply = _decodeData(package);
  onGetController([&](AuthService& auth) { auth.onLoginSuccess(reply); });
}

void LoginOrderPkg::onFailed(int errorCode, const QString& message) {
  onGetController([&](AuthService& auth) { auth.onLoginFailed(errorCode, message); });
}

// Turns a short package into false instead of letting RangeError reach the reader. The window of
// the PIN check thus gets an answer through onPINSuccess(false), where a silent drop would leave
// it without one.
bool ValidatePinPKG::_decodeData(const QByteArray& package) {
  try {
    ByteToObject r(package, EncoderMessage::kHeaderSize);
    r.readString();
    r.readString();
    return true;
  } catch (const RangeError&) {
    return false;
  }
}

void ValidatePinPKG::_onGetController(const std::function<void(AuthService&)>& callback) {
  if (auto* auth = AuthService::find()) callback(*auth);
}

void ValidatePinPKG::onSuccess(const QByteArray& package) {
  // Decoding happens inside the callback, so it is skipped when there is no AuthService.
  _onGetController([&](AuthService& auth) { auth.onPINSuccess(_decodeData(package)); });
}

void ValidatePinPKG::onFailed(const QString& message) {
  _onGetController([&](AuthService& auth) { auth.onPINFailed(message); });
}

void changepinnpasswordPKG(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  r.readString();
  const int kind = r.encrypt1();
  // Read before anything is changed: a package cut off here throws while the held PIN is still in
  // place.
  r.readString();
  // The server no longer takes the PIN held: every gated window asks for the new one.
  if (kind == 1)
    if (auto* auth = AuthService::find()) auth->clearPin();
  // Told after the PIN is cleared, and for every kind. A kind other than 1 leaves the held PIN
  // alone.
  if (auto* window = NavigationHelper::controllerFor<PasswordPinChangeWindow>(PasswordPinChangeWindow::kPage))
    window->onRetrieveresponse(kind);
}

void loginorderreailtimePKG() {
  if (auto* auth = AuthService::find()) auth->onLoginInAnotherDevice();
}

}  // namespace tiller
