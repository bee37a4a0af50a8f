// The chart engine's sandbox at start-up: as root the engine would end the
// program, so it goes without it, unless the user's environment has said so
// already; not root, nothing changes and nothing is logged.
#include "screens/market/chart/chart_view.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

TEST(ChartSandbox, OffOnlyForRootAndOnlyWhenTheUserHasNotSaidSo) {
  struct Row {
    bool asRoot;
    const char* disableSandbox;
    const char* chromiumFlags;
    bool turnOff;
    const char* said;
  };
  const char* turnedOff = "Running as root: the chart engine's sandbox is turned off";
  const char* byVariable = "Running as root: the chart engine's sandbox is off as QTWEBENGINE_DISABLE_SANDBOX asks";
  const char* byFlags = "Running as root: the chart engine's sandbox is off as QTWEBENGINE_CHROMIUM_FLAGS asks";
  const Row rows[] = {
      {false, "", "", false, ""},
      // Not root, a user's own choice is the engine's matter.
      {false, "1", "--no-sandbox", false, ""},
      {true, "", "", true, turnedOff},
      {true, "1", "", false, byVariable},
      {true, "0", "", false, byVariable},  // the engine takes any value as off
      {true, "", "--no-sandbox", false, byFlags},
      {true, "", "--disable-gpu\t--no-sandbox --enable-logging", false, byFlags},
      // Other flags, or a look-alike, leave the engine as root without it.
      {true, "", "--disable-gpu", true, turnedOff},
      {true, "", "--no-sandboxes --no-zygote-sandbox", true, turnedOff},
  };
  for (const Row& r : rows) {
    const ChartView::SandboxChoice c = ChartView::sandboxChoice(r.asRoot, r.disableSandbox, r.chromiumFlags);
    EXPECT_EQ(c.turnOff, r.turnOff) << r.asRoot << " '" << r.disableSandbox << "' '" << r.chromiumFlags << "'";
    EXPECT_EQ(c.said, QString::fromUtf8(r.said)) << r.asRoot << " '" << r.disableSandbox << "' '" << r.chromiumFlags << "'";
  }
}

}  // namespace
}  // namespace tiller::test
