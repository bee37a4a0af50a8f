// Every page of the registry, reached the way a user reaches it, on the desk
// and as the single page, in the whole terminal started as its main starts
// it and signed in through its login window, against the exchange: it shows
// the exchange's data, closes, and the real-time keys the exchange holds for
// the session come back to where they were. One case per page and layout,
// so a failure names the page; the cases share one signed-in terminal.
//
// How a page is reached, with clicks at points of the window, where Qt
// finds the widget under them:
//   desk         its entry in the menu bar of the title bar; "Status Bar" is
//                drawn by the main window under the desk; a page without an
//                entry opens from a window layout the user stored that names
//                it, loaded from the Template menu (the demo users'
//                "Advanced Orders"; for a page none names, a layout the user
//                saved with just that window).
//   single page  its entry in the drawer that the app bar's menu button
//                opens; "Home" is the start page that every page goes back
//                to; a page without an entry opens by name through the
//                navigation, as a layout's window does. "Status Bar" is not
//                part of this layout.
//
// A page whose screen is not built yet is listed as skipped, until
// kEveryPageBuilt says that every page of the registry has one.
#include "terminal_app.h"

#include "core/service/auth_service.h"
#include "core/service/template_controller.h"
#include "exchange/accounts.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "exchange/template_store.h"
#include "market/template_packages.h"
#include "order/order_message_handler.h"
#include "screens/common/pin_gate.h"
#include "screens/market/chart/chart_view.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/desk/resizable_window.h"
#include "shell/frame/drawer/app_drawer.h"
#include "shell/frame/main/main_screen.h"
#include "shell/frame/menu_bar/app_menu_bar.h"
#include "shell/frame/menu_bar/template_menu.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "support/screen_fixture.h"
#include "ui/inputs/pin_input.h"
#include "ui/menu/sidebar_scroller_menu.h"
#include "ui/window/pointer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEngine>
#include <QRegularExpression>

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

// Every page of the registry (not only those built), in both layouts.
std::vector<PageCase> everyPage() {
  std::vector<PageCase> out;
  const auto& routes = CusNavRoute::routes();
  for (Layout layout : {Layout::Desk, Layout::SinglePage})
    for (int i = 0; i < CusNavRoute::kPageCount; ++i) out.push_back({routes[size_t(i)].name(), layout});
  return out;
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
  Start start() const override { return Start::MainWindow; }
  harness::LiveApp::Program program() const override { return startTerminalApp; }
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

  void SetUp() override {
    // The chart windows load the browser engine as the terminal does; run as root, without its sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(wrapper(), nullptr) << "not at the main window";
    // The desk's first show opens the user's layout: it is in before a case begins.
    setLayout(Layout::Desk);
    ASSERT_TRUE(waitUntil([&] { return !templates().templates.empty(); }, 5000)) << "no window layouts";
    desk().deleteAllWindows();
    spin(20);
  }
  // Back to the desk with no window open but the status bar, as the next case expects it.
  void TearDown() override {
    if (app && main()) {
      closeDrawer();
      setLayout(Layout::Desk);
      desk().deleteAllWindows();
      pages().onClose();
      spin(20);
    }
    ScreenFixture::TearDown();
  }

  MainScreenWrapper* wrapper() const { return qobject_cast<MainScreenWrapper*>(app->navigator().currentPage()); }
  MainScreen* screen() const { return wrapper() ? wrapper()->screen() : nullptr; }
  MainController* main() const { return MainController::find(); }
  MdiControllerWrapper& desk() { return *main()->navigationHelper->mdiNav; }
  CusNavController& pages() { return *main()->navigationHelper->cusNav; }
  TemplateController& templates() { return *main()->templateController; }
  QWidget* window() const { return app->window(); }
  QString pin() { return run().exchange().accounts().find(run().loginId())->pin; }

  // The desk from 1200 pixels of width, the single page below.
  void setLayout(Layout layout) {
    const bool desktop = layout == Layout::Desk;
    window()->resize(desktop ? QSize(1600, 1000) : QSize(480, 900));
    const auto switched = [&] { return screen()->isDesktopShown() == desktop && main()->isDesktopMode() == desktop; };
    ASSERT_TRUE(waitUntil(switched)) << "the layout did not switch";
    spin(20);
  }

  // The group of the menu that holds the page's entry, or empty.
  QString menuGroupOf(const QString& page) {
    for (const GroupMenu& g : main()->menuGroupData->menuData())
      for (const MenuEntity& e : g.menus)
        if (e.name == page) return g.name;
    return {};
  }

  QStringList deskTags() {
    QStringList out;
    for (const QString& tag : desk().windowsByTag().keys()) out << tag;
    return out;
  }
  // The window a step opened: the one tag that was not there before.
  QString newWindow(const QStringList& before, const QString& page) {
    for (const QString& tag : deskTags())
      if (!before.contains(tag) && tag.startsWith(page + QLatin1Char('.'))) return tag;
    return {};
  }

  // A click at a point of `top`: the widget Qt finds there gets it. False
  // when that is not `expected` (covered, or not there).
  ::testing::AssertionResult clickAt(QWidget* top, QWidget* expected, QPoint inExpected) {
    const QPoint at = expected->mapTo(top, inExpected);
    QWidget* under = top->childAt(at);
    if (!under) under = top;
    if (under != expected && !expected->isAncestorOf(under))
      return ::testing::AssertionFailure() << "a " << under->metaObject()->className() << " is where "
                                           << expected->metaObject()->className() << " should be";
    Pointer().click(top, at);
    return ::testing::AssertionSuccess();
  }

  // Follows a path of the menu bar with clicks: the menu of the first title,
  // then in each menu the entry of the next (a submenu opens by a click too).
  ::testing::AssertionResult clickMenuBar(const QStringList& path) {
    AppMenuBar* bar = wrapper()->menuBar();
    QMenuBar* menus = bar ? bar->findChild<QMenuBar*>() : nullptr;
    if (!menus) return ::testing::AssertionFailure() << "no menu bar";
    QAction* title = nullptr;
    for (QAction* a : menus->actions())
      if (a->menu() && a->text() == path.first()) title = a;
    if (!title) return ::testing::AssertionFailure() << "no menu " << path.first().toStdString();
    if (auto r = clickAt(window(), menus, menus->actionGeometry(title).center()); !r) return r;
    QMenu* open = title->menu();
    for (const QString& step : path.mid(1)) {
      if (!waitUntil([&] { return open->isVisible(); }, 2000))
        return ::testing::AssertionFailure() << "the menu before " << step.toStdString() << " did not open";
      QAction* entry = nullptr;
      for (QAction* a : open->actions())
        if (a->text() == step) entry = a;
      if (!entry) return ::testing::AssertionFailure() << "no entry " << step.toStdString();
      if (!entry->isEnabled()) return ::testing::AssertionFailure() << step.toStdString() << " is disabled";
      Pointer().click(open, open->actionGeometry(entry).center());
      open = entry->menu();
      if (!open) break;
    }
    return ::testing::AssertionSuccess();
  }

  // Opens the drawer with the app bar's menu button and picks the entry:
  // its group in the column on the left, then its row in the list.
  ::testing::AssertionResult pickFromDrawer(const QString& page) {
    PhoneLayout* phone = screen()->phone();
    auto* button = phone->findChild<QWidget*>(QStringLiteral("drawerButton"));
    if (!button || !button->isVisible()) return ::testing::AssertionFailure() << "no menu button in the app bar";
    if (auto r = clickAt(window(), button, button->rect().center()); !r) return r;
    if (!waitUntil([&] { return phone->isDrawerOpen(); }, 2000)) return ::testing::AssertionFailure() << "no drawer";
    auto* list = qobject_cast<SidebarScrollerMenu*>(phone->drawer()->menuArea());
    if (!list) return ::testing::AssertionFailure() << "the drawer shows no list";
    int group = -1;
    for (int i = 0; i < int(list->groups().size()); ++i)
      for (const MenuEntity& e : list->groups()[size_t(i)].menus)
        if (e.name == page) group = i;
    if (group < 0) return ::testing::AssertionFailure() << "no entry in the drawer";
    const QRect button_(0, group * (SidebarScrollerMenu::kGroupButtonHeight + 1),
                        SidebarScrollerMenu::kGroupColumnWidth, SidebarScrollerMenu::kGroupButtonHeight);
    if (auto r = clickAt(window(), list->groupColumn(), button_.center()); !r) return r;
    waitUntil([&] { return !list->isScrolling(); }, 2000);
    return clickAt(window(), list->entryList(), list->entryRect(page).center());
  }
  void closeDrawer() {
    if (screen() && screen()->phone()->isDrawerOpen()) screen()->phone()->closeDrawer();
  }

  // Reads the user's layouts from the server, as the desk does when it first
  // shows. The reply also opens the user's current layout whenever it comes:
  // not waited for, it opened those windows in the middle of this case or of
  // a later one, whose holds then counted theirs. So the read is over, and
  // what it opened closed, before holds are counted.
  bool readLayouts() {
    int replies = 0;
    Subscription read = templates().templates.listen([&](const auto&) { ++replies; });
    templates().requestTemplateGroupNames();
    const bool done = waitUntil([&] { return replies > 0; }, 5000);
    desk().deleteAllWindows();
    return done;
  }

  // A stored layout of the user that names the page: the demo users' own, or
  // one the user saved with just that window.
  QString layoutWith(const QString& page) {
    if (!readLayouts()) return {};
    for (const QString& name : templates().templates.keys())
      for (const ParameterWindow& w : *templates().templates.find(name))
        if (w.title == page) return name;
    exchange::TemplateStore::Layout saved;
    saved.name = page + kTemplateMarker;
    saved.records = encodeWindowRecord(ParameterWindow(CusPage::kPrimary, page, std::make_shared<WindowArguments>(),
                                                       ParameterWindow::kCellWidth, ParameterWindow::kCellHeight / 2,
                                                       ParameterWindow::kCellWidth * 2, ParameterWindow::kCellHeight,
                                                       0, 0));
    saved.windowCount = 1;
    run().exchange().templates().put(run().loginId(), saved);
    if (!readLayouts()) return {};
    return templates().templates.contains(page) ? page : QString();
  }

  // Opens the page on the desk as a user reaches it; its window's tag and how.
  // `layout` is the stored layout that opens a page without a menu entry.
  QString openOnDesk(const QString& page, const QString& layout, std::string* how) {
    const QStringList before = deskTags();
    if (page == MainController::kStatusBar) {
      *how = "drawn by the main window";
      return main()->statusBarTag();
    }
    const QString group = menuGroupOf(page);
    if (!group.isEmpty()) {
      *how = "menu bar " + group.toStdString() + " > " + page.toStdString();
      EXPECT_TRUE(clickMenuBar({group, page}));
    } else {
      *how = "Template > " + TemplateMenu::kSelect.toStdString() + " > " + layout.toStdString() + " > Load";
      if (layout.isEmpty()) return {};
      EXPECT_TRUE(clickMenuBar({TemplateMenu::kTitle, TemplateMenu::kSelect, layout, QStringLiteral("Load")}));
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
    if (!menuGroupOf(page).isEmpty()) {
      *how = "drawer entry";
      EXPECT_TRUE(pickFromDrawer(page));
      waitUntil([&] { return pages().isTopPage(tag); }, 3000);
      // The drawer stays over the page until a tap beside it.
      PhoneLayout* phone = screen()->phone();
      if (phone->isDrawerOpen()) Pointer().click(window(), QPoint(window()->width() - 20, window()->height() / 2));
      EXPECT_FALSE(phone->isDrawerOpen());
    } else {
      *how = "by name through the navigation";
      main()->navigationHelper->openWidget(
          ParameterWindow(CusPage::kPrimary, page, std::make_shared<WindowArguments>(), 382, 250, 382, 499));
    }
    waitUntil([&] { return pages().isTopPage(tag); }, 3000);
    return pages().isTopPage(tag) ? tag : QString();
  }

  // The view of an open page: the desk window's content, or the single page.
  QWidget* pageView(const QString& tag) {
    if (const auto* data = desk().windowsByTag().find(tag)) {
      auto* w = static_cast<ResizableWindow*>(desk().mdiCtrl()->window((*data)->key));
      return w ? w->content() : nullptr;
    }
    return screen()->phone()->pages()->pageView(tag);
  }
  // The status bar has no window: its view is what the main window draws under the desk.
  QWidget* viewOf(const QString& page, const QString& tag) {
    if (page == MainController::kStatusBar) return screen()->statusBar();
    return pageView(tag);
  }
  void closePage(const QString& tag) {
    if (desk().windowsByTag().contains(tag)) return desk().deleteWindow(tag);
    if (!pages().isTopPage(tag)) return;
    pages().back();
    // Without a home page to go back to, the page is simply taken off.
    if (pages().isTopPage(tag)) pages().onClose();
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
  ASSERT_NO_FATAL_FAILURE(setLayout(c.layout));
  if (c.layout == Layout::SinglePage) {
    pages().onClose();
    spin(50);
  }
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
      8000);
  EXPECT_TRUE(showsData) << "opened (" << how << ") but shows nothing of the exchange: " << shown.describe();
  std::cout << "[ page    ] " << c.page.toStdString() << " " << harness::layoutName(c.layout).toStdString() << " ("
            << how << "): " << shown.describe() << std::endl;

  // The status bar stays: it is the main window's.
  if (c.page != MainController::kStatusBar) closePage(tag);
  for (const QString& other : opened_) closePage(other);
  if (c.layout == Layout::SinglePage) pages().onClose();
  EXPECT_TRUE(holdsReturnTo(before)) << "the holds did not come back after it closed";
}

INSTANTIATE_TEST_SUITE_P(Registry, EveryPage, ::testing::ValuesIn(everyPage()), caseName);

}  // namespace
}  // namespace tiller::test
