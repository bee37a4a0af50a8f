// The terminal's chart module, as the terminal uses it: nothing of the
// browser engine is in the process until the first chart, which loads
// tiller_chart from beside the program and shows the exchange's chart page
// through it; a chart not yet shown loads nothing. This program links no
// browser view of its own and exports its code to the module, as the
// terminal does.
#include "harness/live_terminal.h"
#include "screens/market/chart/chart_view.h"
#include "screens/market/chart/trading_view_chart_widget.h"

#include <QFile>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using harness::LiveTerminal;

bool browserEngineInProcess() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

TEST(ChartModule, TheFirstChartLoadsTheBrowserEngineFromBesideTheProgram) {
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  LiveTerminal terminal;
  QString error;
  ASSERT_TRUE(terminal.start(&error)) << error.toStdString();
  // Signed in with the desk shown: still no browser engine.
  EXPECT_FALSE(browserEngineInProcess());

  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  TradingViewChartWidget* chart = createChartView(QStringLiteral("BBCA"), TradingChartType::STOCK_ONLY, {});
  layout->addWidget(chart);
  host.resize(600, 400);
  host.show();
  EXPECT_TRUE(browserEngineInProcess());
  ASSERT_NE(chart->webView(), nullptr);
  EXPECT_STREQ(chart->webView()->metaObject()->className(), "tiller::ChartWebView");
  // The page comes from the exchange's chart port and says it is ready.
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return chart->webView()->isPageReady(); }, 20000));
}

TEST(ChartModule, AChartNotYetShownLoadsNoBrowserEngine) {
  // A process never lets the engine go once loaded: ctest runs each case on its own.
  if (browserEngineInProcess()) GTEST_SKIP() << "an earlier case of this process loaded the browser engine";
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  LiveTerminal terminal;
  QString error;
  ASSERT_TRUE(terminal.start(&error)) << error.toStdString();

  // A window holding a chart behind another page: built, not shown.
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  TradingViewChartWidget* chart = createChartView(QStringLiteral("COMPOSITE"), TradingChartType::INDEX_ONLY, {});
  layout->addWidget(chart);
  host.resize(600, 400);
  chart->setCode(QStringLiteral("LQ45"));
  LiveTerminal::spin(50);
  EXPECT_EQ(chart->webView(), nullptr);
  EXPECT_FALSE(browserEngineInProcess());

  // Shown: the engine comes, and the page opens on the code in force.
  host.show();
  ASSERT_NE(chart->webView(), nullptr);
  EXPECT_TRUE(browserEngineInProcess());
  EXPECT_TRUE(chart->query().contains(QStringLiteral("code=LQ45"))) << chart->query().toStdString();
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return chart->webView()->isPageReady(); }, 20000));
}

}  // namespace
}  // namespace tiller::test
