#pragma once
// The terminal signed in against an in-process exchange, with its desk on
// screen: what the screen tests and tiller-shots start from.
//
//   LiveTerminal t;                       // or LiveTerminalOptions{.marketTick = 250ms}
//   if (!t.start(&error)) ...             // exchange, connection, sign-in, master data, desk
//   QString tag = t.openPage("Quote", {{"stockCode", "BBCA"}});
//   t.waitForLiveData();                  // the first package after the opening
//   t.heldKeys();                         // the real-time keys the exchange holds for this session
//   t.closePage(tag);
//   t.openPage("Quote", {}, Layout::SinglePage);   // the main window below 1200 pixels
//
// Everything runs on the calling thread's event loop.

#include "core/base/rx.h"
#include "core/model/parameter_window.h"
#include "harness/live_run.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace tiller {
class StompConnection;
class AuthService;
class CusNav;
class MainController;
class MdiControllerWrapper;
class MdiManager;
class ShellNavigation;
class TemplateController;
class UserService;
class InitializeService;
}  // namespace tiller

namespace tiller::harness {

// Where a page is shown.
enum class Layout {
  Desk,
  // The single-page layout (the main window below 1200 pixels of width).
  SinglePage,
};
QString layoutName(Layout layout);

class LiveTerminal : public LiveRun {
 public:
  explicit LiveTerminal(LiveTerminalOptions options = {});
  ~LiveTerminal();

  // Starts everything and signs in; false with a reason on failure.
  bool start(QString* error = nullptr);

  StompConnection& connection() { return *connection_; }
  AuthService& auth();
  // The main route's controller, as the main window has it: the navigation,
  // the menus, the window layouts (the desk starts empty: no stored layout is
  // loaded and no status bar is started).
  MainController& main() { return *main_; }
  ShellNavigation& navigation();
  MdiControllerWrapper& desk();
  MdiManager& deskView() { return *deskView_; }
  CusNav& singlePageView() { return *singlePageView_; }
  // The window that holds the desk or the single page (what a picture grabs).
  QWidget& deskWindow() { return *deskWindow_; }
  TemplateController& templates();
  // Switches the main window's layout (and the window's size with it).
  void setLayout(Layout layout);
  Layout layout() const;

  // Opens a page by name with arguments, in the layout given (switching to
  // it); the tag of its window or page, or empty when it did not open.
  // Without a geometry a desk window gets the size of one grid cell and is
  // placed by the desk.
  QString openPage(const QString& name, WindowArguments arguments = {}, Layout layout = Layout::Desk,
                   std::optional<QRectF> geometry = std::nullopt);
  void closePage(const QString& tag);
  // The view of an open page's window, and the window (frame included); nullptr when not open.
  QWidget* pageView(const QString& tag) const;
  QWidget* pageWindow(const QString& tag) const;

  // Waits until a package has reached the terminal since the last opening.
  bool waitForLiveData(int timeoutMs = 10000);
  int packagesSinceOpen() const { return packages_ - packagesAtOpen_; }

 private:
  std::unique_ptr<StompConnection> connection_;
  std::shared_ptr<UserService> users_;
  std::shared_ptr<InitializeService> loader_;
  MainController* main_ = nullptr;
  std::unique_ptr<QWidget> deskWindow_;
  MdiManager* deskView_ = nullptr;
  CusNav* singlePageView_ = nullptr;
  Subscription layoutSub_;
  int packages_ = 0;
  int packagesAtOpen_ = 0;
};

}  // namespace tiller::harness
