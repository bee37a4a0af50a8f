// The main route's controller: what it registers, the heartbeat, the layout
// flag from the stored width and each layout's first-time work, the
// shortcuts, the theme toggle, the approval dialog at start, and (against
// the exchange) the heartbeat on the wire and the activation of every page
// with the connection state.
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/bridge/template_requests.h"
#include "core/service/auth_service.h"
#include "core/service/keyboard_service.h"
#include "core/service/template_controller.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "exchange/handlers.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/desk_probe.h"
#include "shell/live_probe.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"
#include "support/screen_fixture.h"
#include "ui/dialogs/terms_approval_dialog.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/theme/global_style.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using namespace std::chrono_literals;
using harness::LiveTerminal;
using Keys = std::map<QString, int>;

// Stands in for the template requests so that no request leaves the test. Only the request for the
// group list is counted, because the tests use it as the sign that the desk's first-time work ran;
// the other two calls do nothing.
class CountingTemplates : public TemplateRequests {
 public:
  void templateGroupListRequest(const QString&) override { ++nameRequests; }
  void templateGroupListMemberRequest(const QStringList&, const QString&) override {}
  void templateGroupListMemberUpdateRequest(const WindowTemplates&, const QString&, const QString&) override {}
  int nameRequests = 0;
};

// Hands the key straight to the keyboard service, so no window needs the focus. The result is the
// service's own answer: true when an action took the key, false once the route's actions are gone.
bool press(int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  return KeyboardService::instance().handleKeyEvent(e);
}

// The route without a server: the controller and what it makes.
class MainRoute : public ::testing::Test {
 protected:
  // Prepares what the controller looks up but does not bind it. A test that needs other stored
  // preferences or flags sets them first and then calls start().
  void SetUp() override {
    resetTerminalState();
    KeyboardService::instance().reset();
    AppTheme::install(true);
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    LoginOrder login;
    login.loginId = "ANDI";
    users->authService->currentLogin.set(login);
    registry().put<TemplateRequests>(templates);
  }
  // Some tests have already unbound the controller when this runs, so unbind() must bear being
  // called with nothing bound.
  void TearDown() override {
    MainController::unbind();
    // Lets events still queued by the unbinding run while the user service exists; it is let go on
    // the next line.
    spin(5);
    users.reset();
    resetTerminalState();
    KeyboardService::instance().reset();
    AppTheme::install(true);
  }
  // The width is stored before bind() because the controller takes its layout flag from it while
  // it is being bound. A width stored afterwards would not choose the layout.
  MainController& start(double storedWidth = UserPreferencesModel::kDefaultWidth) {
    LocalStorage::userPreferencesDB.windowsWidth = storedWidth;
    return MainController::bind();
  }
  // The probe behind an open window or page, or null when there is none under that tag. The layout
  // shows in the tag: "Order.Primary.mdi" is a window on the desk, "Home.Primary" a single page.
  static ProbeController* controller(const QString& tag) {
    return dynamic_cast<ProbeController*>(findWindowController(tag));
  }

  std::shared_ptr<UserService> users;
  std::shared_ptr<CountingTemplates> templates = std::make_shared<CountingTemplates>();
  // These three put probes in place of the real pages, so that activations and arguments can be
  // counted. As members they exist before SetUp() and outlast TearDown(), which covers every page
  // the controller opens or closes in between.
  ScopedPageFactory order{"Order", probeFactory()};
  ScopedPageFactory home{"Home", probeFactory()};
  ScopedPageFactory statusBar{"Status Bar", probeFactory()};
};

// Checks both ends of the route's life: the registry must hold the very objects the controller
// owns, not second copies, and must give them up when the route is left.
TEST_F(MainRoute, RegistersWhatTheWindowsRelyOnForTheRouteOnly) {
  MainController& main = start();
  EXPECT_EQ(registry().find<MainController>(), &main);
  EXPECT_EQ(registry().find<NavigationHelper>(), main.navigationHelper.get());
  EXPECT_EQ(registry().find<AppMenuController>(), main.menuController.get());
  EXPECT_EQ(registry().find<TemplateController>(), main.templateController.get());
  EXPECT_NE(registry().find<MdiControllerWrapper>(), nullptr);
  EXPECT_NE(registry().find<CusNavController>(), nullptr);
  EXPECT_EQ(main.menuController->menuGroupData, main.menuGroupData);
  EXPECT_EQ(main.keyboardService->keyActions.size(), 3u);
  // The windows ask the main window for the layout.
  EXPECT_TRUE(MainWindowState::isDesktopLayout());

  // The reference main is not used past this point; what follows asks the registry and the
  // keyboard service instead.
  MainController::unbind();
  for (bool left : {registry().isRegistered<MainController>(), registry().isRegistered<NavigationHelper>(),
                    registry().isRegistered<AppMenuController>(), registry().isRegistered<TemplateController>(),
                    registry().isRegistered<MdiControllerWrapper>(), registry().isRegistered<MainWindowState>()})
    EXPECT_FALSE(left);
  EXPECT_TRUE(KeyboardService::instance().keyActions.empty());
  EXPECT_FALSE(press(Qt::Key_Escape));
  // Entering again builds everything anew.
  MainController& again = start();
  EXPECT_EQ(registry().find<MainController>(), &again);
}

// Reads the timer's settings rather than waiting a minute: 60000 milliseconds, repeating. After
// onClose() there is no timer at all, not merely a stopped one.
TEST_F(MainRoute, TheHeartbeatRepeatsEverySixtySeconds) {
  MainController& main = start();
  QTimer* timer = main.heartbeatTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_FALSE(timer->isSingleShot());
  EXPECT_EQ(timer->interval(), 60000);
  main.onClose();
  EXPECT_EQ(main.heartbeatTimer(), nullptr);
}

TEST_F(MainRoute, TheStoredWidthChoosesTheLayoutFlag) {
  // 1199 and 1200 lie on either side of the limit and show that 1200 itself already counts as the
  // desk. The default width must be a desk width too.
  const std::pair<double, bool> cases[] = {{1199, false}, {1200, true}, {UserPreferencesModel::kDefaultWidth, true}};
  for (const auto& [width, desktop] : cases) {
    MainController& main = start(width);
    EXPECT_EQ(main.isDesktopMode(), desktop) << width;
    EXPECT_EQ(main.navigationHelper->desktopMode, desktop) << width;
    EXPECT_EQ(GlobalVariables::isDesktopLayout(), desktop) << width;
    // Only the flag: nothing was opened or activated.
    EXPECT_TRUE(main.navigationHelper->cusNav->pages().empty());
    // Each round needs a controller of its own, bound after that round's width was stored.
    MainController::unbind();
  }
}

// Widths reported before windowShown() are only remembered, and the last of them decides. From
// then on each crossing of 1200 switches the layout, while the template request, the status bar
// and the start page must not be made a second time.
TEST_F(MainRoute, EachLayoutDoesItsFirstTimeWorkOnce) {
  MainController& main = start();
  main.onScreenWidth(900);  // before the window is shown: no switch
  EXPECT_TRUE(main.isDesktopMode());
  main.onScreenWidth(1300);  // the width it shows with
  main.windowShown();
  EXPECT_EQ(templates->nameRequests, 1);
  EXPECT_EQ(main.statusBarTag(), "Status Bar.Primary");
  ProbeController* bar = controller("Status Bar.Primary");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->actives, 1);  // started after the desk was activated
  EXPECT_TRUE(main.navigationHelper->mdiNav->windowsByTag().contains("Status Bar.Primary"));

  main.menuGroupData->clickMenu("Order");
  ProbeController* desk = controller("Order.Primary.mdi");
  ASSERT_NE(desk, nullptr);
  // Half a pixel below the limit is already the single page, so the width must be compared
  // unrounded: rounded to 1200 it would stay on the desk.
  main.onScreenWidth(1199.5);
  EXPECT_FALSE(main.isDesktopMode());
  EXPECT_FALSE(GlobalVariables::isDesktopLayout());
  EXPECT_EQ(desk->inactives, 1);
  EXPECT_EQ(main.navigationHelper->cusNav->currentPage(), "Home");
  // Traced for the order window: active 1 when opened and inactive 1 at 1199.5; here active 2, at
  // 800 inactive 2, at 1300 active 3. The single page was visited twice, yet its list still holds
  // one page.
  main.onScreenWidth(1200);
  main.onScreenWidth(800);
  main.onScreenWidth(1300);
  EXPECT_EQ(templates->nameRequests, 1);
  EXPECT_EQ(main.navigationHelper->cusNav->pages().size(), 1u);
  EXPECT_EQ(controller("Order.Primary.mdi"), desk);  // the window survived every switch
  EXPECT_EQ(desk->actives, 3);
  EXPECT_EQ(desk->inactives, 2);
}

// The first start stores a desk width (1280), but a window fitted to a
// screen 1,100 pixels wide has its width before it is shown: the single
// page, with its start page, as soon as the window is on screen.
TEST_F(MainRoute, AWidthGivenBeforeTheWindowShowsIsTheLayoutItShowsWith) {
  MainController& main = start();
  main.onScreenWidth(1100);
  EXPECT_TRUE(main.isDesktopMode());  // not before the window is ready
  EXPECT_TRUE(main.navigationHelper->cusNav->pages().empty());
  main.windowShown();
  EXPECT_FALSE(main.isDesktopMode());
  EXPECT_FALSE(main.navigationHelper->desktopMode);
  EXPECT_FALSE(GlobalVariables::isDesktopLayout());
  EXPECT_EQ(main.navigationHelper->cusNav->currentPage(), "Home");
  ProbeController* home = controller("Home.Primary");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->actives, 1);
  // The desk's first-time work waits for the desk.
  EXPECT_EQ(templates->nameRequests, 0);
  EXPECT_TRUE(main.statusBarTag().isEmpty());
  // An entry chosen now opens as the page, not on the hidden desk.
  main.menuGroupData->clickMenu("Order");
  EXPECT_EQ(main.navigationHelper->cusNav->currentPage(), "Order");
  EXPECT_EQ(controller("Order.Primary.mdi"), nullptr);
  // The desk is reached for the first time only here, so the template request and the status bar
  // that windowShown() left out at 1100 are made up for now.
  main.onScreenWidth(1300);
  EXPECT_EQ(templates->nameRequests, 1);
  EXPECT_EQ(main.statusBarTag(), "Status Bar.Primary");
}

// F2 opens the order window with typeOrder 0. F4 finds it open and passes it typeOrder 1 instead
// of opening another: the controller is the same and has had one argument update.
TEST_F(MainRoute, FunctionKeysOpenTheOrderWindowOnBuyOrSellAndEscapeClosesTheTop) {
  MainController& main = start();
  main.windowShown();
  EXPECT_TRUE(press(Qt::Key_F2));
  ProbeController* order = controller("Order.Primary.mdi");
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(argumentsText(order->argument()), "{typeOrder: 0}");
  EXPECT_TRUE(press(Qt::Key_F4));
  EXPECT_EQ(controller("Order.Primary.mdi"), order);
  EXPECT_EQ(argumentsText(order->argument()), "{typeOrder: 1}");
  EXPECT_EQ(order->argumentUpdates, 1);
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_EQ(controller("Order.Primary.mdi"), nullptr);
  // The status bar has no window: Escape on an empty desk changes nothing.
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_TRUE(main.navigationHelper->mdiNav->windowsByTag().contains("Status Bar.Primary"));
}

TEST_F(MainRoute, TheApprovalDialogShowsAtStartOnlyWhenTheSignInAsksForIt) {
  start();
  // Gives a dialog that is shown with a delay the time to appear; without this the null below
  // would prove nothing.
  spin(10);
  EXPECT_EQ(MainController::find()->termsDialog(), nullptr);
  EXPECT_FALSE(GlobalVariables::isMainDialogTNCOnScreen());
  MainController::unbind();

  // Set before start(), since the controller decides about the dialog as it starts.
  GlobalVariables::termsApprovalRequired.set(true);
  MainController& main = start();
  EXPECT_EQ(main.termsDialog(), nullptr);  // after the first frame
  spin(10);
  ASSERT_NE(main.termsDialog(), nullptr);
  EXPECT_TRUE(main.termsDialog()->isVisible());
  EXPECT_TRUE(GlobalVariables::isMainDialogTNCOnScreen());
  main.termsDialog()->cancel();
  EXPECT_FALSE(GlobalVariables::isMainDialogTNCOnScreen());
  // The dialog is deleted through a posted event, which this runs at once. The on-screen flag must
  // already be down before that, as soon as the dialog is cancelled.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main.termsDialog(), nullptr);
}

// The controller, the applied theme and the stored preference must agree after each toggle. Two
// toggles cover both directions and end on the dark theme it began with.
TEST_F(MainRoute, TheThemeToggleSwitchesAndStoresTheTheme) {
  LocalStorage::userPreferencesDB.isDarkTheme = true;
  MainController& main = start();
  main.changeTheme();
  EXPECT_FALSE(main.isDarkTheme());
  EXPECT_FALSE(AppTheme::isDark());
  EXPECT_FALSE(LocalStorage::userPreferencesDB.isDarkTheme);
  main.changeTheme();
  EXPECT_TRUE(main.isDarkTheme());
  EXPECT_TRUE(AppTheme::isDark());
  EXPECT_TRUE(LocalStorage::userPreferencesDB.isDarkTheme);
}

// ------------------------------------------------------- against the exchange

class MainLive : public ScreenFixture {
 protected:
  // Wraps the exchange's own handler as soon as the exchange has started, so that the first
  // heartbeat is counted too. The wrapper reaches the counter through this, so the fixture must
  // outlive the exchange.
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o;
    o.onExchangeStarted = [this](exchange::Exchange& ex) {
      const exchange::PackageHandler* original = ex.handlers().find(exchange::Channel::Request, 65535);
      ASSERT_NE(original, nullptr);
      // The original handler is copied into the lambda before add() registers the wrapper under
      // the same channel and number. Calling it after counting keeps the terminal's answer as it
      // was.
      ex.handlers().add(exchange::Channel::Request, 65535,
                        [this, reply = *original](exchange::RequestContext& ctx, const exchange::Request& r) {
                          ++*heartbeats;
                          reply(ctx, r);
                        });
    };
    return o;
  }
  LiveProbeController* probe(const QString& tag) const {
    return dynamic_cast<LiveProbeController*>(findWindowController(tag));
  }
  // Cuts the connection and checks the keys while it is down and once it is back. The key it
  // watches is fixed, so the caller must have a page open that holds QT.BBCA.RG.
  void dropAndReconnect(const Keys& expected) {
    StompConnection& connection = terminal->connection();
    // The reconnection can be quick: the states are seen as they come, not polled.
    std::vector<int> heldWhileDown;
    Subscription watch = connection.state.listen([&](StompState s) {
      if (s != StompState::CONNECTED) heldWhileDown.push_back(connection.realtimeCount("QT.BBCA.RG"));
    });
    terminal->exchange().dropSockets();
    // Waiting for a state other than CONNECTED comes first: just after the drop the old state may
    // still stand, and the next wait would then pass before anything had happened.
    ASSERT_TRUE(LiveTerminal::waitUntil([&] { return !heldWhileDown.empty(); }));
    ASSERT_TRUE(LiveTerminal::waitUntil([&] { return connection.state() == StompState::CONNECTED; }));
    watch.cancel();
    // Released while the connection is down.
    for (int held : heldWhileDown) EXPECT_EQ(held, 0);
    EXPECT_TRUE(holdsReturnTo(expected));
  }

  std::shared_ptr<int> heartbeats = std::make_shared<int>(0);
  ScopedExtraPage live{CusPage(QStringLiteral("Live Probe"), CusPage::kPrimary, liveProbeFactory())};
};

TEST_F(MainLive, OneHeartbeatAtOnceThenOneAtEveryTick) {
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return *heartbeats == 1; }));
  // Time for a second heartbeat to show itself, should the start send more than one.
  LiveTerminal::spin(200);
  EXPECT_EQ(*heartbeats, 1);
  // A new interval restarts a running timer, so ticks now come every 100 milliseconds. Three means
  // the one sent at the start and two ticks; more may arrive before the count is read.
  terminal->main().heartbeatTimer()->setInterval(100);
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return *heartbeats >= 3; }));
}

TEST_F(MainLive, PagesHoldTheirKeysOnlyWhileTheConnectionIsUp) {
  const Keys before = heldKeys();
  const QString tag = openPage("Live Probe", {{"stockCode", "BBCA"}});
  ASSERT_FALSE(tag.isEmpty());
  ASSERT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}}));
  LiveProbeController* window = probe(tag);
  // Opening has already activated the page, so the count is compared with this one. Going down may
  // pass through several states, hence at least one deactivation, but coming back must activate
  // exactly once.
  const int actives = window->actives;
  dropAndReconnect(Keys{{"QT.BBCA.RG", 1}});
  EXPECT_EQ(probe(tag), window);  // the window stayed open
  EXPECT_GE(window->inactives, 1);
  EXPECT_EQ(window->actives, actives + 1);
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// The same drop with the page outside the desk: its tag has no ".mdi" ending. A page must let go
// of its keys for either reason, a lost connection or a layout that hides it.
TEST_F(MainLive, TheSinglePageFollowsTheConnectionToo) {
  const Keys before = heldKeys();
  const QString tag = openPage("Live Probe", {{"stockCode", "BBCA"}}, Layout::SinglePage);
  ASSERT_EQ(tag, "Live Probe.Primary");
  ASSERT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}}));
  ASSERT_NE(terminal->pageView(tag), nullptr);
  dropAndReconnect(Keys{{"QT.BBCA.RG", 1}});
  // Back on the desk the page lets go; on the single page again it binds.
  terminal->setLayout(Layout::Desk);
  EXPECT_TRUE(holdsReturnTo(before));
  terminal->setLayout(Layout::SinglePage);
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}}));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

}  // namespace
}  // namespace tiller::test
