#pragma once
// The favourite menu entries and the view of the drawer's menu (grid or
// list), with the editing of the favourites. The view choice and the
// favourites are kept in the user preferences ("isSidebarModeGrid",
// "mainMenu"), so they survive a restart.

#include "core/base/rx.h"
#include "ui/menu/menu_entity.h"

#include <QString>

#include <memory>

namespace tiller {

class AppMenuController {
 public:
  inline static const QStringList kDefaultMainMenu{QStringLiteral("Stock Favorite"), QStringLiteral("Running Trade")};

  explicit AppMenuController(std::shared_ptr<MenuModel> menuGroupData);
  AppMenuController(const AppMenuController&) = delete;
  AppMenuController& operator=(const AppMenuController&) = delete;

  std::shared_ptr<MenuModel> menuGroupData;
  Rx<bool> isGridMode{false};
  Rx<bool> isEditMode{false};
  // The favourites, in bar order.
  RxList<QString> mainMenu;
  // The working copy while editing.
  RxList<QString> tempMainMenu;
  // The favourites as entries (names without an entry are left out); the favourites bar draws them.
  RxList<MenuEntity> selectedMenu;

  void onInit();
  void getLocalData();
  void updateMainMenuLocal();
  void updateSelectedMenu();
  void openEditMode();
  void closeEditMode();
  void resetTempMainMenu();
  void saveMainMenu();
  // Stores isGridMode as the view choice.
  void updateUserPreferences();
  // An entry tapped while editing: added to the working copy when absent, removed when present.
  void toggleTempMenu(const QString& name);

 private:
  Subscription menuSub_;
};

}  // namespace tiller
