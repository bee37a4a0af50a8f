#pragma once
// The fixture of every screen test: an in-process exchange, a demo user
// signed in with the master data loaded, and the desk on screen. A test
// opens its page by name, waits for its first live data, and checks that
// the real-time keys the exchange holds for the session come back to where
// they were when the page closes:
//
//   class QuoteScreen : public test::ScreenFixture {};
//   TEST_F(QuoteScreen, ...) {
//     const auto before = heldKeys();
//     const QString tag = openPage("Quote", {{"stockCode", "BBCA"}});
//     ASSERT_TRUE(waitForLiveData());
//     ...
//     closePage(tag);
//     EXPECT_TRUE(holdsReturnTo(before));
//   }
//
// The tests of the terminal's own windows start it whole instead, as a user
// does: at the login window, or signed in through it at the main window
// (`app`, with the root application, its window and route):
//
//   class LoginWindow : public test::ScreenFixture {
//     Start start() const override { return Start::LoginWindow; }
//   };
//   TEST_F(LoginWindow, ...) {
//     ASSERT_TRUE(reachMainWindow());
//     dropServer();                       // the overlay covers the window
//     serverBack();
//   }
//
// Header-only: test programs that use it link tiller_harness.

#include "harness/live_app.h"
#include "harness/live_terminal.h"
#include "harness/pointer.h"
#include "harness/user_input.h"
#include "shell/pages/cus_nav_route.h"
#include "support/repaint_beats.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tiller::test {

using harness::Layout;
// Typing as a user does, into a real field (clicks: tests/ui/ui_events.h).
using harness::typeInto;
// Keys as the platform delivers them, to whatever has the focus.
using harness::pressKey;
using harness::typeKeys;

class ScreenFixture : public ::testing::Test {
  // The pages' screens as the test found them, put back when it ends: a test
  // that provides pages (provideMarketPages) does not change what the next
  // one, run in the same process, opens. First, so that it is put back last:
  // after the test's own scoped factories. A run shared by a suite's cases
  // keeps the pages its start provided until the suite ends.
  std::unique_ptr<harness::KeptPageFactories> keptPages_ = std::make_unique<harness::KeptPageFactories>();

 protected:
  enum class Start {
    // Signed in with the desk on screen, the pages' home (`terminal`).
    Desk,
    // The whole terminal at its login window, connected, nobody signed in (`app`).
    LoginWindow,
    // The whole terminal signed in through its login window, at the main window (`app`).
    MainWindow,
  };
  virtual Start start() const { return Start::Desk; }
  // The cases of a suite that says so share one signed-in desk (or whole
  // terminal): the first case starts it and the suite's end stops it. Each
  // case leaves it as it found it.
  virtual bool shareRun() const { return false; }
  static void TearDownTestSuite() {
    sharedTerminal_.reset();
    sharedApp_.reset();
    keptForSuite_.reset();
  }
  // Override to change the market's pace, the user or the desk size.
  virtual harness::LiveTerminalOptions terminalOptions() const { return {}; }
  // The whole terminal's start (LiveApp::Program); the shell's pages only by default.
  virtual harness::LiveApp::Program program() const { return {}; }

  void SetUp() override {
    QString error;
    if (start() == Start::Desk && shareRun() && sharedTerminal_) {
      terminal = std::move(sharedTerminal_);
      return;
    }
    if (start() == Start::MainWindow && shareRun() && sharedApp_) {
      app = std::move(sharedApp_);
      return;
    }
    if (start() == Start::Desk) {
      terminal = std::make_unique<harness::LiveTerminal>(terminalOptions());
      ASSERT_TRUE(terminal->start(&error)) << error.toStdString();
      return;
    }
    app = std::make_unique<harness::LiveApp>(terminalOptions(), program());
    ASSERT_TRUE(app->start(&error)) << error.toStdString();
    if (start() == Start::MainWindow) {
      ASSERT_TRUE(reachMainWindow());
    }
  }
  void TearDown() override {
    // What the suite found is put back once its shared run has ended.
    if (shareRun() && !keptForSuite_) keptForSuite_ = std::move(keptPages_);
    if (shareRun() && keptPages_) keptPages_->release();
    if (shareRun() && terminal) sharedTerminal_ = std::move(terminal);
    if (shareRun() && app && start() == Start::MainWindow) sharedApp_ = std::move(app);
    terminal.reset();
    app.reset();
  }

  // The run started, whichever it is.
  harness::LiveRun& run() { return terminal ? static_cast<harness::LiveRun&>(*terminal) : *app; }
  const harness::LiveRun& run() const { return terminal ? static_cast<harness::LiveRun&>(*terminal) : *app; }

  QString openPage(const QString& name, WindowArguments arguments = {}, Layout layout = Layout::Desk,
                   std::optional<QRectF> geometry = std::nullopt) {
    return terminal->openPage(name, std::move(arguments), layout, geometry);
  }
  void closePage(const QString& tag) { terminal->closePage(tag); }
  // Resizes a desk window as a user does: its right edge dragged by the
  // mouse until the window is `width` wide (a drop near a grid line snaps).
  void dragWindowWidth(const QString& tag, int width) {
    QWidget* w = terminal->pageWindow(tag);
    QWidget* edge = w ? w->findChild<QWidget*>(QStringLiteral("resize0")) : nullptr;  // the right edge
    ASSERT_NE(edge, nullptr);
    using harness::PointerDevice;
    PointerDevice::pause();
    PointerDevice::settle();
    QWidget* top = edge->window();
    const QPoint from = edge->mapToGlobal(edge->rect().center());
    const QPoint to = from + QPoint(width - w->width(), 0);
    ASSERT_TRUE(PointerDevice::pressAt(top, from, Qt::LeftButton));
    PointerDevice::moveTo(top, to);
    PointerDevice::releaseAt(top, to, Qt::LeftButton);
    PointerDevice::settle();
  }
  bool waitForLiveData(int timeoutMs = 10000) { return terminal->waitForLiveData(timeoutMs); }
  std::map<QString, int> heldKeys() const { return run().heldKeys(); }
  // The keys the exchange holds once it has read everything the terminal
  // sent: no bind or release still on its way changes the snapshot later.
  std::map<QString, int> settledHeldKeys() {
    run().exchangeCaughtUp();
    return heldKeys();
  }
  // Waits for the exchange to see the session's subscriptions settle at
  // `expected`. It first reads what the terminal has sent: a window that
  // binds and releases at once would otherwise compare equal before the
  // exchange had seen either.
  ::testing::AssertionResult holdsReturnTo(const std::map<QString, int>& expected, int timeoutMs = 10000) {
    run().exchangeCaughtUp(timeoutMs);
    if (waitUntil([&] { return heldKeys() == expected; }, timeoutMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "held otherwise: " << holdsDifference(expected, heldKeys());
  }
  // The keys held now that were not before, and those no longer held, with their counts.
  static std::string holdsDifference(const std::map<QString, int>& before, const std::map<QString, int>& now) {
    QStringList out;
    for (const auto& [key, count] : now)
      if (!before.count(key) || before.at(key) != count) out << QStringLiteral("+%1 x%2").arg(key).arg(count);
    for (const auto& [key, count] : before)
      if (!now.count(key) || now.at(key) != count) out << QStringLiteral("-%1 x%2").arg(key).arg(count);
    return out.join(QStringLiteral(", ")).toStdString();
  }

  // What the windows asked for as they opened is in, and the repaints it
  // brought are done: with the beats held, the throttles of intervalMs
  // repaint from here only for what the test changes.
  ::testing::AssertionResult settled(const HeldRepaintBeats& beats, int intervalMs) {
    // A reply may make a window ask again: twice.
    for (int i = 0; i < 2; ++i) {
      if (!run().exchangeCaughtUp()) return ::testing::AssertionFailure() << "the exchange did not catch up";
      QCoreApplication::processEvents();
    }
    beats.quieten(intervalMs);
    return ::testing::AssertionSuccess();
  }

  // The whole terminal: signs the user in through the login form and waits
  // for the main window.
  ::testing::AssertionResult reachMainWindow() {
    QString error;
    if (app->signIn(&error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error.toStdString();
  }
  // The server drops the terminal's socket and refuses new ones until serverBack().
  void dropServer() {
    run().exchange().setRefuseSockets(true);
    run().exchange().dropSockets();
  }
  void serverBack() { run().exchange().setRefuseSockets(false); }

  static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    return harness::LiveRun::waitUntil(condition, timeoutMs);
  }
  static void spin(int ms) { harness::LiveRun::spin(ms); }

  std::unique_ptr<harness::LiveTerminal> terminal;
  std::unique_ptr<harness::LiveApp> app;

 private:
  inline static std::unique_ptr<harness::LiveTerminal> sharedTerminal_;
  inline static std::unique_ptr<harness::LiveApp> sharedApp_;
  inline static std::unique_ptr<harness::KeptPageFactories> keptForSuite_;
};

}  // namespace tiller::test
