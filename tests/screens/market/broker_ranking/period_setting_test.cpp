// The period of the broker-ranking windows: where a period ends by the local
// hour (today from 17:00, else yesterday), the span of each preset, "Custom",
// and the gate that shows only the reply to the latest request.
#include "screens/market/broker_ranking/period_setting.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

struct ClockScope {
  explicit ClockScope(QDateTime at) : saved(PeriodSetting::clock.function()) {
    PeriodSetting::clock = [at] { return at; };
  }
  ~ClockScope() { PeriodSetting::clock = saved; }
  std::function<QDateTime()> saved;
};

QDateTime at(int day, int hour, int minute) { return QDateTime(QDate(2024, 5, day), QTime(hour, minute)); }

TEST(PeriodSetting, EachPeriodEndsTodayFromFivePmElseYesterday) {
  struct Case {
    QDateTime now;
    int period;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {at(10, 16, 59), 0, "2024/05/09", "2024/05/09"}, {at(10, 17, 0), 0, "2024/05/10", "2024/05/10"},
      {at(10, 10, 0), 1, "2024/05/03", "2024/05/09"},  {at(10, 18, 0), 1, "2024/05/04", "2024/05/10"},
      {at(10, 23, 59), 1, "2024/05/04", "2024/05/10"}, {at(10, 0, 0), 1, "2024/05/03", "2024/05/09"},
      // Thirty calendar days, not a calendar month.
      {at(10, 9, 0), 2, "2024/04/10", "2024/05/09"},   {at(1, 17, 30), 2, "2024/04/02", "2024/05/01"},
  };
  for (const Case& c : cases) {
    ClockScope clock(c.now);
    PeriodSetting p;
    p.initDates();
    p.periodIndex = c.period;
    ASSERT_TRUE(p.setDatePeriod());
    EXPECT_EQ(p.fromDateText.text(), c.from) << c.now.toString().toStdString() << " period " << c.period;
    EXPECT_EQ(p.toDateText.text(), c.to) << c.now.toString().toStdString() << " period " << c.period;
    EXPECT_EQ(p.isSameDay(), c.period == 0);
    EXPECT_EQ(p.endsToday, c.now.time().hour() >= 17);
  }
}

TEST(PeriodSetting, FirstDatesAreTheLastDayAndTheTitleShowsOneDate) {
  for (auto [now, day] : {std::pair{at(10, 16, 59), "2024/05/09"}, std::pair{at(10, 17, 0), "2024/05/10"}}) {
    ClockScope clock(now);
    PeriodSetting p;
    p.initDates();
    EXPECT_EQ(p.fromDateText.text(), day);
    EXPECT_EQ(p.toDateText.text(), day);
    EXPECT_TRUE(p.isSameDay());
    EXPECT_EQ(p.titleText(), day);
    EXPECT_EQ(p.fromDate(), QString(day).remove('/').toLongLong());
  }
}

TEST(PeriodSetting, CustomMovesTheFromDateAtOnceAndKeepsPickedDates) {
  ClockScope clock(at(10, 18, 0));
  PeriodSetting p;
  p.initDates();
  p.onPeriodChanged(std::nullopt);  // nothing chosen: nothing changes
  EXPECT_EQ(p.periodIndex(), 0);
  p.onPeriodChanged(PeriodSetting::kCustom);
  // Thirty days back whatever the hour; the to date stays.
  EXPECT_EQ(p.fromDateText.text(), "2024/04/10");
  EXPECT_EQ(p.toDateText.text(), "2024/05/10");
  p.pickToDate(QDate(2024, 4, 20));
  ASSERT_TRUE(p.setDatePeriod());
  EXPECT_EQ(p.titleText(), "2024/04/10 - 2024/04/20");
  p.pickFromDate(QDate(2024, 4, 20));
  ASSERT_TRUE(p.setDatePeriod());
  EXPECT_EQ(p.titleText(), "2024/04/20");
  // The pickers' ranges follow the other date and today.
  EXPECT_EQ(p.fromLast(), QDate(2024, 4, 20));
  EXPECT_EQ(p.toFirst(), QDate(2024, 4, 20));
  EXPECT_EQ(p.toLast(), QDate(2024, 5, 10));
  p.periodIndex = 7;
  EXPECT_FALSE(p.setDatePeriod());
}

TEST(LatestReplyGate, OnlyTheLatestRequestsReplyIsTaken) {
  const RankingRequest a{20240501, 20240501, 0, "GOTO"}, b{20240501, 20240501, 0, "BBCA"};
  LatestReplyGate gate;
  EXPECT_FALSE(gate.take(a));  // nothing asked yet: a record left in the store
  gate.sent(a);
  gate.sent(b);
  EXPECT_FALSE(gate.take(a));  // late, for the earlier stock
  EXPECT_TRUE(gate.take(b));
  EXPECT_FALSE(gate.take(b));  // nothing owed any more
  // Replies that do not repeat their request: the last one owed is taken.
  gate.sent(a);
  gate.sent(b);
  EXPECT_FALSE(gate.take({}));
  EXPECT_TRUE(gate.take({}));
}

}  // namespace
}  // namespace tiller::test
