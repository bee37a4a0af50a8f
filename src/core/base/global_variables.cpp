/*
 * Puts shared state back to its defaults and builds the two service addresses from a host name and
 * the configured ports.
 */
#include "core/base/global_variables.h"

#include "core/base/app_env.h"

namespace tiller {

// Each set() that changes a value notifies its listeners at once, so they may see later fields not
// yet reset.
void GlobalVariables::reset() {
  clientTag.set({});
  oldclientTag.set({});
  ipV4.set(QString::fromLatin1(kDefaultIpV4));
  requestTimeOut = std::chrono::milliseconds(15000);
  apiTimeOut = std::chrono::milliseconds(15000);
  isShowDialogTNC.set(false);
  isDialogTNCPINOpen.set(false);
  isMainDialogTNCOnScreen.set(false);
  selectedTimeoutPIN.set(60);
  panicMode.set(0);
  globalTNC2Aggre.set(true);
  textScale = 1.0;
  termsApprovalRequired.set(false);
  lastApprovalTnc = 0;
  isDesktopLayout.set(true);
  CurrentHost::value = QString::fromLatin1(CurrentHost::kDefault);
  ServiceAddress::rest.clear();
  ServiceAddress::chart.clear();
}

// The host must carry no port: "srv" without port settings gives "srv:9001" and "srv:3000".
void ServiceAddress::setHost(const QString& host) {
  // The ports are fixed for the terminal; the settings carry them.
  rest = host + QLatin1Char(':') + AppEnv::valueOr(QString::fromLatin1(Setting::HttpPort), QStringLiteral("9001"));
  chart = host + QLatin1Char(':') + AppEnv::valueOr(QString::fromLatin1(Setting::ChartPort), QStringLiteral("3000"));
}

}  // namespace tiller
