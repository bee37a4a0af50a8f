// End to end: order books, trade books, broker summaries, running trades,
// daily charts and rankings through the real connection to the in-process
// exchange, its replies and pushes through the reader into the store.
#include "core/service/stock_ranking_data_service.h"
#include "exchange/market_detail.h"
#include "exchange/market_history.h"
#include "market/market_live_fixture.h"
#include "market/ranking_packages.h"

#include <QDate>

#include <type_traits>

#include <gtest/gtest.h>

namespace tiller {
namespace {

using test::spin;
using test::waitUntil;

const ArrayStockCode kBBCA{"BBCA", "RG"};

// Finds the regular-board row for a code and returns a pointer into the list itself, or null while
// nothing has arrived. The pointer is good only as long as the list keeps that row in place. The
// return type is the list's element without reference or const.
template <class List>
auto storedOf(const List& list, const QString& code) -> const std::remove_cvref_t<decltype(*list.begin())>* {
  for (const auto& r : list)
    if (r.stockCode == code && r.board == "RG") return &r;
  return nullptr;
}

QString yyyymmdd(const QDate& d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

class MarketDetailLive : public test::MarketLiveFixture {
 protected:
  exchange::MarketDetail& detail() { return exchange->marketDetail(); }
  // Bind and unbind requests reach the exchange some time after the call, so its count is polled
  // until it is exactly the one expected.
  bool serverHolds(const QString& key, int subscribers = 1) {
    return waitUntil([&] { return serverSubscribers(key) == subscribers; });
  }
  // The store holds what the exchange sends now.
  bool storeMatchesExchange() {
    // The rows are looked up again on each poll, because they may be missing at first or be
    // replaced by a push. All three must equal what the exchange would send at that same moment,
    // so a half-updated store does not pass.
    return waitUntil([&] {
      const auto* ob = storedOf(store->listOrderBook, "BBCA");
      const auto* tb = storedOf(store->listTradeBook, "BBCA");
      const auto* bs = storedOf(store->listBrokerSummary, "BBCA");
      return ob && tb && bs && *ob == detail().orderBook("BBCA", "RG") && *tb == detail().tradeBook("BBCA", "RG") &&
             *bs == detail().brokerSummary("BBCA", "RG");
    });
  }
  // Binds or unbinds the same four streams, whose keys on the exchange begin with OB, TB, BS and
  // RT, so one call undoes the other.
  void bindDetail(BindType kind) {
    MarketInfoMessageHandler::subscribeorUnsubscribeOrderBookRequest(kind, kBBCA);
    MarketInfoMessageHandler::subscribeorUnsubscribeTradeBookRequest(kBBCA, kind);
    MarketInfoMessageHandler::subscribeOrUnsubscribeBrokerSummaryRequest(kBBCA, kind);
    MarketInfoMessageHandler::subscribeorUnsubscribeRunningTradeRequest(kind, {kBBCA});
  }
};

TEST_F(MarketDetailLive, ABoundStocksBookAndTradesArriveAndStopAfterUnbind) {
  bindDetail(BindType::BIND);
  ASSERT_TRUE(storeMatchesExchange());
  const OrderBookModel& book = *storedOf(store->listOrderBook, "BBCA");
  // Copied, because the trades below move the live quote and the later prices are worked out from
  // this starting point.
  const QuoteModel quote = *market().quote("BBCA");
  ASSERT_EQ(book.bids.size(), 10u);
  ASSERT_EQ(book.offers.size(), 10u);
  EXPECT_EQ(book.bids.front().price, quote.bidPrice);
  EXPECT_EQ(book.offers.front().price, quote.offerPrice);
  EXPECT_TRUE(storedOf(store->listTradeBook, "BBCA")->rows.empty());  // no trade yet
  for (const char* key : {"OB.BBCA.RG", "TB.BBCA.RG", "BS.BBCA.RG", "RT.BBCA.RG"}) ASSERT_TRUE(serverHolds(key)) << key;

  // Two trades: the pushes bring the books, the brokers and the running trades.
  market().setLastPrice("BBCA", quote.lastPrice + 2 * quote.offerPrice - 2 * quote.lastPrice);
  // The first trade lies two steps of (offer - last) above the start and this one returns to it.
  // With 5000 last and 5025 offered, the prices are 5050 and then 5000.
  market().setLastPrice("BBCA", quote.lastPrice);
  ASSERT_TRUE(waitUntil([&] { return store->listRunningTrades.size() == 2; }));
  ASSERT_TRUE(storeMatchesExchange());
  const TradeBookModel& trades = *storedOf(store->listTradeBook, "BBCA");
  ASSERT_EQ(trades.rows.size(), 2u);
  // Nothing had traded before, so the volumes of the two price rows must add up to the whole
  // volume of the day.
  qint64 volume = 0;
  for (const auto& row : trades.rows) volume += row.volume;
  EXPECT_EQ(volume, market().quote("BBCA")->volume);
  const RunningTradesModel& newest = store->listRunningTrades.at(0);
  EXPECT_EQ(newest.stockCode, "BBCA");
  EXPECT_EQ(newest.lastPrice, quote.lastPrice);
  // The price is back where the day began, so there is no change against the previous close.
  EXPECT_EQ(newest.change, 0);
  // Running trades are kept newest first, so index 1 is the first trade, made at the higher price
  // that heads the trade book.
  EXPECT_EQ(store->listRunningTrades.at(1).lastPrice, trades.rows.front().price);
  const OrderBookModel moved = *storedOf(store->listOrderBook, "BBCA");
  EXPECT_EQ(moved.bids.front().price, market().quote("BBCA")->bidPrice);

  bindDetail(BindType::UNBIND);
  // Waits until the exchange has no subscriber left. A trade made sooner could still be pushed and
  // would change the store.
  for (const char* key : {"OB.BBCA.RG", "TB.BBCA.RG", "BS.BBCA.RG", "RT.BBCA.RG"}) ASSERT_TRUE(serverHolds(key, 0)) << key;
  // A copy, since trades refers to the row in the store and would follow any change to it.
  const TradeBookModel frozen = trades;
  market().setLastPrice("BBCA", quote.lastPrice + 4 * (quote.offerPrice - quote.lastPrice));
  spin(100);
  EXPECT_EQ(store->listRunningTrades.size(), 2u);
  EXPECT_EQ(*storedOf(store->listTradeBook, "BBCA"), frozen);
  EXPECT_EQ(*storedOf(store->listOrderBook, "BBCA"), moved);
  // Without this check the unchanged store would prove little, as it could also mean that the last
  // trade never took place.
  EXPECT_NE(detail().tradeBook("BBCA", "RG"), frozen);  // the exchange moved on
}

TEST_F(MarketDetailLive, TheWholeMarketsRunningTradesKeepTheNewest39) {
  // What the exchange traded, newest first.
  std::vector<RunningTradesModel> sent;
  // Each trade goes to the front to match the store's order. Only code, price and volume are known
  // here; the fields left at 0 are not compared.
  auto sub = market().traded.listen([&](const exchange::TradePrint& p) {
    sent.insert(sent.begin(), RunningTradesModel{p.code, 0, p.price, 0, 0, p.volume});
  });
  MarketInfoMessageHandler::subscribeRunningtraderoutingkey(BindType::BIND);
  ASSERT_TRUE(serverHolds("RT.*.*"));
  for (int i = 0; i < 5; ++i) market().step();
  // There must be more than 39 trades for the oldest to be pushed out, and the comparison below
  // reads this list up to index 38.
  ASSERT_GT(sent.size(), 39u);
  auto sameTrades = [&] {
    // The size is checked first, so the loop does not read past the end while trades are still
    // arriving.
    if (store->listRunningTrades.size() != 39) return false;
    for (size_t i = 0; i < 39; ++i) {
      const RunningTradesModel& t = store->listRunningTrades.at(i);
      if (t.stockCode != sent[i].stockCode || t.lastPrice != sent[i].lastPrice || t.volume != sent[i].volume)
        return false;
    }
    return true;
  };
  ASSERT_TRUE(waitUntil(sameTrades));
  const RunningTradesModel& t = store->listRunningTrades.at(0);
  const QuoteModel q = *market().quote(t.stockCode);
  EXPECT_EQ(t.change, t.lastPrice - q.prevPrice);
  // The time is one number, so the last second of a day is 235959.
  EXPECT_LT(t.time, 240000);  // hhmmss
}

TEST_F(MarketDetailLive, DailyChartsAreAnsweredAndStoredByDate) {
  MarketInfoMessageHandler::subscribeorUnsubscribedailychartDatasRequest("RG", 0, "BBRI");
  MarketInfoMessageHandler::subscribeorUnsubscribedailyindexchartDatasRequest("LQ45", 0);
  // The two answers arrive independently and go to separate lists, so the wait is for both.
  ASSERT_TRUE(waitUntil([&] { return store->listDailyChart.size() == 1 && store->listDailyIndexChart.size() == 1; }));
  const DailyChartDataModel& stock = store->listDailyChart.at(0);
  const auto expected = exchange->marketHistory().stockChart("BBRI", 60);
  ASSERT_EQ(stock.points.size(), 60u);
  // The points run from oldest to newest. For the stock only the dates are compared, while the
  // index chart below is compared whole.
  for (size_t i = 0; i < 60; ++i) EXPECT_EQ(stock.points[i].date, expected[i].date) << i;
  EXPECT_EQ(stock.points.back().date, QDate::currentDate().toString("yyyyMMdd").toLongLong());

  const DailyChartIndexDataModel& index = store->listDailyIndexChart.at(0);
  EXPECT_EQ(index.indexCode, "LQ45");
  EXPECT_EQ(index.points, exchange->marketHistory().indexChart("LQ45", 60));
  ASSERT_GE(index.points.size(), 2u);
  // The daily chart has to agree with the live quote: its last close is the current price, and the
  // one before it is the quote's previous close.
  EXPECT_EQ(index.points.back().close, market().indexQuote("LQ45")->lastPrice);
  EXPECT_EQ(index.points[index.points.size() - 2].close, market().indexQuote("LQ45")->prevPrice);
}

TEST_F(MarketDetailLive, RankingsAreAnswered) {
  installStockRanking();
  auto& rankings = registry().emplace<StockRankingDataService>();
  // The rankings need trades to rank, and the checks below demand that they are not empty.
  for (int i = 0; i < 20; ++i) market().step();
  const QDate today = QDate::currentDate();
  const QString from = yyyymmdd(today.addDays(-14)), to = yyyymmdd(today);
  // The first request covers the whole market and the second one stock on one board. Their answers
  // land in different lists of the store.
  MarketInfoMessageHandler::requestbrokerRankings(from, 0, 1, to);
  MarketInfoMessageHandler::requestbrokerRankings(from, 1, 1, to, "RG", "BBCA");
  rankings.requestStockRanking(8);
  // The stock ranking is null until its answer arrives, so it is tested before its contents are
  // read.
  ASSERT_TRUE(waitUntil([&] {
    return store->listBrokerRanking.size() == 1 && store->listBrokerRankingByStock.size() == 1 &&
           rankings.ranking(8) && !rankings.ranking(8)->empty();
  }));
  // The same two days as in the requests, which carry them as text with slashes, while the
  // exchange's history takes them as yyyymmdd numbers.
  const qint64 f = today.addDays(-14).toString("yyyyMMdd").toLongLong(), t = today.toString("yyyyMMdd").toLongLong();
  EXPECT_EQ(store->listBrokerRanking.at(0), exchange->marketHistory().brokerRanking(f, t));
  EXPECT_FALSE(store->listBrokerRanking.at(0).listArrayBrokerRanking.empty());
  EXPECT_EQ(store->listBrokerRankingByStock.at(0), exchange->marketHistory().brokerRankingByStock("BBCA", "RG", f, t));
  const auto expected = exchange->marketHistory().stockRanking(8, 12);
  // Equal sizes are asserted before the loop, because it indexes both lists by the same position.
  ASSERT_EQ(rankings.ranking(8)->size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rankings.ranking(8)->at(i).stockCode, expected[i].stockCode);
}

}  // namespace
}  // namespace tiller
