/*
 * Builds the menu model from a fixed table and carries clicks to the navigation. menuData turns
 * each row into an entity with a default window, an availability flag and an action chosen by its
 * Click kind; clickMenu finds an entity by name, may replace its arguments and triggers it. The
 * model is rebuilt on each menuData call, so a menu that redraws through listenMenu picks up pages
 * that have become available since.
 */
#include "shell/menu/menu_group_data.h"

#include "core/base/app_utils.h"
#include "core/service/auth_service.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

namespace {

enum class Click {
  Open,       // the entry's own window
  Fresh,      // a copy of it with a new id: one more window at every click
  Default,    // a newly built default window (the entry's arguments are not used)
  LogOut,
};

// The default size comes before the minimum size: "Portfolio" with 764, 499, 382, 250 opens at 764
// by 499 with a minimum of 382 by 250. ParameterWindow in menuData takes the two pairs the other
// way round.
struct Entry {
  const char* name;
  double width, height, minWidth, minHeight;
  Click click = Click::Open;
};

struct Group {
  const char* name;
  std::vector<Entry> entries;
};

const std::vector<Group>& table() {
  static const std::vector<Group> groups = {
      {"Account Info",
       {{"Account Info", 382, 499, 382, 250},
        {"Cash Withdraw", 770, 512, 382, 499},
        {"Exercise Right/Warrant", 680, 524, 382, 250},
        {"Portfolio", 764, 499, 382, 250},
        {"Holiday", 382, 499, 382, 250, Click::Default},
        {"Password/PIN Change", 382, 499, 382, 250},
        {"Settings", 382, 499, 382, 250},
        {"AskMe", 382, 499, 382, 499},
        {"Log Out", 382, 499, 382, 250, Click::LogOut}}},
      {"Index", {{"Index", 770, 524, 382, 250}, {"Index Detail", 770, 524, 382, 250}}},
      {"Stock",
       {{"Running Trade", 382, 499, 382, 250},
        {"Quote", 382, 499, 382, 250, Click::Fresh},
        {"Stock Favorite", 382, 499, 382, 250},
        {"Stock Ranking", 382, 499, 382, 250},
        {"Stock Chart", 764, 499, 764, 499, Click::Fresh},
        {"Stock Sector", 382, 499, 382, 250}}},
      {"Broker", {{"Broker Ranking All", 1146, 499, 764, 499}, {"Broker Ranking By Stock", 955, 499, 764, 499}}},
      {"Order",
       {{"Order", 764, 499, 382, 250},
        {"Order List", 764, 499, 382, 250},
        {"Historical Order List", 764, 499, 382, 250},
        {"Trade List", 764, 499, 382, 250},
        {"Historical Trade List", 764, 499, 382, 250}}},
      {"Advanced Order",
       {{"GTC Order", 764, 499, 382, 250},
        {"Historical GTC Order List", 764, 499, 764, 499},
        {"Speed Order", 382, 499, 382, 250, Click::Fresh}}},
  };
  return groups;
}

}  // namespace

MenuGroupData::MenuGroupData(std::weak_ptr<ShellNavigation> navigationHelper)
    : navigationHelper(std::move(navigationHelper)) {}

void MenuGroupData::open(const std::weak_ptr<ShellNavigation>& navigation, const ParameterWindow& window) {
  if (auto nav = navigation.lock()) nav->openWidget(window);
}

std::vector<GroupMenu> MenuGroupData::menuData() const {
  std::vector<GroupMenu> out;
  for (const Group& g : table()) {
    GroupMenu group{QString::fromLatin1(g.name), {}};
    for (const Entry& e : g.entries) {
      const QString name = QString::fromLatin1(e.name);
      std::function<void(const ParameterWindow&)> action;
      // The actions capture a weak pointer and not this, so an entity may outlive the model that
      // made it.
      switch (e.click) {
        case Click::Open:
          action = [nav = navigationHelper](const ParameterWindow& p) { open(nav, p); };
          break;
        case Click::Fresh:
          // The seed is drawn inside the action, at the click; drawn outside, repeated clicks on
          // one entity would share an id.
          action = [nav = navigationHelper](const ParameterWindow& p) { open(nav, p.copyWith(AppUtils::randomSeed())); };
          break;
        case Click::Default:
          action = [nav = navigationHelper, name](const ParameterWindow&) { open(nav, MenuEntity::defaultWindow(name)); };
          break;
        case Click::LogOut:
          action = [](const ParameterWindow&) {
            if (auto* users = UserService::instance()) users->authService->logOut();
          };
          break;
      }
      MenuEntity entity(name, std::move(action),
                        ParameterWindow(QStringLiteral("Primary"), name, std::make_shared<WindowArguments>(),
                                        e.minWidth, e.minHeight, e.width, e.height));
      // Logging out opens no page, so the route table is not asked about it.
      entity.available = e.click == Click::LogOut || CusNavRoute::isAvailable(name);
      group.menus.push_back(std::move(entity));
    }
    out.push_back(std::move(group));
  }
  return out;
}

void MenuGroupData::clickMenu(const QString& name, std::optional<WindowArguments> argument) const {
  std::optional<MenuEntity> entry = getMenu(name);
  if (!entry) return;
  // A new map replaces the pointer in this local copy rather than being written into the existing
  // map. The F2 shortcut, for example, arrives here as "Order" with typeOrder 0.
  if (argument) entry->parameterWindows.argument = std::make_shared<WindowArguments>(*argument);
  entry->onTriggerClick();
}

Subscription MenuGroupData::listenMenu(std::function<void()> fn) const {
  // Called right away so the listener starts from the current state; this has to precede the move,
  // after which fn can no longer be relied on.
  fn();
  return CusNavRoute::onChanged(std::move(fn));
}

}  // namespace tiller
