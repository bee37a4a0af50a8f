#include "core/service/app_service.h"

#include "core/base/app_env.h"
#include "core/service/auth_service.h"
#include "core/base/global_variables.h"
#include "core/http/api_http_client.h"
#include "core/masterdata/initialize_service.h"
#include "core/service/keyboard_service.h"
#include "core/store/local_storage.h"
#include "core/wire/message_cipher.h"
#include "core/service/order_service.h"
#include "core/service/parameters_controller.h"
#include "core/bridge/platform_utils.h"
#include "core/stomp/public_address.h"
#include "core/base/service_registry.h"
#include "core/stomp/stomp_connection.h"
#include "core/service/stock_ranking_data_service.h"
#include "core/service/stream_data_service.h"
#include "core/store/wlog.h"
#include "core/update/update_service.h"

#include <QCoreApplication>

#include <cstdio>

namespace tiller {

namespace {

std::unique_ptr<AppService>& slot() {
  static std::unique_ptr<AppService> s;
  return s;
}

// Set once the logging hook is installed (start-up step 5).
bool g_hookInstalled = false;
QtMessageHandler g_previousHandler = nullptr;

// Both lines, then straight to the file: after a fatal error the process
// ends before any delayed write. Queued to the log's thread when reported
// from another one.
void logException(const QString& error, const QString& stack) {
  WLog::runOnLogThread([error, stack] {
    WLog::error(error, QStringLiteral("EXCEPTION"));
    WLog::error(stack, QStringLiteral("EXCEPTION::STACK"));
    WLog::flush();
  });
}

// Errors the toolkit reports come as critical and fatal messages, from any
// thread (QtWebEngine reports from its own).
void messageHook(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // A message raised while logging one is only passed on.
  thread_local bool inHook = false;
  if ((type == QtCriticalMsg || type == QtFatalMsg) && !inHook) {
    inHook = true;
    const QString stack = context.file ? QStringLiteral("%1:%2 %3")
                                             .arg(QString::fromUtf8(context.file))
                                             .arg(context.line)
                                             .arg(QString::fromUtf8(context.function ? context.function : ""))
                                       : QString();
    logException(text, stack);
    inHook = false;
  }
  if (g_previousHandler) g_previousHandler(type, context, text);
}

class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

AppService::AppService() = default;
AppService::~AppService() = default;

AppService& AppService::instance() {
  if (!slot()) slot().reset(new AppService());
  return *slot();
}

void AppService::reset() {
  registry().remove<AppService>();
  slot().reset();
  LocalStorage::reset();
  WLog::detach();
  if (g_hookInstalled) {
    qInstallMessageHandler(g_previousHandler);
    g_hookInstalled = false;
    g_previousHandler = nullptr;
  }
}

Result<AppService*> AppService::init(std::unique_ptr<PlatformUtils> platformUtils) {
  // In order; each step waits for the one before.
  static constexpr struct {
    const char* name;
    void (AppService::*run)();
  } kSteps[] = {
      {"_initKeyboard", &AppService::_initKeyboard},
      {"_initPackageInfo", &AppService::_initPackageInfo},
      {"_initPlatformUtils", &AppService::_initPlatformUtils},
      {"_initLocalStorage", &AppService::_initLocalStorage},
      {"_initAppLog", &AppService::_initAppLog},
      {"_initDb", &AppService::_initDb},
      {"_initErrorHandler", &AppService::_initErrorHandler},
      {"_initAppEnv", &AppService::_initAppEnv},
      {"_initConnection", &AppService::_initConnection},
      {"_initControllers", &AppService::_initControllers},
      {"_setPlatformSourceTag", &AppService::_setPlatformSourceTag},
  };
  AppService& s = instance();
  s.givenPlatformUtils_ = std::move(platformUtils);
  for (const auto& step : kSteps) {
    try {
      (s.*step.run)();
    } catch (const StartupError& e) {
      // The settings file's own problem: the user can mend it, so it is said.
      const QString why = QString::fromUtf8(e.what());
      reportError(why, QStringLiteral("AppService.init / ") + QLatin1String(step.name));
      return Failed{why};
    } catch (const std::exception& e) {
      reportError(QString::fromUtf8(e.what()), QStringLiteral("AppService.init / ") + QLatin1String(step.name));
      return Failed{kStartFailed};
    }
  }
  // Permanent: the registry shares the instance but never deletes it.
  registry().put<AppService>(std::shared_ptr<AppService>(&s, [](AppService*) {}));
  return Success<AppService*>{&s};
}

QString AppService::chooseHost(const std::optional<QString>& configuredHost, bool isUseCustomHost,
                               const QString& customHost) {
  QString host = configuredHost && !configuredHost->isEmpty() ? *configuredHost
                                                               : QString::fromLatin1(CurrentHost::kDefault);
  if (isUseCustomHost && !customHost.isEmpty()) host = customHost;
  return host;
}

void AppService::reportError(const QString& error, const QString& stack) {
  if (g_hookInstalled) logException(error, stack);
  std::fprintf(stderr, "%s\n  at %s\n", qUtf8Printable(error), qUtf8Printable(stack));
  std::fflush(stderr);
}

// 1. The keyboard service exists from here on.
void AppService::_initKeyboard() { KeyboardService::instance(); }

// 2.
void AppService::_initPackageInfo() {
  PackageInfo info;
  info.appName = QCoreApplication::applicationName();
  info.packageName = QCoreApplication::organizationDomain();
  info.version = QCoreApplication::applicationVersion();
  if (packageInfo_) throw std::logic_error("AppService.packageInfo set twice");
  packageInfo_ = std::move(info);
}

// 3.
void AppService::_initPlatformUtils() {
  if (platformUtils_) throw std::logic_error("AppService.platformUtils set twice");
  if (!givenPlatformUtils_) throw std::logic_error("AppService.platformUtils not given");
  platformUtils_ = std::move(givenPlatformUtils_);
}

// 4. The encrypted local store, then the log on it, then the stored tables.
// A store without a usable key is no failure: the run goes on with defaults.
void AppService::_initLocalStorage() { LocalStorage::initLocalStore(); }
void AppService::_initAppLog() {
  WLog::config(LocalStorage::localStore, [this](const QString& text) {
    if (platformUtils_) platformUtils_->saveLogFile(text);
  });
}
void AppService::_initDb() { LocalStorage::initDb(); }

// 5.
void AppService::_initErrorHandler() {
  if (g_hookInstalled) return;
  g_previousHandler = qInstallMessageHandler(messageHook);
  g_hookInstalled = true;
}

// 6. Without the settings file nothing can start.
void AppService::_initAppEnv() {
  QString error;
  if (!AppEnv::init(&error)) throw StartupError(error.toStdString());
  // Settings that cannot work stop here, named, rather than as a refused
  // connection or a login that never ends.
  if (const QString why = AppEnv::unusable(); !why.isEmpty()) throw StartupError(why.toStdString());
  MessageCipher::resetShared();  // the key comes from the settings just read
}

// 7.
void AppService::_initConnection() {
  const UserPreferencesModel& prefs = LocalStorage::userPreferencesDB;
  currentHost() = chooseHost(AppEnv::read(), prefs.isUseCustomHost, prefs.customHost);
  // Registered but not connected: the login window connects it.
  auto stomp = std::make_shared<StompConnection>();
  registry().put<StompConnection>(stomp);
  connection.set(stomp.get());
  stomp->connectedAction = [this] { _onConnectAction(); };
}

// 8. The permanent services, in this order.
void AppService::_initControllers() {
  // UserService creates AuthService and WatchlistService.
  auto users = std::make_shared<UserService>();
  registry().put<UserService>(users);
  authService.set(users->authService.get());
  auto stream = std::make_shared<HandleStreamDataController>();
  registry().put<HandleStreamDataController>(stream);
  streamDataController.set(stream.get());
  auto parameters = registry().findShared<ParametersController>();
  if (!parameters) {
    parameters = std::make_shared<ParametersController>();
    registry().put<ParametersController>(parameters);
  }
  parametersController.set(parameters.get());
  // The local store has set the HTTP service's host by now (step 4).
  auto http = std::make_shared<ApiHttpClient>();
  registry().put<ApiHttpClient>(http);
  apiHttpClient.set(http.get());
  // After UserService: it clears the user's orders and balances at log-out.
  auto orders = std::make_shared<OrderService>(users->authService.get());
  registry().put<OrderService>(orders);
  orderService.set(orders.get());
  auto rankings = std::make_shared<StockRankingDataService>();
  registry().put<StockRankingDataService>(rankings);
  stockRankingDataService.set(rankings.get());
  auto update = std::make_shared<UpdateService>(http.get());
  registry().put<UpdateService>(update);
  updateService.set(update.get());
  auto loader = std::make_shared<InitializeService>();
  registry().put<InitializeService>(loader);
  initializeService.set(loader.get());
  loader->onInit();
}

// 9.
void AppService::_setPlatformSourceTag() { RabbitMQConstants::SourceIdPlatform = kPlatformSourceId; }

void AppService::_onConnectAction() {
  _getIp();
  if (connection) connection->connectedAction = nullptr;
}

void AppService::_getIp() { PublicAddress::requestOnce(); }

}  // namespace tiller
