// The chart views in a real browser on the exchange's chart page: the page
// loads from the chart port with the right query, says it is ready, follows
// a theme switch without reloading, and a symbol picked on the page reaches
// the window while made-up symbols do not. Every request the page makes goes
// to the exchange. Few tests with short waits: the browser is costly.
#include "exchange/chart_server.h"
#include "screens/market/chart/web/chart_web_view.h"
#include "screens/market/chart/stock_candel_main.h"
#include "screens/market/chart/trading_view_chart_widget.h"
#include "screens/market/index_detail/index_detail_main.h"
#include "ui/tables/horizontal_table_widget.h"
#include "screens/market/market_pages.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/theme/global_style.h"

#include <QCoreApplication>
#include <QThread>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using harness::LiveTerminal;
using Helper = TradingViewChartHelper;

constexpr int kPageWaitMs = 15000;

// Every address the browser asks for.
class RequestLog : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    urls.push_back(info.requestUrl());
  }
  std::vector<QUrl> urls;
  bool onUiThread = true;
};

class ChartScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    AppTheme::install(true);
    provideMarketPages();
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&requests);
    Helper::browserOpener = [this](const QUrl& url) {
      opened.push_back(url);
      return true;
    };
  }
  void TearDown() override {
    Helper::browserOpener.reset();
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
    AppTheme::uninstall();
    ScreenFixture::TearDown();
  }

  // The value of a script in the page (the browser answers on a later turn).
  static QVariant evaluate(QWebEnginePage* page, const QString& script) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
      result = v;
      done = true;
    });
    LiveTerminal::waitUntil([&] { return done; });
    return result;
  }
  static bool pageShows(QWebEnginePage* page, const QString& script, const QVariant& expected) {
    return LiveTerminal::waitUntil([&] { return evaluate(page, script) == expected; });
  }
  const QStringList& served() { return terminal->exchange().chart().requests(); }
  void expectOnlyTheChartHost() {
    EXPECT_TRUE(requests.onUiThread);
    ASSERT_FALSE(requests.urls.empty());
    for (const QUrl& url : requests.urls) {
      EXPECT_EQ(url.host(), "127.0.0.1") << url.toString();
      EXPECT_EQ(url.port(), terminal->exchange().chartPort()) << url.toString();
    }
  }

  RequestLog requests;
  std::vector<QUrl> opened;
};

TEST_F(ChartScreen, EmbeddedChartFollowsTheTerminalAndReportsOnlyKnownPickedSymbols) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  std::vector<QString> reported;
  auto* chart = createChartView("BBCA", TradingChartType::STOCK_ONLY,
                                [&](const QString& code) { reported.push_back(code); });
  layout->addWidget(chart);
  host.resize(760, 420);
  host.show();
  auto* web = qobject_cast<ChartWebView*>(chart->webView());
  ASSERT_TRUE(web);
  QWebEnginePage* page = web->page();
  std::vector<QString> console;
  QObject::connect(web->chartPage(), &ChartWebPage::consoleLine, [&](const QString& l) { console.push_back(l); });

  // Loaded from the chart port with the query, ready, showing BBCA in the dark theme.
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return web->isPageReady(); }, kPageWaitMs));
  const QString query = "?mode=lite_with_header&code=BBCA&theme=dark&type=Stock";
  EXPECT_EQ(chart->query(), query);
  EXPECT_EQ(web->url(), QUrl(Helper::chartUrl(query)));
  EXPECT_TRUE(served().contains("/" + query));
  EXPECT_TRUE(served().contains("/history?code=BBCA&type=Stock"));
  EXPECT_TRUE(pageShows(page, "document.getElementById('search').value", "BBCA"));
  EXPECT_TRUE(pageShows(page, "document.body.dataset.theme", "dark"));
  EXPECT_TRUE(reported.empty());  // the page naming the code it was given is no change
  // A mark that a reload would wipe.
  evaluate(page, "window.sameDocument = true; true");

  // A theme switch runs the script; the page follows without a reload.
  AppTheme::setDark(false);
  EXPECT_TRUE(pageShows(page, "document.body.dataset.theme", "light"));

  // A symbol picked on the page reaches the window.
  evaluate(page,
           "var s = document.getElementById('search'); s.focus(); s.value = 'ASII';"
           "s.dispatchEvent(new Event('input'));"
           "s.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'})); true");
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return !reported.empty(); }));
  EXPECT_EQ(reported, std::vector<QString>{"ASII"});
  EXPECT_EQ(chart->code(), "ASII");

  // The window gives another code: the page switches in place.
  chart->setCode("TLKM");
  EXPECT_TRUE(pageShows(page, "document.getElementById('search').value", "TLKM"));
  EXPECT_EQ(chart->query(), query);  // keeps the first code

  // Made-up symbols are not taken, whatever the page writes.
  evaluate(page,
           "console.log('[resolveSymbol]: Method call \"ZZZZ\"');"
           "console.log('[resolveSymbol]: Method call \"BBRI\\');alert(1);//\"');"
           "console.log('[resolveSymbol]: Method call \"LQ45\"');"
           "console.log('done'); true");
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return !console.empty() && console.back() == "done"; }));
  EXPECT_EQ(reported, std::vector<QString>{"ASII"});
  EXPECT_EQ(chart->code(), "TLKM");

  // A clicked link to the charting service opens its home page outside;
  // a frame of another host is refused. The chart stays.
  evaluate(page,
           "var a = document.createElement('a'); a.href = 'https://www.tradingview.com/chart/?symbol=IDX:BBCA';"
           "document.body.appendChild(a); a.click();"
           "var f = document.createElement('iframe'); f.src = 'http://example.invalid/'; document.body.appendChild(f);"
           "true");
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return !opened.empty(); }));
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://www.tradingview.com")});

  // No permission is granted.
  evaluate(page, "Notification.requestPermission().then(function (p) { console.log('permission ' + p); }); true");
  ASSERT_TRUE(LiveTerminal::waitUntil(
      [&] { return std::count(console.begin(), console.end(), QString("permission denied")) == 1; }, 10000));

  LiveTerminal::spin(100);
  EXPECT_EQ(evaluate(page, "window.sameDocument === true"), QVariant(true));
  EXPECT_EQ(web->url(), QUrl(Helper::chartUrl(query)));
  expectOnlyTheChartHost();
}

TEST_F(ChartScreen, StockChartWindowOpensOnBbriAndFollowsTheTheme) {
  const auto before = heldKeys();
  const QString tag = openPage("Stock Chart", {{"stockCode", "ASII"}}, Layout::Desk, QRectF(0, 0, 764, 499));
  ASSERT_FALSE(tag.isEmpty());
  auto* view = dynamic_cast<StockCandelMain*>(terminal->pageView(tag));
  ASSERT_NE(view, nullptr);
  // The browser view comes with the window on screen.
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return view->webView() != nullptr; }));
  auto* web = qobject_cast<ChartWebView*>(view->webView());
  ASSERT_TRUE(web);
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return web->isPageReady(); }, kPageWaitMs));
  EXPECT_EQ(web->url(), QUrl(Helper::chartUrl("?code=BBRI&theme=dark")));
  EXPECT_TRUE(served().contains("/?code=BBRI&theme=dark"));
  EXPECT_TRUE(served().contains("/history?code=BBRI&type="));
  EXPECT_TRUE(pageShows(web->page(), "document.getElementById('search').value", "BBRI"));

  AppTheme::setDark(false);
  EXPECT_TRUE(pageShows(web->page(), "document.body.dataset.theme", "light"));

  // Another opening is another window; the window binds no market data.
  const QString second = openPage("Stock Chart");
  EXPECT_FALSE(second.isEmpty());
  EXPECT_NE(second, tag);
  EXPECT_EQ(heldKeys(), before);
  closePage(second);
  closePage(tag);
  LiveTerminal::spin(50);
  AppTheme::setDark(true);  // nothing left to tell
  expectOnlyTheChartHost();
}

TEST_F(ChartScreen, IndexDetailChartShowsTheWholeChangeAtItsDefaultWideSize) {
  // The menu's size for the window: the wide layout, the chart on its right half.
  const QString tag = openPage(CtrlIndexDetail::kPage, {}, Layout::Desk, QRectF(0, 0, 770, 524));
  ASSERT_FALSE(tag.isEmpty());
  auto* view = qobject_cast<IndexDetailMain*>(terminal->pageView(tag));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return view->indexTable() != nullptr; }));
  auto* web = qobject_cast<ChartWebView*>(view->chart()->webView());
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return web->isPageReady(); }, kPageWaitMs));
  // The change and its percent are there whole, and nothing runs past the legend's edge.
  const QString legend = "document.getElementById('legend')";
  EXPECT_TRUE(pageShows(web->page(), "/\\(.*%\\)$/.test(" + legend + ".textContent.replace(/Vol.*$/, ''))", true))
      << evaluate(web->page(), legend + ".textContent").toString().toStdString();
  EXPECT_TRUE(pageShows(web->page(), legend + ".scrollWidth <= " + legend + ".clientWidth", true))
      << evaluate(web->page(), legend + ".scrollWidth + ' > ' + " + legend + ".clientWidth").toString().toStdString();
  closePage(tag);
}

}  // namespace
}  // namespace tiller::test
