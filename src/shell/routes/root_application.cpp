/*
 * Brings up the user interface and takes it down again. Starting sets the application-wide values
 * first, then creates the window, the window control and the navigator, registers the latter two,
 * and connects the bridge hooks before the login route is shown. Stopping cuts the hooks first,
 * then clears the route while the window still stands, and only then releases the objects. The
 * started flag makes a repeated call of either harmless and allows a new start after a stop.
 */
#include "shell/routes/root_application.h"

#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "core/store/local_storage.h"
#include "shell/pages/shell_pages.h"
#include "shell/frame/window/window_control.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/routes/app_routes.h"
#include "shell/routes/route_navigator.h"
#include "shell/templates/template_name_dialog.h"
#include "ui/notify/snackbar.h"
#include "ui/theme/global_style.h"
#include "ui/window/app_widget_controller.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tiller {

RootApplication::RootApplication() = default;

RootApplication::~RootApplication() { stop(); }

double RootApplication::clampTextScale(double scale) { return std::clamp(scale, 0.95, 1.2); }

void RootApplication::closeTopDialog() {
  // A dialog window stands over every window: it is the top one.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // Any modal window ends the search here, even one left open such as a file dialog, so a dialog
    // drawn inside a page beneath it stays untouched.
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog && dialog->isVisible() && !qobject_cast<QFileDialog*>(dialog)) dialog->reject();
    return;
  }
  // Else the one drawn inside the highest page that has one (an order's
  // confirmation): what it was about belongs to the session that ended.
  if (auto* navigation = ShellNavigation::find())
    for (AppWidgetController* page : navigation->pagesTopFirst())
      if (page->isWidgetDialogOpen()) {
        page->dismissWidgetDialog();
        return;
      }
}

void RootApplication::start() {
  if (started_) return;
  started_ = true;
  QGuiApplication::setApplicationDisplayName(kTitle);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QScreen* screen = QGuiApplication::primaryScreen();
  // 96 dots per inch count as scale 1: 144 gives 1.5, held to 1.2, and 72 gives 0.75, raised to
  // 0.95. Without a screen the scale is 1.
  GlobalVariables::textScale = clampTextScale(screen ? screen->logicalDotsPerInch() / 96.0 : 1.0);
  AppTheme::install(LocalStorage::userPreferencesDB.isDarkTheme);

  window_ = std::make_unique<QWidget>();
  window_->setObjectName(QStringLiteral("tillerWindow"));
  window_->setWindowTitle(kTitle);
  window_->setWindowFlag(Qt::FramelessWindowHint);
  control_ = std::make_shared<WindowControl>(window_.get());
  registry().put<WindowControl>(control_);
  navigator_ = std::make_shared<RouteNavigator>(window_.get());
  registry().put<RouteNavigator>(navigator_);

  snackbars_ = std::make_unique<SnackbarHost>();
  snackbars_->setHostWindow(window_.get());
  snackbars_->install();
  provideShellPages();
  // The window-layout service asks for names through it ("new", "rename").
  TemplateNameDialog::install(window_.get());

  // The bridge hook can outlive the navigator; the guarded pointer then turns a route change into
  // a no-op.
  QPointer<RouteNavigator> nav = navigator_.get();
  ShellBridge::replaceRoute = [nav](const QString& route) {
    if (nav) nav->offAllNamed(route);
  };
  ShellBridge::closeTopDialog = &RootApplication::closeTopDialog;
  // Runs at once, not from the event loop, so the route's binding executes inside this call and
  // whatever it looks up must be registered above.
  navigator_->offAllNamedNow(AppRoutes::kLogin);
}

void RootApplication::stop() {
  if (!started_) return;
  started_ = false;
  ShellBridge::replaceRoute = nullptr;
  ShellBridge::closeTopDialog = nullptr;
  TemplateController::dialogPresenter = nullptr;
  // Deletes the page and runs its controller's close hook, so it must come before the services are
  // unregistered and the window that holds the page goes.
  if (navigator_) navigator_->clear();
  if (snackbars_) snackbars_->uninstall();
  // Unregisters only this object's own instance; one that has since replaced it in the registry
  // stays.
  if (registry().find<RouteNavigator>() == navigator_.get()) registry().remove<RouteNavigator>();
  if (registry().find<WindowControl>() == control_.get()) registry().remove<WindowControl>();
  // The navigator's destructor clears once more, which by now finds no page, hook or scope left to
  // release.
  navigator_.reset();
  window_.reset();
  control_.reset();
  snackbars_.reset();
}

}  // namespace tiller
