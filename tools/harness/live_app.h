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
// lives in a temporary folder. Of the options it takes the market's pace,
// the user, the exchange hook and the time-out. Everything runs on the
// calling thread.

#include "harness/live_run.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tiller {
class LoginScreenWrapper;
class RootApplication;
class RouteNavigator;
class StompConnection;
}  // namespace tiller

namespace tiller::harness {

class LiveApp : public LiveRun {
 public:
  // What starts the terminal once the exchange is up: its services, the
  // protocols and the root application on "/login"; nullptr with a reason
  // when it cannot. By default the shell's own pages only (startTerminal and
  // the root application); the program's whole start is startTerminalApp.
  using Program = std::function<std::unique_ptr<RootApplication>(QString* error)>;

  explicit LiveApp(LiveTerminalOptions options = {}, Program program = {});
  ~LiveApp();

  // The exchange, the terminal's start and its window on "/login", connected.
  bool start(QString* error = nullptr);
  // Types the user's id and password (the users file's, or the one given)
  // into the login form and presses "Login"; does not wait.
  bool pressLogin(const QString& password = {});
  // pressLogin, then waits for "/main" and, on the desk, for the layout the
  // sign-in opens.
  bool signIn(QString* error = nullptr);

  RootApplication& root() { return *root_; }
  QWidget* window() const;
  RouteNavigator& navigator() const;
  StompConnection& connection() const;
  QString route() const;
  // The login window while "/login" is shown, else nullptr.
  LoginScreenWrapper* loginWindow() const;
  // Where the terminal keeps its store in this run.
  QString storeFolder() const { return dir_.filePath(QStringLiteral("store")); }

 private:
  bool writeSettings(QString* error);

  QByteArray savedConfigEnv_;
  bool hadConfigEnv_ = false;
  bool settingsWritten_ = false;
  Program program_;
  std::unique_ptr<RootApplication> root_;
};

}  // namespace tiller::harness
