// The main window end to end: the whole terminal started as a user starts
// it, signed in through the login window against the in-process exchange,
// driven through its real widgets.
#include "core/base/global_variables.h"
#include "core/service/auth_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "exchange/market_feed.h"
#include "shell/frame/connection/connection_widget.h"
#include "shell/frame/drawer/app_drawer.h"
#include "shell/frame/main/main_screen.h"
#include "shell/frame/menu_bar/app_menu_bar.h"
#include "shell/frame/panic/panic_banner.h"
#include "shell/frame/status_bar/status_bar_controller.h"
#include "shell/frame/status_bar/status_bar_screen.h"
#include "shell/frame/title_bar/title_bar.h"
#include "shell/login/login_controller.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/ui_events.h"
#include "ui/controls/app_buttons.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class MainWindow : public ScreenFixture {
 protected:
  Start start() const override { return Start::MainWindow; }
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions options;
    options.marketTick = std::chrono::milliseconds(100);
    return options;
  }
  void SetUp() override {
    MainController::heartbeatPeriod = std::chrono::milliseconds(300);
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(wrapper(), nullptr);
  }
  void TearDown() override {
    ScreenFixture::TearDown();
    MainController::heartbeatPeriod = std::chrono::seconds(60);
  }

  MainScreenWrapper* wrapper() const { return qobject_cast<MainScreenWrapper*>(app->navigator().currentPage()); }
  MainScreen* screen() const { return wrapper() ? wrapper()->screen() : nullptr; }
  void resizeTo(int width, int height = 800) {
    app->window()->resize(width, height);
    spin(50);
  }
};

TEST_F(MainWindow, SignedInTheDeskShowsTheMenusAndTheLiveStatusBar) {
  resizeTo(1400);
  ASSERT_TRUE(waitUntil([&] { return screen()->isDesktopShown(); }));
  AppMenuBar* menus = wrapper()->menuBar();
  ASSERT_NE(menus, nullptr);
  EXPECT_EQ(menus->menuTitles(), (QStringList{"Account Info", "Index", "Stock", "Broker", "Order", "Advanced Order",
                                              "Template"}));
  // The status bar: the composite index moving, the server and the user.
  ASSERT_TRUE(waitUntil([&] { return screen()->statusBar() != nullptr; }));
  auto* bar = qobject_cast<StatusBarScreen*>(screen()->statusBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->hostShown(), app->exchange().hostPort());
  EXPECT_EQ(bar->userShown(), app->loginId());
  StatusBarController* status = bar->controller();
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(waitUntil([&] { return status->composite().lastPrice > 0; }, 5000));
  const auto first = status->composite().lastPrice;
  EXPECT_TRUE(waitUntil([&] { return status->composite().lastPrice != first; }, 8000));
  EXPECT_FALSE(screen()->connectionOverlay()->isVisible());
}

TEST_F(MainWindow, BelowTwelveHundredPixelsTheSinglePageLayoutTakesOver) {
  resizeTo(1200);
  EXPECT_TRUE(screen()->isDesktopShown());
  EXPECT_NE(wrapper()->menuBar(), nullptr);
  resizeTo(1100);
  EXPECT_FALSE(screen()->isDesktopShown());
  EXPECT_EQ(wrapper()->menuBar(), nullptr);  // the title bar keeps only its label and buttons
  EXPECT_TRUE(wrapper()->titleBar()->isVisible());
  // The drawer holds the whole menu; an entry opened from it becomes the page, titled by its name.
  PhoneLayout* phone = screen()->phone();
  phone->openDrawer();
  EXPECT_TRUE(phone->isDrawerOpen());
  EXPECT_EQ(phone->drawer()->toolbarLabels(), (QStringList{"Grid View", "Edit Favorite Menu"}));
  ASSERT_NE(phone->drawer()->menuArea(), nullptr);
  MainController::find()->menuGroupData->clickMenu("Settings");
  ASSERT_TRUE(waitUntil([&] { return phone->titleShown() == "Settings"; }));
  EXPECT_NE(phone->pages()->topView(), nullptr);
  // The window size is kept for the next start.
  EXPECT_EQ(LocalStorage::userPreferencesDB.windowsWidth, 1100);
}

TEST_F(MainWindow, TheServerDroppingShowsTheOverlayAndRetryReconnects) {
  resizeTo(1400);
  ConnectionWidget* overlay = screen()->connectionOverlay();
  dropServer();
  ASSERT_TRUE(waitUntil([&] { return overlay->isVisible(); }));
  ASSERT_TRUE(waitUntil([&] { return overlay->title() == "DISCONNECT"; }, 10000));
  EXPECT_FALSE(overlay->statusText().isEmpty());
  EXPECT_TRUE(waitUntil([&] { return wrapper()->menuBar()->menuTitles().isEmpty(); }));
  serverBack();
  click(overlay->retryButton());
  ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }, 10000));
  EXPECT_TRUE(waitUntil([&] { return !wrapper()->menuBar()->menuTitles().isEmpty(); }));
}

TEST_F(MainWindow, APanicBitFromTheHeartbeatShowsTheBanner) {
  resizeTo(1400);
  EXPECT_EQ(wrapper()->menuBar()->ticker(), nullptr);
  app->exchange().market().heartbeatStatus = 0x0040;
  ASSERT_TRUE(waitUntil([&] { return wrapper()->menuBar()->ticker() != nullptr; }, 5000));
  EXPECT_EQ(wrapper()->menuBar()->ticker()->message(), PanicTexts::message(1));
  // In the single-page layout the title alternates with the message.
  resizeTo(1000);
  EXPECT_TRUE(waitUntil([&] { return screen()->phone()->isPanicBannerShown(); }));
  app->exchange().market().heartbeatStatus = 0;
  EXPECT_TRUE(waitUntil([&] { return !screen()->phone()->isPanicBannerShown(); }, 5000));
}

TEST_F(MainWindow, LogOutReturnsToTheLoginWindowAndClearsTheUsersData) {
  ASSERT_NE(MainController::find(), nullptr);
  AuthService::find()->logOut();
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/login"; }));
  spin(50);
  EXPECT_EQ(MainController::find(), nullptr);
  EXPECT_EQ(qobject_cast<MainScreenWrapper*>(app->navigator().currentPage()), nullptr);
  EXPECT_FALSE(AuthService::find()->currentLogin().loginId.has_value());
  EXPECT_NE(LoginController::find(), nullptr);
  // Signing in again builds a fresh main window.
  ASSERT_TRUE(reachMainWindow());
  EXPECT_NE(MainController::find(), nullptr);
}

}  // namespace
}  // namespace tiller::test
