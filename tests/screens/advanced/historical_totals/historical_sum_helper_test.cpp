// The historical totals: which rows count, which side they fall on, values as
// price times shares, lots divided once from the summed shares, and the nett.
#include "screens/advanced/historical_totals/historical_sum_helper.h"

#include <QtNumeric>

#include <gtest/gtest.h>

#include <limits>

namespace tiller::test {
namespace {

// The stored orderVolume is 1000 shares above remaining plus traded, so a total that read it would
// miss the expected figures: order(1, 0, 500, 200, 100) carries 1300 there, while the wanted value
// of 150,000 comes from 300 shares.
ArrayHistoricalOrderListModel order(int status, int command, qint64 price, qint64 remaining, qint64 traded) {
  ArrayHistoricalOrderListModel r;
  r.status = status;
  r.command = command;
  r.price = price;
  // Never counted: unlike the counted remaining + traded, pinned at the 64-bit edge.
  if (qAddOverflow(remaining, traded, &r.orderVolume) || qAddOverflow(r.orderVolume, qint64(1000), &r.orderVolume))
    r.orderVolume = std::numeric_limits<qint64>::max();
  r.remainingVolume = remaining;
  r.tradedVolume = traded;
  return r;
}

// Unlike an order row this one gets no status, since the trade totals count a row whatever its
// state; the command alone picks the side.
ArrayHistoricalTradeListModel trade(int command, qint64 price, qint64 volume) {
  ArrayHistoricalTradeListModel r;
  r.command = command;
  r.price = price;
  r.volume = volume;
  return r;
}

// Values come first, then lots, each as buy before sell. Orders have no nett, so there are five
// figures against seven for trades.
TotalValueHistoricalOrder orderTotals(qint64 all, qint64 buy, qint64 sell, qint64 buyLots, qint64 sellLots) {
  return {all, buy, sell, buyLots, sellLots};
}

struct OrderCase {
  const char* name;
  std::vector<ArrayHistoricalOrderListModel> rows;
  int lotSize;
  TotalValueHistoricalOrder want;
};

// Statuses 1, 2 and 5 count; commands 1 and 3 fall on the sell side and the other commands tried
// here on the buy side, even the unknown 7.
TEST(HistoricalSumHelper, OrderTotalsCountOpenMatchedAndWithdrawnBySide) {
  // Summing shares first matters for odd lots: two buys of 50 make 100 shares and 1 lot, where
  // dividing row by row would give 0. The sell of 150 shares truncates to 1 lot.
  const std::vector<OrderCase> cases = {
      {"no rows", {}, 100, orderTotals(0, 0, 0, 0, 0)},
      {"rejected, amending, withdrawing, amended and unknown add nothing",
       {order(0, 0, 1000, 100, 0), order(3, 0, 1000, 100, 0), order(4, 1, 1000, 100, 0), order(6, 1, 1000, 100, 0),
        order(9, 0, 1000, 100, 0), order(-1, 1, 1000, 100, 0)},
       100,
       orderTotals(0, 0, 0, 0, 0)},
      {"open counts remaining plus traded", {order(1, 0, 500, 200, 100)}, 100, orderTotals(150000, 150000, 0, 3, 0)},
      {"withdrawn counts remaining plus traded",
       {order(5, 1, 500, 300, 200)},
       100,
       orderTotals(250000, 0, 250000, 0, 5)},
      {"matched sells and short sells on the sell side",
       {order(2, 1, 100, 0, 100), order(2, 3, 200, 0, 100)},
       100,
       orderTotals(30000, 0, 30000, 0, 2)},
      {"margin buy, price stab and unknown commands buy",
       {order(1, 2, 10, 100, 0), order(1, 4, 10, 100, 0), order(1, 7, 10, 100, 0)},
       100,
       orderTotals(3000, 3000, 0, 3, 0)},
      {"shares summed before dividing into lots",
       {order(1, 0, 10, 50, 0), order(1, 0, 10, 50, 0), order(1, 1, 10, 150, 0)},
       100,
       orderTotals(2500, 1000, 1500, 1, 1)},
      {"lot size 0 gives 0 lots", {order(1, 0, 10, 500, 0)}, 0, orderTotals(5000, 5000, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HistoricalSumHelper::getTotalHistoricalOrderlist(c.rows, c.lotSize), c.want);
  }
}

struct TradeCase {
  const char* name;
  std::vector<ArrayHistoricalTradeListModel> rows;
  int lotSize;
  TotalValueHistoricalTrades want;  // all, buy, sell, nett, buyLots, sellLots, nettLots
};

// The nett is sell minus buy: 250,000 - 300,000 = -50,000. Nett lots subtract the divided lots, 2
// - 3 = -1; dividing the nett of -50 shares by 100 would truncate to 0 instead.
TEST(HistoricalSumHelper, TradeTotalsCountEveryRowAndTheNett) {
  const std::vector<TradeCase> cases = {
      {"no rows", {}, 100, {0, 0, 0, 0, 0, 0, 0}},
      {"two buys of 150 and a sell of 250",
       {trade(0, 1000, 150), trade(2, 1000, 150), trade(1, 1000, 250)},
       100,
       {550000, 300000, 250000, -50000, 3, 2, -1}},
      {"short sell sells, price stab buys",
       {trade(3, 200, 100), trade(4, 100, 100)},
       100,
       {30000, 10000, 20000, 10000, 1, 1, 0}},
      {"equal sides net to exactly 0", {trade(0, 100, 100), trade(1, 100, 100)}, 100, {20000, 10000, 10000, 0, 1, 1, 0}},
      {"lot size 0 gives 0 lots", {trade(1, 10, 500)}, 0, {5000, 0, 5000, 5000, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HistoricalSumHelper::getTotalHistoricalTradelist(c.rows, c.lotSize), c.want);
  }
}

TEST(HistoricalSumHelper, LargeFiguresStayInSixtyFourBitsAndNeverWrap) {
  // 2,000,000,000 shares at 50,000 overflow 32 bits but not 64.
  const auto t = HistoricalSumHelper::getTotalHistoricalTradelist({trade(0, 50000, 2000000000)}, 100);
  EXPECT_EQ(t.buyValue, qint64(100000000000000));
  EXPECT_EQ(t.buyLot, qint64(20000000));
  // A row beyond 64 bits pins at the edge instead of turning negative.
  const qint64 big = std::numeric_limits<qint64>::max() / 2;
  const auto o = HistoricalSumHelper::getTotalHistoricalOrderlist({order(1, 0, big, big, big)}, 100);
  EXPECT_EQ(o.buyValue, std::numeric_limits<qint64>::max());
  // The sum of both sides is checked too, because adding to a buy value already at the maximum is
  // a second place where it could wrap.
  EXPECT_GT(*o.totalValue, 0);
}

}  // namespace
}  // namespace tiller::test
