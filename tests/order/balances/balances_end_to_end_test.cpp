// Trading limits, stock balances and the speed-order book end to end: the
// exchange answers from its order book, and a bound book follows the
// account's own orders level by level.
#include "exchange/trading/account_balances.h"
#include "exchange/trading/speed_orders.h"
#include "order/live_order_fixture.h"

namespace tiller::test {
namespace {

class BalancesEndToEnd : public LiveOrderTest {
 protected:
  void order(TypeTransaction side, qint64 price, qint64 lots) {
    const size_t before = exchange->orders().orderList(kAccount).size();
    OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, side, 0, price, kBBCA, lots);
    ASSERT_TRUE(waitUntil([&] { return exchange->orders().orderList(kAccount).size() > before; }));
  }
  TradingLimitModel fetchLimit() {
    service->listTradingLimitData.clear();
    OrderMessageHandler::requestTradingLimit(kAccount, kBBCA);
    EXPECT_TRUE(waitUntil([&] { return service->getTradingLimit(kAccount, kBBCA).has_value(); }));
    return service->getTradingLimit(kAccount, kBBCA).value_or(TradingLimitModel{});
  }
  std::map<QString, ArrayStockBalanceModel> fetchBalances() {
    service->listStockBalanceData.clear();
    OrderMessageHandler::requestStockBalance(kAccount);
    EXPECT_TRUE(waitUntil([&] { return service->getListStockBalance(kAccount).has_value(); }));
    std::map<QString, ArrayStockBalanceModel> out;
    for (const auto& row : service->getListStockBalance(kAccount).value_or(StockBalanceModel{}).rows)
      out[row.stockCode] = row;
    return out;
  }
  // The book's levels as "price bid1/bid2 offer1/offer2" in lots.
  static std::vector<QString> levels(const std::optional<SpeedOrderBookModel>& book) {
    std::vector<QString> out;
    if (!book) return out;
    for (const auto& l : book->rows)
      out.push_back(QStringLiteral("%1 %2/%3 %4/%5")
                        .arg(l.price)
                        .arg(l.bidQty1 / 100)
                        .arg(l.bidQty2 / 100)
                        .arg(l.offerQty1 / 100)
                        .arg(l.offerQty2 / 100));
    return out;
  }
  // A round trip on the order topic: whatever the exchange sent before has arrived.
  void roundTrip() {
    service->dataTradeList.set({});
    OrderMessageHandler::reqTradeListMessage(kAccount);
    ASSERT_TRUE(waitUntil([&] { return service->dataTradeList().list.has_value(); }));
  }
};

TEST_F(BalancesEndToEnd, LimitsAndBalancesFollowTheOrderBook) {
  const qint64 start = 500'000'000;  // the users file's limit for the account
  TradingLimitModel limit = fetchLimit();
  EXPECT_EQ(limit, (TradingLimitModel{kAccount, kBBCA, start, 0, start}));

  auto balances = fetchBalances();
  ASSERT_EQ(balances.size(), 3u);
  const qint64 average = exchange->balances().averagePrice(kAccount, kBBCA);
  const qint64 last = marketQuote().lastPrice;
  EXPECT_GT(average, 0);
  EXPECT_EQ(balances[kBBCA], (ArrayStockBalanceModel{kBBCA, last, 50000, 50000, (last - average) * 50000}));
  EXPECT_EQ(balances["TLKM"].balanceShare, 100000);
  EXPECT_EQ(balances["ASII"].lastPrice, marketQuote("ASII").lastPrice);

  // A resting buy takes its cost with the fee (15 in ten-thousandths, rounded up) off the RTL.
  const qint64 bid = marketQuote().bidPrice;
  const qint64 restPrice = stepsDown(bid, 2);
  order(TypeTransaction::BUY, restPrice, 5);
  const qint64 cost = (restPrice * 500 * 10015 + 9999) / 10000;
  limit = fetchLimit();
  EXPECT_EQ(limit.cashT2, start);
  EXPECT_EQ(limit.rtl, start - cost);
  EXPECT_EQ(limit.ratio, cost * 10000 / start);

  // A resting sell promises shares: the available balance falls, the held does not.
  const qint64 offer = marketQuote().offerPrice;
  order(TypeTransaction::SELL, stepsUp(offer, 5), 10);
  OrderMessageHandler::requestSingleStockbalance(kAccount, BoardEnum::RG, kBBCA);
  ASSERT_TRUE(waitUntil([&] { return service->getSingleStockBalance(kAccount, kBBCA).has_value(); }));
  EXPECT_EQ(service->getSingleStockBalance(kAccount, kBBCA)->balance, 49000);
  balances = fetchBalances();
  EXPECT_EQ(balances[kBBCA].balanceShare, 50000);
  EXPECT_EQ(balances[kBBCA].vShare, 49000);

  // A buy that trades at the offer: shares, average and cash follow.
  order(TypeTransaction::BUY, offer, 2);
  ASSERT_TRUE(waitUntil([&] { return exchange->orders().orderList(kAccount).front().status == OrderStatus::Matched; }));
  balances = fetchBalances();
  EXPECT_EQ(balances[kBBCA].balanceShare, 50200);
  const qint64 newAverage = (average * 50000 + offer * 200) / 50200;
  EXPECT_EQ(exchange->balances().averagePrice(kAccount, kBBCA), newAverage);
  const qint64 lastNow = marketQuote().lastPrice;
  EXPECT_EQ(balances[kBBCA].gainLoss, (lastNow - newAverage) * 50200);
  limit = fetchLimit();
  EXPECT_EQ(limit.cashT2, start - offer * 200 - offer * 200 * 15 / 10000);
  EXPECT_EQ(limit.rtl, limit.cashT2 - cost);

  // A stock the market does not list.
  OrderMessageHandler::requestTradingLimit(kAccount, "ZZZZ");
  ASSERT_TRUE(waitForSnackbar("Failed: Invalid Stock Code"));
  // Another user's account is refused.
  OrderMessageHandler::requestStockBalance("00A2002");
  ASSERT_TRUE(waitForSnackbar("Failed: Record Not Found"));
}

TEST_F(BalancesEndToEnd, ABoundBookFollowsTheOwnOrdersLevelByLevel) {
  auto book = service->getRxSpeedOrderData(kAccount, kBBCA);  // as the window holds it
  int heard = 0;
  const Subscription s = book->listen([&](const std::optional<SpeedOrderBookModel>&) { ++heard; });
  OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest(kAccount, BoardEnum::RG, BindType::BIND, kBBCA);
  ASSERT_TRUE(waitUntil([&] { return heard > 0; }));
  EXPECT_EQ(book->value()->rtl, 500'000'000);
  EXPECT_TRUE(book->value()->rows.empty());
  EXPECT_EQ(exchange->speedOrders().bindingCount(), 1);

  const qint64 bid = marketQuote().bidPrice, offer = marketQuote().offerPrice;
  const qint64 low = stepsDown(bid, 2), high = stepsUp(offer, 3);
  order(TypeTransaction::BUY, low, 3);
  order(TypeTransaction::BUY, low, 2);
  order(TypeTransaction::SELL, high, 4);
  const auto at = [](qint64 price, const char* quantities) { return QString::number(price) + " " + quantities; };
  ASSERT_TRUE(waitUntil([&] { return levels(book->value()) == std::vector<QString>{at(high, "0/0 4/4"), at(low, "5/5 0/0")}; }))
      << levels(book->value()).size();

  // The buy level one step down, both orders of it.
  const qint64 lower = stepsDown(low, 1);
  OrderMessageHandler::reqAmendSpeedOrderMessage(kAccount, {{low, lower}}, BoardEnum::RG, {}, kBBCA);
  ASSERT_TRUE(waitForSnackbar("SUCCESS AMEND: Your Amending was successful"));
  ASSERT_TRUE(waitUntil([&] { return levels(book->value()) == std::vector<QString>{at(high, "0/0 4/4"), at(lower, "5/5 0/0")}; }));
  // The sell level withdrawn.
  OrderMessageHandler::reqwithdrawSpeedorderMessage(kAccount, {}, BoardEnum::RG, TypeTransaction::SELL, {high}, kBBCA);
  ASSERT_TRUE(waitForSnackbar("SUCCESS WITHDRAW: Your order has been successfully withdrawn"));
  ASSERT_TRUE(waitUntil([&] { return levels(book->value()) == std::vector<QString>{at(lower, "5/5 0/0")}; }));
  // A level without orders is refused and nothing moves.
  OrderMessageHandler::reqAmendSpeedOrderMessage(kAccount, {}, BoardEnum::RG, {{high, stepsUp(high, 1)}}, kBBCA);
  ASSERT_TRUE(waitForSnackbar("Failed: Record Not Found"));

  // Unbound: the answer leaves the book, and no update follows.
  OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest(kAccount, BoardEnum::RG, BindType::UNBIND, kBBCA);
  ASSERT_TRUE(waitUntil([&] { return exchange->speedOrders().bindingCount() == 0; }));
  order(TypeTransaction::BUY, lower, 1);
  ASSERT_NO_FATAL_FAILURE(roundTrip());
  EXPECT_EQ(levels(book->value()), std::vector<QString>{at(lower, "5/5 0/0")});
}

TEST_F(BalancesEndToEnd, AWithdrawalWithoutPricesTakesTheWholeSideOnly) {
  auto book = service->getRxSpeedOrderData(kAccount, kBBCA);
  const Subscription s = book->listen([](const std::optional<SpeedOrderBookModel>&) {});
  OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest(kAccount, BoardEnum::RG, BindType::BIND, kBBCA);
  ASSERT_TRUE(waitUntil([&] { return exchange->speedOrders().bindingCount() == 1; }));
  const qint64 low = stepsDown(marketQuote().bidPrice, 2), high = stepsUp(marketQuote().offerPrice, 3);
  order(TypeTransaction::BUY, low, 1);
  order(TypeTransaction::BUY, stepsDown(low, 1), 2);
  order(TypeTransaction::SELL, high, 4);
  const auto at = [](qint64 price, const char* quantities) { return QString::number(price) + " " + quantities; };
  ASSERT_TRUE(waitUntil([&] { return levels(book->value()).size() == 3; }));

  OrderMessageHandler::reqwithdrawSpeedorderMessage(kAccount, {}, BoardEnum::RG, TypeTransaction::BUY, {}, kBBCA);
  ASSERT_TRUE(waitForSnackbar("SUCCESS WITHDRAW: Your order has been successfully withdrawn"));
  ASSERT_TRUE(waitUntil([&] { return levels(book->value()) == std::vector<QString>{at(high, "0/0 4/4")}; }));
  // Nothing left on that side: refused, the other side stays.
  OrderMessageHandler::reqwithdrawSpeedorderMessage(kAccount, {}, BoardEnum::RG, TypeTransaction::BUY, {}, kBBCA);
  ASSERT_TRUE(waitForSnackbar("Failed: Record Not Found"));
  EXPECT_EQ(levels(book->value()), std::vector<QString>{at(high, "0/0 4/4")});
}

}  // namespace
}  // namespace tiller::test
