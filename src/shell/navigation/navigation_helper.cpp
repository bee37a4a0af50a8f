/*
 * Forwards page calls to one of two navigators, chosen at each call by desktopMode. Both are
 * created together in onInit and live side by side, so a change of layout only has to quiet one
 * and wake the other. Until onInit has run both pointers are null: calls to the navigators are
 * then skipped, and queries answer with an empty value, false or null.
 */
#include "shell/navigation/navigation_helper.h"

#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/store/wlog.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/pages/cus_nav_route.h"
#include "ui/window/app_widget_controller.h"

namespace tiller {

ShellNavigation::ShellNavigation() = default;

ShellNavigation::~ShellNavigation() { onClose(); }

ShellNavigation* ShellNavigation::find() { return registry().find<ShellNavigation>(); }

void ShellNavigation::onInit(const QString& scope) {
  // A second call keeps the navigators, their open pages and the scope of the first call.
  if (mdiNav) return;
  mdiNav = std::make_shared<MdiControllerWrapper>();
  mdiNav->onInit();
  registerDesk(mdiNav, scope);
  cusNav = std::make_shared<CusNavController>(CusNavRoute::routes());
  registry().put<CusNavController>(cusNav, {}, scope);
}

void ShellNavigation::onClose() {
  // Both are closed whatever the layout, because the one left behind still holds its deactivated
  // pages. The pointers stay set, so the destructor reaches both again after an explicit close.
  if (cusNav) cusNav->onClose();
  if (mdiNav) mdiNav->onClose();
}

void ShellNavigation::openWidget(const ParameterWindow& window) {
  if (desktopMode) {
    if (mdiNav) mdiNav->openWindow(window);
  } else if (cusNav) {
    // The stack takes a null argument as none given and leaves the top page's old ones in place.
    // An empty map is passed instead, so reopening a page without arguments clears them.
    cusNav->offAll(window.title, window.argument ? window.argument : std::make_shared<WindowArguments>());
  }
  QString message = QStringLiteral("Open Widget : ") + window.title + QLatin1Char(' ');
  if (!window.arguments().empty()) message += QStringLiteral(":: args - ") + argumentsText(window.arguments());
  WLog::info(message, kLogName);
}

WindowArguments ShellNavigation::argument(const QString& tag) const {
  if (desktopMode) return mdiNav ? mdiNav->getArgument(tag) : WindowArguments{};
  // The tag plays no part here: the stack answers for its current path.
  SharedArguments args = cusNav ? cusNav->args() : nullptr;
  return args ? *args : WindowArguments{};
}

void ShellNavigation::closeTopWidget() {
  if (desktopMode) {
    if (mdiNav) mdiNav->deleteTopWindows();
  } else if (cusNav) {
    cusNav->back();
  }
}

void ShellNavigation::activateAllPage() {
  if (desktopMode) {
    if (mdiNav) mdiNav->activeAllWindows();
  } else if (cusNav) {
    cusNav->reActivateCurrentPage();
  }
}

void ShellNavigation::inactiveAllPage() {
  if (desktopMode) {
    if (mdiNav) mdiNav->inActiveAllWindows();
  } else if (cusNav) {
    cusNav->deactivateCurrentPage();
  }
}

bool ShellNavigation::isOnFocus(const QString& tag) const {
  if (desktopMode) return mdiNav && mdiNav->isWindowsOnTop(tag);
  return cusNav && cusNav->isTopPage(tag);
}

QObject* ShellNavigation::pageController(const QString& pageName) const {
  if (desktopMode) return mdiNav ? mdiNav->getPageController(pageName) : nullptr;
  return cusNav ? cusNav->getPageController(pageName) : nullptr;
}

std::vector<AppWidgetController*> ShellNavigation::pagesTopFirst() const {
  std::vector<AppWidgetController*> out;
  if (!desktopMode) {
    if (cusNav)
      if (AppWidgetController* page = cusNav->getPageController(cusNav->currentPage())) out.push_back(page);
    return out;
  }
  MdiController* desk = mdiNav ? mdiNav->mdiCtrl() : nullptr;
  if (!desk) return out;
  const MdiController::Windows& windows = desk->windows();  // the last one on top
  // The desk's list runs bottom to top, so it is read backwards: windows A, B, C give C, B, A.
  // Controllers are found by tag, which is why each window is first matched to its tag through the
  // shared key. A window without a match or a controller is left out.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!*it) continue;
    for (const auto& [tag, data] : mdiNav->windowsByTag())
      if (data && data->key == (*it)->key())
        if (AppWidgetController* page = findWindowController(tag)) out.push_back(page);
  }
  return out;
}

void ShellNavigation::onChangeScreenMode(bool desktop) {
  // Set before the calls below, so a page that asks this object while it is switched is answered
  // for the new layout. In both branches the old layout is deactivated before the new one is
  // activated.
  desktopMode = desktop;
  if (desktop) {
    if (cusNav) cusNav->deactivateCurrentPage();
    if (mdiNav) mdiNav->activeAllWindows();
  } else {
    if (mdiNav) mdiNav->inActiveAllWindows();
    if (cusNav) cusNav->reActivateCurrentPage();
  }
  WLog::info(QStringLiteral("Change Screen Mode : ") + (desktop ? QStringLiteral("Desktop") : QStringLiteral("Mobile")),
             kLogName);
  NotificationPopup::closeSnackbars();
}

}  // namespace tiller
