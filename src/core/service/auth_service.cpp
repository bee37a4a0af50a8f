/*
 * Keeps the login session: the login reply, the selected account and the validated PIN, whose
 * changes listeners can follow. login and validatePin only send a request; the reply handlers
 * finish the work and drop a reply that nothing waits for. Two single-shot timers limit the wait
 * for a PIN reply and the life of an accepted PIN, each with a generation number that makes stale
 * time-outs harmless. UserService creates and registers the service and links it to the
 * connection.
 */
#include "core/service/auth_service.h"

#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "core/bridge/notification.h"
#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "core/service/watchlist_service.h"

#include <QTimer>

namespace tiller {

namespace {
constexpr int kSnackbarMs = 3000;
}

AuthService::AuthService() {
  // Stores the id of a newly selected account in the preferences, where onLoginSuccess looks for
  // it; an account without an id is stored as empty text.
  accountListener_ = selectedAccount.listen([](const LinkAccount& account) {
    LocalStorage::userPreferencesDB.lastAccountId = account.accountId.value_or(QString());
    LocalStorage::saveUserPreference();
  });
  loginState = std::make_unique<RxStateUtils>();
}

AuthService::~AuthService() {
  accountListener_.cancel();
  if (pinRequestTimer_) pinRequestTimer_->stop();
  loginState->dispose();
}

AuthService* AuthService::find() { return registry().find<AuthService>(); }
AuthRequests* AuthService::requests() { return registry().find<AuthRequests>(); }

std::optional<LinkAccount> AuthService::getLinkAccountFromId(const QString& accountId) const {
  for (const LinkAccount& a : listLinkedAccount())
    if (a.accountId.value_or(QString()) == accountId) return a;
  return std::nullopt;
}

// The loading state is set before the request goes out, because onLoginSuccess and onLoginFailed
// ignore a reply unless it is set.
void AuthService::login(const QString& loginId, const QString& password) {
  loginState->setLoading();
  WLog::info(QStringLiteral("Send Login {%1}").arg(loginId), kLogName, kLoginPage);
  if (auto* r = requests()) r->loginOrder(password, loginId);
}

void AuthService::onLoginSuccess(const LoginOrder& reply) {
  // A reply after the time-out, or with no login sent, answers nothing we wait for.
  if (!loginState->isLoading()) return;
  loginState->setSuccess();
  currentLogin.set(reply);

  // A login id new to this terminal starts with the 30-minute PIN time-out.
  LocalStorage::resetPinTimeoutForLogin(reply.loginId.value_or(QString()));

  const std::vector<LinkAccount> accounts = reply.account.value_or(std::vector<LinkAccount>{});
  // Read before selectedAccount.set below, whose listener overwrites the stored id. With accounts
  // A1 and A2 and the last id A2, A2 is chosen; without a match it is the first account, and with
  // no accounts an empty LinkAccount.
  const QString last = LocalStorage::userPreferencesDB.lastAccountId;
  LinkAccount chosen;
  if (!accounts.empty()) chosen = accounts.front();
  for (const LinkAccount& a : accounts) {
    if (a.accountId.value_or(QString()) == last) {
      chosen = a;
      break;
    }
  }
  selectedAccount.set(chosen);

  const QString id = loginId();
  NotificationPopup::snackbarSuccess(QStringLiteral("Hello, ") + id, QStringLiteral("Request Success"), kSnackbarMs);
  const QString type = reply.loginType ? QString::number(*reply.loginType) : QStringLiteral("null");
  WLog::success(QStringLiteral("Login {%1} Success :: Link Account (%2) :: Type (%3)").arg(id).arg(accounts.size()).arg(type),
                kLogName, kLoginPage);
  if (onLoginSuccessAction) onLoginSuccessAction(reply);
}

void AuthService::onLoginFailed(int errorCode, const QString& message) {
  if (!loginState->isLoading()) return;
  loginState->setError(message);
  WLog::error(QStringLiteral("Login failed :: %1 :: %2").arg(errorCode).arg(message), kLogName, kLoginPage);
  NotificationPopup::snackbarFailed(errorCode == 2 ? kInvalidCredentials : message, QStringLiteral("Login Failed"),
                                    kSnackbarMs);
}

void AuthService::validatePin(std::optional<int> approvalTNC, const QString& pin) {
  if (!isSignedIn()) return;
  // Kept until the reply, because onPINSuccess receives only a flag and takes the accepted PIN
  // from here.
  pendingPin_ = pin;
  if (auto* r = requests()) r->validatePinRequest(approvalTNC, loginId(), pin);
}

void AuthService::onPINSuccess(bool ok) {
  if (!ok) return;
  // A reply with no validation in flight belongs to nothing we asked.
  if (pendingPin_.isEmpty()) return;
  stopPinRequestWait();
  // The exchange empties pendingPin_ before validatedPin changes, so a repeated success reply
  // stops at the check above.
  validatedPin.set(std::exchange(pendingPin_, QString()));
  pinState.update([](StateUtils& s) { s.setSuccess(); });

  if (GlobalVariables::lastApprovalTnc == 1) {
    GlobalVariables::isShowDialogTNC.set(false);
    GlobalVariables::isDialogTNCPINOpen.set(false);
    if (GlobalVariables::isMainDialogTNCOnScreen()) {
      ShellBridge::closeDialog();
      GlobalVariables::isShowDialogTNC.set(false);
      GlobalVariables::isDialogTNCPINOpen.set(false);
      GlobalVariables::isMainDialogTNCOnScreen.set(false);
    }
  }
  // With savedWithPinTo set, each accepted PIN gets a full new period; without it no expiry timer
  // starts here.
  if (LocalStorage::savedWithPinTo) pinTimeOut();
}

void AuthService::onPINFailed(const QString& message) {
  if (pendingPin_.isEmpty()) return;
  stopPinRequestWait();
  pendingPin_.clear();
  pinState.update([&](StateUtils& s) { s.setError(message); });
}

// Starts the wait for a PIN reply and replaces an earlier one. The generation rises twice, in
// stopPinRequestWait and here: from 4 it goes to 5, then 6, and the new timer's callback carries
// 6, so one still holding 4 is ignored.
void AuthService::beginPinRequest() {
  pinState.update([](StateUtils& s) { s.setLoading(); });
  stopPinRequestWait();
  const quint64 generation = ++pinRequestGeneration_;
  pinRequestTimer_ = std::make_unique<QTimer>();
  pinRequestTimer_->setSingleShot(true);
  QObject::connect(pinRequestTimer_.get(), &QTimer::timeout, pinRequestTimer_.get(),
                   [this, generation] { pinRequestTimedOut(generation); });
  pinRequestTimer_->start(GlobalVariables::requestTimeOut);
}

bool AuthService::pinRequestWaiting() const { return pinRequestTimer_ && pinRequestTimer_->isActive(); }

void AuthService::stopPinRequestWait() {
  // Raised even when there is no timer, so that a time-out already on its way fails the comparison
  // in pinRequestTimedOut.
  ++pinRequestGeneration_;
  if (pinRequestTimer_) {
    pinRequestTimer_->stop();
    // Dropped later: this may run inside the timer's own signal.
    pinRequestTimer_.release()->deleteLater();
  }
}

void AuthService::pinRequestTimedOut(quint64 generation) {
  if (generation != pinRequestGeneration_) return;
  stopPinRequestWait();
  if (!pinState().isLoading) return;
  pinState.update([](StateUtils& s) { s.setError(kPinNoResponse); });
  NotificationPopup::snackbarFailed(kPinNoResponse, kPinTimeoutTitle);
}

void AuthService::pinTimeOut() {
  stopPinExpiry();
  const quint64 generation = ++pinExpiryGeneration_;
  pinExpiryTimer_ = std::make_unique<QTimer>();
  pinExpiryTimer_->setSingleShot(true);
  QObject::connect(pinExpiryTimer_.get(), &QTimer::timeout, pinExpiryTimer_.get(),
                   [this, generation] { expirePin(generation); });
  pinExpiryTimer_->start(pinMinute * GlobalVariables::selectedTimeoutPIN());
}

bool AuthService::pinExpiryRunning() const { return pinExpiryTimer_ && pinExpiryTimer_->isActive(); }

void AuthService::stopPinExpiry() {
  ++pinExpiryGeneration_;
  if (pinExpiryTimer_) {
    pinExpiryTimer_->stop();
    // Dropped later: this may run inside the timer's own signal.
    pinExpiryTimer_.release()->deleteLater();
  }
}

void AuthService::expirePin(quint64 generation) {
  if (generation != pinExpiryGeneration_) return;
  clearPin();
}

// Also the end of an expired PIN. Emptying validatedPin makes the pinActionHandler listeners
// forget the PIN they last ran for, so entering the same one again runs their actions once more.
void AuthService::clearPin() {
  stopPinExpiry();
  validatedPin.set(QString());
  pendingPin_.clear();
  pinState.update([](StateUtils& s) { s.setError(QString()); });
}

Subscription AuthService::pinActionHandler(std::function<void()> action) {
  // Each action runs once per validated PIN value: a window that registers
  // later runs its own action and leaves the others' requests alone.
  auto lastRun = std::make_shared<QString>();
  Subscription sub = validatedPin.listen([action, lastRun](const QString& pin) {
    if (pin.isEmpty()) {
      lastRun->clear();
      return;
    }
    if (pin == *lastRun) return;
    *lastRun = pin;
    action();
  });
  // With a PIN already valid the action runs before this method returns. The PIN is recorded
  // first, so that a repeated notification of it does not run the action twice.
  if (isPinValid()) {
    *lastRun = validatedPin();
    action();
  }
  return sub;
}

void AuthService::logOut() {
  if (!isSignedIn()) return;
  const QString id = loginId();
  WLog::info(QStringLiteral("Send LogOut {%1}").arg(id), kLogName);
  if (auto* r = requests()) r->logoutOrder(id);
  if (LocalStorage::localStore) LocalStorage::localStore->remove();

  // Both timers stop before the state is cleared, so neither can act on a later session. loggedOut
  // comes after the clearing, so its listeners find the login, account and PIN already emptied.
  stopPinExpiry();
  stopPinRequestWait();
  pendingPin_.clear();
  currentLogin.set(LoginOrder{});
  selectedAccount.set(LinkAccount{});
  validatedPin.set(QString());
  pinState.update([](StateUtils& s) { s = StateUtils{}; });
  loggedOut.emit();
  ShellBridge::goTo(kLoginPage);
}

void AuthService::onLoginInAnotherDevice() {
  NotificationPopup::snackbarInfo(kLoginElsewhere, QStringLiteral("INFO"));
  WLog::info(QStringLiteral("{%1} ").arg(loginId()) + kLoginElsewhere, kLogName);
  if (auto* connection = registry().find<StompConnection>()) connection->closeConnection();
  logOut();
}

// Members are initialised in declaration order, so authService must stay declared before
// watchlistService, which is built with a pointer to it. The connection is linked only if it is
// already registered, as start-up does one step earlier.
UserService::UserService()
    : authService(std::make_shared<AuthService>()),
      watchlistService(std::make_shared<WatchlistService>(authService.get())) {
  registry().put<AuthService>(authService);
  registry().put<WatchlistService>(watchlistService);
  if (auto* connection = registry().find<StompConnection>()) {
    // A weak pointer keeps the connection's callbacks from prolonging the service's life; once it
    // is gone, the id is empty and log-out does nothing.
    std::weak_ptr<AuthService> weak = authService;
    connection->loginIdProvider = [weak] {
      auto auth = weak.lock();
      return auth ? auth->loginId() : QString();
    };
    connection->logOutHandler = [weak] {
      if (auto auth = weak.lock()) auth->logOut();
    };
  }
}

UserService::~UserService() {
  // Removes a registration only if it is this object's own, so one that has since replaced it
  // stays.
  if (registry().find<AuthService>() == authService.get()) registry().remove<AuthService>();
  if (registry().find<WatchlistService>() == watchlistService.get()) registry().remove<WatchlistService>();
  if (auto* connection = registry().find<StompConnection>()) {
    connection->loginIdProvider = nullptr;
    connection->logOutHandler = nullptr;
  }
}

UserService* UserService::instance() { return registry().find<UserService>(); }

}  // namespace tiller
