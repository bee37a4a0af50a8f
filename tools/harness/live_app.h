#pragma once
// The whole terminal as a user starts it, against an in-process exchange:
// the start-up service with its permanent services, the protocols, the root
// application and its window on "/login", connected. signIn() types the demo
// user's id and password into the login form and presses "Login", as a user
// would, and waits for the main window.
//
//   LiveApp app;
//   if (!app.start(&error)) ...
//   app.signIn(&error);                 // "/main" with the master data loaded
//   app.exchange().dropSockets();       // the exchange's fault switches
//
// The settings point at the exchange (a settings file of its own), the store
// lives in a temporary folder. Everything runs on the calling thread.

#include "exchange/exchange.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

class QLineEdit;
class QWidget;

namespace tiller {
class LoginScreenWrapper;
class RootApplication;
class RouteNavigator;
class StompConnection;
}  // namespace tiller

namespace tiller::harness {

struct LiveAppOptions {
  std::chrono::milliseconds marketTick{0};
  QString loginId = QStringLiteral("ANDI");
  int timeoutMs = 30000;
};

class LiveApp {
 public:
  explicit LiveApp(LiveAppOptions options = {});
  ~LiveApp();
  LiveApp(const LiveApp&) = delete;
  LiveApp& operator=(const LiveApp&) = delete;

  // The exchange, the terminal's start and its window on "/login", connected.
  bool start(QString* error = nullptr);
  // Types the user's id and password (the users file's, or the one given)
  // into the login form and presses "Login"; does not wait.
  bool pressLogin(const QString& password = {});
  // pressLogin, then waits for "/main".
  bool signIn(QString* error = nullptr);

  exchange::Exchange& exchange() { return *exchange_; }
  RootApplication& root() { return *root_; }
  QWidget* window() const;
  RouteNavigator& navigator() const;
  StompConnection& connection() const;
  QString route() const;
  // The login window while "/login" is shown, else nullptr.
  LoginScreenWrapper* loginWindow() const;
  QString loginId() const { return options_.loginId; }
  QString password() const;
  // Where the terminal keeps its store in this run.
  QString storeFolder() const { return dir_.filePath(QStringLiteral("store")); }

  // Replaces the text of a field as a user's typing would.
  static void typeInto(QLineEdit* edit, const QString& text);
  // A press and a release in the middle of w.
  static void click(QWidget* w);
  static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
  static void spin(int ms);

 private:
  bool writeSettings(QString* error);

  LiveAppOptions options_;
  QTemporaryDir dir_;
  QByteArray savedConfigEnv_;
  bool hadConfigEnv_ = false;
  std::unique_ptr<exchange::Exchange> exchange_;
  std::unique_ptr<RootApplication> root_;
  bool started_ = false;
};

}  // namespace tiller::harness
