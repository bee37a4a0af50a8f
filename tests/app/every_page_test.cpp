// Every page of the registry, reached the way a user reaches it (see
// whole_terminal.h), on the desk and as the single page, in the whole
// terminal started as its main starts it and signed in through its login
// window, against the exchange: it shows the exchange's data, closes, and
// the real-time keys the exchange holds for the session come back to where
// they were. One case per page and layout, so a failure names the page; the
// cases share one signed-in terminal.
//
// A page whose screen is not built yet is listed as skipped, until
// kEveryPageBuilt says that every page of the registry has one.
#include "whole_terminal.h"

#include "core/service/auth_service.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "order/order_message_handler.h"
#include "screens/market/chart/chart_view.h"

#include <QPaintEngine>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Set once the last pages of the registry have their screens: from then on a
// page without one fails instead of being skipped.
constexpr bool kEveryPageBuilt = true;

// The texts a widget and its children draw, in painting order: the view is
// rendered onto a device whose engine keeps the text of every text item
// (labels, painted table cells and figures alike).
class TextCapture : public QPaintDevice {
 public:
  explicit TextCapture(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  QStringList texts() const { return engine_.texts; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / 960;
      case PdmHeightMM: return size_.height() * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    Engine() : QPaintEngine(AllFeatures) {}
    QStringList texts;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The defaults of these call one another: nothing but text is kept.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
      const QString t = item.text().trimmed();
      if (!t.isEmpty()) texts << t;
    }
    Type type() const override { return User; }
  };
  QSize size_;
  mutable Engine engine_;
};

QStringList textsDrawnBy(QWidget* view) {
  TextCapture capture(view->size());
  view->render(&capture, QPoint(), QRegion(), QWidget::DrawChildren);
  return capture.texts();
}

// What a view shows of the exchange: the texts it draws that match what the
// page is expected to show, or its charts once their page is ready.
struct Shown {
  QStringList matching;
  QStringList drawn;
  int readyCharts = 0;
  int charts = 0;
  bool any() const { return !matching.isEmpty() || readyCharts > 0; }
  std::string describe() const {
    return QStringLiteral("charts ready %1 of %2, matching: %3; drawn: %4")
        .arg(readyCharts)
        .arg(charts)
        .arg(matching.mid(0, 8).join(QStringLiteral(" | ")))
        .arg(drawn.mid(0, 60).join(QStringLiteral(" | ")))
        .toStdString();
  }
};

Shown shownBy(QWidget* view, const QRegularExpression& data) {
  Shown s;
  // Rendered before it is first shown, a window would be laid out by the
  // rendering itself, not as the user sees it.
  if (!view || !view->isVisible()) return s;
  s.drawn = textsDrawnBy(view);
  for (const QString& t : s.drawn)
    if (data.match(t).hasMatch()) s.matching << t;
  for (auto* chart : view->findChildren<ChartView*>()) {
    ++s.charts;
    s.readyCharts += chart->isPageReady();
  }
  return s;
}

// What a page shows of the exchange, as a pattern of the texts it draws.
// Most pages show prices, volumes or values: a figure with thousands or
// decimals that is not zero. The others are named here.
const char* const kFigure = R"([1-9]\d{0,2}(,\d{3})+|[1-9]\d*\.\d+|0\.\d*[1-9])";
struct Expected {
  const char* page;
  const char* pattern;
};
const Expected kExpected[] = {
    {"Status Bar", R"([1-9],\d{3}\.\d\d)"},  // the composite index
    {"Broker Ranking By Stock", R"(^[A-Z]{2}$)"},  // the brokers that traded the stock
    {"Holiday", R"(\d{4}/\d{2}/\d{2})"},      // the exchange's holidays
    {"Stock Sector", R"(\d+ Stocks)"},         // the sectors with their number of stocks
    {"Account Info", R"(IDD\d{6,})"},          // the account's investor id
    {"AskMe", R"(\w{7} - \w)"},               // the user's accounts to ask about
    {"Order List", "BBRI"},                    // the order the user placed
    {"Trade List", "BBRI"},                    // and its trade
    {"Historical Order List", "BBRI"},         // today's part of the history
    {"Historical Trade List", "BBRI"},
    {"Historical GTC Order List", R"(^G\d{6}$)"},  // the standing GTC orders
    // The day's break and trailing lists are empty until the user places
    // one: the account the list was asked for, as the server named it.
    {"Break Order List", R"(^\d{2}[A-Z]\d{4} - \w)"},
    {"Trailing Order List", R"(^\d{2}[A-Z]\d{4} - \w)"},
    // Pages with nothing of the exchange to show: a form, the local
    // settings, buttons that send requests by hand.
    {"Password/PIN Change", "Current PIN"},
    {"Settings", "PIN time out"},
    {"Test", "SendReqStockQuote"},
};

QRegularExpression expectedOf(const QString& page) {
  for (const Expected& e : kExpected)
    if (page == QLatin1String(e.page)) return QRegularExpression(QString::fromLatin1(e.pattern));
  return QRegularExpression(QString::fromLatin1(kFigure));
}

// The lists of the day show the user's own orders: one placed and traded.
bool listsOwnOrders(const QString& page) {
  return page == "Order List" || page == "Trade List" || page == "Historical Order List" ||
         page == "Historical Trade List";
}

class EveryPage : public WholeTerminal, public ::testing::WithParamInterface<PageCase> {
 protected:
  bool shareRun() const override { return true; }
  // A moving market: trades for the running trade and the rankings.
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o;
    o.marketTick = std::chrono::milliseconds(100);
    return o;
  }

  // The user's day so far: a lot bought at the best offer, traded at once
  // (the PIN given as the order form asks for it). Priced some steps over
  // the offer read here: the market moves while the order is on its way,
  // and the buy still takes the best resting offer at its own price.
  void placeTradedOrder() {
    AuthService& auth = *AuthService::find();
    if (!auth.isPinValid()) auth.validatePin(0, pin());
    ASSERT_TRUE(waitUntil([&] { return auth.isPinValid(); }));
    const QString account = auth.selectedAccount().accountId.value_or(QString());
    const auto traded = [&] {
      for (const auto& r : run().exchange().orders().orderList(account))
        if (r.stockCode == QLatin1String("BBRI") && r.status == OrderStatus::Matched) return true;
      return false;
    };
    if (traded()) return;
    const auto quote = run().exchange().market().quote(QStringLiteral("BBRI"));
    ASSERT_TRUE(quote);
    qint64 price = quote->offerPrice;
    for (int i = 0; i < 10; ++i) price += exchange::MarketUniverse::priceFraction(price);
    price = std::min(price, exchange::OrderDesk::priceRange(quote->prevPrice).second);
    OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, 0, price, QStringLiteral("BBRI"), 1);
    ASSERT_TRUE(waitUntil(traded)) << "the order at " << price << " did not trade: " << [&] {
      std::string rows;
      for (const auto& r : run().exchange().orders().orderList(account))
        rows += r.stockCode.toStdString() + " " + std::to_string(r.price) + " status " + std::to_string(r.status) + "; ";
      return rows + "offer now " + std::to_string(run().exchange().market().quote(QStringLiteral("BBRI"))->offerPrice);
    }();
  }

  void SetUp() override { setUpOnEmptyDesk(); }
  // Back to the desk with no window open but the status bar, as the next case expects it.
  void TearDown() override {
    if (app && main()) {
      closeDrawer();
      setLayout(Layout::Desk);
      desk().deleteAllWindows();
      pages().onClose();
      spin(20);
    }
    WholeTerminal::TearDown();
  }
};

TEST_P(EveryPage, OpensShowsItsDataAndClosesWithoutHoldingKeys) {
  const PageCase c = GetParam();
  if (!CusNavRoute::isAvailable(c.page)) {
    if (kEveryPageBuilt) FAIL() << c.page.toStdString() << " has no screen";
    GTEST_SKIP() << c.page.toStdString() << " has no screen yet";
  }
  if (c.page == MainController::kStatusBar && c.layout == Layout::SinglePage)
    GTEST_SKIP() << "the status bar is drawn under the desk only";

  // The single page starts from an empty stack: the start page shows
  // first (for every page but itself), and both close at the end, so that the
  // start page's own holds (its ranking follows the market) take no part.
  ASSERT_NO_FATAL_FAILURE(setLayout(c.layout));
  if (c.layout == Layout::SinglePage) {
    pages().onClose();
    spin(50);
  }
  // The status bar holds the composite index while the desk shows and lets
  // it go under the single page; on a busy machine that follows the switch
  // a while later, and holds are counted once it has.
  const int statusBarHolds = c.layout == Layout::Desk ? 1 : 0;
  ASSERT_TRUE(waitUntil([&] { return heldKeys()[QStringLiteral("ID.COMPOSITE")] == statusBarHolds; }))
      << "the status bar did not follow the layout";
  // A page that only a stored layout opens: the layouts are read first (see readLayouts).
  QString layout;
  if (c.layout == Layout::Desk && c.page != MainController::kStatusBar && menuGroupOf(c.page).isEmpty())
    layout = layoutWith(c.page);
  // Counted once the exchange has read all that the terminal sent: a bind
  // or release of the case before, still on its way, would count here.
  const auto before = settledHeldKeys();
  if (c.layout == Layout::SinglePage && c.page != CusNavController::kRootPage) {
    pages().to();
    const QString home = CusPage::generateTag(CusNavController::kRootPage, CusPage::kPrimary);
    ASSERT_TRUE(waitUntil([&] { return pages().isTopPage(home); }));
    spin(200);
  }

  // From 17:00 the broker ranking's period is today alone, whose figures are
  // the trades since the exchange started: the window asks once as it opens,
  // so a trade must be in by then.
  if (listsOwnOrders(c.page) || c.page == "Broker Ranking All") {
    ASSERT_NO_FATAL_FAILURE(placeTradedOrder());
  }

  std::string how;
  const QString tag = c.layout == Layout::Desk ? openOnDesk(c.page, layout, &how) : openAsSinglePage(c.page, &how);
  ASSERT_FALSE(tag.isEmpty()) << "did not open (" << how << ")";
  QWidget* view = viewOf(c.page, tag);
  ASSERT_NE(view, nullptr) << "opened (" << how << ") without a view";
  ASSERT_NO_FATAL_FAILURE(passPinGate(view));

  Shown shown;
  const bool showsData = waitUntil(
      [&] {
        shown = shownBy(viewOf(c.page, tag), expectedOf(c.page));
        return shown.any();
      },
      30000);
  EXPECT_TRUE(showsData) << "opened (" << how << ") but shows nothing of the exchange: " << shown.describe();
  std::cout << "[ page    ] " << c.page.toStdString() << " " << harness::layoutName(c.layout).toStdString() << " ("
            << how << "): " << shown.describe() << std::endl;

  // The status bar stays: it is the main window's.
  if (c.page != MainController::kStatusBar) closePage(tag);
  for (const QString& other : opened_) closePage(other);
  if (c.layout == Layout::SinglePage) pages().onClose();
  EXPECT_TRUE(holdsReturnTo(before)) << "the holds did not come back after it closed";
}

INSTANTIATE_TEST_SUITE_P(Registry, EveryPage, ::testing::ValuesIn(everyPageCase()), pageCaseName);

}  // namespace
}  // namespace tiller::test
