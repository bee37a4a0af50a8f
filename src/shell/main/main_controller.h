#pragma once
// The controller of the main route "/main", the hub of the main window. It
// makes and registers the navigation, the menu model and menu controller and
// the window-layout service; sends the application heartbeat at once and
// every 60 seconds; activates every page while the connection is up and
// deactivates them otherwise; switches the navigation between the desk and
// the single-page layout and does each layout's first-time work (the window
// layouts and the status bar for the desk, the home page for the single
// page); installs the F2, F4 and Escape shortcuts; offers the theme toggle;
// and shows the automatic-ordering approval when the sign-in asks for it.
//
// The main window's frame uses:
//   MainController::bind() / unbind()   enter and leave the route
//   isDesktopMode, statusBarTag, isDarkTheme   observables to draw from
//   windowShown()                       the OS window is on screen
//   onScreenWidth(width)                the main screen's width changed
//   clickMenu(name, args), menuController, navigationHelper

#include "core/base/rx.h"
#include "core/bridge/shell_bridge.h"
#include "core/model/parameter_window.h"
#include "core/stomp/stomp_connection.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace tiller {

class AppMenuController;
class FocusNode;
class KeyboardService;
class MenuGroupData;
class ShellNavigation;
class TemplateController;
class TermsApprovalDialog;

class MainController : public MainWindowState {
 public:
  inline static const QString kRoute = QStringLiteral("/main");
  inline static const QString kStatusBar = QStringLiteral("Status Bar");
  static constexpr double kDesktopWidth = 1200;
  // The period of the application heartbeat (tests shorten it before onInit).
  inline static std::chrono::milliseconds heartbeatPeriod{std::chrono::seconds(60)};

  MainController();
  ~MainController() override;
  MainController(const MainController&) = delete;
  MainController& operator=(const MainController&) = delete;

  // Enters "/main": a new controller, registered for the route, initialised.
  static MainController& bind();
  // Leaves "/main": closes the controller and removes everything registered for the route.
  static void unbind();
  // The registered instance, or nullptr.
  static MainController* find();
  // Opens an entry of the main window's menu, as its click does (on the desk
  // its window, in the single-page layout the page); nothing outside "/main".
  static void clickMenu(const QString& name, std::optional<WindowArguments> argument = std::nullopt);

  std::shared_ptr<ShellNavigation> navigationHelper;
  std::shared_ptr<MenuGroupData> menuGroupData;
  std::shared_ptr<AppMenuController> menuController;
  std::shared_ptr<TemplateController> templateController;
  KeyboardService* keyboardService = nullptr;

  // The tag of the status bar page once it is started.
  Rx<QString> statusBarTag;
  Rx<bool> isDarkTheme{true};
  // The desk is the layout in force.
  Rx<bool> isDesktopMode{true};
  bool isWindowReady = false;
  bool isFirstDesktop = true;
  bool isFirstMobile = true;
  // The agreement box of the approval dialog, and its warning outline.
  Rx<bool> isTncAgreed{false};
  Rx<bool> isTncWarning{false};
  std::unique_ptr<FocusNode> tncFocusNode;
  std::unique_ptr<FocusNode> pinFocusNode;
  // The window application-wide dialogs are shown over; the active window when unset.
  QPointer<QWidget> dialogHost;

  void onInit();
  void onReady();
  void onClose();
  void onChangeScreenMode();
  void initStatusBar();
  void showDialogTNC();
  void changeTheme();
  std::map<QString, std::function<void()>> keyboardShortcutData();

  // The OS window is on screen: screen-mode changes apply from now on,
  // starting with the width the screen last reported.
  void windowShown();
  // The main screen's width: the desk from 1200 pixels, the single page below.
  void onScreenWidth(double width);
  // Takes the layout (once the window is ready): the flags, then onChangeScreenMode.
  void setDesktopMode(bool desktop);

  // MainWindowState
  bool desktopLayout() const override { return isDesktopMode(); }

  QTimer* heartbeatTimer() const { return heartbeat_.get(); }
  // The approval dialog while its flow runs.
  TermsApprovalDialog* termsDialog() const;
  bool isClosed() const { return closed_; }

 private:
  StompConnection* connection();

  std::unique_ptr<QTimer> heartbeat_;
  Subscription connectionSubscription_;
  QPointer<TermsApprovalDialog> termsDialog_;
  QPointer<StompConnection> connection_;
  bool initialised_ = false;
  bool closed_ = false;
  // What the main screen last reported, also before the window was ready:
  // a window fitted to a small screen has its width before it is shown.
  std::optional<double> screenWidth_;
};

}  // namespace tiller
