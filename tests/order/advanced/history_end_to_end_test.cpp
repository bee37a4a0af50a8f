// The historical order and trade lists end to end: past days from the
// exchange's own history, today's from its order book.
#include "exchange/trading/order_history.h"
#include "order/live_order_fixture.h"

#include <QDate>

namespace tiller::test {
namespace {

class HistoryEndToEnd : public LiveOrderTest {
 protected:
  std::vector<ArrayHistoricalOrderListModel> orders(qint64 from, qint64 to) {
    service->historicalOrderlist.set({});
    // One request serves both lists: a last argument of 0 asks for orders, and the 1 in trades()
    // for trades. Each answer lands in its own value, which is cleared first so the wait cannot
    // end on an old one.
    OrderMessageHandler::reqhistoricalListMessage(kAccount, from, auth->loginId(), auth->validatedPin(), to, 0);
    EXPECT_TRUE(waitUntil([&] { return service->historicalOrderlist().list.has_value(); }));
    return service->historicalOrderlist().list.value_or(std::vector<ArrayHistoricalOrderListModel>{});
  }
  std::vector<ArrayHistoricalTradeListModel> trades(qint64 from, qint64 to) {
    service->historicalTradelist.set({});
    OrderMessageHandler::reqhistoricalListMessage(kAccount, from, auth->loginId(), auth->validatedPin(), to, 1);
    EXPECT_TRUE(waitUntil([&] { return service->historicalTradelist().list.has_value(); }));
    return service->historicalTradelist().list.value_or(std::vector<ArrayHistoricalTradeListModel>{});
  }
  static qint64 today() {
    const QDate d = QDate::currentDate();
    return d.year() * 10000 + d.month() * 100 + d.day();
  }
};

TEST_F(HistoryEndToEnd, PastDaysComeFromTheExchangesOwnHistory) {
  const std::vector<qint64> days = exchange->history().pastTradingDays();
  ASSERT_EQ(days.size(), size_t(exchange::OrderHistory::kPastDays));
  // The days run from newest to oldest, so the range starts at back() and ends at front().
  const qint64 from = days.back(), to = days.front();
  const auto got = orders(from, to);
  EXPECT_EQ(got, exchange->history().orders(kAccount, from, to));
  // An empty list would pass the loop below without checking anything.
  ASSERT_FALSE(got.empty());
  std::map<QString, qint64> tradedPerOrder;
  for (const auto& o : got) {
    // binary_search needs rising values, so the newest-first days are walked in reverse.
    EXPECT_TRUE(std::binary_search(days.rbegin(), days.rend(), o.orderDate)) << o.orderDate;
    // Takes the number apart again: 20251215 gives 2025, then 202512 % 100 = 12, then 15.
    const QDate d(int(o.orderDate / 10000), int(o.orderDate / 100 % 100), int(o.orderDate % 100));
    EXPECT_LE(d.dayOfWeek(), 5);
    EXPECT_EQ(o.rejectMessage.isEmpty(), o.status != OrderStatus::Rejected) << o.orderId.toStdString();
    // For a rejected order this comes down to a traded volume of 0, whatever remains. For the
    // others traded and remaining must make up the order, as in 1500 + 500 = 2000.
    EXPECT_EQ(o.orderVolume, o.tradedVolume + (o.status == OrderStatus::Rejected ? o.orderVolume : o.remainingVolume));
    tradedPerOrder[o.orderId] += o.tradedVolume;
  }
  // Newest first.
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [](const auto& a, const auto& b) {
    return a.orderDate != b.orderDate ? a.orderDate > b.orderDate : a.sendTime > b.sendTime;
  }));
  // The trades add up to what the orders traded.
  const auto past = trades(from, to);
  EXPECT_EQ(past, exchange->history().trades(kAccount, from, to));
  std::map<QString, qint64> tradedByTrades;
  for (const auto& t : past) tradedByTrades[t.orderId] += t.volume;
  // Orders that traded nothing have an entry of 0 here but none on the trades' side, so the maps
  // would differ without this. erase() returns the next iterator, which keeps the loop valid.
  for (auto it = tradedPerOrder.begin(); it != tradedPerOrder.end();)
    it = it->second == 0 ? tradedPerOrder.erase(it) : std::next(it);
  EXPECT_EQ(tradedByTrades, tradedPerOrder);

  // A narrower range, and one whose first day is after its last.
  const auto oneDay = orders(days[3], days[3]);
  for (const auto& o : oneDay) EXPECT_EQ(o.orderDate, days[3]);
  // A reversed range is answered with an empty list, not refused.
  EXPECT_TRUE(orders(to, from).empty());
  ASSERT_TRUE(service->historicalOrderlist().list);  // present, empty
  // Another user's account is refused.
  OrderMessageHandler::reqhistoricalListMessage("00A2002", from, auth->loginId(), auth->validatedPin(), to, 0);
  ASSERT_TRUE(waitForSnackbar("Failed: Record Not Found"));
}

TEST_F(HistoryEndToEnd, TodayComesFromTheBook) {
  const qint64 offer = marketQuote().offerPrice;
  OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, 0, offer, kBBCA, 2);
  // One above the offer is off the price step, so this order is rejected while the one before it
  // trades at once.
  OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, 0, offer + 1, kBBCA, 1);
  ASSERT_TRUE(waitUntil([&] { return exchange->orders().orderList(kAccount).size() == 2; }));
  const auto got = orders(today(), today());
  ASSERT_EQ(got.size(), 2u);
  // The newest comes first, so the rejected second order is at 0 and the matched one at 1.
  EXPECT_EQ(got[0].status, OrderStatus::Rejected);
  EXPECT_TRUE(got[0].rejectMessage.startsWith("Price ")) << got[0].rejectMessage.toStdString();
  EXPECT_EQ(got[1].status, OrderStatus::Matched);
  EXPECT_EQ(got[1].price, offer);
  const auto traded = trades(today(), today());
  ASSERT_EQ(traded.size(), 1u);
  EXPECT_EQ(traded[0].orderId, got[1].orderId);
  EXPECT_EQ(traded[0].volume, 200);
  EXPECT_EQ(traded[0].sourceId, got[1].sourceId);
  // The whole range holds today and the past.
  EXPECT_GT(orders(exchange->history().pastTradingDays().back(), today()).size(), 2u);
}

}  // namespace
}  // namespace tiller::test
