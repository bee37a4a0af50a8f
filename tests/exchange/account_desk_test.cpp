// The exchange's account desk on its own: settlement days and the users
// file's account data.
#include "exchange/account_desk.h"
#include "exchange/exchange.h"
#include "exchange/master_data.h"

#include <QDate>

#include <gtest/gtest.h>

#include <set>

using namespace tiller;
using namespace tiller::exchange;

namespace {

// Cuts the digits apart by division: 20240315 / 10000 is 2024, 202403 % 100 is 3 and 20240315 %
// 100 is 15.
QDate dateOf(qint64 yyyymmdd) { return QDate(int(yyyymmdd / 10000), int(yyyymmdd / 100 % 100), int(yyyymmdd % 100)); }

class AccountDeskTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs against an exchange that
  // did not start.
  void SetUp() override { ASSERT_TRUE(exchange.start()); }
  Exchange exchange{ExchangeOptions::forTests()};
};

TEST_F(AccountDeskTest, SettlementDaysAreTradingDaysInOrder) {
  // Kept as yyyymmdd numbers, the form tradingDay returns, so a day is looked up without
  // converting it.
  std::set<qint64> holidays;
  for (const auto& h : exchange.masterData().tables.holidays) holidays.insert(h.date);
  const AccountDesk& desk = exchange.accountDesk();
  // Day 0 is today even on a weekend or a holiday, so the weekday and holiday checks start at day
  // 1.
  EXPECT_EQ(dateOf(desk.tradingDay(0)), QDate::currentDate());
  for (int day = 1; day <= 3; ++day) {
    const QDate d = dateOf(desk.tradingDay(day));
    const QDate before = dateOf(desk.tradingDay(day - 1));
    EXPECT_GT(d, before);
    EXPECT_LE(d.dayOfWeek(), 5) << d.toString().toStdString();
    EXPECT_FALSE(holidays.count(desk.tradingDay(day))) << d.toString().toStdString();
    // Nothing skipped was a trading day.
    for (QDate x = before.addDays(1); x < d; x = x.addDays(1))
      EXPECT_TRUE(x.dayOfWeek() > 5 || holidays.count(x.year() * 10000 + x.month() * 100 + x.day()))
          << x.toString().toStdString();
  }
}

TEST_F(AccountDeskTest, EveryAccountOfTheUsersFileHasItsProfileAndBankAccount) {
  const AccountDesk& desk = exchange.accountDesk();
  for (const UserRecord& u : exchange.accounts().users()) {
    for (const LinkedAccount& a : u.accounts) {
      const AccountInfoModel info = desk.accountInfo(u, a);
      EXPECT_EQ(info.loginId, u.loginId);
      EXPECT_FALSE(info.sid.isEmpty()) << a.accountId.toStdString();
      EXPECT_FALSE(info.bankAccountNo.isEmpty()) << a.accountId.toStdString();
      EXPECT_FALSE(info.rdnAccountNo.isEmpty()) << a.accountId.toStdString();
      // Dates compare as plain yyyymmdd numbers, so an opening date left at zero fails here too.
      EXPECT_GT(info.openingDate, 19900101) << a.accountId.toStdString();
      const FundWithdrawInfoModel w = desk.withdrawInfo(a.accountId);
      EXPECT_EQ(w.bankAccountId, info.bankAccountNo);
      // No order has been entered on this fresh exchange, so t0Cash is still the account's whole
      // trading limit.
      EXPECT_EQ(w.t0Cash, a.tradingLimit);
    }
  }
}

}  // namespace
