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
//
// Everything runs on the calling thread's event loop.

#include "core/model/parameter_window.h"
#include "exchange/exchange.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace tiller {
class StompConnection;
class AuthService;
class MdiControllerWrapper;
class MdiManager;
class TemplateController;
class UserService;
class InitializeService;
}  // namespace tiller

namespace tiller::harness {

// Where a page is shown.
enum class Layout {
  Desk,
  // The single-page layout comes with its navigator; until then opening a
  // page there fails.
  SinglePage,
};
QString layoutName(Layout layout);

struct LiveTerminalOptions {
  // How often the exchange's market moves; 0 keeps it still.
  std::chrono::milliseconds marketTick{0};
  // A user of the exchange's users file.
  QString loginId = QStringLiteral("ANDI");
  bool loadMasterData = true;
  // The size of the window that holds the desk.
  QSize deskSize{1600, 1000};
  int timeoutMs = 10000;
};

class LiveTerminal {
 public:
  explicit LiveTerminal(LiveTerminalOptions options = {});
  ~LiveTerminal();
  LiveTerminal(const LiveTerminal&) = delete;
  LiveTerminal& operator=(const LiveTerminal&) = delete;

  // Starts everything and signs in; false with a reason on failure.
  bool start(QString* error = nullptr);

  exchange::Exchange& exchange() { return *exchange_; }
  StompConnection& connection() { return *connection_; }
  AuthService& auth();
  MdiControllerWrapper& desk() { return *desk_; }
  MdiManager& deskView() { return *deskView_; }
  // The window that holds the desk (what a picture of the desk grabs).
  QWidget& deskWindow() { return *deskWindow_; }
  TemplateController& templates() { return *templates_; }

  // Opens a page by name with arguments; the tag of its window, or empty
  // when it did not open. Without a geometry the page gets the size of one
  // grid cell and is placed by the desk.
  QString openPage(const QString& name, WindowArguments arguments = {}, Layout layout = Layout::Desk,
                   std::optional<QRectF> geometry = std::nullopt);
  void closePage(const QString& tag);
  // The view of an open page's window, and the window (frame included); nullptr when not open.
  QWidget* pageView(const QString& tag) const;
  QWidget* pageWindow(const QString& tag) const;

  // Waits until a package has reached the terminal since the last opening.
  bool waitForLiveData(int timeoutMs = 5000);
  int packagesSinceOpen() const { return packages_ - packagesAtOpen_; }
  // The real-time keys the exchange holds for this session, with their
  // subscription counts.
  std::map<QString, int> heldKeys() const;
  exchange::Session* session() const;

  // Runs the event loop until condition holds or the time is up.
  static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
  static void spin(int ms);

 private:
  LiveTerminalOptions options_;
  QTemporaryDir storeDir_;
  std::unique_ptr<exchange::Exchange> exchange_;
  std::unique_ptr<StompConnection> connection_;
  std::shared_ptr<UserService> users_;
  std::shared_ptr<InitializeService> loader_;
  std::shared_ptr<MdiControllerWrapper> desk_;
  std::shared_ptr<TemplateController> templates_;
  std::unique_ptr<QWidget> deskWindow_;
  MdiManager* deskView_ = nullptr;
  int packages_ = 0;
  int packagesAtOpen_ = 0;
  bool started_ = false;
};

}  // namespace tiller::harness
