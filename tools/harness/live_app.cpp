#include "harness/live_app.h"

#include "harness/event_wait.h"

#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/bridge/shell_bridge.h"
#include "core/service/app_service.h"
#include "core/service/keyboard_service.h"
#include "core/stomp/public_address.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/store/wlog.h"
#include "core/update/update_service.h"
#include "shell/login/login_form.h"
#include "shell/login/login_screen.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "shell/routes/terminal_start.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/text_fields.h"
#include "ui/theme/global_style.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

namespace tiller::harness {

LiveApp::LiveApp(LiveAppOptions options) : options_(std::move(options)) {}

LiveApp::~LiveApp() {
  if (root_) root_->stop();
  root_.reset();
  spin(10);
  AppService::reset();
  registry().reset();
  exchange_.reset();
  spin(20);  // deferred deletes and socket ends
  LocalStorage::reset();
  LocalStorage::storeFolder.clear();
  GlobalVariables::reset();
  ShellBridge::reset();
  KeyboardService::instance().reset();
  PublicAddress::reset();
  AppTheme::uninstall();
  WLog::reset();
  if (started_) {
    if (hadConfigEnv_)
      qputenv("TILLER_CONFIG", savedConfigEnv_);
    else
      qunsetenv("TILLER_CONFIG");
    AppEnv::clear();
    AppEnv::init();
  }
}

bool LiveApp::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  return harness::waitUntil(condition, timeoutMs);
}

void LiveApp::spin(int ms) {
  harness::spin(ms);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* LiveApp::window() const { return root_ ? root_->window() : nullptr; }
RouteNavigator& LiveApp::navigator() const { return *root_->navigator(); }
StompConnection& LiveApp::connection() const { return *AppService::instance().connection.get(); }
QString LiveApp::route() const { return root_ && root_->navigator() ? root_->navigator()->currentRoute() : QString(); }

LoginScreenWrapper* LiveApp::loginWindow() const {
  return root_ && root_->navigator() ? qobject_cast<LoginScreenWrapper*>(root_->navigator()->currentPage()) : nullptr;
}

QString LiveApp::password() const {
  const exchange::UserRecord* user = exchange_ ? exchange_->accounts().find(options_.loginId) : nullptr;
  return user ? user->password : QString();
}

bool LiveApp::writeSettings(QString* error) {
  // The shipped settings with the exchange's address and ports.
  QString text;
  for (const auto& [key, value] : exchange_->settings()) {
    if (key == QLatin1String(Setting::Host) || key == QLatin1String(Setting::HttpPort) ||
        key == QLatin1String(Setting::ChartPort) || key == QLatin1String(Setting::IpEchoUrl))
      continue;
    text += key + QLatin1Char('=') + value + QLatin1Char('\n');
  }
  text += QStringLiteral("HOST=%1\n").arg(exchange_->hostPort());
  text += QStringLiteral("HTTP_PORT=%1\n").arg(exchange_->httpPort());
  text += QStringLiteral("CHART_PORT=%1\n").arg(exchange_->chartPort());
  text += QStringLiteral("IP_ECHO_URL=%1\n").arg(exchange_->echoUrl());
  const QString path = dir_.filePath(QStringLiteral("config"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) {
    if (error) *error = QStringLiteral("cannot write the settings for the test run");
    return false;
  }
  f.close();
  hadConfigEnv_ = qEnvironmentVariableIsSet("TILLER_CONFIG");
  savedConfigEnv_ = qgetenv("TILLER_CONFIG");
  qputenv("TILLER_CONFIG", path.toLocal8Bit());
  return true;
}

bool LiveApp::start(QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (started_) return fail(QStringLiteral("already started"));
  if (!dir_.isValid()) return fail(QStringLiteral("no temporary folder"));
  if (!AppEnv::isLoaded() && !AppEnv::init(error)) return false;

  AppService::reset();
  registry().reset();
  LocalStorage::reset();
  GlobalVariables::reset();
  ShellBridge::reset();
  NotificationPopup::clearRecorded();
  WLog::reset();
  KeyboardService::instance().reset();
  PublicAddress::reset();

  auto exchangeOptions = exchange::ExchangeOptions::forTests();
  exchangeOptions.configPath = AppEnv::configPath();
  exchangeOptions.marketTick = options_.marketTick;
  exchange_ = std::make_unique<exchange::Exchange>(exchangeOptions);
  if (!exchange_->start(error)) return false;
  if (!exchange_->accounts().find(options_.loginId))
    return fail(QStringLiteral("no user %1 in the exchange's users file").arg(options_.loginId));
  if (!writeSettings(error)) return false;
  started_ = true;

  LocalStorage::storeFolder = storeFolder();
  if (!startTerminal(error)) return false;
  StompConnection& stomp = connection();
  stomp.timings.reconnectDelay = std::chrono::milliseconds(100);
  stomp.timings.connectionTimeout = std::chrono::milliseconds(3000);

  // The installation the update check compares with the server's release:
  // a folder of its own, not the folder of the test programs.
  if (UpdateService* update = AppService::instance().updateService.get()) {
    QDir().mkpath(dir_.filePath(QStringLiteral("install")));
    update->installFolder = dir_.filePath(QStringLiteral("install")) + QLatin1Char('/');
  }

  root_ = std::make_unique<RootApplication>();
  root_->start();
  if (!waitUntil([&] { return stomp.state() == StompState::CONNECTED; }, options_.timeoutMs))
    return fail(QStringLiteral("the login window did not connect to the exchange"));
  return true;
}

void LiveApp::typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(edit, &erase);
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
}

void LiveApp::click(QWidget* w) {
  const QPointF at = QRectF(w->rect()).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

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
  if (!pressLogin()) {
    if (error) *error = QStringLiteral("the login form is not shown");
    return false;
  }
  if (!waitUntil([&] { return route() == QStringLiteral("/main"); }, options_.timeoutMs)) {
    if (error) *error = QStringLiteral("signing in %1 did not reach the main window").arg(options_.loginId);
    return false;
  }
  spin(50);
  return true;
}

}  // namespace tiller::harness
