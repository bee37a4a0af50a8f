/*
 * Gives three pages their controller and view, which makes them openable; each name must equal its
 * registry entry letter for letter, or provide changes nothing and returns false.
 */
#include "shell/pages/shell_pages.h"

#include "shell/holiday/holiday_screen.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/settings/setting_screen.h"
#include "shell/testpage/test_screen.h"

namespace tiller {

void provideShellPages() {
  CusNavRoute::provide(QStringLiteral("Holiday"), PageFactory::of<HolidayController, HolidayScreen>());
  CusNavRoute::provide(QStringLiteral("Settings"), PageFactory::of<CtrlSetting, SettingScreen>());
  CusNavRoute::provide(QStringLiteral("Test"), PageFactory::of<TestController, TestScreenMain>());
}

}  // namespace tiller
