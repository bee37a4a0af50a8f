// The order and account data service: the price-step table, fees, net
// amounts and maximum lots in integers, the merge of live order notices,
// the caches and their pruning, and clearing at log-out.
#include "core/service/auth_service.h"
#include "core/bridge/notification.h"
#include "core/service/order_service.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"
#include "support/fresh_terminal.h"

#include <optional>
#include <gtest/gtest.h>

#include <cmath>

namespace tiller {
namespace {

// The fees are rates in ten-thousandths of the traded value: 15 on 300,000 makes 450. An empty
// rate means that the side has none, which is not the same as a rate of 0.
LinkAccount account(const QString& id, std::optional<int> buy, std::optional<int> sell) {
  LinkAccount a;
  a.accountId = id;
  a.onlineFeeBuy = buy;
  a.onlineFeeSell = sell;
  return a;
}

// Stock and price have defaults because most merge tests care about the order id and the status
// alone.
ArrayOrderListModel row(const QString& orderId, int status, const QString& stock = QStringLiteral("BBCA"),
                        qint64 price = 9000) {
  ArrayOrderListModel r;
  r.orderId = orderId;
  r.status = status;
  r.stockCode = stock;
  r.price = price;
  return r;
}

class OrderServiceTest : public ::testing::Test {
 protected:
  // Parameters and the user service are registered before the order service is built. The tests
  // then steer it from outside: lot size and price steps through parameters, the chosen account
  // and log-out through auth.
  void SetUp() override {
    test::resetTerminalState();
    parameters = std::make_shared<ParametersController>();
    registry().put<ParametersController>(parameters);
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    auth = users->authService.get();
    service = std::make_shared<OrderService>();
    registry().put<OrderService>(service);
  }
  // Released in the reverse order of building, so the order service goes before the user service
  // it works with.
  void TearDown() override {
    service.reset();
    users.reset();
    test::resetTerminalState();
  }

  // Takes pairs of price bound and step, in rising order of bound, and replaces the whole table.
  void setFractions(std::vector<std::pair<qint64, qint64>> table) {
    std::vector<PriceFraction> list;
    for (auto [price, step] : table) list.push_back(PriceFraction{price, step});
    parameters->priceFractions.set(std::move(list));
  }
  // The two amounts feed different maximums: MAXCASH is worked out from cashT2 and MAXLIMIT from
  // rtl.
  void setLimit(const QString& accountId, const QString& stock, qint64 cashT2, qint64 rtl) {
    service->setTradingLimit(TradingLimitModel{accountId, stock, cashT2, 0, rtl});
  }
  // Gives the rows in list order as "id:status", so "1:6" is order 1 with status 6. The account
  // must already have a list, since neither the lookup nor the list is checked before use.
  std::vector<QString> orderIdsAndStatus(const QString& accountId) const {
    std::vector<QString> out;
    for (const auto& r : *service->dataOrderList.find(accountId)->list)
      out.push_back(r.orderId + ":" + QString::number(r.status));
    return out;
  }

  std::shared_ptr<ParametersController> parameters;
  std::shared_ptr<UserService> users;
  AuthService* auth = nullptr;
  std::shared_ptr<OrderService> service;
};

TEST_F(OrderServiceTest, PriceStepTakesTheStepOfTheLastBoundStrictlyBelowThePrice) {
  // A price equal to a bound still belongs to the step below it: 200 gives 1 and 201 gives 2.
  // Prices of 0 and less lie above no bound and get 1.
  setFractions({{0, 1}, {200, 2}, {500, 5}, {2000, 10}, {5000, 25}});
  const std::vector<std::pair<qint64, qint64>> cases{
      {1, 1}, {199, 1}, {200, 1}, {201, 2}, {500, 2}, {501, 5}, {2000, 5}, {2001, 10}, {5000, 10}, {5001, 25},
      {0, 1}, {-5, 1}};
  for (auto [price, step] : cases) {
    EXPECT_EQ(service->getPriceFraction(price), step) << price;
    // The text form of a price must give the same step as the number.
    EXPECT_EQ(service->getPriceFraction(QString::number(price)), step) << price;
  }
  // Text that is not a whole number, an empty text and an empty table all fall back to a step of
  // 1.
  EXPECT_EQ(service->getPriceFraction(QStringLiteral("12a")), 1);
  EXPECT_EQ(service->getPriceFraction(QString()), 1);
  setFractions({});
  EXPECT_EQ(service->getPriceFraction(6000), 1);
}

TEST_F(OrderServiceTest, PriceStepIsNeverBelowOne) {
  // 300 falls under the bound 200 with step 0 and 600 under the bound 500 with step -5; both are
  // raised to 1, so a caller never steps by nothing or backwards.
  setFractions({{0, 1}, {200, 0}, {500, -5}});
  EXPECT_EQ(service->getPriceFraction(300), 1);
  EXPECT_EQ(service->getPriceFraction(600), 1);
  EXPECT_EQ(service->getPriceFraction(100), 1);
}

TEST_F(OrderServiceTest, FeeAndNetAreExactIntegers) {
  auth->selectedAccount.set(account("A1", 15, 25));
  // 3 lots of 100 shares at 1,000 are worth 300,000, and 15 ten-thousandths of that are 450. A
  // purchase adds the fee to the value; a sale, at 25, takes its 750 off.
  EXPECT_EQ(service->calculateFee(1000, 3, TypeTransaction::BUY), 450);
  EXPECT_EQ(service->calculateNett(1000, 3, TypeTransaction::BUY), 300450);
  EXPECT_EQ(service->calculateFee(1000, 3, TypeTransaction::SELL), 750);
  EXPECT_EQ(service->calculateNett(1000, 3, TypeTransaction::SELL), 299250);
  // Amending and withdrawing are not trades, so they have neither a fee nor a net amount.
  EXPECT_EQ(service->calculateFee(1000, 3, TypeTransaction::AMEND), 0);
  EXPECT_EQ(service->calculateNett(1000, 3, TypeTransaction::WITHDRAW), 0);

  // 0.0029 × 300,000 is 869.999… in binary floating point.
  auth->selectedAccount.set(account("A1", 29, 29));
  // Checks the example itself: if the floating-point product stopped truncating to 869, the 870
  // expected below would no longer tell integer arithmetic from floating point.
  EXPECT_EQ(std::trunc(0.0029 * 300000.0), 869.0) << "the case no longer shows the floating-point fault";
  EXPECT_EQ(service->calculateFee(1000, 3, TypeTransaction::BUY), 870);
  EXPECT_EQ(service->calculateNett(1000, 3, TypeTransaction::BUY), 300870);
  EXPECT_EQ(service->calculateNett(1000, 3, TypeTransaction::SELL), 299130);

  // Without a rate for the side: no fee and no net amount (not the gross).
  auth->selectedAccount.set(account("A1", std::nullopt, 25));
  EXPECT_EQ(service->calculateFee(1000, 3, TypeTransaction::BUY), 0);
  EXPECT_EQ(service->calculateNett(1000, 3, TypeTransaction::BUY), 0);
  // The missing rate affects its own side alone: the sale still has its 25.
  EXPECT_EQ(service->calculateNett(1000, 3, TypeTransaction::SELL), 299250);

  // Near the top of the range the product does not wrap.
  EXPECT_EQ(OrderService::fee(4'000'000'000, 1'000'000'000, 100, 15), 600'000'000'000'000'000);
  // The first product passes the 64-bit range on the way, yet its result fits and comes out exact.
  // Here the result itself, about 2.4 × 10^21, does not fit, so it stops at the largest qint64.
  EXPECT_EQ(OrderService::fee(4'000'000'000, 4'000'000'000'000, 100, 15), std::numeric_limits<qint64>::max());
}

TEST_F(OrderServiceTest, MaximumLots) {
  const LinkAccount a1 = account("A1", 15, 25);
  setLimit("A1", "BBCA", 10'000'000, 10'000'000);
  // 10,000,000 ÷ 100,150 = 99.85…
  EXPECT_EQ(service->calculateMaxBuy(a1, 1000, "BBCA", MaxTypeEnum::MAXCASH), 99);
  // The same 10,000,000 that buys 99 lots allows a sale of 100, because the buyer's fee does not
  // raise the cost of a lot here.
  EXPECT_EQ(service->calculateMaxSell(a1, 1000, "BBCA", MaxTypeEnum::MAXLIMIT), 100);
  // The limit that buys exactly 5 lots buys 5, where floating point gives 4.
  const LinkAccount a2 = account("A2", 20, 20);
  // One lot costs 33 × 100 = 3,300 plus a fee of 6.6, and five times 3,306.6 is exactly 16,533.
  setLimit("A2", "KIOS", 16533, 0);
  EXPECT_EQ(std::trunc(16533 / (33 * (1 + 20 / 10000.0) * 100)), 4.0) << "the case no longer shows the fault";
  EXPECT_EQ(service->calculateMaxBuy(a2, 33, "KIOS", MaxTypeEnum::MAXCASH), 5);
  // The rtl of this limit is 0, so MAXLIMIT gives 0 although the cash would buy 5 lots.
  EXPECT_EQ(service->calculateMaxBuy(a2, 33, "KIOS", MaxTypeEnum::MAXLIMIT), 0);

  // A price of 0 gives 1 lot instead of a division by zero.
  EXPECT_EQ(service->calculateMaxBuy(a1, 0, "BBCA", MaxTypeEnum::MAXCASH), 1);
  EXPECT_EQ(service->calculateMaxSell(a1, 0, "BBCA", MaxTypeEnum::MAXLIMIT), 1);
  // No limit is cached for A1 with TLKM, nor for an account without an id, and both give 0 lots.
  EXPECT_EQ(service->calculateMaxBuy(a1, 1000, "TLKM", MaxTypeEnum::MAXCASH), 0);
  EXPECT_EQ(service->calculateMaxBuy(LinkAccount{}, 1000, "BBCA", MaxTypeEnum::MAXCASH), 0);
  // A negative limit truncates towards zero.
  setLimit("A1", "BBRI", -250'000, -250'000);
  // The limit covers about minus two and a half lots; cutting off the fraction gives -2, where
  // rounding down would give -3.
  EXPECT_EQ(service->calculateMaxSell(a1, 1000, "BBRI", MaxTypeEnum::MAXCASH), -2);

  // Lot size 0 gives no lots and divides nothing, at any price.
  parameters->lotSize.set(0);
  EXPECT_EQ(service->calculateMaxBuy(a1, 1000, "BBCA", MaxTypeEnum::MAXCASH), 0);
  EXPECT_EQ(service->calculateMaxSell(a1, 1000, "BBCA", MaxTypeEnum::MAXLIMIT), 0);
  // The lot size is judged before the price: with both at 0 the result is 0, not the 1 that a zero
  // price gives otherwise.
  EXPECT_EQ(service->calculateMaxBuy(a1, 0, "BBCA", MaxTypeEnum::MAXCASH), 0);
  EXPECT_EQ(OrderService::maxLots(10'000'000, 1000, 0, 15), 0);
  auth->selectedAccount.set(a1);
  // With no shares in a lot the traded value is 0, and so is the fee.
  EXPECT_EQ(service->calculateFee(1000, 3, TypeTransaction::BUY), 0);
}

TEST_F(OrderServiceTest, MaxStockBalanceIsTheSharesHeldInWholeLots) {
  struct Case {
    const char* stock;
    std::optional<qint64> shares;  // none: no balance cached
    int lotSize;
    qint64 lots;
  };
  // Part lots are dropped, so 150 shares make 1 lot and 99 make none. A missing balance, a lot
  // size of 0 and a negative balance give 0 too; unlike the maximum from a limit, this one does
  // not go below zero.
  const Case cases[] = {
      {"BBCA", 50'000, 100, 500}, {"TLKM", 150, 100, 1}, {"ASII", 99, 100, 0},
      {"BMRI", std::nullopt, 100, 0}, {"BBRI", 5'000, 0, 0}, {"ANTM", -300, 100, 0},
  };
  for (const Case& c : cases) {
    parameters->lotSize.set(c.lotSize);
    // The case without shares stores nothing, so it asks for a balance that was never cached.
    if (c.shares) service->setSingleStockBalance("A1", SingleStockBalanceModel{"A1", c.stock, *c.shares}, c.stock);
    EXPECT_EQ(service->calculateMaxStockBalance("A1", c.stock), c.lots) << c.stock;
  }
  // Another account's balance is not this one's.
  EXPECT_EQ(service->calculateMaxStockBalance("A2", "BBCA"), 0);
}

TEST_F(OrderServiceTest, RightIssueCodesTradeOnTheCashBoard) {
  std::vector<QString> got;
  auto record = [&](ButtonBoardType t, const QString& b) {
    got.push_back(textForm(t) + " " + b);
  };
  // A code ending in -R goes to the TN board. A plain code, and no code at all, go to RG; the
  // callback runs once per call in all three cases.
  OrderService::checkRightIssueBoard(QStringLiteral("BBRI-R"), record);
  OrderService::checkRightIssueBoard(QStringLiteral("BBRI"), record);
  OrderService::checkRightIssueBoard(std::nullopt, record);
  EXPECT_EQ(got, (std::vector<QString>{"ButtonBoardType.OnlyTN TN", "ButtonBoardType.OnlyRG RG",
                                        "ButtonBoardType.OnlyRG RG"}));
}

TEST_F(OrderServiceTest, LimitsAndBalancesReplaceByKeyAndArePrunedByTheWindowsInUse) {
  // Names the account and stock that a window shows. These entries decide what the later pruning
  // keeps.
  service->updateDataUsed("A1", "w1", "BBCA");
  service->updateDataUsed("A2", "w2", "TLKM");
  setLimit("A1", "BBCA", 1, 1);
  // Same account and stock as the line before, so it replaces that limit: four calls leave three
  // entries.
  setLimit("A1", "BBCA", 2, 2);
  setLimit("A2", "TLKM", 3, 3);
  // No window shows this pair. It stays cached for now, because storing a limit does not prune.
  setLimit("A1", "TLKM", 4, 4);
  ASSERT_EQ(service->listTradingLimitData.size(), 3u);
  EXPECT_EQ(service->getTradingLimit(QStringLiteral("A1"), "BBCA")->cashT2, 2);
  EXPECT_FALSE(service->getTradingLimit(std::nullopt, "BBCA"));
  for (const char* id : {"A1", "A2", "A3"}) service->setListStockBalance(StockBalanceModel{id, {}});
  // A balance without an account id is not stored, and the next one replaces that of A1, so the
  // count stays at three.
  service->setListStockBalance(StockBalanceModel{"", {}});
  service->setListStockBalance(StockBalanceModel{"A1", {ArrayStockBalanceModel{"BBCA", 9000, 500, 500, -3}}});
  ASSERT_EQ(service->listStockBalanceData.size(), 3u);
  EXPECT_EQ(service->getListStockBalance("A1")->rows.size(), 1u);

  // A window changes its stock: whatever no window uses goes.
  service->updateDataUsed("A2", "w2", "TLKM");
  std::vector<QString> limits;
  for (const auto& t : service->listTradingLimitData) limits.push_back(t.accountId + "/" + t.stockCode);
  EXPECT_EQ(limits, (std::vector<QString>{"A1/BBCA", "A2/TLKM"}));
  std::vector<QString> balances;
  for (const auto& b : service->listStockBalanceData) balances.push_back(b.accountId);
  EXPECT_EQ(balances, (std::vector<QString>{"A1", "A2"}));

  // With w1 gone only A2/TLKM is still in use; removing w2 then empties both caches.
  service->removeDataUsed("w1");
  EXPECT_EQ(service->listTradingLimitData.size(), 1u);
  service->removeDataUsed("w2");
  EXPECT_TRUE(service->listTradingLimitData.empty());
  EXPECT_TRUE(service->listStockBalanceData.empty());
}

// A window that switches to another stock of an account already known waits
// for that stock's balance: every change is told, a repeated one is not.
TEST_F(OrderServiceTest, SingleBalancesTellListenersOfEveryChangedBalance) {
  // Counts the announcements; heardAfter in each step is the running total, not the number for
  // that step.
  int heard = 0;
  auto sub = service->singleStockBalance.listen([&](const auto&) { ++heard; });
  struct Step {
    const char* account;
    const char* stock;
    qint64 shares;
    int heardAfter;
  };
  // Balances are kept per account and stock and compared before they are announced. A first
  // balance of 0 still counts as news, since "nothing held" differs from "not known yet".
  const Step steps[] = {
      {"A1", "BBCA", 500, 1},  // a new account
      {"A1", "TLKM", 700, 2},  // another stock of it
      {"A1", "TLKM", 700, 2},  // the same balance again
      {"A1", "TLKM", 800, 3},  // it changed
      {"A1", "BBCA", 500, 3},  // unchanged
      {"A2", "TLKM", 0, 4},    // another account, nothing held
  };
  for (const Step& s : steps) {
    service->setSingleStockBalance(s.account, SingleStockBalanceModel{s.account, s.stock, s.shares}, s.stock);
    EXPECT_EQ(heard, s.heardAfter) << s.account << " " << s.stock << " " << s.shares;
    EXPECT_EQ(service->getSingleStockBalance(s.account, s.stock)->balance, s.shares);
  }
  // The later TLKM balances of the same account did not push out its BBCA balance.
  EXPECT_EQ(service->getSingleStockBalance("A1", "BBCA")->balance, 500);
  EXPECT_FALSE(service->getSingleStockBalance("A2", "BBCA"));
}

TEST_F(OrderServiceTest, SpeedOrderBooksAreSharedUpdatedLiveAndDroppedWhenUnwatched) {
  auto book = service->getRxSpeedOrderData("A1", "BBCA");
  // Asking twice gives the same object, so windows on the same account and stock see one book.
  EXPECT_EQ(book, service->getRxSpeedOrderData("A1", "BBCA"));
  EXPECT_EQ(book->value()->stockCode, "BBCA");
  // Filled in place: the book fetched earlier shows the new rtl without being fetched again.
  service->setMapRxSpeedOrder(SpeedOrderBookModel{"A1", "BBCA", 777, {ArraySpeedOrderBook{9000, 100, 0, 0, 0}}});
  EXPECT_EQ(book->value()->rtl, 777);

  int heard = 0;
  auto sub = book->listen([&](const auto&) { ++heard; });
  // A live update replaces the rows but not the rtl: the 1 it carries is dropped and 777 stays.
  service->setMapRxSpeedOrderFromRealtime(SpeedOrderBookModel{"A1", "BBCA", 1, {}});
  EXPECT_EQ(book->value()->rtl, 777);
  EXPECT_TRUE(book->value()->rows.empty());
  EXPECT_EQ(heard, 1);
  service->setMapRxSpeedOrderFromRealtime(SpeedOrderBookModel{"A1", "BBCA", 1, {}});
  EXPECT_EQ(heard, 2) << "an unchanged book is still announced";
  // Nobody asked for a book of A9, so the live update must not create one. The map's key is the
  // account and the stock joined by a hyphen.
  service->setMapRxSpeedOrderFromRealtime(SpeedOrderBookModel{"A9", "BBCA", 1, {}});
  EXPECT_FALSE(service->mapRxSpeedOrderData.count("A9-BBCA"));

  // The result is dropped at once, so this book has neither a holder nor a listener, while BBCA
  // has both and survives the clean-up.
  service->getRxSpeedOrderData("A1", "TLKM");
  service->removeUnusedSpeedOrderData();
  EXPECT_TRUE(service->mapRxSpeedOrderData.count("A1-BBCA"));
  EXPECT_FALSE(service->mapRxSpeedOrderData.count("A1-TLKM"));
}

TEST_F(OrderServiceTest, LiveNoticesMergeIntoTheAccountsOrderList) {
  // Counts the announced changes, to show at the end that an ignored notice is not announced.
  int heard = 0;
  auto sub = service->dataOrderList.listen([&](const auto&) { ++heard; });
  using M = OrderService::Merge;
  // No list yet: the list becomes the row.
  EXPECT_EQ(service->mergeRealtimeOrder("A1", row("1", OrderStatus::Open)), M::FirstRow);
  EXPECT_EQ(orderIdsAndStatus("A1"), (std::vector<QString>{"1:1"}));
  // A new order id goes on top.
  EXPECT_EQ(service->mergeRealtimeOrder("A1", row("2", OrderStatus::Open)), M::Inserted);
  EXPECT_EQ(orderIdsAndStatus("A1"), (std::vector<QString>{"2:1", "1:1"}));
  // Open over an existing row: the amendment; the old row becomes Amended.
  EXPECT_EQ(service->mergeRealtimeOrder("A1", row("1", OrderStatus::Open, "BBCA", 9025)), M::Inserted);
  // The amendment goes directly above the row it replaces and not on top of the list, and the old
  // row stays below it with status 6.
  EXPECT_EQ(orderIdsAndStatus("A1"), (std::vector<QString>{"2:1", "1:1", "1:6"}));
  EXPECT_EQ(service->dataOrderList.find("A1")->list->at(1).price, 9025);
  // Amended over the new Open row: ignored.
  EXPECT_EQ(service->mergeRealtimeOrder("A1", row("1", OrderStatus::Amended)), M::Ignored);
  // The Open row came from the amendment itself, so a late Amended notice must not overwrite it.
  EXPECT_EQ(orderIdsAndStatus("A1"), (std::vector<QString>{"2:1", "1:1", "1:6"}));
  // Amended over a row that is not Open replaces it.
  EXPECT_EQ(service->mergeRealtimeOrder("A1", row("2", OrderStatus::Amending)), M::Replaced);
  // Order 2 was still Open, which would have made this notice ignored too; the Amending notice
  // before it is what lets it replace the row.
  EXPECT_EQ(service->mergeRealtimeOrder("A1", row("2", OrderStatus::Amended)), M::Replaced);
  // Any other status replaces the first row of the order id.
  EXPECT_EQ(service->mergeRealtimeOrder("A1", row("1", OrderStatus::Withdrawn)), M::Replaced);
  // The withdrawal changed the upper row of order 1 and left the older amended one as it was.
  EXPECT_EQ(orderIdsAndStatus("A1"), (std::vector<QString>{"2:6", "1:5", "1:6"}));
  // One first row, two insertions and three replacements make six; the ignored notice added none.
  EXPECT_EQ(heard, 6);
  // Other accounts are untouched.
  service->mergeRealtimeOrder("A2", row("9", OrderStatus::Rejected));
  EXPECT_EQ(orderIdsAndStatus("A1").size(), 3u);
  EXPECT_EQ(orderIdsAndStatus("A2"), (std::vector<QString>{"9:0"}));
}

TEST_F(OrderServiceTest, RejectionSnackbarOnlyForRejectedRows) {
  // Starts from an empty record, so the count below belongs to these two calls: the Open row shows
  // nothing and the Rejected one shows one message.
  NotificationPopup::clearRecorded();
  OrderService::announceRejection(row("1", OrderStatus::Open, "TLKM"));
  OrderService::announceRejection(row("1", OrderStatus::Rejected, "TLKM"));
  ASSERT_EQ(NotificationPopup::recorded().size(), 1u);
  EXPECT_EQ(NotificationPopup::recorded()[0].type, SnackbarType::FAILED);
  EXPECT_EQ(NotificationPopup::recorded()[0].title, "REJECTED");
  EXPECT_EQ(NotificationPopup::recorded()[0].message, "Order TLKM is rejected");
}

TEST_F(OrderServiceTest, LogOutClearsEverythingOfTheUser) {
  setLimit("A1", "BBCA", 1, 1);
  service->setListStockBalance(StockBalanceModel{"A1", {}});
  service->setSingleStockBalance("A1", SingleStockBalanceModel{"A1", "BBCA", 5}, "BBCA");
  auto book = service->getRxSpeedOrderData("A1", "BBCA");
  service->mergeRealtimeOrder("A1", row("1", OrderStatus::Open));
  service->dataTradeList.set(TradeListModel{std::vector<ArrayTradeListModel>{ArrayTradeListModel{}}});
  // Present but empty, as is the next one. The checks at the end ask for no list at all, so an
  // emptied list would not pass.
  service->dataGTCOrderList.set(GTCOrderListModel{std::vector<ArrayGTCOrderListModel>{}});
  service->historicalTradelist.set(HistoricalTradeListModel{std::vector<ArrayHistoricalTradeListModel>{}});

  // Signs in by setting the login directly, without a request and reply. Some login must be set,
  // because logOut does nothing while nobody is signed in.
  LoginOrder signedIn;
  signedIn.loginId = QStringLiteral("ANDI");
  auth->currentLogin.set(signedIn);
  // The order service is not called here; its caches must be cleared as a result of the log-out
  // itself.
  auth->logOut();

  EXPECT_TRUE(service->listTradingLimitData.empty());
  EXPECT_TRUE(service->listStockBalanceData.empty());
  EXPECT_TRUE(service->singleStockBalance.empty());
  EXPECT_TRUE(service->mapRxSpeedOrderData.empty());
  // A window may still hold a book after the map is emptied, so the shared object loses its value
  // as well.
  EXPECT_FALSE(book->value().has_value());
  EXPECT_TRUE(service->dataOrderList.empty());
  EXPECT_FALSE(service->dataTradeList().list);
  EXPECT_FALSE(service->dataGTCOrderList().list);
  EXPECT_FALSE(service->historicalTradelist().list);
}

}  // namespace
}  // namespace tiller
