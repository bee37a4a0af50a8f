// The account packages end to end through the real connection and the
// in-process exchange: account information with its bank account, the
// portfolio after trades and price moves, a cash withdrawal ordered, listed
// and cancelled, a right exercised and cancelled, and the refusals of
// another user's login or account.
#include "core/service/parameters_controller.h"
#include "exchange/account_desk.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "order/order_fixture.h"
#include "support/live_exchange.h"

#include <QDate>

#include <algorithm>

namespace tiller::test {
namespace {

const QString kAccount = QStringLiteral("00A1001");
const QString kSitiAccount = QStringLiteral("00A2002");
const QString kBBCA = QStringLiteral("BBCA");
const QString kTLKM = QStringLiteral("TLKM");
constexpr qint64 kStartCash = 500'000'000;  // the account's cash in the users file

// Packs a date as year, month and day digits: 5 January 2024 becomes 20240105. Such values compare
// in date order, but their difference is not a number of days, so days are added on the QDate
// first.
qint64 dateValue(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

// Runs one signed-in login with a validated PIN against the live exchange. The fake windows record
// what the terminal delivers to them. The helpers send a request and wait for a recording to grow,
// while the tests also read the exchange's own desks to check both sides.
class AccountEndToEnd : public LiveExchange {
 protected:
  void SetUp() override {
    // The base class goes first because the connection and the exchange used below come from it.
    LiveExchange::SetUp();
    prepareLiveTerminal(connection.get());
    registry().emplace<ParametersController>();
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    // A borrowed pointer: users owns the service, so auth is valid only until TearDown resets
    // users.
    auth = users->authService.get();
    registry().put<OrderService>(std::make_shared<OrderService>(auth));
    auto navigation = std::make_shared<FakeNavigation>();
    registry().put<NavigationHelper>(navigation);
    // Navigation holds plain pointers to members of this fixture. TearDown empties the registry
    // while these windows still exist.
    navigation->pages[OrderWindow::kPage] = &order;
    navigation->pages[AccountInfoWindow::kPage] = &info;
    navigation->pages[PortfolioWindow::kPage] = &portfolio;
    navigation->pages[CashWithdrawWindow::kPage] = &cash;
    navigation->pages[ExerciseRightWarrantWindow::kPage] = &exercise;
    order.account = kAccount;
    // The order channel and the pages are in place before the connection opens, so the first reply
    // already finds its window.
    installOrderChannel(connection.get());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // connection, a login and a valid PIN.
    ASSERT_TRUE(connectAndWait());
    const exchange::UserRecord andi = *exchange->accounts().find("ANDI");
    ASSERT_TRUE(signIn(*auth, andi.loginId, andi.password));
    // The PIN is checked by the exchange and the answer arrives later. Waiting here matters
    // because pin() returns the validated PIN, which nearly all requests below carry.
    auth->validatePin(std::nullopt, andi.pin);
    ASSERT_TRUE(waitUntil([&] { return auth->isPinValid(); }));
  }
  void TearDown() override {
    // The services are released before the base class takes down the connection they work with.
    registry().reset();
    users.reset();
    LocalStorage::reset();
    LiveExchange::TearDown();
  }

  QString login() const { return auth->loginId(); }
  QString pin() const { return auth->validatedPin(); }
  exchange::AccountDesk& desk() { return exchange->accountDesk(); }

  PortfolioModel fetchPortfolio(const QString& account = kAccount) {
    // The count is taken before sending, so an earlier reply cannot be mistaken for the new one. A
    // timeout is recorded as a failure with EXPECT, because ASSERT cannot be used in a function
    // that returns a value; the caller then gets the previous reply, or an empty portfolio.
    const size_t before = portfolio.replies.size();
    OrderMessageHandler::reqPortfolio(account, login(), pin());
    EXPECT_TRUE(waitUntil([&] { return portfolio.replies.size() > before; }));
    return portfolio.replies.empty() ? PortfolioModel{} : portfolio.replies.back();
  }
  const ArrayPortfolio* position(const PortfolioModel& p, const QString& code) {
    // Returns null both for a reply without a list and for a stock that is not held. Tests check
    // the pointer before reading several fields through it.
    if (!p.list) return nullptr;
    for (const ArrayPortfolio& r : *p.list)
      if (r.stockCode == code) return &r;
    return nullptr;
  }
  // A pointer into a temporary dangles once the statement ends: keep the portfolio in a variable.
  const ArrayPortfolio* position(PortfolioModel&&, const QString&) = delete;
  // Waits for the next call of the window's fake, and returns it.
  template <class Window>
  QString nextCall(Window& w, const std::function<void()>& send) {
    const size_t before = w.calls.size();
    send();
    // On a timeout the text "(none)" is returned. It matches no expected answer, so the caller's
    // comparison fails and shows that nothing came.
    if (!waitUntil([&] { return w.calls.size() > before; })) return QStringLiteral("(none)");
    return w.calls.back();
  }
  FundWithdrawInfoModel fetchWithdrawInfo() {
    // The text of the call is ignored: it only signals that the fake has stored a new info.
    nextCall(cash, [&] { OrderMessageHandler::reqFundWithdrawInfo(kAccount, login(), pin()); });
    return cash.info;
  }
  std::vector<ArrayFundWithdrawList> fetchHistory(int status = TransferStatus::All) {
    const QDate today = QDate::currentDate();
    nextCall(cash, [&] {
      // Today's date goes before the login and the date 30 days back goes after the PIN. Both are
      // plain integers, so the compiler would not notice a swap.
      OrderMessageHandler::reqFundWithdrawHistory(kAccount, dateValue(today), login(), pin(),
                                                  dateValue(today.addDays(-30)), status);
    });
    // A reply without a list counts as an empty history, so tests can check sizes directly.
    return cash.history.listWithdraw.value_or(std::vector<ArrayFundWithdrawList>{});
  }
  ExerciseRightWarrantInfo fetchExerciseInfo() {
    nextCall(exercise, [&] { OrderMessageHandler::reqExerciseRightWarrantInfo(kAccount, login(), pin()); });
    return exercise.info;
  }
  std::vector<ArrayExerciseRightWarrantList> fetchExercises() {
    nextCall(exercise, [&] { OrderMessageHandler::reqExerciseRightWarrantList(kAccount, login(), pin()); });
    return exercise.list.list.value_or(std::vector<ArrayExerciseRightWarrantList>{});
  }
  // The pointer leads into the info passed in, so the caller must keep that info in a variable for
  // as long as it uses the result.
  static const ArrayExerciseRightWarrantInfo* right(const ExerciseRightWarrantInfo& info, const QString& code) {
    if (!info.list) return nullptr;
    for (const auto& r : *info.list)
      if (r.stockCode == code) return &r;
    return nullptr;
  }
  // Returns a copy taken at this moment; a price that moves later needs a new call. The code must
  // exist in the market, since the result is dereferenced unchecked.
  QuoteModel quote(const QString& code) { return *exchange->market().quote(code); }
  void trade(TypeTransaction side, const QString& code, qint64 price, qint64 lots) {
    // Progress is read from the exchange's own lists rather than from a window. A partial fill
    // would already lengthen the trade list, so the order in the first row must also be Matched
    // before the test goes on.
    const size_t before = exchange->orders().tradeList(kAccount).size();
    OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, side, 0, price, code, lots);
    ASSERT_TRUE(waitUntil([&] {
      const auto rows = exchange->orders().orderList(kAccount);
      return exchange->orders().tradeList(kAccount).size() > before && !rows.empty() &&
             rows[0].status == OrderStatus::Matched;
    }));
  }

  std::shared_ptr<UserService> users;
  AuthService* auth = nullptr;
  FakeOrderWindow order;
  FakeAccountInfoWindow info;
  FakePortfolioWindow portfolio;
  FakeCashWindow cash;
  FakeExerciseWindow exercise;
};

TEST_F(AccountEndToEnd, AccountInformationWithProfileAndBankAccount) {
  OrderMessageHandler::reqAccountInfo(kAccount, login(), pin());
  ASSERT_TRUE(waitUntil([&] { return !info.replies.empty(); }));
  const AccountInfoModel& a = info.replies[0];
  EXPECT_EQ(a.loginId, "ANDI");
  EXPECT_EQ(a.accountId, kAccount);
  // The fees are in hundredths of a percent: 15 means 0.15 percent. The portfolio test applies the
  // same two rates as 15 and 25 per 10000.
  EXPECT_EQ(a.onlineFeeBuy, 15);
  EXPECT_EQ(a.onlineFeeSell, 25);
  EXPECT_EQ(a.sid, "IDD120387654321");
  EXPECT_EQ(a.idType, "KTP");
  EXPECT_EQ(a.managingBranch, "Jakarta - Sudirman");
  EXPECT_EQ(a.bankCode, "014");
  EXPECT_EQ(a.bankAccountNo, "0123456789");
  EXPECT_EQ(a.bankAccountName, "ANDI WIJAYA");
  EXPECT_EQ(a.rdnAccountNo, "4950112233");
  EXPECT_EQ(a.openingDate, 20190312);
  EXPECT_EQ(a.officeAddress, "Graha Niaga Lt. 12, Jl. Jend. Sudirman Kav. 58, Jakarta 12190");

  // The second account of the same login has its own record.
  OrderMessageHandler::reqAccountInfo("00M1001", login(), pin());
  // Replies are appended, so the second account's answer is at index 1 and the first one stays
  // untouched.
  ASSERT_TRUE(waitUntil([&] { return info.replies.size() == 2; }));
  EXPECT_EQ(info.replies[1].accountId, "00M1001");
  EXPECT_EQ(info.replies[1].rdnAccountNo, "1220007781");
}

TEST_F(AccountEndToEnd, PortfolioFollowsTradesAndPrices) {
  // Each reply names the account it values.
  EXPECT_EQ(fetchPortfolio(QStringLiteral("00M1001")).accountId, "00M1001");
  const PortfolioModel start = fetchPortfolio();
  EXPECT_EQ(start.accountId, kAccount);
  ASSERT_TRUE(start.list);
  ASSERT_EQ(start.list->size(), 3u);  // ASII, BBCA, TLKM from the users file
  const ArrayPortfolio* bbca = position(start, kBBCA);
  ASSERT_TRUE(bbca);
  EXPECT_EQ(bbca->volume, 50'000);
  EXPECT_EQ(bbca->avgPrice, 8650);
  EXPECT_EQ(bbca->lqPercent, 70);  // an LQ45 stock
  EXPECT_EQ(bbca->lastPrice, quote(kBBCA).lastPrice);
  EXPECT_EQ(start.cash, kStartCash);
  EXPECT_EQ(start.cashT2, kStartCash);
  EXPECT_EQ(start.payable3, 0);

  // A buy of BBCA at the best offer and a sell of TLKM at the best bid trade.
  const qint64 buyPrice = quote(kBBCA).offerPrice;
  // Both prices are read before either order is sent, so the expected amounts rest on the quotes
  // the orders were priced with.
  const qint64 sellPrice = quote(kTLKM).bidPrice;
  // ASSERT inside trade() only leaves trade() itself. This wrapper stops the test as well when the
  // order did not match.
  ASSERT_NO_FATAL_FAILURE(trade(TypeTransaction::BUY, kBBCA, buyPrice, 5));
  ASSERT_NO_FATAL_FAILURE(trade(TypeTransaction::SELL, kTLKM, sellPrice, 10));
  // A lot is 100 shares, so 5 lots are 500 shares and 10 lots are 1,000.
  const qint64 bought = buyPrice * 500, sold = sellPrice * 1000;
  // The fee is added to what a buy costs and taken from what a sale brings, with fractions
  // dropped. Bought at 9,000, 500 shares cost 4,500,000 plus 6,750, so 4,506,750 is payable. Sold
  // at 3,000, 1,000 shares bring 3,000,000 less 7,500, so 2,992,500 is receivable.
  const qint64 payable = bought + bought * 15 / 10000, receivable = sold - sold * 25 / 10000;

  const PortfolioModel after = fetchPortfolio();
  // The pointer moves to the new reply; through the old one it would still show 50,000 shares.
  bbca = position(after, kBBCA);
  ASSERT_TRUE(bbca);
  EXPECT_EQ(bbca->volume, 50'500);
  EXPECT_EQ(bbca->balance, 50'500);
  // The average is weighted by shares, leaves the fee out and drops the fraction. With a buy at
  // 9,000 it is 437,000,000 / 50,500, which gives 8653.
  EXPECT_EQ(bbca->avgPrice, (8650 * 50'000 + bought) / 50'500);
  EXPECT_EQ(bbca->lastPrice, quote(kBBCA).lastPrice);
  EXPECT_EQ(position(after, kTLKM)->volume, 99'000);
  // Today's trades settle two trading days from now, which is the third column. That is why the
  // first column's payable stays 0 while cashT2 already includes the net amount.
  EXPECT_EQ(after.settlementDate3, desk().tradingDay(2));
  EXPECT_EQ(after.payable3, payable);
  EXPECT_EQ(after.receivable3, receivable);
  EXPECT_EQ(after.nett3, receivable - payable);
  EXPECT_EQ(after.payable1, 0);
  EXPECT_EQ(after.cashT2, kStartCash + receivable - payable);
  EXPECT_EQ(after.tradingLimit, exchange->orders().availableCash(kAccount));

  // The price moves: the position is valued at it.
  const qint64 moved = exchange::MarketUniverse::onFraction(bbca->avgPrice + 400);
  // The price is set on the exchange directly, so the volume and the average stay as they were and
  // only the valuation changes.
  exchange->market().setLastPrice(kBBCA, moved);
  const PortfolioModel valued = fetchPortfolio();
  const ArrayPortfolio* now = position(valued, kBBCA);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->lastPrice, moved);
  EXPECT_EQ(now->marketValue, moved * 50'500);
  // The gain is computed from the whole-number average in the reply. With an average of 8,653 and
  // a price of 9,050 it is 397 * 50,500 = 20,048,500.
  EXPECT_EQ(now->gainLoss, (moved - now->avgPrice) * 50'500);
  EXPECT_GT(now->gainLossPercent, 0);
  qint64 total = 0;
  // The total covers all positions, not only the one whose price moved.
  for (const ArrayPortfolio& r : *valued.list) total += r.marketValue;
  EXPECT_EQ(valued.totalMarketValue, total);

  // An open sell order shows as such and leaves less to sell.
  OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::SELL, 0,
                                       quote(kBBCA).offerPrice + 10 * exchange::MarketUniverse::priceFraction(moved),
                                       kBBCA, 3);
  // The order is priced ten steps above the best offer so that it stays open. The first row was a
  // matched order until now, so an open one there must be the new order.
  ASSERT_TRUE(waitUntil([&] { return exchange->orders().orderList(kAccount)[0].isOpen(); }));
  const PortfolioModel withOrder = fetchPortfolio();
  now = position(withOrder, kBBCA);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->openSell, 300);
  // Three lots on offer hold back 300 of the 50,500 shares, leaving 50,200 to sell.
  EXPECT_EQ(now->balance, 50'200);
}

TEST_F(AccountEndToEnd, WithdrawalOrderedListedAndCancelled) {
  // Kept for the whole test: its dates are used for the order and checked again in the history.
  FundWithdrawInfoModel infoBefore = fetchWithdrawInfo();
  EXPECT_EQ(infoBefore.t0Date, desk().tradingDay(0));
  EXPECT_EQ(infoBefore.t1Date, desk().tradingDay(1));
  EXPECT_EQ(infoBefore.t2Date, desk().tradingDay(2));
  EXPECT_EQ(infoBefore.t3Date, desk().tradingDay(3));
  EXPECT_EQ(infoBefore.t0Cash, kStartCash);
  EXPECT_EQ(infoBefore.minimumAmount, 100'000);
  EXPECT_EQ(infoBefore.clearingFee, 5'000);
  EXPECT_EQ(infoBefore.bankAccountId, "0123456789");
  EXPECT_EQ(infoBefore.bankName, "Bank Central Asia");
  EXPECT_EQ(infoBefore.bankBranch, "KCU Sudirman");

  // The users file's earlier withdrawals, newest first.
  std::vector<ArrayFundWithdrawList> history = fetchHistory();
  ASSERT_EQ(history.size(), 5u);
  auto newestFirst = [](const ArrayFundWithdrawList& a, const ArrayFundWithdrawList& b) {
    // The date decides first and the time only breaks a tie within one day. Both use a strict
    // comparison, as std::is_sorted requires, so rows with equal date and time pass in either
    // order.
    return a.subsDate != b.subsDate ? a.subsDate > b.subsDate : a.subsTime > b.subsTime;
  };
  EXPECT_TRUE(std::is_sorted(history.begin(), history.end(), newestFirst));
  EXPECT_EQ(history[0].amount, 7'500'000);  // a day ago
  EXPECT_EQ(history[0].status, TransferStatus::Transferring);

  // Order 1,500,000 for the first transfer date: the cash is held at once.
  const QString ordered = nextCall(cash, [&] {
    OrderMessageHandler::reqFundWithdraw(kAccount, 1'500'000, infoBefore.t1Date, false, login(), pin());
  });
  ASSERT_TRUE(ordered.startsWith("order ")) << ordered.toStdString();
  // "order " is six characters long; what follows is the transfer id, which the history and the
  // cancellation use.
  const qint64 transferId = ordered.mid(6).toLongLong();
  // The fee is held along with the amount: 1,500,000 + 5,000 leaves 498,495,000. The exchange's
  // available cash on the next line must agree with what the window was told.
  EXPECT_EQ(fetchWithdrawInfo().t0Cash, kStartCash - 1'505'000);
  EXPECT_EQ(exchange->orders().availableCash(kAccount), kStartCash - 1'505'000);
  history = fetchHistory();
  ASSERT_EQ(history.size(), 6u);
  EXPECT_TRUE(std::is_sorted(history.begin(), history.end(), newestFirst));
  const ArrayFundWithdrawList mine = history[0];
  EXPECT_EQ(mine.transferId, transferId);
  EXPECT_EQ(mine.subsDate, dateValue(QDate::currentDate()));
  EXPECT_EQ(mine.transferDate, infoBefore.t1Date);
  EXPECT_EQ(mine.amount, 1'500'000);
  EXPECT_EQ(mine.fee, 5'000);
  EXPECT_EQ(mine.rtgs, 0);
  EXPECT_EQ(mine.status, TransferStatus::Open);
  EXPECT_EQ(mine.inputBy, "ANDI");
  EXPECT_EQ(mine.bankAccountId, "0123456789");
  // Only the transferred ones.
  const auto transferred = fetchHistory(TransferStatus::Transferred);
  // The status filter is applied to the whole 30-day range, so the new open withdrawal is not
  // among these two.
  ASSERT_EQ(transferred.size(), 2u);
  for (const auto& r : transferred) EXPECT_EQ(r.status, TransferStatus::Transferred);
  // The portfolio shows it blocked on its transfer date.
  EXPECT_EQ(fetchPortfolio().blockedCash2, 1'505'000);

  // Cancel it: no answer reaches the window; the history and the cash show it.
  cash.calls.clear();
  OrderMessageHandler::reqFundWithdrawCancellation(kAccount, login(), pin(), transferId);
  // With no answer to wait for, the test watches the exchange's own record. The new withdrawal is
  // the last one in that list, whereas the window's history shows it first.
  ASSERT_TRUE(waitUntil([&] { return desk().withdrawals(kAccount).back().status == TransferStatus::Canceled; }));
  // Gives a late answer time to arrive; without the pause the next check could pass merely by
  // being early. That check also has to come before fetchHistory(), which causes a call of its
  // own.
  spin(50);
  EXPECT_TRUE(cash.calls.empty());
  EXPECT_EQ(fetchHistory()[0].status, TransferStatus::Canceled);
  // The cancellation gives back the fee as well as the amount, while the withdrawal stays in the
  // history as cancelled.
  EXPECT_EQ(fetchWithdrawInfo().t0Cash, kStartCash);
  EXPECT_EQ(exchange->orders().availableCash(kAccount), kStartCash);
  // Once more: it is no longer open.
  OrderMessageHandler::reqFundWithdrawCancellation(kAccount, login(), pin(), transferId);
  ASSERT_TRUE(waitForSnackbar("Failed: Condition Not Match"));
}

TEST_F(AccountEndToEnd, WithdrawalRefusals) {
  const FundWithdrawInfoModel i = fetchWithdrawInfo();
  // Each case misses by as little as possible: 99,999 is one below the minimum, and the full cash
  // leaves nothing for the fee. The accepted dates are the next two trading days, so today and the
  // third day are refused.
  struct Case {
    qint64 amount;
    qint64 date;
    const char* reply;
  } cases[] = {
      {99'999, i.t1Date, "order Amount input is less than Min Amount."},
      {kStartCash, i.t2Date, "order Not Enough Cash."},  // the fee does not fit
      {1'000'000, i.t0Date, "order Invalid Date."},
      {1'000'000, i.t3Date, "order Invalid Date."},
  };
  // A refusal reaches the window through the same call as a transfer id, so only the text after
  // "order " tells them apart.
  for (const Case& c : cases)
    EXPECT_EQ(
        nextCall(cash, [&] { OrderMessageHandler::reqFundWithdraw(kAccount, c.amount, c.date, true, login(), pin()); }),
        c.reply);
  // The most there is, fee included, by RTGS.
  EXPECT_TRUE(nextCall(cash, [&] {
                // RTGS costs 30,000, so 499,970,000 plus the fee is exactly the 500,000,000
                // available. The digit after "order " shows that an id came back and not a refusal
                // text.
                OrderMessageHandler::reqFundWithdraw(kAccount, kStartCash - 30'000, i.t2Date, true, login(), pin());
              }).startsWith("order 3"));
  // Zero is only possible if the refused orders above held no cash.
  EXPECT_EQ(fetchWithdrawInfo().t0Cash, 0);
}

TEST_F(AccountEndToEnd, RightExercisedAndCancelled) {
  const ExerciseRightWarrantInfo start = fetchExerciseInfo();
  // These columns count from 1 where the withdrawal dates count from 0: cashDate1 is today's
  // trading day and cashDate2 the next one.
  EXPECT_EQ(start.cashDate1, desk().tradingDay(0));
  EXPECT_EQ(start.cashDate2, desk().tradingDay(1));
  EXPECT_EQ(start.cashDate3, desk().tradingDay(2));
  EXPECT_EQ(start.cashAmount1, kStartCash);
  const ArrayExerciseRightWarrantInfo* tlkmR = right(start, "TLKM-R");
  ASSERT_TRUE(tlkmR);
  EXPECT_EQ(tlkmR->exercisePrice, 2750);
  EXPECT_EQ(tlkmR->volumeBalance, 25'000);
  EXPECT_EQ(tlkmR->oldShares, 4);
  EXPECT_EQ(tlkmR->newShares, 1);
  // The exercise period began six days ago and ends in nine, so the order below falls inside it
  // whenever the test runs.
  EXPECT_EQ(tlkmR->dateBegin, dateValue(QDate::currentDate().addDays(-6)));
  EXPECT_EQ(tlkmR->dateEnd, dateValue(QDate::currentDate().addDays(9)));
  ASSERT_TRUE(right(start, "ASII-W"));
  EXPECT_TRUE(fetchExercises().empty());

  const QString ordered = nextCall(exercise, [&] {
    OrderMessageHandler::reqExerciseRightWarrantOrder(kAccount, start.cashDate2, 1'000, login(), pin(), "TLKM-R");
  });
  ASSERT_TRUE(ordered.startsWith("order ")) << ordered.toStdString();
  const qint64 id = ordered.mid(6).toLongLong();
  // Stored in a variable because right() returns a pointer into it.
  const ExerciseRightWarrantInfo held = fetchExerciseInfo();
  EXPECT_EQ(right(held, "TLKM-R")->volumeBalance, 24'000);
  // 1,000 shares at 2,750 cost 2,750,000, and the 5,000 fee makes 2,755,000. Both the cash and the
  // rights are held as soon as the order is accepted.
  EXPECT_EQ(held.cashAmount1, kStartCash - 2'755'000);
  std::vector<ArrayExerciseRightWarrantList> list = fetchExercises();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].transactionId, id);
  EXPECT_EQ(list[0].stockCode, "TLKM-R");
  EXPECT_EQ(list[0].exerciseDate, start.cashDate2);
  EXPECT_EQ(list[0].exercisePrice, 2750);
  EXPECT_EQ(list[0].exerciseQty, 1'000);
  EXPECT_EQ(list[0].exerciseAmount, 2'750'000);
  EXPECT_EQ(list[0].exerciseFee, 5'000);
  EXPECT_EQ(list[0].status, TransferStatus::Open);
  EXPECT_EQ(list[0].inputBy, "ANDI");

  // Unlike a withdrawal, the cancellation of an exercise is answered to the window, with the id of
  // the cancelled order.
  EXPECT_EQ(
      nextCall(exercise, [&] { OrderMessageHandler::reqExerciseRightWarrantCancel(kAccount, id, login(), pin()); }),
      QStringLiteral("cancel %1").arg(id));
  list = fetchExercises();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].status, TransferStatus::Canceled);
  const ExerciseRightWarrantInfo back = fetchExerciseInfo();
  // Both sides of the hold are undone: 24,000 rights become 25,000 again, and the cash returns
  // with its fee.
  EXPECT_EQ(right(back, "TLKM-R")->volumeBalance, 25'000);
  EXPECT_EQ(back.cashAmount1, kStartCash);
  // A cancelled order is no longer open, so a second attempt is refused, and the refusal also
  // arrives through the cancel call.
  EXPECT_EQ(
      nextCall(exercise, [&] { OrderMessageHandler::reqExerciseRightWarrantCancel(kAccount, id, login(), pin()); }),
      "cancel Condition Not Match");

  // Refusals of the order.
  struct Case {
    const char* code;
    qint64 date;
    qint64 shares;
    const char* reply;
  } cases[] = {
      {"ZZZZ-R", start.cashDate2, 100, "order Invalid Stock Code"},
      {"TLKM-R", start.cashDate2, 25'001, "order Not enough Volume"},
      {"TLKM-R", start.cashDate3, 0, "order Not enough Volume"},
      {"TLKM-R", start.cashDate1, 100, "order Invalid Date."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextCall(exercise,
                       [&] {
                         OrderMessageHandler::reqExerciseRightWarrantOrder(kAccount, c.date, c.shares, login(), pin(),
                                                                           c.code);
                       }),
              c.reply);
}

TEST_F(AccountEndToEnd, OnlyTheSessionsOwnLoginAndAccounts) {
  // A copy of the other user's record, which supplies a real login and its matching PIN for the
  // second case.
  const exchange::UserRecord siti = *exchange->accounts().find("SITI");
  struct Case {
    QString account, loginId, pin;
    const char* failure;
  } cases[] = {
      {kSitiAccount, login(), pin(), "Record Not Found"},      // another user's account
      {kAccount, siti.loginId, siti.pin, "Record Not Found"},  // another login on this session
      {kAccount, login(), "000000", "Password / PIN Not Match"},
      {QString(), login(), pin(), "Record Not Found"},
  };
  for (const Case& c : cases) {
    // Several cases share one message, so the test waits for the number of failures to grow rather
    // than for a text.
    const size_t before = portfolio.failures.size();
    OrderMessageHandler::reqPortfolio(c.account, c.loginId, c.pin);
    ASSERT_TRUE(waitUntil([&] { return portfolio.failures.size() > before; }));
    EXPECT_EQ(portfolio.failures.back(), c.failure) << c.account.toStdString() << " " << c.loginId.toStdString();
  }
  // No case may deliver a portfolio in addition to its failure.
  EXPECT_TRUE(portfolio.replies.empty());

  // Another user's withdrawal cannot be cancelled, not even under their account id.
  const qint64 sitisTransfer = desk().withdrawals(kSitiAccount).front().transferId;
  // This withdrawal is already transferred, yet the answer is "Record Not Found" and not
  // "Condition Not Match": who owns it is settled before its status matters.
  OrderMessageHandler::reqFundWithdrawCancellation(kAccount, login(), pin(), sitisTransfer);
  ASSERT_TRUE(waitForSnackbar("Failed: Record Not Found"));
  // The next refusal has the same text, so the recorded one must go first, or the wait would end
  // at once on the old snack bar.
  NotificationPopup::clearRecorded();
  OrderMessageHandler::reqFundWithdrawCancellation(kSitiAccount, login(), pin(), sitisTransfer);
  ASSERT_TRUE(waitForSnackbar("Failed: Record Not Found"));
  // Read from the exchange itself, to show that neither attempt changed the other user's
  // withdrawal.
  EXPECT_EQ(desk().withdrawals(kSitiAccount).front().status, TransferStatus::Transferred);

  // Account information of another user's account: the generic snack bar only.
  NotificationPopup::clearRecorded();
  OrderMessageHandler::reqAccountInfo(kSitiAccount, login(), pin());
  ASSERT_TRUE(waitForSnackbar("Failed: Record Not Found"));
  // Checked after the snack bar has arrived, when the exchange has already answered, so the empty
  // list is not just a matter of timing.
  EXPECT_TRUE(info.replies.empty());
}

}  // namespace
}  // namespace tiller::test
