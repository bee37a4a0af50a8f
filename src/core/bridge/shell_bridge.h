#pragma once
// What the core needs of the windows above it. The shell installs these at
// start-up; without them (headless tests) calls do nothing but are recorded.

#include "core/base/hook.h"
#include "core/model/parameter_window.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace tiller {

// Finds the controller of the first open window of a page name. The shell
// registers its implementation in the service registry while "/main" lives;
// callers check that it is registered and do nothing otherwise.
class NavigationHelper {
 public:
  virtual ~NavigationHelper() = default;
  virtual QObject* pageController(const QString& pageName) const = 0;
  // The arguments of the window (or page) of a tag; empty when it has none.
  virtual WindowArguments argument(const QString& tag) const { return {}; }
  // Whether the window of a tag is the one on top (or the page shown).
  virtual bool isOnFocus(const QString& tag) const { return false; }

  // The controller of the first open window of pageName, as interface T.
  template <class T>
  static T* controllerFor(const QString& pageName);
};

// What a window asks of the main window: whether the desk is the layout in
// force. The main window's controller registers it while "/main" lives;
// without it the flag that the notifications read stands in.
class MainWindowState {
 public:
  virtual ~MainWindowState() = default;
  virtual bool desktopLayout() const = 0;

  // The registered main window's answer, or GlobalVariables::isDesktopLayout.
  static bool isDesktopLayout();
};

class ShellBridge {
 public:
  // Replace the whole route stack (log-out goes to "/login").
  inline static Hook<void(const QString&)> replaceRoute{"ShellBridge::replaceRoute"};
  // Close the topmost dialog on screen.
  inline static Hook<void()> closeTopDialog{"ShellBridge::closeTopDialog"};

  static void goTo(const QString& route);
  static void closeDialog();

  // Routes asked for while nothing was installed.
  inline static QStringList recordedRoutes;
  inline static int recordedDialogCloses = 0;
  static void reset();
};

}  // namespace tiller

#include "core/base/service_registry.h"

template <class T>
T* tiller::NavigationHelper::controllerFor(const QString& pageName) {
  auto* nav = ServiceRegistry::instance().find<NavigationHelper>();
  if (!nav) return nullptr;
  return dynamic_cast<T*>(nav->pageController(pageName));
}
