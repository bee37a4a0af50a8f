#pragma once
// The records of the terminal's menu: groups of entries, each entry naming
// the page it opens and the window it opens it in, and the model the menus
// draw them from (the shell's menu data implements it).

#include "core/base/rx.h"
#include "core/model/parameter_window.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tiller {

struct MenuEntity {
  // The window of an entry that names none: id "Primary", the entry's name as
  // title, no arguments, one grid cell (382 by 499, at least 382 by 250),
  // placed by the desk.
  static ParameterWindow defaultWindow(const QString& name);

  MenuEntity(QString name, std::function<void(const ParameterWindow&)> onClickMenu,
             std::optional<ParameterWindow> parameter = std::nullopt);

  QString name;  // the label, and the page name
  ParameterWindow parameterWindows;
  std::function<void(const ParameterWindow&)> _onClickMenu;
  // False while the entry's page has no screen: the menus show it disabled.
  bool available = true;

  // Runs the click action with the entry's window.
  void onTriggerClick() const;
};

struct GroupMenu {
  static constexpr int headerHeight = 32;
  static constexpr int entryHeight = 40;

  QString name;
  std::vector<MenuEntity> menus;

  // The height of the group's section in the list view.
  int sectionHeight() const { return headerHeight + entryHeight * int(menus.size()); }
};

// Where the menus take their groups from.
class MenuModel {
 public:
  virtual ~MenuModel() = default;
  // The groups in display order, built anew at every call.
  virtual std::vector<GroupMenu> menuData() const = 0;
  // The entries of the names, in the order of the list; names without an entry are left out.
  std::vector<MenuEntity> getListMenu(const QStringList& names) const;
  // The first entry of that exact name, or nothing.
  std::optional<MenuEntity> getMenu(const QString& name) const;
  // Calls fn now and whenever the entries change (a page gains its screen).
  virtual Subscription listenMenu(std::function<void()> fn) const;
};

}  // namespace tiller
