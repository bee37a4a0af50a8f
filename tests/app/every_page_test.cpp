// Every page of the registry, reached the way a user reaches it, on the desk
// and as the single page, against the exchange: it shows the exchange's
// data, closes, and the real-time keys the exchange holds for the session
// come back to where they were. One case per page and layout, so a failure
// names the page; the cases share one signed-in desk.
//
// How a page is reached:
//   desk         its main-menu entry; "Status Bar" is started by the main
//                window (initStatusBar) and drawn under the desk; a page
//                without an entry opens from a window layout the user stored
//                that names it (the demo users' "Advanced Orders"; for a page
//                none names, a layout the user saved with just that window).
//   single page  its menu entry (the drawer's); "Home" is the start page
//                that every page goes back to; a page without an entry opens
//                by name through the navigation, as a layout's window does.
//                "Status Bar" is not part of this layout.
//
// A page whose screen is not built yet is listed as skipped, until
// kEveryPageBuilt says that every page of the registry has one.
#include "core/service/template_controller.h"
#include "core/service/auth_service.h"
#include "exchange/accounts.h"
#include "exchange/market_feed.h"
#include "exchange/order_desk.h"
#include "exchange/template_store.h"
#include "market/template_packages.h"
#include "order/order_message_handler.h"
#include "screens/account/account_screens.h"
#include "screens/advanced/advanced_screens.h"
#include "screens/market/chart/chart_view.h"
#include "screens/market/market_pages.h"
#include "screens/market/pin_gate/pin_gate.h"
#include "screens/orders/order_screens.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/pages/shell_pages.h"
#include "support/screen_fixture.h"
#include "ui/inputs/pin_input.h"

#include <QPaintEngine>
#include <QRegularExpression>
#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Set once the last pages of the registry have their screens: from then on a
// page without one fails instead of being skipped.
constexpr bool kEveryPageBuilt = true;

struct PageCase {
  QString page;
  Layout layout;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.page.toStdString() << " " << harness::layoutName(c.layout).toStdString(); }

// The screens the terminal provides at its start.
void provideTerminalPages() {
  provideShellPages();
  provideMarketPages();
  provideOrderScreens();
  provideAccountScreens();
  provideAdvancedScreens();
}

// Every page of the registry (not only those built), in both layouts.
std::vector<PageCase> everyPage() {
  std::vector<PageCase> out;
  const auto& routes = CusNavRoute::routes();
  for (Layout layout : {Layout::Desk, Layout::SinglePage})
    for (int i = 0; i < CusNavRoute::kPageCount; ++i) out.push_back({routes[size_t(i)].name(), layout});
  return out;
}

// The keys held now that were not before, and those no longer held, with their counts.
std::string holdsDifference(const std::map<QString, int>& before, const std::map<QString, int>& now) {
  QStringList out;
  for (const auto& [key, count] : now)
    if (!before.count(key) || before.at(key) != count) out << QStringLiteral("+%1 x%2").arg(key).arg(count);
  for (const auto& [key, count] : before)
    if (!now.count(key) || now.at(key) != count) out << QStringLiteral("-%1 x%2").arg(key).arg(count);
  return out.join(QStringLiteral(", ")).toStdString();
}

std::string caseName(const ::testing::TestParamInfo<PageCase>& info) {
  std::string out;
  for (QChar c : info.param.page)
    if (c.isLetterOrNumber()) out += char(c.toLatin1());
  return out + (info.param.layout == Layout::Desk ? "_Desk" : "_SinglePage");
}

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

class EveryPage : public ScreenFixture, public ::testing::WithParamInterface<PageCase> {
 protected:
  bool shareRun() const override { return true; }
  // A moving market: trades for the running trade and the rankings.
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o;
    o.marketTick = std::chrono::milliseconds(100);
    return o;
  }

  // The user's day so far: a lot bought at the best offer, traded at once
  // (the PIN given as the order form asks for it).
  void placeTradedOrder() {
    AuthService& auth = terminal->auth();
    if (!auth.isPinValid()) auth.validatePin(0, pin());
    ASSERT_TRUE(waitUntil([&] { return auth.isPinValid(); }));
    const QString account = auth.selectedAccount().accountId.value_or(QString());
    const auto traded = [&] {
      for (const auto& r : terminal->exchange().orders().orderList(account))
        if (r.stockCode == QLatin1String("BBRI") && !r.isOpen()) return true;
      return false;
    };
    if (traded()) return;
    const qint64 offer = terminal->exchange().market().quote(QStringLiteral("BBRI"))->offerPrice;
    OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, 0, offer, QStringLiteral("BBRI"), 1);
    ASSERT_TRUE(waitUntil(traded)) << "the order did not trade";
  }

  void SetUp() override {
    // The chart windows load the browser engine as the terminal does; run as root, without its sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    provideTerminalPages();
    ScreenFixture::SetUp();
  }
  // Back to the desk with nothing open, as the next case expects it.
  void TearDown() override {
    if (terminal) {
      terminal->setLayout(Layout::Desk);
      terminal->desk().deleteAllWindows();
      if (!terminal->main().statusBarTag().isEmpty()) {
        terminal->desk().deleteWindow(terminal->main().statusBarTag());
        terminal->main().statusBarTag = QString();
      }
      terminal->navigation().cusNav->onClose();
      spin(20);
    }
    ScreenFixture::TearDown();
  }

  MenuGroupData& menu() { return *terminal->main().menuGroupData; }
  bool hasMenuEntry(const QString& page) { return menu().getMenu(page).has_value(); }
  CusNavController& pages() { return *terminal->navigation().cusNav; }
  QString pin() const { return terminal->exchange().accounts().find(terminal->loginId())->pin; }

  QStringList deskTags() {
    QStringList out;
    for (const QString& tag : terminal->desk().windowsByTag().keys()) out << tag;
    return out;
  }
  // The window a step opened: the one tag that was not there before.
  QString newWindow(const QStringList& before, const QString& page) {
    for (const QString& tag : deskTags())
      if (!before.contains(tag) && tag.startsWith(page + QLatin1Char('.'))) return tag;
    return {};
  }

  // Reads the user's layouts from the server, as the desk does when it first
  // shows. The reply also opens the user's current layout (here the built-in
  // one: seven windows with live data, "Index" and "Index Detail" among
  // them) whenever it comes: not waited for, it opened those windows in the
  // middle of this case or of a later one, whose holds then counted theirs.
  // So the read is over, and what it opened closed, before holds are counted.
  bool readLayouts() {
    int replies = 0;
    Subscription read = terminal->templates().templates.listen([&](const auto&) { ++replies; });
    terminal->templates().requestTemplateGroupNames();
    const bool done = waitUntil([&] { return replies > 0; }, 5000);
    terminal->desk().deleteAllWindows();
    return done;
  }

  // A stored layout of the user that names the page: the demo users' own, or
  // one the user saved with just that window.
  QString layoutWith(const QString& page) {
    TemplateController& templates = terminal->templates();
    if (!readLayouts()) return {};
    for (const QString& name : templates.templates.keys())
      for (const ParameterWindow& w : *templates.templates.find(name))
        if (w.title == page) return name;
    exchange::TemplateStore::Layout saved;
    saved.name = page + kTemplateMarker;
    saved.records = encodeWindowRecord(ParameterWindow(CusPage::kPrimary, page, std::make_shared<WindowArguments>(),
                                                       ParameterWindow::kCellWidth, ParameterWindow::kCellHeight / 2,
                                                       ParameterWindow::kCellWidth * 2, ParameterWindow::kCellHeight,
                                                       0, 0));
    saved.windowCount = 1;
    terminal->exchange().templates().put(terminal->loginId(), saved);
    if (!readLayouts()) return {};
    return templates.templates.contains(page) ? page : QString();
  }

  // Opens the page on the desk as a user reaches it; its window's tag and how.
  // `layout` is the stored layout that opens a page without a menu entry.
  QString openOnDesk(const QString& page, const QString& layout, std::string* how) {
    const QStringList before = deskTags();
    if (page == MainController::kStatusBar) {
      *how = "started by the main window";
      terminal->main().initStatusBar();
      return terminal->main().statusBarTag();
    }
    if (hasMenuEntry(page)) {
      *how = "main-menu entry";
      menu().clickMenu(page);
    } else {
      *how = "stored layout \"" + layout.toStdString() + "\"";
      if (layout.isEmpty()) return {};
      terminal->templates().loadTemplateFromName(layout);
    }
    QString tag;
    waitUntil([&] { return !(tag = newWindow(before, page)).isEmpty(); }, 3000);
    // A layout opens its other windows with it: they close with the page.
    for (const QString& t : deskTags())
      if (!before.contains(t)) opened_ << t;
    return tag;
  }

  // Opens the page as the single page; its tag and how. Home stands below
  // every other page, as when the layout is first shown.
  QString openAsSinglePage(const QString& page, std::string* how) {
    const QString tag = CusPage::generateTag(page, CusPage::kPrimary);
    if (page == CusNavController::kRootPage) {
      *how = "the start page";
      pages().to();
      return pages().isTopPage(tag) ? tag : QString();
    }
    if (hasMenuEntry(page)) {
      *how = "menu entry";
      menu().clickMenu(page);
    } else {
      *how = "by name through the navigation";
      terminal->navigation().openWidget(
          ParameterWindow(CusPage::kPrimary, page, std::make_shared<WindowArguments>(), 382, 250, 382, 499));
    }
    waitUntil([&] { return pages().isTopPage(tag); }, 3000);
    return pages().isTopPage(tag) ? tag : QString();
  }

  // The status bar has no window: its view is what the main window draws under the desk.
  QWidget* viewOf(const QString& page, const QString& tag) {
    if (page == MainController::kStatusBar) {
      if (!statusBarView_) statusBarView_.reset(CusNavRoute::getCusPage(page)->viewBuilder(tag));
      if (statusBarView_) statusBarView_->show();
      return statusBarView_.get();
    }
    return terminal->pageView(tag);
  }

  // Types the user's PIN when the page's gate asks for it, as the user does.
  void passPinGate(QWidget* view) {
    auto* gate = view->findChild<PinGate*>();
    if (!gate) return;
    if (gate->state() == PinGateState::PinEntry) {
      InputPinAccount* field = gate->pinField();
      ASSERT_NE(field, nullptr);
      for (QChar ch : pin()) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &e);
      }
    }
    ASSERT_TRUE(waitUntil([&] { return gate->state() == PinGateState::Open; })) << "the PIN gate did not open";
  }

  std::unique_ptr<QWidget> statusBarView_;
  QStringList opened_;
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
  terminal->setLayout(c.layout);
  if (c.layout == Layout::SinglePage) {
    pages().onClose();
    spin(50);
  }
  // A page that only a stored layout opens: the layouts are read first (see readLayouts).
  QString layout;
  if (c.layout == Layout::Desk && c.page != MainController::kStatusBar && !hasMenuEntry(c.page))
    layout = layoutWith(c.page);
  // Counted once the exchange has read all that the terminal sent: a bind
  // or release of the case before, still on its way, would count here.
  const auto before = settledHeldKeys();
  if (c.layout == Layout::SinglePage && c.page != CusNavController::kRootPage) {
    pages().to();
    ASSERT_TRUE(waitForLiveData());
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
      8000);
  EXPECT_TRUE(showsData) << "opened (" << how << ") but shows nothing of the exchange: " << shown.describe();
  std::cout << "[ page    ] " << c.page.toStdString() << " " << harness::layoutName(c.layout).toStdString() << " ("
            << how << "): " << shown.describe() << std::endl;

  statusBarView_.reset();
  closePage(tag);
  for (const QString& other : opened_) closePage(other);
  if (c.page == MainController::kStatusBar) terminal->main().statusBarTag = QString();
  if (c.layout == Layout::SinglePage) pages().onClose();
  EXPECT_TRUE(holdsReturnTo(before)) << "the holds did not come back after it closed: "
                                     << holdsDifference(before, heldKeys());
}

INSTANTIATE_TEST_SUITE_P(Registry, EveryPage, ::testing::ValuesIn(everyPage()), caseName);

}  // namespace
}  // namespace tiller::test
