/*
 * Keeps the favourite menu names, turns them into entries and edits them on a working copy. onInit
 * loads the stored names, then listens to the menu model, whose notices refresh the entries.
 * Editing runs from openEditMode through toggleTempMenu to saveMainMenu, or to closeEditMode,
 * which drops the copy; toggling touches neither the favourites nor the preferences.
 */
#include "ui/menu/app_menu_controller.h"

#include "core/store/local_storage.h"

#include <algorithm>

namespace tiller {

namespace {
std::vector<QString> toVector(const QStringList& l) { return std::vector<QString>(l.begin(), l.end()); }
QStringList toList(const std::vector<QString>& v) { return QStringList(v.begin(), v.end()); }
}  // namespace

AppMenuController::AppMenuController(std::shared_ptr<MenuModel> menuGroupData)
    : menuGroupData(std::move(menuGroupData)) {
  mainMenu.set(toVector(kDefaultMainMenu));
}

void AppMenuController::onInit() {
  getLocalData();
  // The entries follow the pages that gain their screens.
  if (menuGroupData) menuSub_ = menuGroupData->listenMenu([this] { updateSelectedMenu(); });
}

void AppMenuController::getLocalData() {
  const QStringList stored = LocalStorage::userPreferencesDB.mainMenu;
  if (!stored.isEmpty())
    mainMenu.set(toVector(stored));
  else
    updateMainMenuLocal();
  isGridMode = LocalStorage::userPreferencesDB.isSidebarModeGrid;
}

void AppMenuController::updateMainMenuLocal() {
  // An emptied bar is stored as it reads back after a restart: one empty
  // name, so that the built-in favourites do not return on the next sign-in.
  LocalStorage::userPreferencesDB.mainMenu = mainMenu.empty() ? QStringList{QString()} : toList(mainMenu());
  LocalStorage::saveUserPreference();
}

void AppMenuController::updateSelectedMenu() {
  selectedMenu.assign(menuGroupData ? menuGroupData->getListMenu(toList(mainMenu())) : std::vector<MenuEntity>{});
}

void AppMenuController::openEditMode() {
  // Editing forces the grid without storing that; closeEditMode reads the user's own choice back
  // from the preferences.
  isGridMode = true;
  isEditMode = true;
  tempMainMenu.set(mainMenu());
}

void AppMenuController::closeEditMode() {
  isGridMode = LocalStorage::userPreferencesDB.isSidebarModeGrid;
  isEditMode = false;
  tempMainMenu.clear();
}

void AppMenuController::resetTempMainMenu() { tempMainMenu.set(mainMenu()); }

void AppMenuController::saveMainMenu() {
  // The copy has to be taken over first, because closeEditMode clears it.
  mainMenu.set(tempMainMenu());
  updateMainMenuLocal();
  updateSelectedMenu();
  closeEditMode();
}

void AppMenuController::updateUserPreferences() {
  LocalStorage::userPreferencesDB.isSidebarModeGrid = isGridMode();
  LocalStorage::saveUserPreference();
}

void AppMenuController::toggleTempMenu(const QString& name) {
  // An added name goes to the end, so removing and adding it again moves it: tapping B twice turns
  // A, B, C into A, C and then A, C, B.
  tempMainMenu.update([&](std::vector<QString>& names) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
      names.push_back(name);
    else
      names.erase(it);
  });
}

}  // namespace tiller
