/*
 * Builds menu entries and finds them by exact name in the groups that menuData() hands over,
 * returning copies.
 */
#include "ui/menu/menu_entity.h"

#include <algorithm>

namespace tiller {

ParameterWindow MenuEntity::defaultWindow(const QString& name) {
  return ParameterWindow(QStringLiteral("Primary"), name, std::make_shared<WindowArguments>(), 382, 250,
                         ParameterWindow::kCellWidth, ParameterWindow::kCellHeight);
}

MenuEntity::MenuEntity(QString name, std::function<void(const ParameterWindow&)> onClickMenu,
                       std::optional<ParameterWindow> parameter)
    : name(std::move(name)),
      parameterWindows(parameter ? std::move(*parameter) : defaultWindow(this->name)),
      _onClickMenu(std::move(onClickMenu)) {}

void MenuEntity::onTriggerClick() const {
  if (_onClickMenu) _onClickMenu(parameterWindows);
}

// The groups are built once for the whole list. A name listed twice gives its entry twice; of
// several entries with one name, the first is taken.
std::vector<MenuEntity> MenuModel::getListMenu(const QStringList& names) const {
  const std::vector<GroupMenu> groups = menuData();
  std::vector<MenuEntity> out;
  for (const QString& name : names)
    for (const GroupMenu& g : groups) {
      auto it = std::find_if(g.menus.begin(), g.menus.end(), [&](const MenuEntity& e) { return e.name == name; });
      if (it != g.menus.end()) {
        out.push_back(*it);
        break;
      }
    }
  return out;
}

std::optional<MenuEntity> MenuModel::getMenu(const QString& name) const {
  for (const GroupMenu& g : menuData())
    for (const MenuEntity& e : g.menus)
      if (e.name == name) return e;
  return std::nullopt;
}

// This base version calls fn once and keeps nothing, so a model whose entries change has to
// override it.
Subscription MenuModel::listenMenu(std::function<void()> fn) const {
  fn();
  return {};
}

}  // namespace tiller
