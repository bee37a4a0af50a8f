// The exchange's book of one stock: price-time priority, trades at the
// resting order's price, partial fills, the market's own orders, and the
// checks the desk asks of it.
#include "exchange/order_book.h"

#include <gtest/gtest.h>

namespace tiller::exchange {
namespace {

BookEntry order(const QString& id, qint64 price, qint64 shares, const QString& account = QStringLiteral("A1")) {
  return BookEntry{id, account, price, shares, 0};
}

std::vector<QString> fills(const std::vector<Fill>& fs) {
  std::vector<QString> out;
  for (const Fill& f : fs)
    out.push_back(QStringLiteral("%1>%2 %3@%4").arg(f.buyOrderId, f.sellOrderId).arg(f.volume).arg(f.price));
  return out;
}

TEST(OrderBook, BetterPriceFirstThenArrivalAndTradesAtTheRestingPrice) {
  OrderBook b;
  EXPECT_TRUE(b.submit(Side::Sell, order("s1", 9100, 300)).empty());
  EXPECT_TRUE(b.submit(Side::Sell, order("s2", 9050, 200)).empty());
  EXPECT_TRUE(b.submit(Side::Sell, order("s3", 9050, 100)).empty());
  ASSERT_EQ(b.offers().size(), 3u);
  EXPECT_EQ(b.offers()[0].orderId, "s2");
  EXPECT_EQ(b.offers()[1].orderId, "s3");

  // A buy up to 9100 for 400 shares walks the book and rests nothing.
  EXPECT_EQ(fills(b.submit(Side::Buy, order("b1", 9100, 400, "A2"))),
            (std::vector<QString>{"b1>s2 200@9050", "b1>s3 100@9050", "b1>s1 100@9100"}));
  ASSERT_EQ(b.offers().size(), 1u);
  EXPECT_EQ(b.offers()[0].remaining, 200);
  EXPECT_TRUE(b.bids().empty());

  // A buy below the offer rests; one that is left over rests with its remainder.
  EXPECT_TRUE(b.submit(Side::Buy, order("b2", 9000, 100, "A2")).empty());
  EXPECT_EQ(fills(b.submit(Side::Buy, order("b3", 9200, 500, "A2"))), std::vector<QString>{"b3>s1 200@9100"});
  ASSERT_EQ(b.bids().size(), 2u);
  EXPECT_EQ(b.bids()[0].orderId, "b3");
  EXPECT_EQ(b.bids()[0].remaining, 300);
  // Fill and kill: what does not trade is dropped.
  EXPECT_EQ(fills(b.submit(Side::Sell, order("s4", 9000, 1000), false)),
            (std::vector<QString>{"b3>s4 300@9200", "b2>s4 100@9000"}));
  EXPECT_TRUE(b.bids().empty());
  EXPECT_TRUE(b.offers().empty());
}

TEST(OrderBook, TheMarketsOwnOrdersAreReplacedAndCrossRestingOnesAtTheirPrice) {
  OrderBook b;
  b.setHouse({{9000, 1000}, {8975, 1000}}, {{9025, 500}, {9050, 800}});
  EXPECT_FALSE(b.hasUserOrders());
  EXPECT_EQ(b.available(Side::Buy, 9050), 1300);
  EXPECT_EQ(b.available(Side::Buy, 9000), 0);
  EXPECT_EQ(b.available(Side::Sell, 8975), 2000);
  EXPECT_TRUE(b.submit(Side::Buy, order("b1", 9000, 200)).empty());  // behind the house bid at 9000
  EXPECT_TRUE(b.hasUserOrders());
  EXPECT_EQ(b.bids()[1].orderId, "b1");

  // The market falls: new house offers at 8950 meet the resting bid, which
  // was first and keeps its price.
  b.setHouse({{8925, 1000}}, {{8950, 150}, {8975, 500}});
  EXPECT_EQ(b.bids().size(), 2u);
  EXPECT_EQ(fills(b.cross()), (std::vector<QString>{"b1> 150@9000", "b1> 50@9000"}));
  EXPECT_FALSE(b.hasUserOrders());
  EXPECT_EQ(b.offers().front().remaining, 450);
}

TEST(OrderBook, OwnOrdersRemovalAndTheCrossCheck) {
  OrderBook b;
  b.submit(Side::Sell, order("s1", 9100, 300, "A1"));
  b.submit(Side::Sell, order("s2", 9050, 300, "A2"));
  EXPECT_TRUE(b.meetsOwn(Side::Buy, 9100, "A1"));
  EXPECT_FALSE(b.meetsOwn(Side::Buy, 9075, "A1"));  // only A2's offer is in reach
  EXPECT_FALSE(b.meetsOwn(Side::Buy, 9100, "A3"));
  EXPECT_TRUE(b.remove("s1"));
  EXPECT_FALSE(b.remove("s1"));
  EXPECT_FALSE(b.meetsOwn(Side::Buy, 9100, "A1"));
  EXPECT_EQ(b.offers().size(), 1u);
}

}  // namespace
}  // namespace tiller::exchange
