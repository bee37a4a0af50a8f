/*
 * A change goes into the run's globals first and then to the store, because the save is given only
 * the login id and no values.
 */
#include "shell/settings/setting_controller.h"

#include "core/base/global_variables.h"
#include "core/service/auth_service.h"
#include "core/store/local_storage.h"

namespace tiller {

CtrlSetting::CtrlSetting(QString tag)
    : AppWidgetController(std::move(tag)),
      timeOutSwitch(LocalStorage::savedWithPinTo),
      minutes(GlobalVariables::selectedTimeoutPIN),
      auth_(AuthService::find()) {}

void CtrlSetting::setTimeOut(bool on) {
  timeOutSwitch.set(on);
  LocalStorage::savedWithPinTo = on;
  funcToSavePINTO();
}

void CtrlSetting::chooseMinutes(int n) {
  if (n == minutes()) return;
  minutes.set(n);
  funcToSavePINTO();
}

void CtrlSetting::funcToSavePINTO() {
  // Without an authentication service the login id is empty, and the save is still called.
  const QString loginId = auth_ ? auth_->loginId() : QString();
  LocalStorage::savePinTimeoutSetting(loginId);
}

}  // namespace tiller
