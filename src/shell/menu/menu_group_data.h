#pragma once
// The terminal's menu model: six groups of entries, each entry with the page
// it opens and its default window. The sidebar and drawer menus, the menu
// bar and the favourites bar draw from it, and every screen that opens
// another page by name goes through clickMenu. An entry whose page has no
// screen yet is marked unavailable; opening it does nothing.

#include "ui/menu/menu_entity.h"

#include <memory>

namespace tiller {

class ShellNavigation;

class MenuGroupData : public MenuModel {
 public:
  inline static const QString kLogOut = QStringLiteral("Log Out");

  explicit MenuGroupData(std::weak_ptr<ShellNavigation> navigationHelper);

  std::weak_ptr<ShellNavigation> navigationHelper;

  std::vector<GroupMenu> menuData() const override;
  // Opens the entry of that exact name, with a copy of the arguments when given
  // (in place of the entry's empty map); nothing for a name without an entry.
  void clickMenu(const QString& name, std::optional<WindowArguments> argument = std::nullopt) const;
  Subscription listenMenu(std::function<void()> fn) const override;

 private:
  // The entries hold the navigation weakly: an entry kept past the route opens nothing.
  static void open(const std::weak_ptr<ShellNavigation>& navigation, const ParameterWindow& window);
};

}  // namespace tiller
