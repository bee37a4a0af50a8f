// The "Stock Ranking" window against the exchange: the ranking of each type
// asked for and shown with its live quotes, the keys of the ranked codes
// held while active and swapped when a new ranking replaces them, the tiles,
// a second ranking (as Home embeds one) that hears every reply of its type,
// and the holds through deactivation and close.
#include "core/service/stock_ranking_data_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/service/stream_data_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "exchange/market_history.h"
#include "screens/market/stock_ranking/ctrl_stock_ranking.h"
#include "screens/market/stock_ranking/stock_ranking_main.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pages/cus_nav_route.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/small_controls.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/icons.h"
#include "ui/ui_events.h"

#include <QScrollArea>
#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using harness::Layout;
using Keys = std::map<QString, int>;

class StockRankingScreen : public ScreenFixture {
 protected:
  QString open() {
    tag = openPage(CtrlStockRanking::kPage);
    spin(30);
    if (c()) c()->clickMenu = [this](const QString& name, const WindowArguments& args) { opened.emplace_back(name, args); };
    return tag;
  }
  CtrlStockRanking* c() const { return dynamic_cast<CtrlStockRanking*>(findWindowController(tag)); }
  StockRankingMain* view() const { return qobject_cast<StockRankingMain*>(terminal->pageView(tag)); }

  // What the exchange ranks for a type now.
  QStringList expected(int type) const {
    QStringList out;
    for (const QuoteModel& q : terminal->exchange().marketHistory().stockRanking(type, 12)) out << q.stockCode;
    return out;
  }
  static QStringList codes(const CtrlStockRanking& controller) {
    QStringList out;
    for (const auto& r : controller.rankingRows) out << r.stockCode;
    return out;
  }
  static Keys quoteKeys(const QStringList& codes) {
    Keys keys;
    for (const QString& code : codes) keys["QT." + code + ".RG"] = 1;
    return keys;
  }
  // A listed stock that is not among codes.
  static QString notIn(const QStringList& codes) {
    for (const QString& code : QStringList{"ZINC", "WIKA", "SIDO", "MAPI", "JSMR"})
      if (!codes.contains(code)) return code;
    return {};
  }
  // A click on a segment of the ranking-type selector.
  void chooseType(int position) {
    ReusableSegmentedControl* s = view()->rankingBar()->segments();
    click(s, s->segmentRect(position).center());
  }

  ScopedPageFactory page{CtrlStockRanking::kPage, PageFactory::of<CtrlStockRanking, StockRankingMain>()};
  QString tag;
  std::vector<std::pair<QString, WindowArguments>> opened;
};

TEST_F(StockRankingScreen, TheRankingFillsTheTableAndATypeSwitchSwapsTheKeys) {
  const Keys before = heldKeys();
  ASSERT_FALSE(open().isEmpty());
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(c()->rankingType(), CtrlStockRanking::TopActive);
  const QStringList active = expected(CtrlStockRanking::TopActive);
  ASSERT_EQ(active.size(), 12);
  ASSERT_TRUE(waitUntil([&] { return codes(*c()) == active; }));
  EXPECT_TRUE(holdsReturnTo(quoteKeys(active)));

  // The table shows the ranked codes with their live regular-board quotes.
  HorizontalTableWidget* table = view()->rankingBody()->table();
  EXPECT_FALSE(view()->rankingBody()->showsTiles());
  EXPECT_EQ(table->itemCount(), 12);
  const QuoteModel first = *terminal->exchange().market().quote(active[0]);
  ASSERT_TRUE(waitUntil([&] { return c()->getQuoteModel(active[0]).lastPrice == first.lastPrice; }));
  EXPECT_EQ(table->cellAt(0, 0).text, active[0]);
  EXPECT_EQ(table->cellAt(0, 1).text, StringFormatters::formatCurrency(first.lastPrice));
  // The market moves: so does the row.
  terminal->exchange().market().setLastPrice(active[0], first.lastPrice + 25);
  EXPECT_TRUE(waitUntil([&] {
    return table->cellAt(0, 1).text == StringFormatters::formatCurrency(first.lastPrice + 25);
  }));

  // "Top Gainer": the rows empty at once, the old keys go, the new ranking's come.
  chooseType(1);
  EXPECT_EQ(c()->rankingType(), CtrlStockRanking::TopGainer);
  EXPECT_TRUE(codes(*c()).isEmpty());
  EXPECT_TRUE(c()->heldKeys().isEmpty());
  EXPECT_EQ(table->itemCount(), 0);
  const QStringList gainers = expected(CtrlStockRanking::TopGainer);
  ASSERT_TRUE(waitUntil([&] { return codes(*c()) == gainers; }));
  EXPECT_TRUE(holdsReturnTo(quoteKeys(gainers)));
  for (const QString& code : active) {
    if (!gainers.contains(code)) {
      EXPECT_FALSE(c()->heldKeys().contains("QT." + code + ".RG")) << code;
    }
  }

  // The chosen segment again asks for nothing.
  int replies = 0;
  Subscription sub = StockRankingDataService::find()->ranking(CtrlStockRanking::TopGainer)->listen(
      [&](const auto&) { ++replies; });
  chooseType(1);
  spin(200);
  EXPECT_EQ(replies, 0);

  // "Top Losser".
  chooseType(2);
  const QStringList losers = expected(CtrlStockRanking::TopLoser);
  ASSERT_TRUE(waitUntil([&] { return codes(*c()) == losers; }));
  EXPECT_TRUE(holdsReturnTo(quoteKeys(losers)));

  // A click on a code's card opens its quote window.
  QTableView* left = table->leftView();
  click(left->viewport(), left->visualRect(left->model()->index(2, 0)).center());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, "Quote");
  EXPECT_EQ(argumentsText(opened[0].second), "{stockCode: " + losers[2] + "}");

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(StockRankingScreen, ANewRankingReleasesOnlyTheCodesItNoLongerHolds) {
  const Keys before = heldKeys();
  open();
  const QStringList first = expected(CtrlStockRanking::TopGainer);
  chooseType(1);
  ASSERT_TRUE(waitUntil([&] { return codes(*c()) == first; }));
  ASSERT_TRUE(holdsReturnTo(quoteKeys(first)));
  // A stock that was not ranked leaps up; the next reply of the type ranks it first.
  const QString newcomer = notIn(first);
  const QuoteModel q = *terminal->exchange().market().quote(newcomer);
  terminal->exchange().market().setLastPrice(newcomer, q.prevPrice + q.prevPrice / 4);
  const QStringList second = expected(CtrlStockRanking::TopGainer);
  ASSERT_EQ(second.value(0), newcomer);
  // The reply comes to this window without it asking (another window did).
  StockRankingDataService::find()->requestStockRanking(CtrlStockRanking::TopGainer);
  ASSERT_TRUE(waitUntil([&] { return codes(*c()) == second; }));
  EXPECT_TRUE(holdsReturnTo(quoteKeys(second)));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(StockRankingScreen, TwoRankingWindowsBothGetTheReplyToEitherOnesRequest) {
  const Keys before = heldKeys();
  open();
  chooseType(1);
  const QStringList gainers = expected(CtrlStockRanking::TopGainer);
  ASSERT_TRUE(waitUntil([&] { return codes(*c()) == gainers; }));

  // A second ranking, embedded as Home embeds one: its own controller, in tile mode.
  const QString homeTag = QStringLiteral("Home.Ranking.test");
  auto home = std::make_shared<CtrlStockRanking>(homeTag);
  home->isTileMode = true;
  registerWindowController(home);
  auto* body = new StockRankingBody(*home);
  body->resize(382, 400);
  body->show();
  home->onSelectType(CtrlStockRanking::TopGainer);
  home->onActive();

  // Home's request: both windows show its reply; the first did not ask.
  const QString newcomer = notIn(gainers);
  // Moved before Home's request is answered (it is in flight).
  const QuoteModel q = *terminal->exchange().market().quote(newcomer);
  terminal->exchange().market().setLastPrice(newcomer, q.prevPrice + q.prevPrice / 4);
  ASSERT_TRUE(waitUntil([&] { return !codes(*home).isEmpty(); }));
  const QStringList now = codes(*home);
  EXPECT_TRUE(waitUntil([&] { return codes(*c()) == now; }));
  EXPECT_TRUE(body->showsTiles());
  EXPECT_TRUE(waitUntil([&] { return body->tiles().size() == size_t(now.size()); }));
  EXPECT_EQ(body->tiles()[0]->quote().stockCode, now[0]);

  // The window's own request reaches Home too.
  c()->requestData();
  c()->switchTab();
  EXPECT_TRUE(waitUntil([&] { return codes(*c()) == expected(CtrlStockRanking::TopGainer); }));
  EXPECT_EQ(codes(*home), codes(*c()));
  // Both hold each ranked code: one hold each, one server subscription.
  EXPECT_TRUE(holdsReturnTo(quoteKeys(codes(*c()))));
  for (const QString& code : codes(*c())) EXPECT_EQ(terminal->connection().realtimeCount("QT." + code + ".RG"), 2) << code;

  // Home goes: the window keeps its live quotes.
  home->onInActive();
  delete body;
  unregisterWindowController(homeTag);
  EXPECT_TRUE(holdsReturnTo(quoteKeys(codes(*c()))));
  for (const QString& code : codes(*c())) EXPECT_EQ(terminal->connection().realtimeCount("QT." + code + ".RG"), 1) << code;
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(StockRankingScreen, TilesShowTheQuotesAndHoldsBalanceAcrossDeactivation) {
  const Keys before = heldKeys();
  open();
  const QStringList active = expected(CtrlStockRanking::TopActive);
  ASSERT_TRUE(waitUntil([&] { return codes(*c()) == active; }));
  click(view()->rankingBar()->modeButton());
  EXPECT_TRUE(c()->isTileMode());
  EXPECT_EQ(view()->rankingBar()->modeIcon()->kind(), IconKind::Grid);
  StockRankingBody* body = view()->rankingBody();
  ASSERT_TRUE(body->showsTiles());
  ASSERT_EQ(body->tiles().size(), 12u);
  const QuoteModel q = *terminal->exchange().market().quote(active[1]);
  StockTile* tile = body->tiles()[1];
  ASSERT_TRUE(waitUntil([&] { return tile->quote().lastPrice == q.lastPrice; }));
  const auto values = tile->values();
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0], std::make_pair(QString("Last"), StringFormatters::formatCurrency(q.lastPrice)));
  EXPECT_EQ(values[3], std::make_pair(QString("Vol"), StringFormatters::formatCurrency(q.volume)));
  EXPECT_EQ(values[4], std::make_pair(QString("Freq"), StringFormatters::formatCurrency(q.frequency)));
  EXPECT_EQ(tile->stock().name.value_or(""), LocalStorage::stockListDB->getStock(active[1]).name.value_or(""));
  click(tile);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(argumentsText(opened[0].second), "{stockCode: " + active[1] + "}");

  // Deactivated: the keys go and the rows stay; activated: asked again and held again.
  terminal->desk().inActiveAllWindows();
  EXPECT_TRUE(holdsReturnTo(before));
  EXPECT_EQ(codes(*c()), active);
  terminal->desk().activeAllWindows();
  EXPECT_TRUE(waitUntil([&] { return codes(*c()) == expected(CtrlStockRanking::TopActive); }));
  EXPECT_TRUE(holdsReturnTo(quoteKeys(codes(*c()))));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

}  // namespace
}  // namespace tiller::test
