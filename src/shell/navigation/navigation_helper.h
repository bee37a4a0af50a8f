#pragma once
// The one entry point through which the terminal opens pages, closes the top
// page, reads a page's arguments, finds a page's controller and switches all
// pages on or off. It owns the navigators of both layouts of the main
// window, the desk (MdiControllerWrapper) and the single-page stack
// (CusNavController), and sends each call to the one of the layout in force.
// Switching layouts closes nothing: the pages of the layout that is left are
// only deactivated.
//
// The shell's implementation of the core's NavigationHelper; the main
// window's controller registers it under both types for the main route.

#include "core/bridge/shell_bridge.h"
#include "core/model/parameter_window.h"

#include <QString>

#include <memory>
#include <vector>

namespace tiller {

class AppWidgetController;
class CusNavController;
class MdiControllerWrapper;

class ShellNavigation : public NavigationHelper {
 public:
  inline static const QString kLogName = QStringLiteral("NAVIGATION");

  ShellNavigation();
  ~ShellNavigation() override;
  ShellNavigation(const ShellNavigation&) = delete;
  ShellNavigation& operator=(const ShellNavigation&) = delete;

  // Creates both navigators and registers them (by type, under the route scope).
  void onInit(const QString& scope = {});
  // Closes every window and page (the route ends).
  void onClose();

  std::shared_ptr<MdiControllerWrapper> mdiNav;
  std::shared_ptr<CusNavController> cusNav;
  // The desk is the layout in force. Set directly only before the first
  // switch; onChangeScreenMode changes it afterwards.
  bool desktopMode = true;

  // Opens the record's page: a desk window, or the single page (by the
  // record's title and arguments). Logs "Open Widget : <title> ..." either way.
  void openWidget(const ParameterWindow& window);
  // Escape: closes the top window, or goes back one page.
  void closeTopWidget();
  void activateAllPage();
  void inactiveAllPage();
  void onChangeScreenMode(bool desktop);

  // NavigationHelper: a new empty map when the page has none.
  WindowArguments argument(const QString& tag) const override;
  bool isOnFocus(const QString& tag) const override;
  QObject* pageController(const QString& pageName) const override;
  template <class T = AppWidgetController>
  T* pageControllerAs(const QString& pageName) const {
    return dynamic_cast<T*>(pageController(pageName));
  }
  // The controllers of the pages on screen in the layout in force, the one
  // on top first: the desk's windows from the top down, or the single page.
  std::vector<AppWidgetController*> pagesTopFirst() const;

  // The registered instance, or nullptr.
  static ShellNavigation* find();
};

}  // namespace tiller
