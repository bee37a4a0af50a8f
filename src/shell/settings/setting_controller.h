#pragma once
// The "Settings" window: whether a validated trading PIN expires, and after
// how many minutes. The choice lives in the run's globals that the
// authentication service reads at the next PIN validation, and is stored
// at once in the saved-login record "idSaved".

#include "core/base/rx.h"
#include "ui/window/app_widget_controller.h"

namespace tiller {

class AuthService;

class CtrlSetting : public AppWidgetController {
  Q_OBJECT
 public:
  explicit CtrlSetting(QString tag);

  // Whether the PIN expires; starts from the run's switch.
  Rx<bool> timeOutSwitch;
  // The chosen minutes: the run's own selection, not a copy.
  Rx<int>& minutes;

  // The switch turned: kept for the run and stored.
  void setTimeOut(bool on);
  // A choice of minutes checked; the one already chosen changes nothing.
  void chooseMinutes(int n);
  // Stores the current choice for the signed-in login id.
  void funcToSavePINTO();

 private:
  AuthService* auth_;
};

}  // namespace tiller
