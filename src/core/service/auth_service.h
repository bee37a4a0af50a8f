#pragma once
// The signed-in user: the login reply, the account chosen for requests, the
// PIN that the server last accepted and its expiry, and the load states of
// login and PIN validation. Windows run their requests through
// pinActionHandler as soon as a PIN is valid.
//
// Everything that belongs to the user is cleared at log-out: this service
// clears its own state and stops the PIN expiry timer, then raises loggedOut,
// on which every store of user data (orders, balances, watchlists, ...)
// empties itself.

#include "core/model/login_order.h"
#include "core/base/rx.h"
#include "core/base/state_utils.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace tiller {

class WatchlistService;

// The session requests of the order channel. The order library installs its
// implementation in the service registry; without one they are dropped.
class AuthRequests {
 public:
  virtual ~AuthRequests() = default;
  virtual void loginOrder(const QString& password, const QString& loginId) = 0;
  virtual void validatePinRequest(std::optional<int> approvalTNC, const QString& loginId, const QString& pin) = 0;
  virtual void logoutOrder(const QString& loginId) = 0;
};

class AuthService {
 public:
  inline static const QString kLogName = QStringLiteral("SEND-ACTION");
  inline static const QString kLoginPage = QStringLiteral("/login");
  inline static const QString kInvalidCredentials = QStringLiteral("Please enter valid UserId and Password");
  inline static const QString kLoginElsewhere = QStringLiteral("This account is logged in on another device.");
  inline static const QString kPinNoResponse = QStringLiteral("Can't get response from server");
  inline static const QString kPinTimeoutTitle = QStringLiteral("PIN Request Timeout");

  AuthService();
  ~AuthService();
  AuthService(const AuthService&) = delete;
  AuthService& operator=(const AuthService&) = delete;

  Rx<LoginOrder> currentLogin;
  std::unique_ptr<RxStateUtils> loginState;
  Rx<LinkAccount> selectedAccount;
  // The PIN the server last accepted; empty while none is valid. Listeners
  // hear of changes only, and of every pinActionHandler registration.
  Rx<QString> validatedPin;
  // Set by the login window: loads the master data, then opens "/main".
  std::function<void(const LoginOrder&)> onLoginSuccessAction;
  // The PIN validation's state; its owner calls refresh() after each change.
  Rx<StateUtils> pinState;
  // Raised at the end of logOut: every store of the user's data clears on it.
  Signal<> loggedOut;

  // The length of one minute of PIN validity (tests shorten it).
  std::chrono::milliseconds pinMinute{std::chrono::minutes(1)};

  void login(const QString& loginId, const QString& password);
  // Both apply only while a login is pending (loginState loading).
  void onLoginSuccess(const LoginOrder& reply);
  void onLoginFailed(int errorCode, const QString& message);

  // Only while signed in; approvalTNC 1 approves the automatic-ordering terms.
  void validatePin(std::optional<int> approvalTNC, const QString& pin);
  void onPINSuccess(bool ok);
  void onPINFailed(const QString& message);
  // A PIN entry is about to send a validation: the PIN state turns to
  // loading, and when it is still loading GlobalVariables::requestTimeOut
  // later it turns to the error kPinNoResponse with a failure snack bar. One
  // wait for all PIN entries: a newer request restarts it, a reply or a
  // log-out stops it, so a late wait never reports on a newer request.
  void beginPinRequest();
  bool pinRequestWaiting() const;
  // (Re)starts the one-shot PIN expiry of GlobalVariables::selectedTimeoutPIN minutes.
  void pinTimeOut();
  bool pinExpiryRunning() const;
  // Forgets the validated PIN, as its expiry does: the server no longer
  // takes it (the user has just changed it), so every gated window asks anew.
  void clearPin();

  // Runs action now when a PIN is held and again whenever the validated PIN
  // changes to another non-empty value (a PIN validated after the held one
  // expired counts as new); another window's registration does not run it.
  // Cancel the subscription when the window closes.
  [[nodiscard]] Subscription pinActionHandler(std::function<void()> action);

  void logOut();
  void onLoginInAnotherDevice();

  bool isPinValid() const { return !validatedPin().isEmpty(); }
  // Empty while signed out.
  QString loginId() const { return currentLogin().loginId.value_or(QString()); }
  bool isSignedIn() const { return currentLogin().isSignedIn(); }
  std::vector<LinkAccount> listLinkedAccount() const { return currentLogin().account.value_or(std::vector<LinkAccount>{}); }
  bool isHaveLinkedAccount() const { return !listLinkedAccount().empty(); }
  std::optional<LinkAccount> getLinkAccountFromId(const QString& accountId) const;
  const QString& pendingPin() const { return pendingPin_; }

  // The registered instance (through UserService), or nullptr.
  static AuthService* find();

 private:
  void expirePin(quint64 generation);
  void pinRequestTimedOut(quint64 generation);
  void stopPinRequestWait();
  void stopPinExpiry();
  static AuthRequests* requests();

  Subscription accountListener_;
  std::unique_ptr<QTimer> pinExpiryTimer_;
  quint64 pinExpiryGeneration_ = 0;
  std::unique_ptr<QTimer> pinRequestTimer_;
  quint64 pinRequestGeneration_ = 0;
  QString pendingPin_;
};

// Owns the services of the signed-in user for the whole run.
class UserService {
 public:
  UserService();
  ~UserService();
  UserService(const UserService&) = delete;
  UserService& operator=(const UserService&) = delete;

  std::shared_ptr<AuthService> authService;
  std::shared_ptr<WatchlistService> watchlistService;

  // The registered instance, or nullptr.
  static UserService* instance();
};

}  // namespace tiller
