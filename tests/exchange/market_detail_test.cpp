// The exchange's books, trades, brokers, history and rankings agree with the
// trades its market and its order desk make.
#include "exchange/exchange.h"
#include "exchange/market_detail.h"
#include "exchange/market_feed.h"
#include "exchange/market_history.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"

#include <QDate>

#include <gtest/gtest.h>

#include <numeric>

using namespace tiller;
using namespace tiller::exchange;

namespace {

// The date as a number, 5 March 2024 giving 20240305. Such numbers sort in the same order as the
// dates.
qint64 yyyymmdd(const QDate& d) { return d.toString("yyyyMMdd").toLongLong(); }

// Adds up one field over the rows, giving 0 for no rows. The start value is a qint64 because
// std::accumulate keeps its running total in that type; a plain 0 would total large trade values
// in an int.
template <class Rows, class F>
qint64 sum(const Rows& rows, F field) {
  return std::accumulate(rows.begin(), rows.end(), qint64(0), [&](qint64 s, const auto& r) { return s + field(r); });
}

// gtest makes a new fixture for each test, so each starts with a fresh exchange and no trades left
// by another. The market stands still until a test calls step() or enters an order.
class MarketDetailTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(exchange.start()); }
  MarketFeed& market() { return exchange.market(); }
  MarketDetail& detail() { return exchange.marketDetail(); }
  MarketHistory& history() { return exchange.marketHistory(); }
  Exchange exchange{ExchangeOptions::forTests()};
};

}  // namespace

TEST_F(MarketDetailTest, TradeBooksAndBrokerSummariesAddUpToTheQuotes) {
  // A fresh market has no volume, so it has to be stepped before there are trades to add up.
  for (int i = 0; i < 40; ++i) market().step();
  int traded = 0;
  for (const StockInfo& s : MarketUniverse::instance().stocks()) {
    const QuoteModel q = *market().quote(s.code);
    const TradeBookModel tb = detail().tradeBook(s.code, "RG");
    const BrokerSummaryModel bs = detail().brokerSummary(s.code, "RG");
    SCOPED_TRACE(s.code.toStdString());
    EXPECT_EQ(sum(tb.rows, [](auto& r) { return r.volume; }), q.volume);
    EXPECT_EQ(sum(tb.rows, [](auto& r) { return r.frequency; }), q.frequency);
    EXPECT_EQ(sum(tb.rows, [](auto& r) { return r.value; }), q.value);
    // Each trade has one buying and one selling broker, so either side alone adds up to the full
    // volume, not to half of it.
    EXPECT_EQ(sum(bs.buyers, [](auto& r) { return r.volume; }), q.volume);
    EXPECT_EQ(sum(bs.sellers, [](auto& r) { return r.volume; }), q.volume);
    EXPECT_EQ(bs.prevPrice, q.prevPrice);
    // The sums above hold at zero for a stock without trades, but its trade book has no rows, and
    // front() and back() below need at least one.
    if (q.volume == 0) continue;
    ++traded;
    EXPECT_TRUE(std::is_sorted(tb.rows.begin(), tb.rows.end(), [](auto& a, auto& b) { return a.price > b.price; }));
    // The day's range opens at the previous close, which need not have traded.
    EXPECT_LE(tb.rows.front().price, q.highPrice);
    EXPECT_GE(tb.rows.back().price, q.lowPrice);
    EXPECT_TRUE(std::any_of(tb.rows.begin(), tb.rows.end(), [&](auto& r) { return r.price == q.lastPrice; }));
    // A broker's average is taken over trades inside the day's range, so it cannot fall outside
    // that range.
    for (const auto& b : bs.buyers) {
      EXPECT_GE(b.averagePrice, q.lowPrice);
      EXPECT_LE(b.averagePrice, q.highPrice);
    }
  }
  // Keeps the test from passing on the zero sums alone if the steps made hardly any trades.
  EXPECT_GT(traded, 50);
  // A board without trades gives an empty book, not an error.
  EXPECT_TRUE(detail().tradeBook("BBCA", "TN").rows.empty());
}

TEST_F(MarketDetailTest, TheBookIsTheDesksTenLevelsAroundTheQuote) {
  const QuoteModel q = *market().quote("BBCA");
  const OrderBookModel book = detail().orderBook("BBCA", "RG");
  // Fatal checks, because the loop below indexes ten levels on both sides.
  ASSERT_EQ(book.bids.size(), 10u);
  ASSERT_EQ(book.offers.size(), 10u);
  EXPECT_EQ(book.bids.front().price, q.bidPrice);
  EXPECT_EQ(book.offers.front().price, q.offerPrice);
  // Bids fall and offers rise away from the best price at index 0; strict comparisons also rule
  // out two levels at one price.
  for (size_t i = 1; i < 10; ++i) {
    EXPECT_LT(book.bids[i].price, book.bids[i - 1].price);
    EXPECT_GT(book.offers[i].price, book.offers[i - 1].price);
  }
  for (const auto& level : book.bids) {
    EXPECT_GT(level.orderCount, 0);
    EXPECT_EQ(level.volume % MarketUniverse::kLotSize, 0);
  }
  EXPECT_TRUE(detail().orderBook("BBCA", "TN").bids.empty());
}

TEST_F(MarketDetailTest, AUsersOrdersShowInTheBookAndTheirTradesAsTheOwnBroker) {
  // The quote and the book are copies taken before any order, so they stay the reference for what
  // the orders change.
  const QuoteModel q = *market().quote("TLKM");
  const OrderBookModel before = detail().orderBook("TLKM", "RG");
  int bookPushes = 0;
  auto sub = exchange.orders().bookChanged.listen([&](const QString&, const QString&) { ++bookPushes; });

  // A resting buy two levels below the best bid joins that level.
  NewOrder rest{"ANDI", "00A1001", "TLKM", "RG", Side::Buy, before.bids[2].price, 300};
  // A result of 0 means the order may be entered. The check comes first each time, and accept
  // follows only when it passes.
  ASSERT_EQ(exchange.orders().checkNew(rest), 0);
  exchange.orders().accept(rest);
  const OrderBookModel withOrder = detail().orderBook("TLKM", "RG");
  EXPECT_EQ(withOrder.bids[2].volume, before.bids[2].volume + 300);
  EXPECT_EQ(withOrder.bids[2].orderCount, before.bids[2].orderCount + 1);
  // Counted before the second order goes in, so the single push belongs to the resting buy alone.
  EXPECT_EQ(bookPushes, 1);

  // A buy of the whole first offer level trades at the best offer through the own broker.
  const qint64 shares = before.offers[0].volume;
  // Priced at the best offer and sized to exactly that level, the order fills completely at one
  // price. Nothing is left to rest and no second level is reached, which is why the trade book
  // below has a single row.
  NewOrder take{"ANDI", "00A1001", "TLKM", "RG", Side::Buy, q.offerPrice, shares};
  ASSERT_EQ(exchange.orders().checkNew(take), 0);
  exchange.orders().accept(take);
  const BrokerSummaryModel bs = detail().brokerSummary("TLKM", "RG");
  ASSERT_FALSE(bs.buyers.empty());
  EXPECT_EQ(bs.buyers.front().brokerCode, MarketDetail::kOwnBroker);
  EXPECT_EQ(bs.buyers.front().volume, shares);
  EXPECT_EQ(bs.buyers.front().averagePrice, q.offerPrice);
  // The shares came from the market's own offers, so the own broker appears on the buying side
  // only.
  for (const auto& s : bs.sellers) EXPECT_NE(s.brokerCode, MarketDetail::kOwnBroker);
  const TradeBookModel tb = detail().tradeBook("TLKM", "RG");
  ASSERT_EQ(tb.rows.size(), 1u);
  EXPECT_EQ(tb.rows[0].price, q.offerPrice);
  EXPECT_EQ(tb.rows[0].volume, shares);
  // No step() was taken in this test, so the user's trade is the whole volume of the day.
  EXPECT_EQ(market().quote("TLKM")->volume, shares);
}

TEST_F(MarketDetailTest, ChartsEndAtThePreviousCloseAndToday) {
  for (int i = 0; i < 10; ++i) market().step();
  const auto chart = history().stockChart("BBRI", 60);
  // Sixty points are 59 past trading days and today, so chart[58] is the day whose close the quote
  // shows as the previous price.
  ASSERT_EQ(chart.size(), 60u);
  const QuoteModel q = *market().quote("BBRI");
  EXPECT_EQ(chart.back().date, yyyymmdd(QDate::currentDate()));
  EXPECT_EQ(chart.back().close, q.lastPrice);
  EXPECT_EQ(chart.back().volume, q.volume);
  EXPECT_EQ(chart[58].close, q.prevPrice);
  // Leaves out the last point: today is on the chart even when it is a weekend or a holiday, so
  // isTradingDay need not hold for it. Writing i + 1 < size() also avoids the unsigned wrap of
  // size() - 1 on an empty chart.
  for (size_t i = 0; i + 1 < chart.size(); ++i) {
    const auto& p = chart[i];
    EXPECT_LT(p.date, chart[i + 1].date);
    EXPECT_TRUE(history().isTradingDay(QDate::fromString(QString::number(p.date), "yyyyMMdd"))) << p.date;
    EXPECT_LE(p.low, std::min(p.open, p.close));
    EXPECT_GE(p.high, std::max(p.open, p.close));
    EXPECT_EQ(p.close % MarketUniverse::priceFraction(p.close), 0);
  }
  EXPECT_EQ(history().stockChart("BBRI", 60), chart);  // the same history on every request

  // An index's past days are its members' days, and its last one closes at the previous level.
  const auto index = history().indexChart("IDX30", 5);
  // Five points put the last past day at index 3 and today at index 4.
  ASSERT_EQ(index.size(), 5u);
  const IndexQuoteModel iq = *market().indexQuote("IDX30");
  EXPECT_EQ(index[3].close, iq.prevPrice);
  EXPECT_EQ(index[4].close, iq.lastPrice);
  // Index volume is the total of its members' volumes. Both charts are asked for with five points,
  // so position 2 is the same day in each.
  qint64 memberVolume = 0;
  for (const QString& code : MarketUniverse::instance().index("IDX30")->members)
    memberVolume += history().stockChart(code, 5)[2].volume;
  EXPECT_EQ(index[2].volume, memberVolume);
  EXPECT_TRUE(history().stockChart("NOPE", 60).empty());
}

TEST_F(MarketDetailTest, BrokerRankingsAddUpToTheDaysTheyCover) {
  for (int i = 0; i < 20; ++i) market().step();
  // The list runs back from the newest day, so its third entry is the oldest. A chart of four
  // points starts on that same day, which the assertion below confirms before the two are
  // compared.
  const QDate day = history().pastTradingDays(3).back();
  const qint64 d = yyyymmdd(day);
  const auto chart = history().stockChart("TLKM", 4);  // three past days and today
  ASSERT_EQ(chart[0].date, d);

  // One past day of one stock: every share bought was sold, and the day's chart agrees.
  const BrokerRankingByStockModel past = history().brokerRankingByStock("TLKM", "RG", d, d);
  EXPECT_EQ(sum(past.listArrayBrokerRankingBuyer, [](auto& r) { return r.volume; }), chart[0].volume);
  EXPECT_EQ(sum(past.listArrayBrokerRankingSeller, [](auto& r) { return r.volume; }), chart[0].volume);
  EXPECT_EQ(sum(past.listArrayBrokerRankingBuyer, [](auto& r) { return r.value; }), chart[0].value);
  EXPECT_TRUE(history().brokerRankingByStock("TLKM", "TN", d, d).listArrayBrokerRankingBuyer.empty());
  // An empty board means all boards. The rows equal those of RG because the past day has no trades
  // elsewhere; only the board number in the answer differs, 255 against 0.
  const BrokerRankingByStockModel everyBoard = history().brokerRankingByStock("TLKM", "", d, d);
  EXPECT_EQ(everyBoard.listArrayBrokerRankingBuyer, past.listArrayBrokerRankingBuyer);  // every board
  EXPECT_EQ(everyBoard.listArrayBrokerRankingSeller, past.listArrayBrokerRankingSeller);
  EXPECT_EQ(everyBoard.board, 255);
  EXPECT_EQ(past.board, 0);
  EXPECT_EQ(past.stockCode, "TLKM");

  // Today is the live broker summary.
  const qint64 today = yyyymmdd(QDate::currentDate());
  const BrokerRankingByStockModel live = history().brokerRankingByStock("TLKM", "RG", today, today);
  const BrokerSummaryModel bs = detail().brokerSummary("TLKM", "RG");
  // Fatal, since the loop indexes both lists by the same position; the brokers must also come in
  // the same order.
  ASSERT_EQ(live.listArrayBrokerRankingBuyer.size(), bs.buyers.size());
  for (size_t i = 0; i < bs.buyers.size(); ++i) {
    EXPECT_EQ(live.listArrayBrokerRankingBuyer[i].brokerCode, bs.buyers[i].brokerCode);
    EXPECT_EQ(live.listArrayBrokerRankingBuyer[i].volume, bs.buyers[i].volume);
  }

  // Every broker over the period: buys and sells of the whole market balance.
  const BrokerRankingModel all = history().brokerRanking(d, today);
  ASSERT_FALSE(all.listArrayBrokerRanking.empty());
  const auto& rows = all.listArrayBrokerRanking;
  // Over all brokers each trade counts once as a buy and once as a sell, so the two totals match
  // although single brokers differ.
  EXPECT_EQ(sum(rows, [](auto& r) { return r.buyVolume; }), sum(rows, [](auto& r) { return r.sellVolume; }));
  for (const auto& r : rows) EXPECT_EQ(r.totalValue, r.buyValue + r.sellValue);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.totalValue > b.totalValue; }));
  EXPECT_TRUE(history().brokerRanking(today, d).listArrayBrokerRanking.empty());  // from after to
}

TEST_F(MarketDetailTest, StockRankingsFollowTheLiveQuotes) {
  for (int i = 0; i < 30; ++i) market().step();
  // The first argument picks the ranking: 8 sorts by largest gain, 6 by largest loss and 1 by
  // number of trades, while 3 gives no rows. The second is the number of rows.
  const auto gainers = history().stockRanking(8, 12);
  const auto losers = history().stockRanking(6, 12);
  const auto active = history().stockRanking(1, 5);
  ASSERT_EQ(gainers.size(), 12u);
  ASSERT_EQ(active.size(), 5u);
  EXPECT_TRUE(std::is_sorted(gainers.begin(), gainers.end(),
                             [](auto& a, auto& b) { return a.changePercent > b.changePercent; }));
  EXPECT_TRUE(
      std::is_sorted(losers.begin(), losers.end(), [](auto& a, auto& b) { return a.changePercent < b.changePercent; }));
  EXPECT_TRUE(
      std::is_sorted(active.begin(), active.end(), [](auto& a, auto& b) { return a.frequency > b.frequency; }));
  // Finds the top change independently over all stocks. Starting from zero, it needs at least one
  // stock that is not below its previous close.
  qint64 best = 0;
  for (const StockInfo& s : MarketUniverse::instance().stocks())
    best = std::max(best, market().quote(s.code)->changePercent);
  EXPECT_EQ(gainers.front().changePercent, best);
  // A ranking row is the complete live quote, so the two compare equal field by field.
  EXPECT_EQ(*market().quote(gainers.front().stockCode), gainers.front());
  EXPECT_TRUE(history().stockRanking(3, 12).empty());
}
