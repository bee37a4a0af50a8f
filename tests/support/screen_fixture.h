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
// Header-only: test programs that use it link tiller_harness.

#include "harness/live_terminal.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace tiller::test {

using harness::Layout;

class ScreenFixture : public ::testing::Test {
 protected:
  // Override to change the market's pace, the user or the desk size.
  virtual harness::LiveTerminalOptions terminalOptions() const { return {}; }

  void SetUp() override {
    terminal = std::make_unique<harness::LiveTerminal>(terminalOptions());
    QString error;
    ASSERT_TRUE(terminal->start(&error)) << error.toStdString();
  }
  void TearDown() override { terminal.reset(); }

  QString openPage(const QString& name, WindowArguments arguments = {}, Layout layout = Layout::Desk,
                   std::optional<QRectF> geometry = std::nullopt) {
    return terminal->openPage(name, std::move(arguments), layout, geometry);
  }
  void closePage(const QString& tag) { terminal->closePage(tag); }
  bool waitForLiveData(int timeoutMs = 5000) { return terminal->waitForLiveData(timeoutMs); }
  std::map<QString, int> heldKeys() const { return terminal->heldKeys(); }
  // Waits for the exchange to see the session's subscriptions settle at `expected`.
  bool holdsReturnTo(const std::map<QString, int>& expected, int timeoutMs = 3000) {
    return harness::LiveTerminal::waitUntil([&] { return heldKeys() == expected; }, timeoutMs);
  }

  std::unique_ptr<harness::LiveTerminal> terminal;
};

}  // namespace tiller::test
