/*
 * Reads, flips and stores the dark or light choice; the installed theme answers first, and the
 * stored preference stands in while no theme is installed.
 */
#include "shell/frame/main/theme_toggle.h"

#include "core/store/local_storage.h"
#include "ui/theme/global_style.h"

namespace tiller::ThemeToggle {

bool isDark() { return AppTheme::isInstalled() ? AppTheme::isDark() : LocalStorage::userPreferencesDB.isDarkTheme; }

void toggle() {
  const bool dark = !isDark();
  AppTheme::setDark(dark);
  LocalStorage::userPreferencesDB.isDarkTheme = dark;
  LocalStorage::saveUserPreference();
}

Subscription listen(std::function<void()> fn) { return AppTheme::onChanged(std::move(fn)); }

}  // namespace tiller::ThemeToggle
