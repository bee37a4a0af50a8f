// The chart page's protocol without a browser: the address and query, the
// scripts, the console markers and the navigation policy.
#include "core/base/global_variables.h"
#include "screens/market/chart/trading_view_chart_helper.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <set>

namespace tiller::test {
namespace {

using Helper = TradingViewChartHelper;
using Navigation = Helper::Navigation;

TEST(ChartQuery, CarriesTheCodeThemeAndTypeWithTheCodeEncoded) {
  struct Row {
    const char* code;
    bool dark;
    TradingChartType type;
    const char* query;
  };
  const Row rows[] = {
      {"BBCA", true, TradingChartType::STOCK_ONLY, "?mode=lite_with_header&code=BBCA&theme=dark&type=Stock"},
      {"BBCA", false, TradingChartType::STOCK_ONLY, "?mode=lite_with_header&code=BBCA&theme=light&type=Stock"},
      {"COMPOSITE", true, TradingChartType::INDEX_ONLY,
       "?mode=lite_with_header&code=COMPOSITE&theme=dark&type=Index"},
      {"LQ45", false, TradingChartType::INDEX_ONLY, "?mode=lite_with_header&code=LQ45&theme=light&type=Index"},
      // Codes with a dash keep it; a code cannot add or change parameters.
      {"BBCA-W", true, TradingChartType::STOCK_ONLY, "?mode=lite_with_header&code=BBCA-W&theme=dark&type=Stock"},
      {"A&theme=light#x y", true, TradingChartType::STOCK_ONLY,
       "?mode=lite_with_header&code=A%26theme%3Dlight%23x%20y&theme=dark&type=Stock"},
      {"\xc3\x89/?", true, TradingChartType::STOCK_ONLY, "?mode=lite_with_header&code=%C3%89%2F%3F&theme=dark&type=Stock"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Helper::embeddedQuery(QString::fromUtf8(r.code), r.dark, r.type), r.query) << r.code;

  EXPECT_EQ(Helper::stockChartQuery(true), "?code=BBRI&theme=dark");
  EXPECT_EQ(Helper::stockChartQuery(false), "?code=BBRI&theme=light");
  EXPECT_EQ(Helper::chartUrl("?code=BBRI&theme=dark", "10.1.2.3:3000"), "http://10.1.2.3:3000/?code=BBRI&theme=dark");
  ServiceAddress::chart = "chart.example:3000";
  EXPECT_EQ(Helper::chartUrl("?x=1"), "http://chart.example:3000/?x=1");
  ServiceAddress::chart.clear();
}

TEST(ChartScripts, PassTheirValuesAsJsonStrings) {
  EXPECT_EQ(Helper::themeScript(true), "\n    window.changeTheme(\"dark\");\n  ");
  EXPECT_EQ(Helper::themeScript(false), "\n    window.changeTheme(\"light\");\n  ");
  EXPECT_EQ(Helper::symbolScript("ASII"), "\n    window.changeSymbol(\"ASII\",\"D\");\n  ");
  // Whatever a code holds stays inside its string.
  EXPECT_EQ(Helper::symbolScript("X'),alert(1);('"), "\n    window.changeSymbol(\"X'),alert(1);('\",\"D\");\n  ");
  EXPECT_EQ(Helper::jsonString("a\"b\\c\nd</script>"), "\"a\\\"b\\\\c\\nd</script>\"");
}

TEST(ChartConsole, ReportsAKnownSymbolAndReadiness) {
  const std::set<QString> master = {"ASII", "BBCA", "COMPOSITE"};
  const auto known = [&](const QString& code) { return master.count(code) > 0; };
  struct Row {
    const char* line;
    std::optional<QString> symbol;
    bool ready;
  };
  const Row rows[] = {
      {"[resolveSymbol]: Method call ASII", QString("ASII"), false},
      {"12:00:01.250 [resolveSymbol]: Method call \"ASII\"", QString("ASII"), false},
      {"[resolveSymbol]: Method call \"BBCA\"  ", QString("BBCA"), false},
      {"[onReady]: Method call", std::nullopt, true},
      {"[onReady]: Method call [resolveSymbol]: Method call \"BBCA\"", QString("BBCA"), true},
      // Refused: not in the master list, or not a code at all.
      {"[resolveSymbol]: Method call \"ZZZZ\"", std::nullopt, false},
      {"[resolveSymbol]: Method call \"BBCA');alert(1);//\"", std::nullopt, false},
      {"[resolveSymbol]: Method call", std::nullopt, false},
      {"[resolveSymbol]: Method call \"\"", std::nullopt, false},
      {"[resolveSymbol]: Method call \"bbca\"", std::nullopt, false},
      // Other lines are ignored.
      {"resolveSymbol ASII", std::nullopt, false},
      {"[onReady]: Method", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const Row& r : rows) {
    const auto report = Helper::readConsoleMessage(QString::fromUtf8(r.line), known);
    EXPECT_EQ(report.symbol, r.symbol) << r.line;
    EXPECT_EQ(report.ready, r.ready) << r.line;
  }
  // Without a master list nothing is accepted.
  EXPECT_EQ(Helper::readConsoleMessage("[resolveSymbol]: Method call ASII", {}).symbol, std::nullopt);
}

TEST(ChartNavigation, StaysOnTheChartHostAndSendsClickedLinksToTheBrowser) {
  const QString chart = "127.0.0.1:3000";
  const QUrl home("https://www.tradingview.com");
  struct Row {
    const char* url;
    bool mainFrame;
    bool clicked;
    Navigation action;
    QUrl external;
  };
  const Row rows[] = {
      {"http://127.0.0.1:3000/?code=BBRI&theme=dark", true, false, Navigation::Allow, {}},
      {"http://127.0.0.1:3000/history?code=BBCA", false, false, Navigation::Allow, {}},
      {"about:blank", false, false, Navigation::Allow, {}},
      {"about:srcdoc", false, false, Navigation::Allow, {}},
      // The charting service's site: its home page, whatever the link.
      {"https://www.tradingview.com/symbols/IDX-BBCA/?utm=1", true, true, Navigation::OpenInBrowser, home},
      {"http://www.tradingview.com.evil.example/", true, true, Navigation::OpenInBrowser, home},
      // Another site, clicked: the link itself in the browser.
      {"https://www.idx.co.id/en/", true, true, Navigation::OpenInBrowser, QUrl("https://www.idx.co.id/en/")},
      // Not clicked (a script, a redirect), in a frame, another port or scheme: refused.
      {"https://www.idx.co.id/en/", true, false, Navigation::Refuse, {}},
      {"https://www.idx.co.id/en/", false, true, Navigation::Refuse, {}},
      {"http://127.0.0.1:3001/", true, false, Navigation::Refuse, {}},
      {"https://127.0.0.1:3000/", true, false, Navigation::Refuse, {}},
      {"http://user@127.0.0.1:3000/", true, false, Navigation::Refuse, {}},
      {"file:///etc/passwd", true, true, Navigation::Refuse, {}},
      {"javascript:alert(1)", true, true, Navigation::Refuse, {}},
      {"data:text/html,<b>x</b>", true, true, Navigation::Refuse, {}},
      {"mailto:someone@example.com", true, true, Navigation::Refuse, {}},
  };
  for (const Row& r : rows) {
    const auto d = Helper::shouldOverrideUrlLoading(QUrl(QString::fromUtf8(r.url)), r.mainFrame, r.clicked, chart);
    EXPECT_EQ(d.action, r.action) << r.url;
    EXPECT_EQ(d.external, r.external) << r.url;
  }
  // Without a chart address nothing is the chart host.
  EXPECT_EQ(Helper::shouldOverrideUrlLoading(QUrl("http://127.0.0.1:3000/"), true, false, {}).action,
            Navigation::Refuse);
}

TEST(ChartNavigation, ABrowserThatCannotStartIsReportedNotShown) {
  std::vector<QUrl> asked;
  auto& opener = Helper::browserOpener;
  opener = [&](const QUrl& url) {
    asked.push_back(url);
    return false;
  };
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Helper::launchInBrowser(QUrl("https://www.tradingview.com")));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not launch https://www.tradingview.com"),
            std::string::npos);
  opener = [&](const QUrl& url) {
    asked.push_back(url);
    return true;
  };
  EXPECT_TRUE(Helper::launchInBrowser(QUrl("https://www.idx.co.id")));
  opener.reset();
  EXPECT_EQ(asked, (std::vector<QUrl>{QUrl("https://www.tradingview.com"), QUrl("https://www.idx.co.id")}));
}

TEST(ChartSymbols, OnlyThePicksOfTheUserAreChanges) {
  ChartSymbolTracker t("BBCA");
  // The page names the code it was loaded with: no change.
  EXPECT_FALSE(t.pageShows("BBCA"));
  EXPECT_EQ(t.pageReady(), std::nullopt);
  // The user picks on the page.
  EXPECT_TRUE(t.pageShows("ASII"));
  EXPECT_EQ(t.code(), "ASII");
  EXPECT_FALSE(t.request("ASII"));  // the window follows: nothing to tell the page
  // The window switches twice quickly; the page's late names are its echo.
  EXPECT_TRUE(t.request("TLKM"));
  EXPECT_TRUE(t.request("BMRI"));
  EXPECT_FALSE(t.pageShows("TLKM"));
  EXPECT_FALSE(t.pageShows("BMRI"));
  EXPECT_EQ(t.code(), "BMRI");
  // Once the page has moved on, a name of an old request is a pick again.
  EXPECT_TRUE(t.pageShows("TLKM"));
  EXPECT_EQ(t.code(), "TLKM");
}

TEST(ChartSymbols, ACodeGivenBeforeThePageIsReadyIsToldAgain) {
  ChartSymbolTracker t("BBCA");
  EXPECT_TRUE(t.request("TLKM"));  // the script found no page yet
  EXPECT_FALSE(t.pageShows("BBCA"));  // the page starts on its query's code
  EXPECT_EQ(t.pageReady(), QString("TLKM"));
  EXPECT_FALSE(t.pageShows("TLKM"));
  EXPECT_EQ(t.code(), "TLKM");
  // Already shown when ready: nothing to repeat.
  ChartSymbolTracker u("BBCA");
  EXPECT_TRUE(u.request("TLKM"));
  EXPECT_FALSE(u.pageShows("TLKM"));
  EXPECT_EQ(u.pageReady(), std::nullopt);
}

}  // namespace
}  // namespace tiller::test
