// Good-till-cancelled, break and trailing orders end to end: placed, listed
// and cancelled through the real connection; the exchange keeps them and
// turns one that comes due into a normal order of its book.
#include "exchange/trading/advanced_orders.h"
#include "order/live_order_fixture.h"

#include <QDate>

namespace tiller::test {
namespace {

// The "GTC Order" window: after each answer it asks for its list again (status 0).
struct ListingGtcWindow : QObject, GtcOrderWindow {
  // Runs for cancels as well as placements, so each success adds one to the count and sends one
  // more list request. A failure is counted without asking for the list again.
  void onRequestOrderSuccess() override {
    ++successes;
    OrderMessageHandler::reqGTCOrderListMessage(account, AdvancedListFilter::All);
  }
  void onRequestOrderFailed() override { ++failures; }
  QString account;
  int successes = 0;
  int failures = 0;
};

qint64 day(int fromToday) {
  // The days are added on the calendar date and the number is built afterwards, so month ends come
  // out right: one day after 2026-01-31 gives 2026 * 10000 + 2 * 100 + 1 = 20260201.
  const QDate d = QDate::currentDate().addDays(fromToday);
  return d.year() * 10000 + d.month() * 100 + d.day();
}

class AdvancedOrdersEndToEnd : public LiveOrderTest {
 protected:
  void SetUp() override {
    LiveOrderTest::SetUp();
    // A fatal assertion in the base SetUp() leaves that function but not this one. Without this
    // check the lines below would run on a half-built connection.
    if (HasFatalFailure()) return;
    gtcWindow.account = kAccount;
    // The map gets the address of a member, so the window stays owned by the test object and must
    // outlive its use as a page.
    navigation->pages[GtcOrderWindow::kPage] = &gtcWindow;
  }

  // The list of a kind under a filter, fetched anew.
  template <class Row>
  std::vector<Row> fetch(Rx<RowList<Row>>& value, const std::function<void()>& request) {
    // The old value is cleared before the request goes out. Otherwise the wait would end at once
    // on the previous answer, perhaps one under another filter.
    value.set({});
    request();
    EXPECT_TRUE(waitUntil([&] { return value().list.has_value(); }));
    EXPECT_EQ(value().accountId, kAccount);
    // EXPECT_TRUE does not stop the test on a timeout, so the list may still be absent here. An
    // empty one is returned then instead of reading an empty optional.
    return value().list.value_or(std::vector<Row>{});
  }
  std::vector<ArrayGTCOrderListModel> gtcList(int filter = AdvancedListFilter::All) {
    return fetch(service->dataGTCOrderList, [&] { OrderMessageHandler::reqGTCOrderListMessage(kAccount, filter); });
  }
  std::vector<ArrayBreakOrderList> breakList(int filter = AdvancedListFilter::All) {
    return fetch(service->dataBreakOrderList, [&] { OrderMessageHandler::reqBreakOrderListMessage(kAccount, filter); });
  }
  std::vector<ArrayTrailingOrderListModel> trailingList(int filter = AdvancedListFilter::All) {
    return fetch(service->dataTrailingOrderList,
                 [&] { OrderMessageHandler::reqTrailingOrderListMessage(kAccount, filter); });
  }
  // The day's orders as the terminal lists them.
  std::vector<ArrayOrderListModel> dayOrders() {
    // The lists are kept per account, so removing this account's entry is what makes contains()
    // wait for the new answer.
    service->dataOrderList.remove(kAccount);
    OrderMessageHandler::reqOrderListMessage(kAccount);
    EXPECT_TRUE(waitUntil([&] { return service->dataOrderList.contains(kAccount); }));
    return rows();
  }

  ListingGtcWindow gtcWindow;
};

TEST_F(AdvancedOrdersEndToEnd, GoodTillCancelledPlaceListCancel) {
  // The account's standing GTC orders of earlier days (the users file).
  const size_t seeded = gtcList().size();
  // The counts per filter are taken before anything is placed. Later checks are written as seeded
  // plus a number, so they hold whatever orders the account starts with.
  const size_t seededWithdrawn = gtcList(AdvancedListFilter::Withdrawn).size();
  const size_t seededOpen = gtcList(AdvancedListFilter::Open).size();
  const size_t seededExecuted = gtcList(AdvancedListFilter::Executed).size();
  ASSERT_GT(seeded, 0u);
  const qint64 bid = marketQuote().bidPrice;
  GtcOrderRequest o;
  o.effectiveDate = day(0);
  o.dueDate = day(10);
  // A buy three steps under the best bid rests in the book instead of trading, which the checks
  // for an open order with its full remaining volume need.
  o.price = stepsDown(bid, 3);
  o.stockCode = kBBCA;
  o.lots = 4;
  OrderMessageHandler::reqGTCOrderMessage(kAccount, o);
  // gtcList() is not used after this answer, because it would send a request of its own and hide a
  // window that failed to ask. The service's list is watched until it has grown by one.
  ASSERT_TRUE(waitForSnackbar("SUCCESS ORDER: Your GTC order was successful"));
  // The window asked for its list again.
  ASSERT_TRUE(waitUntil(
      [&] { return service->dataGTCOrderList().list && service->dataGTCOrderList().list->size() == seeded + 1; }));
  // The newest order stands first. It is copied because later answers replace the list, while its
  // gtcId is needed for the cancels further down.
  const ArrayGTCOrderListModel placed = service->dataGTCOrderList().list->front();
  EXPECT_EQ(gtcWindow.successes, 1);
  EXPECT_EQ(placed.status, AdvancedOrderStatus::Open);
  // The flag is 1 for an order whose effective date has come and which went to the book, and 0 for
  // the one below that starts tomorrow.
  EXPECT_EQ(placed.gtcFlag, 1);
  EXPECT_EQ(placed.price, o.price);
  // Lots go in and shares come back: 4 lots of 100 are 400.
  EXPECT_EQ(placed.orderVolume, 400);
  EXPECT_EQ(placed.remainingVolume, 400);
  EXPECT_EQ(placed.effectiveDate, day(0));
  EXPECT_EQ(placed.dueDate, day(10));
  EXPECT_EQ(placed.command, OrderCommand::Buy);
  EXPECT_EQ(placed.stockCode, kBBCA);
  EXPECT_EQ(placed.board, "RG");
  EXPECT_EQ(placed.inputUser, "ANDI");
  // It became a normal order of the book.
  auto orders = dayOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_TRUE(orders[0].isOpen());
  EXPECT_EQ(orders[0].price, o.price);
  EXPECT_EQ(orders[0].orderVolume, 400);

  // One that starts tomorrow waits.
  o.effectiveDate = day(1);
  OrderMessageHandler::reqGTCOrderMessage(kAccount, o);
  // The list can be read without a check, since the wait above saw it present and no fetch has
  // cleared it in between.
  ASSERT_TRUE(waitUntil([&] { return gtcWindow.successes == 2 && service->dataGTCOrderList().list->size() == seeded + 2; }));
  EXPECT_EQ(service->dataGTCOrderList().list->front().gtcFlag, 0);
  EXPECT_EQ(dayOrders().size(), 1u);

  // Cancelled: its order leaves the book.
  OrderMessageHandler::reqGTCCancelMessage(kAccount, placed.gtcId);
  ASSERT_TRUE(waitForSnackbar("SUCCESS CANCEL: Your GTC order has been successfully canceled"));
  const auto withdrawn = gtcList(AdvancedListFilter::Withdrawn);
  ASSERT_EQ(withdrawn.size(), seededWithdrawn + 1);
  EXPECT_EQ(withdrawn[0].gtcId, placed.gtcId);
  EXPECT_EQ(withdrawn[0].cancelInputUser, "ANDI");
  // The cancelled order stays in the day's list with a changed status, so it is still found at
  // index 0.
  EXPECT_EQ(dayOrders()[0].status, OrderStatus::Withdrawn);
  const auto open = gtcList(AdvancedListFilter::Open);
  // One more than at the start: the order for tomorrow is still open, and the cancelled one has
  // left this filter.
  ASSERT_EQ(open.size(), seededOpen + 1);
  EXPECT_NE(open[0].gtcId, placed.gtcId);
  // Not twice.
  OrderMessageHandler::reqGTCCancelMessage(kAccount, placed.gtcId);
  ASSERT_TRUE(waitForSnackbar("Failed: Withdrawn Order"));
  EXPECT_EQ(gtcWindow.failures, 1);

  // At the best offer it trades at once: Done.
  o.effectiveDate = day(0);
  o.price = marketQuote().offerPrice;
  o.lots = 1;
  OrderMessageHandler::reqGTCOrderMessage(kAccount, o);
  // Four successes are two placements, one cancel and this placement. The refused second cancel
  // went to failures instead.
  ASSERT_TRUE(waitUntil([&] { return gtcWindow.successes == 4; }));
  const auto executed = gtcList(AdvancedListFilter::Executed);
  ASSERT_EQ(executed.size(), seededExecuted + 1);
  EXPECT_EQ(executed[0].tradedVolume, 100);
  EXPECT_EQ(executed[0].remainingVolume, 0);

  // The exchange's checks: a due date gone by, a price off the step.
  o.dueDate = day(-1);
  OrderMessageHandler::reqGTCOrderMessage(kAccount, o);
  ASSERT_TRUE(waitForSnackbar("Failed: Invalid Date."));
  // The due date is made valid again first, so that the price is the one thing left to refuse.
  o.dueDate = day(3);
  o.price = bid + 1;
  OrderMessageHandler::reqGTCOrderMessage(kAccount, o);
  ASSERT_TRUE(waitForSnackbar("Failed: Rejected Order"));
  // Three placements were accepted, and the withdrawn and executed ones still count under All. The
  // two refused requests left no row.
  EXPECT_EQ(gtcList().size(), seeded + 3);
}

TEST_F(AdvancedOrdersEndToEnd, ABreakOrderWaitsForItsConditionThenBecomesAnOrder) {
  const qint64 last = marketQuote().lastPrice;
  BreakOrderRequest b;
  b.effectiveDate = day(0);
  b.dueDate = day(0);
  b.price = last;
  b.priceConditionType = ConditionPrice::Last;
  b.priceComparator = BreakCondition::PriceBelow;
  // The condition lies two steps under the last price, so it is not met at placing. The order's
  // own price stays at the last price and is independent of it.
  b.conditionPrice = stepsDown(last, 2);
  b.stockCode = kBBCA;
  b.lots = 2;
  OrderMessageHandler::reqBreakOrderMessage(kAccount, b);
  ASSERT_TRUE(waitForSnackbar("SUCCESS ORDER: Your Break order was successful"));
  auto list = breakList();
  ASSERT_EQ(list.size(), 1u);
  // Kept as a copy because list is assigned again below, and the orderId is compared and cancelled
  // later.
  const ArrayBreakOrderList waiting = list[0];
  EXPECT_EQ(waiting.status, AdvancedOrderStatus::Open);
  EXPECT_EQ(waiting.priceType, ConditionPrice::Last);
  EXPECT_EQ(waiting.priceCriteria, BreakCondition::PriceBelow);
  EXPECT_EQ(waiting.targetPrice, b.conditionPrice);
  EXPECT_EQ(waiting.volume, 200);
  EXPECT_EQ(waiting.startDate, day(0));
  EXPECT_EQ(waiting.dueDate, day(0));
  EXPECT_FALSE(waiting.description.isEmpty());
  EXPECT_TRUE(dayOrders().empty());

  // A second one whose volume condition cannot hold.
  b.volumeConditionType = BreakCondition::TradedVolume;
  b.volumeComparator = BreakCondition::VolumeAtMost;
  b.conditionLots = 0;
  // The request is reused, so this order has the same price condition as the first. When the price
  // falls, the volume condition alone holds it back, which shows that both conditions must be met.
  OrderMessageHandler::reqBreakOrderMessage(kAccount, b);
  // Each pass of the wait sends a new list request, so the test goes on once the exchange has
  // stored the second order.
  ASSERT_TRUE(waitUntil([&] { return breakList().size() == 2; }));

  // The market falls through the condition price.
  exchange->market().setLastPrice(kBBCA, stepsDown(last, 3));
  list = breakList(AdvancedListFilter::Executed);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].orderId, waiting.orderId);
  EXPECT_EQ(list[0].sendDate, day(0));
  const auto orders = dayOrders();
  ASSERT_EQ(orders.size(), 1u);
  // The order enters the book at the price asked for, not at the condition price or at the fallen
  // market price.
  EXPECT_EQ(orders[0].price, last);
  EXPECT_EQ(orders[0].orderVolume, 200);
  EXPECT_EQ(orders[0].command, OrderCommand::Buy);
  EXPECT_TRUE(list[0].resultNote.contains(orders[0].orderId)) << list[0].resultNote.toStdString();

  // Cancel the other; a cancel's answer shows nothing.
  const ArrayBreakOrderList other = breakList(AdvancedListFilter::Open).at(0);
  // Earlier snack bars are dropped so that the check for none covers this cancel alone.
  NotificationPopup::clearRecorded();
  OrderMessageHandler::reqBreakCancelMessage(kAccount, other.orderId);
  ASSERT_TRUE(waitUntil([&] { return breakList(AdvancedListFilter::Withdrawn).size() == 1; }));
  // The last poll asked for withdrawn orders, so that is the list the service still holds.
  EXPECT_EQ(service->dataBreakOrderList().list->front().withdrawBy, "ANDI");
  EXPECT_TRUE(recordedSnackbars().empty());
  // The one that fired cannot be cancelled.
  OrderMessageHandler::reqBreakCancelMessage(kAccount, waiting.orderId);
  ASSERT_TRUE(waitForSnackbar("Failed: Matched Order"));
  // A comparator the form never sends.
  b.priceComparator = 7;
  OrderMessageHandler::reqBreakOrderMessage(kAccount, b);
  ASSERT_TRUE(waitForSnackbar("Failed: Condition Not Match"));
}

TEST_F(AdvancedOrdersEndToEnd, ATrailingSellFollowsTheHighAndSellsOnTheFall) {
  const QString asii = QStringLiteral("ASII");
  const qint64 p0 = marketQuote(asii).lastPrice;
  TrailingOrderRequest t;
  t.transaction = TypeTransaction::SELL;
  t.effectiveDate = day(0);
  t.dueDate = day(5);
  t.priceType = ConditionPrice::Last;
  t.startPriceOffset = 1;
  t.stockCode = asii;
  t.lots = 5;
  OrderMessageHandler::reqTrailingOrderMessage(kAccount, t);
  ASSERT_TRUE(waitForSnackbar("SUCCESS ORDER: Your Trailing order was successful"));
  auto list = trailingList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].status, AdvancedOrderStatus::Open);
  EXPECT_EQ(list[0].trailingType, ConditionPrice::Last);
  // No drop price is set, so following starts at once from the current last price. The buy test
  // below shows the other case, where it is 0 until the drop.
  EXPECT_EQ(list[0].trailingPrice, p0);
  // trailingStep is left at its starting value of 3, which puts the stop three steps under the
  // high.
  EXPECT_EQ(list[0].stopPrice, stepsDown(p0, 3));
  EXPECT_EQ(list[0].startDate, day(0));

  // The high follows the market up, not down.
  const qint64 high = stepsUp(p0, 2);
  exchange->market().setLastPrice(asii, high);
  // Two steps under the high is still one step above the stop, so nothing fires. Both prices are
  // set before the list is read, so the exchange must note the high as it passes.
  exchange->market().setLastPrice(asii, stepsDown(high, 2));
  list = trailingList();
  EXPECT_EQ(list[0].trailingPrice, high);
  EXPECT_EQ(list[0].stopPrice, stepsDown(high, 3));
  EXPECT_EQ(list[0].status, AdvancedOrderStatus::Open);
  EXPECT_TRUE(dayOrders().empty());

  // Three steps under the high: sold at the best bid plus one step.
  exchange->market().setLastPrice(asii, stepsDown(high, 3));
  // The bid is read after the price change, so if it moved along, the moved one counts. The one
  // step added is startPriceOffset.
  const qint64 sellAt = stepsUp(marketQuote(asii).bidPrice, 1);
  list = trailingList(AdvancedListFilter::Executed);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].executedPrice, sellAt);
  const auto orders = dayOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].stockCode, asii);
  EXPECT_EQ(orders[0].command, OrderCommand::Sell);
  EXPECT_EQ(orders[0].price, sellAt);
  EXPECT_EQ(orders[0].orderVolume, 500);
}

TEST_F(AdvancedOrdersEndToEnd, ATrailingBuyStartsAtItsDropPriceAndCanBeCancelled) {
  const QString tlkm = QStringLiteral("TLKM");
  const qint64 p0 = marketQuote(tlkm).lastPrice;
  const qint64 drop = stepsDown(p0, 2);
  TrailingOrderRequest t;
  t.effectiveDate = day(0);
  t.dueDate = day(0);
  // Two steps under the market, so the order first waits and has no trailing price until the last
  // price comes down to it.
  t.dropPrice = drop;
  t.trailingStep = 2;
  t.stockCode = tlkm;
  t.lots = 1;
  OrderMessageHandler::reqTrailingOrderMessage(kAccount, t);
  ASSERT_TRUE(waitForSnackbar("SUCCESS ORDER: Your Trailing order was successful"));
  auto list = trailingList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].trailingPrice, 0);  // not following yet
  EXPECT_EQ(list[0].dropPrice, drop);

  exchange->market().setLastPrice(tlkm, drop);
  list = trailingList();
  EXPECT_EQ(list[0].trailingPrice, drop);
  // A buy mirrors the sell: it follows the low, and its stop lies trailingStep steps above, here
  // two.
  EXPECT_EQ(list[0].stopPrice, stepsUp(drop, 2));
  OrderMessageHandler::reqTrailingCancelMessage(kAccount, list[0].orderId);
  ASSERT_TRUE(waitUntil([&] { return trailingList(AdvancedListFilter::Withdrawn).size() == 1; }));
  // Withdrawn, it no longer fires.
  exchange->market().setLastPrice(tlkm, stepsUp(drop, 4));
  EXPECT_TRUE(dayOrders().empty());
  EXPECT_EQ(trailingList(AdvancedListFilter::Open).size(), 0u);
}

}  // namespace
}  // namespace tiller::test
