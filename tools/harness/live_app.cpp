/*
 * Runs the whole terminal against an in-process exchange and drives it through its login form.
 * start() brings the exchange up, writes a settings file that points at it, lets the program build
 * the RootApplication and waits for the STOMP connection. pressLogin() and signIn() then act on
 * the page the navigator shows, so they need a start() that succeeded. The environment variable,
 * the store folder and the services belong to the process, not to the object, which is why the
 * destructor has to undo them.
 */
#include "harness/live_app.h"

#include "harness/user_input.h"

#include "core/base/app_env.h"
#include "core/service/template_controller.h"
#include "core/service/app_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/update/update_service.h"
#include "shell/login/login_form.h"
#include "shell/login/login_screen.h"
#include "shell/main/main_controller.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "shell/routes/terminal_start.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/text_fields.h"
#include "ui/theme/global_style.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QWidget>

namespace tiller::harness {

LiveApp::LiveApp(LiveTerminalOptions options, Program program)
    : LiveRun(std::move(options)), program_(std::move(program)) {
  // Without a program of the caller's, the terminal's services start first and the root
  // application is built on them. A null result is how start() learns of the failure; the reason
  // is in error.
  if (!program_)
    program_ = [](QString* error) -> std::unique_ptr<RootApplication> {
      if (!startTerminal(error)) return nullptr;
      auto root = std::make_unique<RootApplication>();
      root->start();
      return root;
    };
}

// The root application stops and goes while the services it uses are still there; LiveRun's
// destructor ends the exchange after this body.
LiveApp::~LiveApp() {
  if (root_) root_->stop();
  root_.reset();
  spin(10);
  AppService::reset();
  AppTheme::uninstall();
  // Only when writeSettings() got to its end is there a saved value to put back. AppEnv is read
  // again after the variable is restored, so it no longer holds this run's settings.
  if (settingsWritten_) {
    if (hadConfigEnv_)
      qputenv("TILLER_CONFIG", savedConfigEnv_);
    else
      qunsetenv("TILLER_CONFIG");
    AppEnv::clear();
    AppEnv::init();
  }
  LocalStorage::storeFolder.clear();
}

QWidget* LiveApp::window() const { return root_ ? root_->window() : nullptr; }
RouteNavigator& LiveApp::navigator() const { return *root_->navigator(); }
StompConnection& LiveApp::connection() const { return *AppService::instance().connection.get(); }
// Empty before the root application and its navigator exist, so a wait for a route can poll this
// at any time.
QString LiveApp::route() const { return root_ && root_->navigator() ? root_->navigator()->currentRoute() : QString(); }

LoginScreenWrapper* LiveApp::loginWindow() const {
  return root_ && root_->navigator() ? qobject_cast<LoginScreenWrapper*>(root_->navigator()->currentPage()) : nullptr;
}

bool LiveApp::writeSettings(QString* error) {
  // The shipped settings with the exchange's address and ports.
  const QString text = settingsFor(*exchange_);
  const QString path = dir_.filePath(QStringLiteral("config"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
    return fail(error, QStringLiteral("cannot write the settings for the test run"));
  f.close();
  // qgetenv() gives an empty array both for an unset and for an empty variable, so whether it was
  // set is kept apart.
  hadConfigEnv_ = qEnvironmentVariableIsSet("TILLER_CONFIG");
  savedConfigEnv_ = qgetenv("TILLER_CONFIG");
  qputenv("TILLER_CONFIG", path.toLocal8Bit());
  settingsWritten_ = true;
  return true;
}

bool LiveApp::start(QString* error) {
  if (!AppEnv::isLoaded() && !AppEnv::init(error)) return false;
  auto exchangeOptions = exchange::ExchangeOptions::forTests();
  exchangeOptions.configPath = AppEnv::configPath();
  // The exchange goes first: the settings file needs the ports it got.
  if (!startExchange(exchangeOptions, error) || !writeSettings(error)) return false;

  // Set after startExchange(), which resets LocalStorage, and before the program runs.
  LocalStorage::storeFolder = storeFolder();
  root_ = program_(error);
  if (!root_) return false;
  StompConnection& stomp = connection();
  stomp.timings.reconnectDelay = std::chrono::milliseconds(100);
  stomp.timings.connectionTimeout = std::chrono::milliseconds(3000);

  // The installation the update check compares with the server's release:
  // a folder of its own, not the folder of the test programs.
  if (UpdateService* update = AppService::instance().updateService.get()) {
    QDir().mkpath(dir_.filePath(QStringLiteral("install")));
    // The folder is given with a closing slash, which filePath() does not add.
    update->installFolder = dir_.filePath(QStringLiteral("install")) + QLatin1Char('/');
  }

  if (!waitUntil([&] { return stomp.state() == StompState::CONNECTED; }, options_.timeoutMs))
    return fail(error, QStringLiteral("the login window did not connect to the exchange"));
  return true;
}

// True says only that the form was found and the button pressed, not that the sign-in went
// through. An empty password stands for the user's own, so an empty one cannot be typed this way.
bool LiveApp::pressLogin(const QString& password) {
  LoginScreenWrapper* login = loginWindow();
  auto* form = login ? login->findChild<LoginForm*>() : nullptr;
  if (!form) return false;
  typeInto(form->loginIdField()->lineEdit(), options_.loginId);
  typeInto(form->passwordField()->lineEdit(), password.isEmpty() ? this->password() : password);
  click(form->loginButton());
  return true;
}

bool LiveApp::signIn(QString* error) {
  if (!pressLogin()) return fail(error, QStringLiteral("the login form is not shown"));
  if (!waitUntil([&] { return route() == QStringLiteral("/main"); }, options_.timeoutMs))
    return fail(error, QStringLiteral("signing in %1 did not reach the main window").arg(options_.loginId));
  // On the desk the sign-in reads the user's window layouts and opens the
  // current one, closing what else is open: what the caller opens comes after it.
  MainController* main = MainController::find();
  // There is nothing to wait for without a main controller, in the single-page layout or without a
  // template controller; otherwise the wait ends with the first layout in the list.
  if (!waitUntil([&] { return !main || !main->isDesktopMode() || !main->templateController ||
                              !main->templateController->templates.empty(); },
                 options_.timeoutMs))
    return fail(error, QStringLiteral("the desk's window layouts did not come"));
  spin(50);
  return true;
}

}  // namespace tiller::harness
