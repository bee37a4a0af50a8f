/*
 * Runs the main window's route from entry to exit. Entering registers the controller, then builds
 * the heartbeat timer, the navigation, the menu on top of it, the shortcuts and the connection
 * listener; the approval dialog and the watchlist request wait for the event loop. The layout mode
 * comes first from the stored window width, and the width reported by the screen switches it only
 * once the window is ready. Closing runs once, whether unbind or the destructor asks first, and
 * withdraws the shortcuts and the connection listener.
 */
#include "shell/main/main_controller.h"

#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/service/auth_service.h"
#include "core/service/keyboard_service.h"
#include "core/service/template_controller.h"
#include "core/service/watchlist_service.h"
#include "core/store/local_storage.h"
#include "market/market_info_message_handler.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/dialogs/terms_approval_dialog.h"
#include "ui/inputs/focus_node.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/theme/global_style.h"

#include <QApplication>
#include <QTimer>

namespace tiller {

MainController::MainController()
    : tncFocusNode(std::make_unique<FocusNode>()), pinFocusNode(std::make_unique<FocusNode>()) {}

MainController::~MainController() { onClose(); }

MainController& MainController::bind() {
  auto main = std::make_shared<MainController>();
  registry().put<MainController>(main, {}, kRoute);
  // A second entry for the same object under its base type; the aliasing pointer shares ownership
  // with main, so either entry keeps the one controller alive.
  registry().put<MainWindowState>(std::shared_ptr<MainWindowState>(main, main.get()), {}, kRoute);
  main->onInit();
  return *main;
}

void MainController::unbind() {
  if (auto* main = find()) main->onClose();
  registry().removeScope(kRoute);
}

TermsApprovalDialog* MainController::termsDialog() const { return termsDialog_; }

MainController* MainController::find() { return registry().find<MainController>(); }

void MainController::clickMenu(const QString& name, std::optional<WindowArguments> argument) {
  MainController* main = find();
  // The menu model is checked too because bind registers the controller before onInit has made the
  // model.
  if (main && main->menuGroupData) main->menuGroupData->clickMenu(name, std::move(argument));
}

StompConnection* MainController::connection() {
  // The QPointer turns null when the connection is destroyed, and the next call then looks it up
  // again.
  if (!connection_) connection_ = registry().find<StompConnection>();
  return connection_;
}

void MainController::onInit() {
  if (initialised_) return;
  initialised_ = true;

  MarketInfoMessageHandler::heartbeatRequest();
  heartbeat_ = std::make_unique<QTimer>();
  heartbeat_->setInterval(heartbeatPeriod);
  heartbeat_->callOnTimeout([] { MarketInfoMessageHandler::heartbeatRequest(); });
  heartbeat_->start();

  navigationHelper = std::make_shared<ShellNavigation>();
  navigationHelper->onInit(kRoute);
  registry().put<ShellNavigation>(navigationHelper, {}, kRoute);
  registry().put<NavigationHelper>(std::shared_ptr<NavigationHelper>(navigationHelper, navigationHelper.get()), {},
                                   kRoute);
  menuGroupData = std::make_shared<MenuGroupData>(navigationHelper);
  menuController = std::make_shared<AppMenuController>(menuGroupData);
  registry().put<AppMenuController>(menuController, {}, kRoute);
  menuController->onInit();
  templateController = std::make_shared<TemplateController>();
  registry().put<TemplateController>(templateController, {}, kRoute);
  templateController->onInit();

  keyboardService = &KeyboardService::instance();
  // Comes after the navigation and the menu model are made, as the shortcuts take weak pointers to
  // both when the map is built.
  keyboardService->keyActions = keyboardShortcutData();
  // An open menu, pop-up or modal dialog gets the keys before the shortcuts
  // and the windows: its Escape closes it, not the window under it.
  keyboardService->isOverlayOpen = [] {
    return QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr;
  };

  isDarkTheme = LocalStorage::userPreferencesDB.isDarkTheme;
  // A stored width of 1200 gives the desk, 1199 the single page. The flags are set directly,
  // without onChangeScreenMode, whose first-time work waits for the window.
  const bool desktop = LocalStorage::userPreferencesDB.windowsWidth >= kDesktopWidth;
  isDesktopMode = desktop;
  navigationHelper->desktopMode = desktop;
  GlobalVariables::isDesktopLayout.set(desktop);

  // Any state other than CONNECTED deactivates the pages. The listener holds the navigation
  // weakly, so it neither keeps it alive nor uses it once it is gone.
  if (StompConnection* c = connection()) {
    std::weak_ptr<ShellNavigation> nav = navigationHelper;
    connectionSubscription_ = c->state.listen([nav](StompState state) {
      auto n = nav.lock();
      if (!n) return;
      if (state == StompState::CONNECTED)
        n->activateAllPage();
      else
        n->inactiveAllPage();
    });
  }

  // After the route's first frame.
  QTimer::singleShot(0, heartbeat_.get(), [this] {
    // The heartbeat timer is the context object of this call: onClose destroys it, which cancels a
    // call still pending.
    if (closed_) return;
    if (GlobalVariables::termsApprovalRequired()) showDialogTNC();
    onReady();
  });
}

void MainController::onReady() {
  if (auto* users = UserService::instance()) users->watchlistService->requestStockGroupNames();
  if (isWindowReady) onChangeScreenMode();
}

void MainController::onClose() {
  if (closed_) return;
  closed_ = true;
  heartbeat_.reset();
  connectionSubscription_.cancel();
  // The shortcuts act on this route's navigation: they go with it.
  if (keyboardService) {
    keyboardService->keyActions.clear();
    keyboardService->isOverlayOpen = nullptr;
  }
  if (termsDialog_) {
    termsDialog_->closeAll();
    termsDialog_->deleteLater();
  }
  if (navigationHelper) navigationHelper->onClose();
}

std::map<QString, std::function<void()>> MainController::keyboardShortcutData() {
  // The map is handed to the shared keyboard service, so it must not keep the route's objects
  // alive; a shortcut run after they are gone does nothing.
  std::weak_ptr<MenuGroupData> menu = menuGroupData;
  std::weak_ptr<ShellNavigation> nav = navigationHelper;
  auto order = [menu](int typeOrder) {
    return [menu, typeOrder] {
      WindowArguments args;
      args.insert(QStringLiteral("typeOrder"), typeOrder);
      if (auto m = menu.lock()) m->clickMenu(QStringLiteral("Order"), args);
    };
  };
  return {
      {QStringLiteral("F2"), order(0)},
      {QStringLiteral("F4"), order(1)},
      {QStringLiteral("Escape"),
       [nav] {
         if (auto n = nav.lock()) n->closeTopWidget();
       }},
  };
}

void MainController::onChangeScreenMode() {
  if (!navigationHelper) return;
  const bool desktop = isDesktopMode();
  navigationHelper->onChangeScreenMode(desktop);
  // Each layout's first-time work runs once per controller. Starting at 1300 wide does the desk
  // part, narrowing to 1000 then opens the home page, and widening to 1300 again only switches the
  // navigation.
  if (isFirstDesktop && desktop) {
    if (templateController) templateController->requestTemplateGroupNames();
    initStatusBar();
    isFirstDesktop = false;
  }
  if (isFirstMobile && !desktop) {
    navigationHelper->cusNav->to();
    isFirstMobile = false;
  }
}

void MainController::initStatusBar() {
  const CusPage* listed = CusNavRoute::getCusPage(kStatusBar);
  if (!listed || !listed->isAvailable() || !navigationHelper) return;
  CusPage page = CusPage::copyFrom(*listed);
  page.onInit();
  if (!page.controller()) return;
  page.onActive();
  // Read before the move below, which may leave the page without its tag.
  const QString tag = page.tag();
  navigationHelper->mdiNav->insertPage(tag, std::move(page));
  statusBarTag = tag;
}

void MainController::showDialogTNC() {
  if (termsDialog_) return;
  GlobalVariables::isMainDialogTNCOnScreen.set(true);
  QWidget* host = dialogHost ? dialogHost.data() : QApplication::activeWindow();
  termsDialog_ = DialogWidgets::buildTermsAndConditionsDialog(host, isTncAgreed, isTncWarning, tncFocusNode.get(),
                                                              pinFocusNode.get(), AuthService::find());
  QObject::connect(termsDialog_, &TermsApprovalDialog::flowEnded, termsDialog_, [this] {
    GlobalVariables::isMainDialogTNCOnScreen.set(false);
    if (termsDialog_) termsDialog_->deleteLater();
  });
  termsDialog_->show();
}

void MainController::changeTheme() {
  isDarkTheme = !isDarkTheme();
  AppTheme::setDark(isDarkTheme());
  LocalStorage::userPreferencesDB.isDarkTheme = isDarkTheme();
  LocalStorage::saveUserPreference();
}

void MainController::windowShown() {
  isWindowReady = true;
  // The layout on screen already follows the width; the controller takes
  // it now rather than keep the mode of the stored window size.
  if (screenWidth_) {
    // Set here directly, since setDesktopMode would return early on an unchanged mode and call
    // onChangeScreenMode itself on a changed one. The call below has to run exactly once in both
    // cases, for the first-time work.
    const bool desktop = *screenWidth_ >= kDesktopWidth;
    isDesktopMode = desktop;
    GlobalVariables::isDesktopLayout.set(desktop);
  }
  onChangeScreenMode();
}

void MainController::onScreenWidth(double width) {
  // Kept even while the window is not ready, when setDesktopMode ignores it; windowShown reads it
  // later.
  screenWidth_ = width;
  setDesktopMode(width >= kDesktopWidth);
}

void MainController::setDesktopMode(bool desktop) {
  // Only crossing the limit does work: going from 1300 to 1250 returns here, going from 1250 to
  // 1100 continues to the single page.
  if (!isWindowReady || isDesktopMode() == desktop) return;
  isDesktopMode = desktop;
  GlobalVariables::isDesktopLayout.set(desktop);
  onChangeScreenMode();
}

}  // namespace tiller
