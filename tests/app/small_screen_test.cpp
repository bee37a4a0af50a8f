// A first start on a screen 1,100 pixels wide, the terminal started as its
// main starts it (startTerminalApp) with a store of its own (no window size
// kept yet) and signed in through its login window: the main window fits
// itself to the screen, below the desk's 1200 pixels, and shows the single
// page with its start page at once; a page picked from the drawer shows too.
#include "terminal_app.h"

#include "harness/offscreen_screens.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/frame/drawer/app_drawer.h"
#include "shell/frame/main/main_screen.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "support/screen_fixture.h"
#include "ui/menu/sidebar_scroller_menu.h"
#include "ui/ui_events.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class SmallScreen : public ScreenFixture {
 protected:
  Start start() const override { return Start::LoginWindow; }
  harness::LiveApp::Program program() const override { return startTerminalApp; }

  QWidget* window() const { return app->window(); }
  MainScreenWrapper* wrapper() const { return qobject_cast<MainScreenWrapper*>(app->navigator().currentPage()); }
  MainScreen* screen() const { return wrapper() ? wrapper()->screen() : nullptr; }
  static QScreen* smallScreen() {
    for (QScreen* s : QGuiApplication::screens())
      if (s->geometry().width() == harness::kSmallScreenWidth) return s;
    return nullptr;
  }
  // What the single page shows: its top page's view, on screen and filling the page area.
  static ::testing::AssertionResult pageShown(PhoneLayout* phone, const QString& name) {
    CusNav* pages = phone->pages();
    QWidget* view = pages->topView();
    if (phone->titleShown() != name) return ::testing::AssertionFailure() << "titled " << phone->titleShown().toStdString();
    if (!view || !view->isVisible()) return ::testing::AssertionFailure() << "no page view on screen";
    if (view->size() != pages->size() || pages->height() < 300)
      return ::testing::AssertionFailure() << "the page is " << view->width() << "x" << view->height();
    return ::testing::AssertionSuccess();
  }
  // A click where Qt finds `expected` under the point, as a user's.
  static ::testing::AssertionResult clickOn(QWidget* expected, QPoint at) {
    QWidget* top = expected->window();
    QWidget* under = top->childAt(expected->mapTo(top, at));
    if (under != expected && !expected->isAncestorOf(under))
      return ::testing::AssertionFailure() << (under ? under->metaObject()->className() : "nothing")
                                           << " is where the control should be";
    click(expected, at);
    return ::testing::AssertionSuccess();
  }
};

TEST_F(SmallScreen, TheFirstSignInShowsTheStartPageAndTheDrawersPages) {
  QScreen* small = smallScreen();
  ASSERT_NE(small, nullptr) << "the test programs' offscreen screens";
  // The login window on the small screen, where the user starts the terminal.
  window()->setScreen(small);
  window()->move(small->availableGeometry().topLeft() + QPoint(10, 10));
  ASSERT_TRUE(waitUntil([&] { return window()->screen() == small; }));

  ASSERT_TRUE(reachMainWindow());
  ASSERT_NE(screen(), nullptr);
  MainController* main = MainController::find();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(waitUntil([&] { return main->isWindowReady; }));
  spin(50);
  // Fitted to the screen, nobody resizing it.
  EXPECT_LE(window()->frameGeometry().width(), harness::kSmallScreenWidth);
  EXPECT_LT(screen()->width(), MainScreen::kDesktopWidth);
  EXPECT_FALSE(screen()->isDesktopShown());
  EXPECT_FALSE(main->isDesktopMode());
  PhoneLayout* phone = screen()->phone();
  EXPECT_TRUE(waitUntil([&] { return pageShown(phone, "Home"); })) << pageShown(phone, "Home");

  // A page from the drawer: its group in the column, then its row.
  auto* button = phone->findChild<QWidget*>(QStringLiteral("drawerButton"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(clickOn(button, button->rect().center()));
  ASSERT_TRUE(waitUntil([&] { return phone->isDrawerOpen(); }));
  auto* list = qobject_cast<SidebarScrollerMenu*>(phone->drawer()->menuArea());
  ASSERT_NE(list, nullptr);
  int group = -1;
  for (int i = 0; i < int(list->groups().size()); ++i)
    for (const MenuEntity& e : list->groups()[size_t(i)].menus)
      if (e.name == "Quote") group = i;
  ASSERT_GE(group, 0);
  const QRect groupButton(0, group * (SidebarScrollerMenu::kGroupButtonHeight + 1),
                          SidebarScrollerMenu::kGroupColumnWidth, SidebarScrollerMenu::kGroupButtonHeight);
  ASSERT_TRUE(clickOn(list->groupColumn(), groupButton.center()));
  waitUntil([&] { return !list->isScrolling(); });
  ASSERT_TRUE(clickOn(list->entryList(), list->entryRect("Quote").center()));
  // The drawer stays until a tap beside it.
  if (phone->isDrawerOpen()) click(window(), QPoint(window()->width() - 20, window()->height() / 2));
  EXPECT_TRUE(waitUntil([&] { return pageShown(phone, "Quote"); })) << pageShown(phone, "Quote");
  EXPECT_EQ(main->navigationHelper->cusNav->currentPage(), "Quote");
  EXPECT_TRUE(main->navigationHelper->mdiNav->windowsByTag().empty()) << "opened on the hidden desk";
}

}  // namespace
}  // namespace tiller::test
