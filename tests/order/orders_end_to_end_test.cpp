// Orders end to end through the real connection and the in-process
// exchange: a limit order that rests, its amendment and withdrawal, an order
// that trades and moves the quote, a rejected order and its reason, and the
// refusals of the server's checks, each seen in the live notices, the day's
// order and trade lists, the snack bars and the "Order" window.
#include "live_order_fixture.h"

namespace tiller::test {
namespace {

class OrdersEndToEnd : public LiveOrderTest {
 protected:
  void SetUp() override {
    LiveOrderTest::SetUp();
    if (HasFatalFailure()) return;
    navigation->pages[OrderWindow::kPage] = &window;
    window.account = kAccount;
    MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::BIND, {{kBBCA, "RG"}});
    ASSERT_TRUE(waitUntil([&] { return quote() != nullptr; }));
  }

  const QuoteModel* quote() const {
    for (const QuoteModel& q : store->listQuote)
      if (q.stockCode == kBBCA && q.board == "RG") return &q;
    return nullptr;
  }
  // "orderId:status" of every row, top first.
  std::vector<QString> shape() const {
    std::vector<QString> out;
    for (const auto& r : rows()) out.push_back(r.orderId + ":" + QString::number(r.status));
    return out;
  }
  bool waitForShape(const std::vector<QString>& want) { return waitUntil([&] { return shape() == want; }); }
  // The server's list, fetched again: it must be what the notices built.
  void expectListAsServerHasIt() {
    const std::vector<ArrayOrderListModel> built = rows();
    service->dataOrderList.remove(kAccount);
    OrderMessageHandler::reqOrderListMessage(kAccount);
    ASSERT_TRUE(waitUntil([&] { return service->dataOrderList.contains(kAccount); }));
    EXPECT_EQ(rows(), built);
  }
  std::vector<ArrayTradeListModel> fetchTrades() {
    service->dataTradeList.set({});
    OrderMessageHandler::reqTradeListMessage(kAccount);
    EXPECT_TRUE(waitUntil([&] { return service->dataTradeList().list.has_value(); }));
    return service->dataTradeList().list.value_or(std::vector<ArrayTradeListModel>{});
  }
  void buy(qint64 price, qint64 lots, int expiry = OrderExpiry::DayOrder) {
    OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, expiry, price, kBBCA, lots);
  }

  FakeOrderWindow window;
};

TEST_F(OrdersEndToEnd, RestAmendWithdrawThenTradeAndMoveTheQuote) {
  OrderMessageHandler::reqOrderListMessage(kAccount);
  ASSERT_TRUE(waitUntil([&] { return service->dataOrderList.contains(kAccount); }));
  EXPECT_TRUE(rows().empty());

  // A limit buy two steps under the best bid rests.
  const qint64 bid = marketQuote().bidPrice;
  const qint64 restPrice = bid - 2 * step(bid);
  buy(restPrice, 5);
  ASSERT_TRUE(waitForSnackbar("SUCCESS ORDER: Your order was successful"));
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
  const ArrayOrderListModel placed = rows()[0];
  EXPECT_EQ(placed.status, OrderStatus::Open);
  EXPECT_EQ(placed.price, restPrice);
  EXPECT_EQ(placed.orderVolume, 500);
  EXPECT_EQ(placed.remainingVolume, 500);
  EXPECT_EQ(placed.stockCode, kBBCA);
  EXPECT_EQ(placed.board, "RG");
  EXPECT_EQ(placed.command, OrderCommand::Buy);
  EXPECT_EQ(placed.inputUser, "ANDI");
  EXPECT_EQ(window.successes, 1);
  const QString id = placed.orderId;
  ASSERT_NO_FATAL_FAILURE(expectListAsServerHasIt());

  // Amend it to one step lower and 10 lots: a new Open row over the Amended one.
  const qint64 amendPrice = restPrice - step(restPrice - 1);
  OrderMessageHandler::reqAmendMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, placed.idxId, amendPrice, 10,
                                       id, kBBCA);
  ASSERT_TRUE(waitForSnackbar("SUCCESS AMEND: Your request was successful"));
  ASSERT_TRUE(waitForShape({id + ":1", id + ":6"}));
  const ArrayOrderListModel amended = rows()[0];
  EXPECT_EQ(amended.price, amendPrice);
  EXPECT_EQ(amended.orderVolume, 1000);
  EXPECT_NE(amended.idxId, placed.idxId);
  EXPECT_EQ(rows()[1].price, restPrice);
  ASSERT_NO_FATAL_FAILURE(expectListAsServerHasIt());

  // Amending the old version is refused: its exchange id is gone.
  OrderMessageHandler::reqAmendMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, placed.idxId, amendPrice, 3, id,
                                       kBBCA);
  ASSERT_TRUE(waitForSnackbar("Failed: Record Not Found"));

  // Withdraw it.
  OrderMessageHandler::reqWithdrawMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, amended.idxId, id,
                                          amendPrice, kBBCA);
  ASSERT_TRUE(waitForSnackbar("SUCCESS WITHDRAW: Your order was successful"));
  ASSERT_TRUE(waitForShape({id + ":5", id + ":6"}));
  EXPECT_TRUE(exchange->orders().book(kBBCA, "RG").hasUserOrders() == false);
  ASSERT_NO_FATAL_FAILURE(expectListAsServerHasIt());
  EXPECT_TRUE(fetchTrades().empty());

  // A buy at the best offer trades there and moves the quote.
  const QuoteModel before = marketQuote();
  buy(before.offerPrice, 2);
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 3 && rows()[0].status == OrderStatus::Matched; }));
  const ArrayOrderListModel matched = rows()[0];
  EXPECT_EQ(matched.tradedVolume, 200);
  EXPECT_EQ(matched.remainingVolume, 0);
  ASSERT_TRUE(waitUntil([&] { return quote()->volume == before.volume + 200; }));
  EXPECT_EQ(quote()->lastPrice, before.offerPrice);
  EXPECT_EQ(*quote(), marketQuote());
  const auto trades = fetchTrades();
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].orderId, matched.orderId);
  EXPECT_EQ(trades[0].price, before.offerPrice);
  EXPECT_EQ(trades[0].volume, 200);
  EXPECT_EQ(trades[0].command, OrderCommand::Buy);
  ASSERT_NO_FATAL_FAILURE(expectListAsServerHasIt());
  EXPECT_EQ(window.successes, 4);
}

TEST_F(OrdersEndToEnd, ARestingOrderTradesWhenTheMarketComesToIt) {
  const qint64 bid = marketQuote().bidPrice;
  buy(bid, 3);
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 1 && rows()[0].isOpen(); }));
  // The market falls through the order: it trades at its own price.
  exchange->market().setLastPrice(kBBCA, bid - 4 * step(bid));
  ASSERT_TRUE(waitUntil([&] { return rows()[0].status == OrderStatus::Matched; }));
  const auto trades = fetchTrades();
  ASSERT_FALSE(trades.empty());
  for (const auto& t : trades) EXPECT_EQ(t.price, bid);
  EXPECT_EQ(rows()[0].tradedVolume, 300);
}

TEST_F(OrdersEndToEnd, FillOrKillAndFillAndKillNeverRest) {
  // 510 lots at the best offer: more than the market offers there (at most
  // 500 lots a level), within the account's limit.
  const qint64 offer = marketQuote().offerPrice;
  buy(offer, 510, OrderExpiry::FillOrKill);
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 1 && rows()[0].status == OrderStatus::Withdrawn; }));
  EXPECT_EQ(rows()[0].tradedVolume, 0);

  buy(offer, 510, OrderExpiry::FillAndKill);
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 2 && rows()[0].status == OrderStatus::Withdrawn; }));
  const ArrayOrderListModel fak = rows()[0];
  EXPECT_GT(fak.tradedVolume, 0);
  EXPECT_GT(fak.remainingVolume, 0);
  EXPECT_EQ(fak.tradedVolume + fak.remainingVolume, 51000);
  qint64 traded = 0;
  for (const auto& t : fetchTrades()) {
    EXPECT_EQ(t.price, offer);
    traded += t.volume;
  }
  EXPECT_EQ(traded, fak.tradedVolume);
  EXPECT_FALSE(exchange->orders().book(kBBCA, "RG").hasUserOrders());
}

TEST_F(OrdersEndToEnd, AMarketOrderTakesTheBookAndNeverRests) {
  // Price 0: a buy of 3 lots fills at the best offer; a sell of more than the
  // account holds is refused; a sell fills at the best bid and down.
  const QuoteModel before = marketQuote();
  buy(0, 3);
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 1 && rows()[0].status == OrderStatus::Matched; }));
  EXPECT_EQ(rows()[0].price, 0);
  EXPECT_EQ(rows()[0].tradedVolume, 300);
  const auto trades = fetchTrades();
  ASSERT_FALSE(trades.empty());
  for (const auto& t : trades) EXPECT_GE(t.price, before.offerPrice);
  EXPECT_FALSE(exchange->orders().book(kBBCA, "RG").hasUserOrders());

  OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::SELL, OrderExpiry::DayOrder, 0,
                                       kBBCA, 2);
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 2 && rows()[0].status == OrderStatus::Matched; }));
  EXPECT_EQ(rows()[0].command, OrderCommand::Sell);
  EXPECT_FALSE(exchange->orders().book(kBBCA, "RG").hasUserOrders());
}

TEST_F(OrdersEndToEnd, AnOrderOffThePriceStepIsRejectedWithAReason) {
  const qint64 bid = marketQuote().bidPrice;
  const auto rejections = [] {
    int n = 0;
    for (const SnackbarRequest& r : NotificationPopup::recorded()) n += r.title == "REJECTED";
    return n;
  };
  // The first row of an empty list is stored without the rejection snack bar.
  buy(bid + 1, 1);
  ASSERT_TRUE(waitForSnackbar("SUCCESS ORDER: Your order was successful"));
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
  EXPECT_EQ(rows()[0].status, OrderStatus::Rejected);
  EXPECT_EQ(rejections(), 0);
  buy(bid + 1, 2);
  ASSERT_TRUE(waitForSnackbar("REJECTED: Order BBCA is rejected"));
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[0].status, OrderStatus::Rejected);
  EXPECT_EQ(rejections(), 1);

  NotificationPopup::clearRecorded();
  OrderMessageHandler::requestrejectedMessage(kAccount, rows()[0].orderId);
  ASSERT_TRUE(waitUntil([&] { return !NotificationPopup::recorded().empty(); }));
  const SnackbarRequest shown = NotificationPopup::recorded().front();
  EXPECT_EQ(shown.type, SnackbarType::INFO);
  EXPECT_EQ(shown.title, "Reject Message BBCA");
  EXPECT_EQ(shown.message, QStringLiteral("Price %1 is not on the price step of %2").arg(bid + 1).arg(step(bid + 1)));
  EXPECT_EQ(shown.durationMs, 4000);
  EXPECT_FALSE(shown.withIcon);
}

TEST_F(OrdersEndToEnd, TheServersChecksRefuseWithTheirCodes) {
  const qint64 price = marketQuote().bidPrice;
  // 500,000,000 rupiah buys about 520 lots of BBCA.
  buy(price, 100000);
  ASSERT_TRUE(waitForSnackbar("Failed: Not enough Trading Limit"));
  EXPECT_EQ(window.failures, std::vector<QString>{"Not enough Trading Limit"});
  OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::SELL, 0, price, "BBRI", 1);
  ASSERT_TRUE(waitForSnackbar("Failed: No Shares"));
  OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, 0, price, "ZZZZ", 1);
  ASSERT_TRUE(waitForSnackbar("Failed: Invalid Stock Code"));
  parameters->lotSize.set(150);  // not what the exchange trades in
  buy(price, 1);
  ASSERT_TRUE(waitForSnackbar("Failed: Invalid Volume"));
  parameters->lotSize.set(100);

  // An order that would trade with the account's own resting order.
  OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::SELL, 0, price + 10 * step(price),
                                       kBBCA, 1);
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
  buy(price + 10 * step(price), 1);
  ASSERT_TRUE(waitForSnackbar("Failed: Potential Cross Order on Market"));
  // "Prevent same order".
  OrderOptions prevent;
  prevent.prevSameOrder = 1;
  OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::SELL, 0, price + 10 * step(price),
                                       kBBCA, 1, prevent);
  ASSERT_TRUE(waitForSnackbar(
      "Failed: You Activated Prevent Same Order, and you already place the same order before."));
  EXPECT_EQ(rows().size(), 1u);

  // Without a PIN nothing leaves the terminal.
  NotificationPopup::clearRecorded();
  auth->validatedPin.set(QString());
  buy(price, 1);
  EXPECT_EQ(recordedSnackbars(), std::vector<QString>{"Failed: Missing PIN"});
}

TEST_F(OrdersEndToEnd, AnotherUsersSessionCannotTouchTheOrders) {
  buy(marketQuote().bidPrice, 1);
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
  const ArrayOrderListModel mine = rows()[0];
  const exchange::UserRecord siti = *exchange->accounts().find("SITI");
  // SITI's credentials on ANDI's account, and ANDI's login with a wrong PIN.
  OrderMessageHandler::publish(createwithdraworderMessage(
      OrderSender{kAccount, GlobalVariables::clientTag(), siti.loginId, siti.pin}, BoardEnum::RG,
      TypeTransaction::BUY, mine.idxId, mine.orderId, mine.price, kBBCA));
  ASSERT_TRUE(waitForSnackbar("Failed: Record Not Found"));
  OrderMessageHandler::publish(createwithdraworderMessage(
      OrderSender{kAccount, GlobalVariables::clientTag(), "ANDI", "000000"}, BoardEnum::RG, TypeTransaction::BUY,
      mine.idxId, mine.orderId, mine.price, kBBCA));
  ASSERT_TRUE(waitForSnackbar("Failed: Password / PIN Not Match"));
  EXPECT_TRUE(exchange->orders().order(mine.orderId)->row.isOpen());
}

TEST_F(OrdersEndToEnd, LogOutClearsTheListsAndNoticesGoToTheOrderListWindow) {
  FakeOrderListWindow list;
  list.account = kAccount;
  navigation->pages.erase(OrderWindow::kPage);
  navigation->pages[OrderListWindow::kPage] = &list;
  buy(marketQuote().bidPrice, 1);
  ASSERT_TRUE(waitUntil([&] { return list.copy.list && list.copy.list->size() == 1; }));
  EXPECT_EQ(window.notices, 0);
  EXPECT_EQ(rows().size(), 1u);

  auth->logOut();
  EXPECT_TRUE(service->dataOrderList.empty());
  EXPECT_FALSE(service->dataTradeList().list);
}

}  // namespace
}  // namespace tiller::test
