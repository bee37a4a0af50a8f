#pragma once
// The settings page: the heading "PIN time out (Minutes)" with its switch,
// and while the switch is on, one check-box row per choice of minutes.

#include "shell/settings/setting_controller.h"
#include "ui/window/app_widget_view.h"

#include <vector>

namespace tiller {

class AppCheckBox;
class ToggleSwitch;

class SettingScreen : public AppWidgetViewOf<CtrlSetting> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 120; }
  using AppWidgetViewOf::AppWidgetViewOf;

  ToggleSwitch* timeOutSwitch() const { return switch_; }
  // The check box of each choice, in the order of the choices.
  const std::vector<AppCheckBox*>& choices() const { return boxes_; }
  QWidget* choiceRows() const { return rows_; }

 protected:
  QWidget* body() override;

 private:
  void sync();

  ToggleSwitch* switch_ = nullptr;
  QWidget* rows_ = nullptr;
  std::vector<AppCheckBox*> boxes_;
  SubscriptionBag subs_;
};

}  // namespace tiller
