// The exchange's history of past days: laid the same way on every run of a
// day, only on trading days, and consistent between orders and trades.
#include "exchange/exchange.h"
#include "exchange/master_data.h"
#include "exchange/trading/order_history.h"

#include <QDate>

#include <gtest/gtest.h>

#include <set>

using namespace tiller;
using namespace tiller::exchange;

namespace {

// GoogleTest builds a new fixture object for each test, so the holiday one test adds to the master
// data does not reach the others.
class OrderHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(exchange.start()); }
  Exchange exchange{ExchangeOptions::forTests()};
};

TEST_F(OrderHistoryTest, TheSameOnEveryRunOfTheDay) {
  // A second exchange, started separately with the same options, shares no state with the first.
  // Equal histories therefore cannot come from something kept in memory.
  Exchange other{ExchangeOptions::forTests()};
  ASSERT_TRUE(other.start());
  const auto days = exchange.history().pastTradingDays();
  // The days run from newest to oldest, so the last element is the start of the range and the
  // first is its end.
  const qint64 from = days.back(), to = days.front();
  for (const QString& account : {QStringLiteral("00A1001"), QStringLiteral("00A2002")}) {
    const auto orders = exchange.history().orders(account, from, to);
    EXPECT_FALSE(orders.empty());
    EXPECT_EQ(orders, other.history().orders(account, from, to));
    EXPECT_EQ(exchange.history().trades(account, from, to), other.history().trades(account, from, to));
  }
  // Two accounts do not share a history; an unknown account has none.
  EXPECT_NE(exchange.history().orders("00A1001", from, to), exchange.history().orders("00M1001", from, to));
  EXPECT_TRUE(exchange.history().orders("99Z9999", from, to).empty());
}

TEST_F(OrderHistoryTest, OnlyTradingDays) {
  auto& holidays = exchange.masterData().tables.holidays;
  // Make the most recent weekday before today a holiday.
  QDate d = QDate::currentDate().addDays(-1);
  while (d.dayOfWeek() > 5) d = d.addDays(-1);
  // Days are plain numbers in the form yyyymmdd: 5 March 2024 is 20240000 + 300 + 5 = 20240305.
  const qint64 holiday = d.year() * 10000 + d.month() * 100 + d.day();
  // The exchange is already running at this point, so the history must look at the holiday table
  // when it is asked.
  holidays.push_back({quint32(holiday), QStringLiteral("Test holiday")});
  const auto days = exchange.history().pastTradingDays();
  // A skipped holiday does not shorten the list; an older trading day takes its place.
  ASSERT_EQ(days.size(), size_t(OrderHistory::kPastDays));
  EXPECT_TRUE(std::is_sorted(days.rbegin(), days.rend()));
  std::set<qint64> off;
  for (const auto& h : holidays) off.insert(h.date);
  for (qint64 day : days) {
    // Takes the number apart again: 20240305 gives 2024, then 202403 % 100 = 3, then 5.
    const QDate date(int(day / 10000), int(day / 100 % 100), int(day % 100));
    EXPECT_LE(date.dayOfWeek(), 5) << day;
    EXPECT_FALSE(off.count(day)) << day;
  }
  for (const auto& o : exchange.history().orders("00A1001", days.back(), days.front()))
    EXPECT_NE(o.orderDate, holiday);
}

TEST_F(OrderHistoryTest, AnAmendmentKeepsItsOrderIdAndTradesMatchTheirOrders) {
  const auto days = exchange.history().pastTradingDays();
  const auto orders = exchange.history().orders("00A1001", days.back(), days.front());
  // Holds pointers into orders, which must not change while the map is in use.
  std::map<QString, const ArrayHistoricalOrderListModel*> byId;
  for (const auto& o : orders) {
    if (o.status != OrderStatus::Amended) continue;
    byId[o.orderId] = &o;
  }
  for (const auto& o : orders) {
    auto it = byId.find(o.orderId);
    // Orders never amended are skipped, and so is the amended row itself. What remains shares its
    // id with an amended row and is the version that replaced it.
    if (it == byId.end() || &o == it->second) continue;
    // The new version: its own exchange id, amended later, at another price.
    EXPECT_NE(o.idxId, it->second->idxId);
    EXPECT_GT(o.sendTime, it->second->sendTime);
    EXPECT_NE(o.price, it->second->price);
  }
  for (const auto& t : exchange.history().trades("00A1001", days.back(), days.front())) {
    // The order id alone is not enough, because both versions of an amended order carry it. The
    // traded volume picks the one that was executed.
    const auto o = std::find_if(orders.begin(), orders.end(), [&](const auto& x) {
      return x.orderId == t.orderId && x.tradedVolume > 0;
    });
    ASSERT_NE(o, orders.end()) << t.orderId.toStdString();
    EXPECT_EQ(t.price, o->price);
    EXPECT_EQ(t.stockCode, o->stockCode);
    EXPECT_EQ(t.tradeDate, o->orderDate);
    EXPECT_EQ(t.sourceId, o->sourceId);
    EXPECT_GE(t.tradeTime, o->sendTime);
  }
}

}  // namespace
