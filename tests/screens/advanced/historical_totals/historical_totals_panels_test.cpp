// The four totals panels follow their window's record: an empty record
// shows every figure as 0, a new record replaces them all, and a nett below
// zero keeps its minus sign.
#include "screens/advanced/historical_totals/historical_sum_helper.h"
#include "screens/advanced/historical_totals/historical_totals_panels.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

ArrayHistoricalTradeListModel trade(int command, qint64 price, qint64 volume) {
  ArrayHistoricalTradeListModel t;
  t.command = command;
  t.price = price;
  t.volume = volume;
  return t;
}

TEST(HistoricalTotalsPanels, FollowTheRecordFromEmptyToNegativeNett) {
  Rx<TotalValueHistoricalTrades> trades;
  Rx<TotalValueHistoricalOrder> orders;
  SummaryTradeList wideTrades(trades);
  SummaryTradeListDefault stripTrades(trades);
  TotalValue2Size wideOrders(orders);
  TableTotalHistoricalOrderlist stripOrders(orders);
  EXPECT_EQ(wideTrades.figureTexts(), QStringList(7, "0"));
  EXPECT_EQ(stripTrades.figureTexts(), QStringList(7, "0"));
  EXPECT_EQ(wideOrders.figureTexts(), QStringList(5, "0"));
  EXPECT_EQ(stripOrders.figureTexts(), QStringList(5, "0"));

  // Two buys of 150 shares, one sell of 250: 3 lots against 2.
  trades.set(HistoricalSumHelper::getTotalHistoricalTradelist(
      {trade(0, 1000, 150), trade(2, 1000, 150), trade(3, 2000, 250)}, 100));
  // Wide: buy value, buy lots, nett, sell value, sell lots, nett lots, sum.
  EXPECT_EQ(wideTrades.figureTexts(),
            (QStringList{"300,000", "3", "200,000", "500,000", "2", "-1", "800,000"}));
  // Strip: sum, buy value, sell value, nett, buy lots, sell lots, nett lots.
  EXPECT_EQ(stripTrades.figureTexts(),
            (QStringList{"800,000", "300,000", "500,000", "200,000", "3", "2", "-1"}));
  trades.set(HistoricalSumHelper::getTotalHistoricalTradelist({trade(0, 5000, 1000), trade(1, 1000, 100)}, 100));
  EXPECT_EQ(wideTrades.figureTexts()[2], "-4,900,000");
  EXPECT_EQ(stripTrades.figureTexts()[3], "-4,900,000");
}

}  // namespace
}  // namespace tiller::test
