// The menu model: six groups of 27 entries with their windows, clickMenu by
// exact name, a fresh window for the pages that open several times, and
// entries that stay disabled until their page has a screen.
#include "core/base/service_registry.h"
#include "core/service/auth_service.h"
#include "core/service/keyboard_service.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/desk_probe.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/navigation_helper.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Each test gets a freshly reset terminal, a ShellNavigation registered as the NavigationHelper,
// and a MenuGroupData built on that same navigation. A test clicks entries by name through the
// menu, then reads the outcome from the desk behind nav->mdiNav or from a window's controller. A
// page has a screen only while a ScopedPageFactory for it is alive, so a test that expects a
// window must create the factory before it clicks.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    KeyboardService::instance().reset();
    nav = std::make_shared<ShellNavigation>();
    nav->onInit();
    // The aliasing constructor makes the registry a second owner of the same navigation. Resetting
    // nav alone therefore does not destroy it while this registration stands.
    registry().put<NavigationHelper>(std::shared_ptr<NavigationHelper>(nav, nav.get()));
    menu = std::make_shared<MenuGroupData>(nav);
  }
  void TearDown() override {
    nav.reset();
    spin(5);
    resetTerminalState();
    KeyboardService::instance().reset();
  }
  // The desk's records of the open windows of a page.
  std::vector<ParameterWindow> windowsOf(const QString& title) const {
    // Matching goes by title and not by id, because several windows of one page share the title
    // but have different ids. The result is empty when the page has no open window.
    std::vector<ParameterWindow> out;
    for (const ParameterWindow& p : nav->mdiNav->getListWindow())
      if (p.title == title) out.push_back(p);
    return out;
  }

  std::shared_ptr<ShellNavigation> nav;
  std::shared_ptr<MenuGroupData> menu;
};

TEST_F(Menu, SixGroupsOfEntriesWithTheirWindows) {
  struct Row {
    const char* group;
    const char* entry;
    double w, h, minW, minH;
  };
  const Row rows[] = {
      {"Account Info", "Account Info", 382, 499, 382, 250},
      {"Account Info", "Cash Withdraw", 770, 512, 382, 499},
      {"Account Info", "Exercise Right/Warrant", 680, 524, 382, 250},
      {"Account Info", "Portfolio", 764, 499, 382, 250},
      {"Account Info", "Holiday", 382, 499, 382, 250},
      {"Account Info", "Password/PIN Change", 382, 499, 382, 250},
      {"Account Info", "Settings", 382, 499, 382, 250},
      {"Account Info", "AskMe", 382, 499, 382, 499},
      {"Account Info", "Log Out", 382, 499, 382, 250},
      {"Index", "Index", 770, 524, 382, 250},
      {"Index", "Index Detail", 770, 524, 382, 250},
      {"Stock", "Running Trade", 382, 499, 382, 250},
      {"Stock", "Quote", 382, 499, 382, 250},
      {"Stock", "Stock Favorite", 382, 499, 382, 250},
      {"Stock", "Stock Ranking", 382, 499, 382, 250},
      {"Stock", "Stock Chart", 764, 499, 764, 499},
      {"Stock", "Stock Sector", 382, 499, 382, 250},
      {"Broker", "Broker Ranking All", 1146, 499, 764, 499},
      {"Broker", "Broker Ranking By Stock", 955, 499, 764, 499},
      {"Order", "Order", 764, 499, 382, 250},
      {"Order", "Order List", 764, 499, 382, 250},
      {"Order", "Historical Order List", 764, 499, 382, 250},
      {"Order", "Trade List", 764, 499, 382, 250},
      {"Order", "Historical Trade List", 764, 499, 382, 250},
      {"Advanced Order", "GTC Order", 764, 499, 382, 250},
      {"Advanced Order", "Historical GTC Order List", 764, 499, 764, 499},
      {"Advanced Order", "Speed Order", 382, 499, 382, 250},
  };
  const std::vector<GroupMenu> groups = menu->menuData();
  QStringList groupNames;
  for (const GroupMenu& g : groups) groupNames << g.name;
  EXPECT_EQ(groupNames, QStringList({"Account Info", "Index", "Stock", "Broker", "Order", "Advanced Order"}));
  // The index runs on across the groups, so the rows must stand in menu order, group after group.
  size_t i = 0;
  for (const GroupMenu& g : groups)
    for (const MenuEntity& e : g.menus) {
      // Stops the test at a surplus entry before rows is read past its end.
      ASSERT_LT(i, std::size(rows));
      const Row& r = rows[i++];
      EXPECT_EQ(g.name, r.group);
      EXPECT_EQ(e.name, r.entry);
      const ParameterWindow& p = e.parameterWindows;
      EXPECT_EQ(p.id, "Primary") << r.entry;
      EXPECT_EQ(p.title, r.entry);
      EXPECT_TRUE(p.arguments().empty());
      EXPECT_EQ(std::tuple(p.width, p.height, p.minWidth, p.minHeight), std::tuple(r.w, r.h, r.minW, r.minH))
          << r.entry;
      EXPECT_EQ(std::pair(p.x, p.y), std::pair(-1.0, -1.0));
    }
  // Catches missing entries: with one entry too few the loop would pass and i would end at 26
  // instead of 27.
  EXPECT_EQ(i, std::size(rows));
  // Built anew at every call: a change to one result does not reach the next.
  std::vector<GroupMenu> changed = menu->menuData();
  // The argument map is reached through a pointer, so copied window data could still share one
  // map. Writing into the first result and asking again shows that it does not.
  changed[0].menus[0].parameterWindows.argument->insert("x", 1);
  EXPECT_TRUE(menu->menuData()[0].menus[0].parameterWindows.arguments().empty());
}

TEST_F(Menu, NamesMatchExactlyAndPagesWithoutAnEntryDoNotOpen) {
  // Both pages have a screen, so a refused click can only come from the name: "order" differs in
  // case, and "Break Order" has no menu entry.
  ScopedPageFactory order("Order", probeFactory());
  ScopedPageFactory breakOrder("Break Order", probeFactory());
  menu->clickMenu("order");
  menu->clickMenu("Break Order");
  menu->clickMenu("Home");
  EXPECT_TRUE(nav->mdiNav->windowsByTag().empty());
  EXPECT_FALSE(menu->getMenu("order"));
  menu->clickMenu("Order");
  EXPECT_EQ(windowsOf("Order").size(), 1u);
}

TEST_F(Menu, QuoteOpensOneMoreWindowAtEveryClickOrderBringsItsOneWindowForward) {
  ScopedPageFactory quote("Quote", probeFactory());
  ScopedPageFactory order("Order", probeFactory());
  menu->clickMenu("Quote");
  menu->clickMenu("Quote");
  const auto quotes = windowsOf("Quote");
  ASSERT_EQ(quotes.size(), 2u);
  EXPECT_NE(quotes[0].id, quotes[1].id);
  // The id of a repeated window is generated, 36 characters in total, unlike the fixed
  // "Primary.mdi" of a page with a single window.
  EXPECT_EQ(quotes[0].id.size(), 32 + 4);  // 32 hexadecimal digits and ".mdi"

  WindowArguments buy;
  buy.insert("typeOrder", 0);
  buy.insert("price", 9250);
  menu->clickMenu("Order", buy);
  WindowArguments sell;
  // The price is left out on purpose: if the second click merged its map into the first, 9250
  // would still show up in the text below.
  sell.insert("typeOrder", 1);
  menu->clickMenu("Order", sell);
  ASSERT_EQ(windowsOf("Order").size(), 1u);
  auto* c = dynamic_cast<ProbeController*>(findWindowController("Order.Primary.mdi"));
  ASSERT_NE(c, nullptr);
  // The first click creates the window with its arguments, and only the second reaches it as an
  // update, hence 1 and not 2.
  EXPECT_EQ(c->argumentUpdates, 1);
  EXPECT_TRUE(c->isFocus());
  // Exactly the new map: nothing of the earlier call stays.
  EXPECT_EQ(argumentsText(c->argument()), "{typeOrder: 1}");
  buy.insert("lot", 5);  // the menu copied the map
  EXPECT_EQ(argumentsText(c->argument()), "{typeOrder: 1}");
}

TEST_F(Menu, HolidayOpensItsDefaultWindowWithoutTheArguments) {
  ScopedPageFactory holiday("Holiday", probeFactory());
  WindowArguments a;
  a.insert("year", 2024);
  menu->clickMenu("Holiday", a);
  const auto opened = windowsOf("Holiday");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].arguments().empty());
  EXPECT_EQ(opened[0].id, "Primary.mdi");
}

TEST_F(Menu, LogOutSignsTheUserOut) {
  auto users = std::make_shared<UserService>();
  registry().put<UserService>(users);
  LoginOrder login;
  login.loginId = "ANDI";
  // A login must be set first, or the signed-out check could pass without the click having done
  // anything.
  users->authService->currentLogin.set(login);
  menu->clickMenu("Log Out");
  EXPECT_FALSE(users->authService->isSignedIn());
  EXPECT_EQ(ShellBridge::recordedRoutes, QStringList({"/login"}));
  EXPECT_TRUE(nav->mdiNav->windowsByTag().empty());
}

TEST_F(Menu, ListOfFavouritesKeepsItsOrderAndDropsUnknownNames) {
  // Unknown and empty names leave no gap, so result positions need not match the request: "Order"
  // moves from index 2 to 1. Neither page has a screen here, so disabled entries are listed too.
  const auto entries = menu->getListMenu({"Quote", "No Such Entry", "Order", ""});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Quote");
  EXPECT_EQ(entries[1].name, "Order");
}

TEST_F(Menu, EntriesWithoutAScreenAreDisabledUntilTheirPageHasOne) {
  // Looks the entry up anew at each call, since an entry fetched earlier need not show a later
  // change. The name must exist, because the result is dereferenced unchecked.
  auto available = [&](const QString& name) { return menu->getMenu(name)->available; };
  EXPECT_FALSE(available("Quote"));
  EXPECT_TRUE(available("Log Out"));
  int told = 0;
  // The listener is called once on subscribing, then when the factory appears and again when it
  // goes, which gives 1, 2 and 3. It captures told by reference, so told is declared first and
  // outlives the subscription.
  Subscription sub = menu->listenMenu([&] { ++told; });
  EXPECT_EQ(told, 1);
  {
    ScopedPageFactory quote("Quote", probeFactory());
    EXPECT_TRUE(available("Quote"));
    EXPECT_EQ(told, 2);
  }
  EXPECT_FALSE(available("Quote"));
  EXPECT_EQ(told, 3);
  // A disabled entry opens nothing.
  menu->clickMenu("Quote");
  EXPECT_TRUE(nav->mdiNav->windowsByTag().empty());
}

TEST_F(Menu, AnEntryKeptPastTheRouteOpensNothing) {
  ScopedPageFactory order("Order", probeFactory());
  // Copied while the navigation is alive, so the entry and its click handler can be used after the
  // route is gone.
  const MenuEntity entry = *menu->getMenu("Order");
  // Both owners, the fixture and the registry, have to let go before the navigation can be
  // destroyed. This also relies on neither the menu nor the copied entry keeping it alive.
  nav.reset();
  registry().remove<NavigationHelper>();
  entry.onTriggerClick();  // the navigation is gone: nothing happens
  SUCCEED();
}

}  // namespace
}  // namespace tiller::test
