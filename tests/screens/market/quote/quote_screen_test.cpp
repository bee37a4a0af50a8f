// The "Quote" window against the exchange: the stock it opens on, the quote
// and the book filling and moving, the keys it holds through stock and tab
// switches, deactivation and close, two windows on one stock, a quote of
// another board, the search and Escape keys, and a double-click on a price.
#include "core/base/service_registry.h"
#include "core/service/keyboard_service.h"
#include "core/service/stream_data_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "exchange/market_feed.h"
#include "market/market_info_message_handler.h"
#include "screens/common/change_price_widget.h"
#include "screens/market/chart/trading_view_chart_widget.h"
#include "screens/market/quote/book_table_view.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order_screens.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/pickers/appbar_pickers.h"
#include "shell/pickers/stock_search.h"
#include "support/colour_contrast.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "support/stock_search_pick.h"
#include "ui/controls/card_container.h"
#include "ui/controls/small_controls.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <tuple>

namespace tiller::test {
namespace {

using harness::LiveTerminal;
using Keys = std::map<QString, int>;

// A stand-in of the order window: it records the arguments it is opened and updated with.
class OrderProbe : public AppWidgetController {
 public:
  using AppWidgetController::AppWidgetController;
  inline static std::vector<WindowArguments> seen;
  void onInit() override {
    AppWidgetController::onInit();
    seen.push_back(argument());
  }
  void onArgumentUpdated() override { seen.push_back(argument()); }
};
class OrderProbeView : public AppWidgetViewOf<OrderProbe> {
 public:
  using AppWidgetViewOf::AppWidgetViewOf;

 protected:
  QWidget* body() override { return new QWidget; }
};

// A double-click on a cell of a book table on screen.
void doubleClick(BookTableView* book, int row, int column) {
  HorizontalTableWidget* t = book->table();
  QTableView* side = column < t->leftCellCount() ? t->leftView() : t->rightView();
  test::doubleClick(side->viewport(), side->visualRect(side->model()->index(row, column)).center());
}

class QuoteScreen : public ScreenFixture {
 protected:
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o;
    o.marketTick = std::chrono::milliseconds(100);
    return o;
  }

  QString open(WindowArguments args = {}) {
    const QString tag = openPage("Quote", std::move(args));
    LiveTerminal::spin(20);
    return tag;
  }
  CtrlQuote* quote(const QString& tag) const { return dynamic_cast<CtrlQuote*>(findWindowController(tag)); }
  QuoteMain* view(const QString& tag) const { return dynamic_cast<QuoteMain*>(terminal->pageView(tag)); }
  bool live(CtrlQuote* c) {
    return LiveTerminal::waitUntil([&] { return c->quote().lastPrice > 0 && !c->orderBook().bids.empty(); });
  }
  // The market stands still from here, what it sent before taken in: a
  // test's own move is then the only one.
  void marketStill() {
    terminal->exchange().market().stopTicking();
    ASSERT_TRUE(terminal->exchangeCaughtUp());
  }

  ScopedPageFactory quotePage{CtrlQuote::kPage, PageFactory::of<CtrlQuote, QuoteMain>()};
};

TEST_F(QuoteScreen, OpensOnItsStockAndTheQuoteAndTheBookFillAndMove) {
  const Keys before = heldKeys();
  const QString tag = open({{"stockCode", "BBCA"}});
  ASSERT_FALSE(tag.isEmpty());
  CtrlQuote* c = quote(tag);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->stockCode(), "BBCA");
  EXPECT_EQ(c->board(), "RG");  // no board given
  EXPECT_EQ(LocalStorage::userPreferencesDB.lastStock, "BBCA");
  EXPECT_EQ(LocalStorage::userPreferencesDB.lastBoard, "RG");
  ASSERT_TRUE(live(c));
  EXPECT_EQ(c->quote().stockCode, "BBCA");
  EXPECT_EQ(c->orderBook().board, "RG");
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}, {"OB.BBCA.RG", 1}}));
  EXPECT_EQ(c->heldKeys(), (QStringList{"OB.BBCA.RG", "QT.BBCA.RG"}));

  // What the window shows follows the records.
  QuoteMain* v = view(tag);
  ASSERT_NE(v, nullptr);
  BookTableView* book = v->quoteBody()->table(CtrlQuote::OrderBookTab);
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(LiveTerminal::waitUntil([&] {
    const auto& bids = c->orderBook().bids;
    return !bids.empty() && book->panel().columns[2].cell(0).text == StringFormatters::formatCurrency(bids[0].price);
  }));
  EXPECT_EQ(v->changeChip()->values().change, c->quote().change);
  EXPECT_EQ(v->picker()->shownCode(), "BBCA");

  // The market moves, and so do the quote and the book.
  ASSERT_NO_FATAL_FAILURE(marketStill());
  const QuoteModel first = c->quote();
  const OrderBookModel firstBook = c->orderBook();
  terminal->exchange().market().setLastPrice("BBCA", first.lastPrice + 50);
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return c->quote().lastPrice == first.lastPrice + 50; }));
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return c->orderBook() != firstBook; }));
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return v->changeChip()->values().change == c->quote().change; }));

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(QuoteScreen, StockAndTabSwitchesHoldExactlyTheKeysOnScreen) {
  const Keys before = heldKeys();
  const QString tag = open({{"stockCode", "BBCA"}, {"board", "RG"}});
  CtrlQuote* c = quote(tag);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}, {"OB.BBCA.RG", 1}}));
  auto* store = HandleStreamDataController::find();
  ASSERT_NE(store, nullptr);

  QuoteMain* v = view(tag);
  ASSERT_NE(v, nullptr);
  auto* pages = v->quoteBody()->pages();
  // The tab bar moves the controller, which moves the pages.
  v->quoteBody()->tabBar()->setSelectedIndex(CtrlQuote::TradeBookTab);
  c->tabController = CtrlQuote::TradeBookTab;
  EXPECT_EQ(c->selectedTab(), CtrlQuote::TradeBookTab);
  EXPECT_EQ(pages->currentIndex(), CtrlQuote::TradeBookTab);
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}, {"TB.BBCA.RG", 1}}));
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return !c->tradeBook().rows.empty(); }));

  // The chart tab holds no key; each side of it asks for the daily history once.
  int charts = 0;
  Subscription chartSub = store->listDailyChart.listen([&](const auto&) { ++charts; });
  charts = 0;
  c->tabController = CtrlQuote::ChartTab;
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}}));
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return charts == 1; }));
  auto* chart = pages->currentWidget()->findChild<TradingViewChartWidget*>();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->code(), "BBCA");
  EXPECT_EQ(chart->chartType(), TradingChartType::STOCK_ONLY);
  terminal->desk().inActiveAllWindows();
  EXPECT_TRUE(holdsReturnTo(before));
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return charts == 2; }));
  terminal->desk().activeAllWindows();
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}}));

  c->tabController = CtrlQuote::BrokerSummaryTab;
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}, {"BS.BBCA.RG", 1}}));
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return !c->brokerSummary().buyers.empty(); }));

  // Another stock: the old keys go, the new ones come, the records start empty.
  c->changeQuote("TLKM", "RG");
  EXPECT_TRUE(c->brokerSummary().buyers.empty() || c->brokerSummary().stockCode == "TLKM");
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.TLKM.RG", 1}, {"BS.TLKM.RG", 1}}));
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return c->quote().stockCode == "TLKM"; }));
  EXPECT_EQ(LocalStorage::userPreferencesDB.lastStock, "TLKM");
  EXPECT_EQ(argumentsText(terminal->desk().getArgument(tag)), "{stockCode: TLKM, board: RG}");
  EXPECT_EQ(chart->code(), "TLKM");  // the chart follows the window's stock

  // A switch while the window is inactive binds nothing until it is active again.
  terminal->desk().inActiveAllWindows();
  EXPECT_TRUE(holdsReturnTo(before));
  c->changeQuote("ASII", "RG");
  c->tabController = CtrlQuote::OrderBookTab;
  LiveTerminal::spin(100);
  EXPECT_EQ(heldKeys(), before);
  terminal->desk().activeAllWindows();
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.ASII.RG", 1}, {"OB.ASII.RG", 1}}));

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
  EXPECT_EQ(findWindowController(tag), nullptr);
}

TEST_F(QuoteScreen, ClosingOneOfTwoWindowsOnAStockKeepsTheOtherLive) {
  const Keys before = heldKeys();
  const QString a = open({{"stockCode", "BBRI"}});
  const QString b = open({{"stockCode", "BBRI"}});
  ASSERT_NE(a, b);
  CtrlQuote* cb = quote(b);
  ASSERT_TRUE(live(cb));
  EXPECT_EQ(terminal->connection().realtimeCount("QT.BBRI.RG"), 2);
  EXPECT_EQ(terminal->connection().realtimeCount("OB.BBRI.RG"), 2);

  // Switching tabs in one does not take the other's book away either.
  quote(a)->tabController = CtrlQuote::TradeBookTab;
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.BBRI.RG", 1}, {"OB.BBRI.RG", 1}, {"TB.BBRI.RG", 1}}));
  closePage(a);
  LiveTerminal::spin(100);
  EXPECT_EQ(heldKeys(), (Keys{{"QT.BBRI.RG", 1}, {"OB.BBRI.RG", 1}}));
  EXPECT_EQ(terminal->connection().realtimeCount("QT.BBRI.RG"), 1);

  // Still live: a move reaches the remaining window.
  ASSERT_NO_FATAL_FAILURE(marketStill());
  const qint64 last = cb->quote().lastPrice;
  terminal->exchange().market().setLastPrice("BBRI", last + 10);
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return cb->quote().lastPrice == last + 10; }));
  closePage(b);
  EXPECT_TRUE(holdsReturnTo(before));
}

// Each window reads its own stock's pushes only, whichever comes first.
TEST_F(QuoteScreen, WindowsOnTwoStocksEachFollowTheirOwn) {
  const QString a = open({{"stockCode", "BBRI"}});
  const QString b = open({{"stockCode", "TLKM"}});
  CtrlQuote* ca = quote(a);
  CtrlQuote* cb = quote(b);
  ASSERT_TRUE(live(ca));
  ASSERT_TRUE(live(cb));
  ASSERT_NO_FATAL_FAILURE(marketStill());
  for (int round = 0; round < 2; ++round) {
    CtrlQuote* moved = round == 0 ? ca : cb;
    CtrlQuote* still = round == 0 ? cb : ca;
    const qint64 was = moved->quote().lastPrice, stillWas = still->quote().lastPrice;
    terminal->exchange().market().setLastPrice(moved->stockCode(), was + 10);
    EXPECT_TRUE(LiveTerminal::waitUntil([&] { return moved->quote().lastPrice == was + 10; }));
    EXPECT_EQ(still->quote().lastPrice, stillWas);
    EXPECT_EQ(still->quote().stockCode, still->stockCode());
  }
  closePage(a);
  closePage(b);
}

TEST_F(QuoteScreen, AQuoteOfTheSameCodeOnAnotherBoardIsIgnored) {
  const QString tag = open({{"stockCode", "ASII"}});
  CtrlQuote* c = quote(tag);
  ASSERT_TRUE(live(c));
  auto* store = HandleStreamDataController::find();
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::REQUESTONLY, {{"ASII", "TN"}});
  ASSERT_TRUE(LiveTerminal::waitUntil([&] {
    for (const QuoteModel& q : store->listQuote())
      if (q.stockCode == "ASII" && q.board == "TN") return true;
    return false;
  }));
  // A made-up one too, whatever its figures.
  QuoteModel other = c->quote();
  other.board = "NG";
  other.lastPrice = 1;
  store->handleStreamDataQuote(other);
  EXPECT_EQ(c->quote().board, "RG");
  EXPECT_NE(c->quote().lastPrice, 1);
  closePage(tag);
}

TEST_F(QuoteScreen, WithoutAnArgumentItOpensOnTheLastStockOrTheFirstOfTheList) {
  ASSERT_TRUE(LocalStorage::stockListDB && !LocalStorage::stockListDB->isEmpty());
  const QString firstCode = LocalStorage::stockListDB->firstStock().code.value();

  LocalStorage::userPreferencesDB.lastStock = "NOPE";
  LocalStorage::userPreferencesDB.lastBoard = "TN";
  const QString unknown = open();
  CtrlQuote* c = quote(unknown);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->stockCode(), firstCode);
  EXPECT_EQ(LocalStorage::userPreferencesDB.lastStock, firstCode);
  // After the first frame the window's argument names the stock, for a saved layout.
  EXPECT_TRUE(LiveTerminal::waitUntil(
      [&] { return terminal->desk().getArgument(unknown).find("stockCode") != nullptr; }));
  EXPECT_EQ(terminal->desk().getArgument(unknown).find("stockCode")->toString(), firstCode);
  closePage(unknown);

  LocalStorage::userPreferencesDB.lastStock = "TLKM";
  LocalStorage::userPreferencesDB.lastBoard = "TN";
  const QString known = open();
  EXPECT_EQ(quote(known)->stockCode(), "TLKM");
  EXPECT_EQ(quote(known)->board(), "TN");
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.TLKM.TN", 1}, {"OB.TLKM.TN", 1}}));
  closePage(known);
}

TEST_F(QuoteScreen, ANewArgumentSwitchesTheOpenWindow) {
  const QString tag = open({{"stockCode", "BBCA"}});
  CtrlQuote* c = quote(tag);
  ASSERT_NE(c, nullptr);
  terminal->desk().updateParamArgument(std::make_shared<WindowArguments>(WindowArguments{{"stockCode", "UNVR"}}), tag);
  c->onArgumentUpdated();
  EXPECT_EQ(c->stockCode(), "UNVR");
  EXPECT_EQ(c->board(), "RG");
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.UNVR.RG", 1}, {"OB.UNVR.RG", 1}}));
  // Without a stock code nothing changes.
  terminal->desk().updateParamArgument(std::make_shared<WindowArguments>(WindowArguments{{"board", "NG"}}), tag);
  c->onArgumentUpdated();
  EXPECT_EQ(c->stockCode(), "UNVR");
  EXPECT_EQ(c->board(), "RG");
  closePage(tag);
}

TEST_F(QuoteScreen, AnEmbeddedQuoteFollowsItsOwner) {
  const Keys before = heldKeys();
  const QString tag = CtrlQuote::quoteTagFor(QStringLiteral("GTC Order.Primary.mdi"));
  EXPECT_EQ(tag, "EmbeddedQuote.GTC Order.Primary.mdi");
  auto& c = static_cast<CtrlQuote&>(registerWindowController(std::make_shared<CtrlQuote>(tag)));
  std::vector<QuoteModel> updates;
  c.quoteUpdateCallback = [&](const QuoteModel& q) { updates.push_back(q); };
  c.onActive();
  c.changeQuote("UNVR", "RG");
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.UNVR.RG", 1}, {"OB.UNVR.RG", 1}}));
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return !updates.empty() && updates.back().stockCode == "UNVR"; }));
  for (const QuoteModel& q : updates) EXPECT_EQ(q.board, "RG");
  // Its tag names no window: no argument is written anywhere.
  EXPECT_TRUE(terminal->desk().getArgument(tag).empty());
  c.onInActive();
  EXPECT_TRUE(holdsReturnTo(before));
  unregisterWindowController(tag);
  EXPECT_EQ(findWindowController(tag), nullptr);
}

TEST_F(QuoteScreen, TheChartsSymbolSwitchesTheWindowToTheRegularBoard) {
  const QString tag = open({{"stockCode", "TLKM"}, {"board", "TN"}});
  CtrlQuote* c = quote(tag);
  ASSERT_NE(c, nullptr);
  c->onChartSymbol(QStringLiteral("\"BBCA\""));
  EXPECT_EQ(c->stockCode(), "BBCA");
  EXPECT_EQ(c->board(), "RG");
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}, {"OB.BBCA.RG", 1}}));
  // A symbol that is no code of the master list changes nothing.
  c->onChartSymbol(QStringLiteral("\"QT.X/Y\""));
  c->onChartSymbol(QString());
  EXPECT_EQ(c->stockCode(), "BBCA");
  closePage(tag);
}

TEST_F(QuoteScreen, ADoubleClickedPriceOpensTheOrderWindowWithSideAndPrice) {
  ScopedPageFactory order(QStringLiteral("Order"), PageFactory::of<OrderProbe, OrderProbeView>());
  OrderProbe::seen.clear();
  // At the left edge: the order window that opens in the middle leaves its book in view.
  const QString tag = openPage("Quote", {{"stockCode", "BBCA"}}, Layout::Desk, QRectF(0, 0, 382, 499));
  LiveTerminal::spin(20);
  CtrlQuote* c = quote(tag);
  ASSERT_TRUE(live(c));
  auto& keys = KeyboardService::instance();

  c->onDoubleTapBid(1250);
  ASSERT_EQ(OrderProbe::seen.size(), 1u);
  EXPECT_EQ(argumentsText(OrderProbe::seen[0]), "{stockCode: BBCA, board: RG, price: 1250, typeOrder: 0}");
  keys.isCtrlPressed = true;
  c->onDoubleTapBid(1250);
  c->onDoubleTapOffer(1275);
  keys.isCtrlPressed = false;
  c->onDoubleTapOffer(1275);
  ASSERT_EQ(OrderProbe::seen.size(), 4u);  // one window, its arguments updated
  EXPECT_EQ(argumentsText(OrderProbe::seen[1]), "{stockCode: BBCA, board: RG, price: 1250, typeOrder: 1}");
  EXPECT_EQ(argumentsText(OrderProbe::seen[2]), "{stockCode: BBCA, board: RG, price: 1275, typeOrder: 0}");
  EXPECT_EQ(argumentsText(OrderProbe::seen[3]), "{stockCode: BBCA, board: RG, price: 1275, typeOrder: 1}");

  // Through the table: the best bid of the book on screen.
  BookTableView* book = view(tag)->quoteBody()->table(CtrlQuote::OrderBookTab);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return !book->panel().columns[2].cell(0).text.isEmpty(); }));
  const qint64 bestBid = StringFormatters::cleanStringToInt(book->panel().columns[2].cell(0).text);
  doubleClick(book, 0, 2);
  ASSERT_EQ(OrderProbe::seen.size(), 5u);
  EXPECT_EQ(OrderProbe::seen[4].find("price")->toLongLong(), bestBid);
  EXPECT_EQ(OrderProbe::seen[4].find("typeOrder")->toInt(), 0);
  doubleClick(book, 0, 1);  // a volume: nothing
  EXPECT_EQ(OrderProbe::seen.size(), 5u);

  // An owner's callbacks take the place of the order window.
  std::vector<qint64> bids, offers;
  c->bidTapCallback = [&](qint64 p) { bids.push_back(p); };
  c->offerTapCallback = [&](qint64 p) { offers.push_back(p); };
  c->onDoubleTapBid(1250);
  c->onDoubleTapOffer(1300);
  EXPECT_EQ(bids, (std::vector<qint64>{1250}));
  EXPECT_EQ(offers, (std::vector<qint64>{1300}));
  EXPECT_EQ(OrderProbe::seen.size(), 5u);
  closePage(tag);
}

// In the single-page layout the double-click goes through the menu too: the
// page becomes the Order page with the stock, the side and the price, and
// nothing opens on the hidden desk.
TEST_F(QuoteScreen, InTheSinglePageLayoutADoubleClickedPriceBecomesTheOrderPage) {
  provideOrderScreens();
  const QString tag = openPage("Quote", {{"stockCode", "BBCA"}}, Layout::SinglePage);
  ASSERT_FALSE(tag.isEmpty());
  CtrlQuote* c = quote(tag);
  ASSERT_TRUE(live(c));
  BookTableView* book = view(tag)->quoteBody()->table(CtrlQuote::OrderBookTab);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return !book->panel().columns[2].cell(0).text.isEmpty(); }));
  const qint64 bestBid = StringFormatters::cleanStringToInt(book->panel().columns[2].cell(0).text);

  // The best bid, double-clicked where it shows in the window.
  QWidget* window = &terminal->deskWindow();
  HorizontalTableWidget* t = book->table();
  QTableView* side = 2 < t->leftCellCount() ? t->leftView() : t->rightView();
  const QPoint at = side->viewport()->mapTo(window, side->visualRect(side->model()->index(0, 2)).center());
  QWidget* under = window->childAt(at);
  ASSERT_EQ(under, side->viewport()) << "the price is covered";
  test::doubleClick(under, under->mapFrom(window, at));

  const QString order = CusPage::generateTag(QStringLiteral("Order"), CusPage::kPrimary);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return terminal->navigation().cusNav->isTopPage(order); }));
  const WindowArguments args = terminal->navigation().argument(order);
  ASSERT_NE(args.find("price"), nullptr);
  EXPECT_EQ(args.find("price")->toLongLong(), bestBid);
  EXPECT_EQ(args.find("typeOrder")->toInt(), 0);  // a bid buys
  EXPECT_EQ(args.find("stockCode")->toString(), "BBCA");
  auto* orderWindow = dynamic_cast<OrderController*>(findWindowController(order));
  ASSERT_NE(orderWindow, nullptr);
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return orderWindow->price() == bestBid; }));
  for (const auto& [deskTag, data] : terminal->desk().windowsByTag())
    EXPECT_FALSE(deskTag.startsWith("Order.")) << "an order window on the hidden desk";
  terminal->navigation().cusNav->onClose();
}

TEST_F(QuoteScreen, EscapeClosesTheSearchFirstThenADialogThenPassesOn) {
  const QString tag = open({{"stockCode", "BBCA"}});
  CtrlQuote* c = quote(tag);
  ASSERT_NE(c, nullptr);
  auto key = [&](int k, QEvent::Type type = QEvent::KeyPress) {
    return c->keyboardHandler(QKeyEvent(type, k, Qt::NoModifier));
  };
  EXPECT_TRUE(key(Qt::Key_QuoteLeft));
  EXPECT_TRUE(c->searchOpen());
  EXPECT_TRUE(view(tag)->picker()->isSearch());
  c->showNotationInfoDialog();
  ASSERT_TRUE(c->isWidgetDialogOpen());
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(c->searchOpen());
  EXPECT_TRUE(c->isWidgetDialogOpen());  // the search only
  EXPECT_FALSE(key(Qt::Key_Escape, QEvent::KeyRelease));
  EXPECT_TRUE(c->isWidgetDialogOpen());  // a release closes nothing more
  EXPECT_FALSE(key(Qt::Key_Return));     // a dialog is open: Enter is not the window's
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(c->isWidgetDialogOpen());
  EXPECT_FALSE(key(Qt::Key_Escape));  // nothing left: the desk's Escape
  EXPECT_TRUE(key(Qt::Key_Return));
  EXPECT_TRUE(c->searchOpen());
  EXPECT_TRUE(key(Qt::Key_Return));
  EXPECT_FALSE(c->searchOpen());
  EXPECT_FALSE(key(Qt::Key_A));
  closePage(tag);
}

// A row of the open search list clicked as a user does.
void clickResult(AppbarSearchStock* picker, const QString& code) { clickSearchResult(picker->searchField(), code); }

// Changing the stock, the commonest thing a trader does, as a user does it:
// the code clicked, a code typed and picked with the mouse; then from the
// keyboard alone, with the backquote and with Enter.
TEST_F(QuoteScreen, TheStockIsChangedFromItsCardWithTheMouseAndTheKeyboard) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  const Keys before = heldKeys();
  const QString tag = open({{"stockCode", "BBCA"}});
  CtrlQuote* c = quote(tag);
  ASSERT_NE(c, nullptr);
  AppbarSearchStock* picker = view(tag)->picker();
  ASSERT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}, {"OB.BBCA.RG", 1}}));
  QLineEdit* field = picker->searchField()->lineEdit();

  // The code clicked: the search opens with the focus in it, the code selected.
  click(picker->card());
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return c->searchOpen() && picker->isSearch(); }));
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return field->hasFocus(); }));
  LiveTerminal::spin(20);  // a user's keys come after the next turn of the event loop
  EXPECT_EQ(field->selectedText(), "BBCA");
  typeKeys("tlkm");  // replaces the code
  EXPECT_EQ(field->text(), "tlkm");
  clickResult(picker, "TLKM");
  EXPECT_EQ(c->stockCode(), "TLKM");
  EXPECT_FALSE(c->searchOpen());
  EXPECT_FALSE(picker->isSearch());
  EXPECT_EQ(picker->shownCode(), "TLKM");
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.TLKM.RG", 1}, {"OB.TLKM.RG", 1}}));

  // The keyboard alone: the backquote opens the search with the focus in it,
  // so the typed code is not lost; Enter picks the highlighted match.
  ASSERT_TRUE(pressKey(Qt::Key_QuoteLeft, Qt::NoModifier, "`"));
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return picker->isSearch() && field->hasFocus(); }));
  LiveTerminal::spin(20);
  typeKeys("bbri");
  ASSERT_TRUE(picker->searchField()->isListOpen());
  pressKey(Qt::Key_Return);
  EXPECT_EQ(c->stockCode(), "BBRI");
  EXPECT_FALSE(c->searchOpen());
  EXPECT_EQ(picker->shownCode(), "BBRI");
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.BBRI.RG", 1}, {"OB.BBRI.RG", 1}}));

  // Enter opens it too; Down then Enter picks the second match.
  ASSERT_TRUE(pressKey(Qt::Key_Return));
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return picker->isSearch() && field->hasFocus(); }));
  LiveTerminal::spin(20);
  typeKeys("bb");
  ASSERT_TRUE(picker->searchField()->isListOpen());
  ASSERT_GE(picker->searchField()->resultCount(), 2);
  const QString second = picker->searchField()->results()[1].code.value_or("");
  pressKey(Qt::Key_Down);
  pressKey(Qt::Key_Return);
  EXPECT_EQ(c->stockCode(), second);
  EXPECT_FALSE(c->searchOpen());

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// The broker summary's "Buyer" title stands at the left over its codes; the
// other titles keep the table's centre, over right-aligned figures too.
TEST_F(QuoteScreen, TheBrokerSummaryHeadersStandWhereTheyAreAskedTo) {
  const QString tag = openPage("Quote", {{"stockCode", "BBCA"}}, Layout::Desk, QRectF(0, 0, 700, 499));
  CtrlQuote* c = quote(tag);
  ASSERT_NE(c, nullptr);
  QuoteBody* body = view(tag)->quoteBody();
  SwitchButtonBar* tabs = body->tabBar();
  click(tabs, tabs->tabRect(CtrlQuote::BrokerSummaryTab).center());
  ASSERT_EQ(c->selectedTab(), CtrlQuote::BrokerSummaryTab);
  BookTableView* book = body->table(CtrlQuote::BrokerSummaryTab);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return book->isVisible(); }));
  LiveTerminal::spin(30);
  // The scrolling side's header: where each title's ink stands in its section.
  QHeaderView* header = book->table()->rightView()->horizontalHeader();
  // As it shows in the window, over what stands behind it.
  QWidget* shown = view(tag);
  const QPoint at = header->viewport()->mapTo(shown, QPoint(0, 0));
  const QImage shot = shown->grab(QRect(at, header->viewport()->size())).toImage();
  auto place = [&](const QString& title) {
    for (int i = 0; i < header->count(); ++i) {
      if (book->panel().columns[size_t(book->table()->layoutCell(i).first)].title != title || header->sectionSize(i) == 0)
        continue;
      const int left = header->sectionViewportPosition(i);
      const int right = left + header->sectionSize(i) - 1;
      // Anti-aliased title pixels against the cell's ground.
      const auto ink = inkSpan(shot, QRect(QPoint(left + 3, 2), QPoint(right - 3, header->height() - 3)), 1.15);
      return std::tuple{left, right, ink.first, ink.second};
    }
    return std::tuple{-1, -1, -1, -1};
  };
  const auto [bl, br, bFrom, bTo] = place("Buyer");
  ASSERT_GE(bFrom, 0);
  EXPECT_LE(bFrom - bl, 10) << bFrom << ".." << bTo << " in " << bl << ".." << br;
  EXPECT_GT(br - bTo, 20) << bFrom << ".." << bTo << " in " << bl << ".." << br;
  for (const char* title : {"B.Vol", "Seller", "S.Avg"}) {
    const auto [l, r, from, to] = place(title);
    ASSERT_GE(from, 0) << title;
    EXPECT_LE(std::abs((from + to) - (l + r)), 6) << title << ": " << from << ".." << to << " in " << l << ".." << r;
  }
  closePage(tag);
}

TEST_F(QuoteScreen, TheBodyLiesFlatFromTheWideLayoutOn) {
  const QString narrow = openPage("Quote", {{"stockCode", "BBCA"}}, Layout::Desk, QRectF(0, 0, 382, 499));
  const QString wide = openPage("Quote", {{"stockCode", "BBCA"}}, Layout::Desk, QRectF(400, 0, 800, 499));
  LiveTerminal::spin(50);
  QuoteBody* n = view(narrow)->quoteBody();
  QuoteBody* w = view(wide)->quoteBody();
  EXPECT_FALSE(n->isWide());
  EXPECT_TRUE(w->isWide());
  EXPECT_GT(n->infoPanel()->height(), w->infoPanel()->height());
  closePage(narrow);
  closePage(wide);
}

}  // namespace
}  // namespace tiller::test
