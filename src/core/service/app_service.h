#pragma once
// The start-up service: brings the core services up in a fixed order and
// holds the permanent ones for the whole run. One instance, reached through
// AppService::instance() or the service registry.

#include "core/base/result.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tiller {

class StompConnection;
class HandleStreamDataController;
class StockRankingDataService;
class OrderService;
class ParametersController;
class AuthService;
class UpdateService;
class InitializeService;
class ApiHttpClient;
class PlatformUtils;

// A field that start-up sets once; setting it again is an error.
template <class T>
class SetOnce {
 public:
  explicit SetOnce(const char* name) : name_(name) {}
  void set(T* p) {
    if (p_) throw std::logic_error(std::string("AppService.") + name_ + " set twice");
    p_ = p;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  const char* name_;
  T* p_ = nullptr;
};

struct PackageInfo {
  QString appName;
  QString packageName;
  QString version;
  QString buildNumber;
};

class AppService {
 public:
  inline static const QString kStartFailed = QStringLiteral("An error occurred");
  static constexpr int kPlatformSourceId = 5;

  static AppService& instance();

  // Runs the start-up steps in order, keeping the platform services given; a
  // failing step stops the sequence, is passed to the error hook and written
  // to stderr, and gives Failed "An error occurred", or the reason when the
  // settings file cannot be read or used (it names the file and the setting).
  // On success the instance is registered permanently.
  static Result<AppService*> init(std::unique_ptr<PlatformUtils> platformUtils);

  // The message server to use: the configured HOST (an empty value counts as
  // absent), else CurrentHost::kDefault; the custom host instead when the
  // preference flag is on and the custom host is not empty.
  static QString chooseHost(const std::optional<QString>& configuredHost, bool isUseCustomHost,
                            const QString& customHost);

  // The error hook: logs the error under "EXCEPTION" and its stack under
  // "EXCEPTION::STACK" (status ERROR) once installed, and writes it to stderr.
  static void reportError(const QString& error, const QString& stack);

  // Run by the connection after its first client tag: asks for the public
  // address, then leaves the connection's connectedAction empty, so that it
  // runs once per run.
  void _onConnectAction();
  // Asks the echo service (setting IP_ECHO_URL) for the public address; a
  // reply with status 200 that parses as an IP address becomes GlobalVariables::ipV4.
  void _getIp();

  SetOnce<StompConnection> connection{"connection"};
  SetOnce<HandleStreamDataController> streamDataController{"streamDataController"};
  SetOnce<StockRankingDataService> stockRankingDataService{"stockRankingDataService"};
  SetOnce<OrderService> orderService{"orderService"};
  SetOnce<ParametersController> parametersController{"parametersController"};
  SetOnce<AuthService> authService{"authService"};
  SetOnce<UpdateService> updateService{"updateService"};
  SetOnce<InitializeService> initializeService{"initializeService"};
  SetOnce<ApiHttpClient> apiHttpClient{"apiHttpClient"};
  const std::optional<PackageInfo>& packageInfo() const { return packageInfo_; }
  PlatformUtils* platformUtils() const { return platformUtils_.get(); }

  ~AppService();
  // Drops the instance, its registration and the error hook (tests only).
  static void reset();

 private:
  AppService();
  void _initKeyboard();
  void _initPackageInfo();
  void _initPlatformUtils();
  void _initLocalStorage();
  void _initAppLog();
  void _initDb();
  void _initErrorHandler();
  void _initAppEnv();
  void _initConnection();
  void _initControllers();
  void _setPlatformSourceTag();

  std::optional<PackageInfo> packageInfo_;
  std::unique_ptr<PlatformUtils> givenPlatformUtils_;
  std::unique_ptr<PlatformUtils> platformUtils_;
};

}  // namespace tiller
