#include "core/service/stream_data_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace tiller;

namespace {

QuoteModel quote(const QString& code, const QString& board = QStringLiteral("RG"), qint64 last = 100) {
  QuoteModel q;
  q.stockCode = code;
  q.board = board;
  q.lastPrice = last;
  return q;
}
QString code(int i) { return QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')); }

template <class List>
std::vector<QString> codes(const List& list) {
  std::vector<QString> out;
  for (const auto& r : list) out.push_back(r.stockCode);
  return out;
}

DailyChartIndexDataModel indexChart(const QString& code, std::vector<std::pair<qint64, qint64>> dateClose) {
  DailyChartIndexDataModel m;
  m.indexCode = code;
  for (auto [date, close] : dateClose) {
    ArrayDailyChartIndexDataModel p;
    p.date = date;
    p.close = close;
    m.points.push_back(p);
  }
  return m;
}
std::vector<std::pair<qint64, qint64>> points(const DailyChartIndexDataModel& m) {
  std::vector<std::pair<qint64, qint64>> out;
  for (auto& p : m.points) out.emplace_back(p.date, p.close);
  return out;
}

}  // namespace

// Capped replace-or-append of quotes (the order and trade books share the rule).
TEST(StreamStore, QuoteOfAStoredKeyReplacesInPlace) {
  HandleStreamDataController s;
  s.handleStreamDataQuote(quote("BBCA"));
  s.handleStreamDataQuote(quote("BBRI"));
  s.handleStreamDataQuote(quote("BBCA", "RG", 200));
  EXPECT_EQ(codes(s.listQuote), (std::vector<QString>{"BBCA", "BBRI"}));
  EXPECT_EQ(s.listQuote.at(0).lastPrice, 200);
}

TEST(StreamStore, KeysCompareCodeAndBoardExactly) {
  HandleStreamDataController s;
  s.handleStreamDataQuote(quote("BBCA", "RG"));
  s.handleStreamDataQuote(quote("BBCA", "TN"));
  s.handleStreamDataQuote(quote("bbca", "RG"));
  s.handleStreamDataQuote(quote("", ""));
  s.handleStreamDataQuote(quote("", "", 7));
  ASSERT_EQ(s.listQuote.size(), 4u);
  EXPECT_EQ(s.listQuote.at(3).lastPrice, 7);
}

TEST(StreamStore, CapTable) {
  // What a full list of 100 does with each kind of new record; eviction
  // happens only when a new key is appended.
  struct Case {
    const char* what;
    QString incoming;
    size_t size;
    QString first;
    QString last;
    qint64 storedPriceOf;  // index of the incoming key afterwards
  } cases[] = {
      {"new key evicts the oldest", "NEW", 100, code(1), "NEW", 99},
      {"stored key replaces, nothing evicted", code(50), 100, code(0), code(99), 50},
      {"key of the first record replaces it", code(0), 100, code(0), code(99), 0},
      {"key of the last record replaces it", code(99), 100, code(0), code(99), 99},
  };
  for (const Case& c : cases) {
    HandleStreamDataController s;
    for (int i = 0; i < HandleStreamDataController::maxData; ++i) s.handleStreamDataQuote(quote(code(i)));
    int notified = 0;
    auto sub = s.listQuote.listen([&](const auto&) { ++notified; });
    notified = 0;  // past the call at once
    s.handleStreamDataQuote(quote(c.incoming, "RG", 555));
    EXPECT_EQ(notified, 1) << c.what;
    ASSERT_EQ(s.listQuote.size(), c.size) << c.what;
    EXPECT_EQ(s.listQuote.at(0).stockCode, c.first) << c.what;
    EXPECT_EQ(s.listQuote.value().back().stockCode, c.last) << c.what;
    EXPECT_EQ(s.listQuote.at(size_t(c.storedPriceOf)).lastPrice, 555) << c.what;
  }
}

// Many more stocks than the cap, pushed round after round (a market wider
// than the store): each new key evicts the oldest, a stored key is found and
// replaced in place, and the list stays in the order the keys came.
TEST(StreamStore, LongRunOfEvictionsKeepsOrderAndFindsEveryKey) {
  HandleStreamDataController s;
  const int stocks = 150;
  for (int round = 0; round < 20; ++round)
    for (int i = 0; i < stocks; ++i) s.handleStreamDataQuote(quote(code(i), "RG", round * 1000 + i));
  ASSERT_EQ(s.listQuote.size(), 100u);
  std::vector<QString> expected;
  for (int i = stocks - 100; i < stocks; ++i) expected.push_back(code(i));
  EXPECT_EQ(codes(s.listQuote), expected);
  // The newest 100 are found through the index; the evicted are not.
  for (int i = 0; i < stocks; ++i) {
    const QuoteModel* q = s.quoteOf(code(i), "RG");
    if (i < stocks - 100) {
      EXPECT_EQ(q, nullptr) << i;
      continue;
    }
    ASSERT_NE(q, nullptr) << i;
    EXPECT_EQ(q->lastPrice, 19 * 1000 + i);
  }
  EXPECT_EQ(s.quoteOf(code(120), "TN"), nullptr);
  // A stored key in the middle: replaced where it stands, nothing evicted.
  s.handleStreamDataQuote(quote(code(120), "RG", 7));
  EXPECT_EQ(codes(s.listQuote), expected);
  EXPECT_EQ(s.listQuote.at(70).lastPrice, 7);
  EXPECT_EQ(s.quoteOf(code(120), "RG")->lastPrice, 7);
}

// Lists changed from outside the store (a reset, a test that sets them) are
// looked up anew: no stale position is used.
TEST(StreamStore, ListsChangedFromOutsideAreIndexedAgain) {
  HandleStreamDataController s;
  for (int i = 0; i < 5; ++i) s.handleStreamDataQuote(quote(code(i)));
  s.listQuote.clear();
  EXPECT_EQ(s.quoteOf(code(3), "RG"), nullptr);
  s.handleStreamDataQuote(quote(code(3), "RG", 9));
  EXPECT_EQ(codes(s.listQuote), std::vector<QString>{code(3)});
  s.handleStreamDataQuote(quote(code(3), "RG", 10));
  EXPECT_EQ(s.listQuote.size(), 1u);
  EXPECT_EQ(s.quoteOf(code(3), "RG")->lastPrice, 10);

  IndexQuoteModel a, b;
  a.indexCode = "LQ45";
  b.indexCode = "COMPOSITE";
  s.handleStreamDataIndex(a);
  s.listIndexQuote.set({b, a});
  a.lastPrice = 5;
  s.handleStreamDataIndex(a);
  ASSERT_EQ(s.listIndexQuote.size(), 2u);
  EXPECT_EQ(s.listIndexQuote.at(1).lastPrice, 5);
}

TEST(StreamStore, OrderAndTradeBooksAreCappedAlike) {
  HandleStreamDataController s;
  for (int i = 0; i <= HandleStreamDataController::maxData; ++i) {
    OrderBookModel ob;
    ob.stockCode = code(i);
    ob.board = "RG";
    s.handleStreamDataOrderbook(ob);
    TradeBookModel tb;
    tb.stockCode = code(i);
    tb.board = "RG";
    s.handleStreamDataTradeBook(tb);
  }
  EXPECT_EQ(s.listOrderBook.size(), 100u);
  EXPECT_EQ(s.listOrderBook.at(0).stockCode, code(1));
  EXPECT_EQ(s.listTradeBook.size(), 100u);
  EXPECT_EQ(s.listTradeBook.at(0).stockCode, code(1));
}

TEST(StreamStore, IndexQuotesAndBrokerSummariesHaveNoCap) {
  HandleStreamDataController s;
  for (int i = 0; i < 150; ++i) {
    IndexQuoteModel iq;
    iq.indexCode = code(i);
    s.handleStreamDataIndex(iq);
    BrokerSummaryModel bs;
    bs.stockCode = code(i);
    bs.board = "RG";
    s.handleStreamDataBrokerSummary(bs);
  }
  IndexQuoteModel again;
  again.indexCode = code(3);
  again.lastPrice = 9;
  s.handleStreamDataIndex(again);
  EXPECT_EQ(s.listIndexQuote.size(), 150u);
  EXPECT_EQ(s.listIndexQuote.at(3).lastPrice, 9);
  EXPECT_EQ(s.listBrokerSummary.size(), 150u);
}

TEST(StreamStore, RunningTradesKeepTheNewest39NewestFirst) {
  HandleStreamDataController s;
  for (int i = 0; i < 40; ++i) {
    RunningTradesModel t;
    t.stockCode = "BBCA";  // the same trade twice is two trades
    t.time = 90000 + i;
    s.handleStreamDataRunningTrades(t);
  }
  ASSERT_EQ(s.listRunningTrades.size(), 39u);
  EXPECT_EQ(s.listRunningTrades.at(0).time, 90039);
  EXPECT_EQ(s.listRunningTrades.at(38).time, 90001);
  // A whole-market feed: thousands more, still the newest 39 in order.
  for (int i = 40; i < 5000; ++i) {
    RunningTradesModel t;
    t.time = 90000 + i;
    s.handleStreamDataRunningTrades(t);
  }
  ASSERT_EQ(s.listRunningTrades.size(), 39u);
  for (size_t i = 0; i < 39; ++i) EXPECT_EQ(s.listRunningTrades.at(i).time, 90000 + 4999 - qint64(i)) << i;
}

TEST(StreamStore, BrokerRankingsKeepOnlyTheLastReply) {
  HandleStreamDataController s;
  BrokerRankingModel a, b;
  a.listArrayBrokerRanking.push_back({"YP", 1});
  b.listArrayBrokerRanking.push_back({"CC", 2});
  s.handleStreamDataBrokerRankingAll(a);
  s.handleStreamDataBrokerRankingAll(b);
  ASSERT_EQ(s.listBrokerRanking.size(), 1u);
  EXPECT_EQ(s.listBrokerRanking.at(0), b);
  BrokerRankingByStockModel c;
  s.handleStreamDataBrokerRankingByStock(c);
  s.handleStreamDataBrokerRankingByStock(c);
  EXPECT_EQ(s.listBrokerRankingByStock.size(), 1u);
}

TEST(StreamStore, ChartMergeTable) {
  using P = std::vector<std::pair<qint64, qint64>>;
  struct Case {
    const char* what;
    std::optional<P> stored;  // none: no stored record for the key
    P incoming;
    P result;
  } cases[] = {
      {"first chart of its key is sorted", std::nullopt, {{20240103, 3}, {20240102, 2}}, {{20240102, 2}, {20240103, 3}}},
      {"newer figures replace the stored day, new days are added",
       P{{20240102, 2}, {20240103, 3}},
       {{20240104, 40}, {20240103, 30}},
       {{20240102, 2}, {20240103, 30}, {20240104, 40}}},
      {"stored record without points takes all", P{}, {{20240105, 5}, {20240101, 1}}, {{20240101, 1}, {20240105, 5}}},
      {"a date repeated in one reply keeps its first point", P{{20240101, 1}}, {{20240102, 7}, {20240102, 8}},
       {{20240101, 1}, {20240102, 7}}},
      {"the first point of a repeated date replaces the stored one", P{{20240102, 2}},
       {{20240102, 7}, {20240103, 3}, {20240102, 8}}, {{20240102, 7}, {20240103, 3}}},
      {"a new key keeps the first point of a repeated date", std::nullopt, {{20240103, 3}, {20240102, 2}, {20240103, 9}},
       {{20240102, 2}, {20240103, 3}}},
      {"an empty reply keeps the stored points", P{{20240101, 1}}, {}, {{20240101, 1}}},
  };
  for (const Case& c : cases) {
    HandleStreamDataController s;
    s.handleStreamDataDailyIndexChart(indexChart("OTHER", {{20240101, 1}}));
    if (c.stored) s.handleStreamDataDailyIndexChart(indexChart("LQ45", *c.stored));
    s.handleStreamDataDailyIndexChart(indexChart("ZZZ", {}));
    s.handleStreamDataDailyIndexChart(indexChart("LQ45", c.incoming));
    const auto& list = s.listDailyIndexChart.value();
    ASSERT_EQ(list.size(), 3u) << c.what;
    EXPECT_EQ(list.back().indexCode, "LQ45") << c.what;  // every update moves its record to the end
    EXPECT_EQ(points(list.back()), c.result) << c.what;
  }
}

TEST(StreamStore, AnIndexHistoryLastsWhileAWindowShowsIt) {
  HandleStreamDataController s;
  const auto stored = [&s](const QString& code) {
    return std::any_of(s.listDailyIndexChart.begin(), s.listDailyIndexChart.end(),
                       [&](const DailyChartIndexDataModel& r) { return r.indexCode == code; });
  };
  // Two windows on IDX30, one of them moving on to LQ45.
  s.useDailyIndexChart("", "IDX30");
  s.useDailyIndexChart("", "IDX30");
  s.handleStreamDataDailyIndexChart(indexChart("IDX30", {{20240101, 1}}));
  s.handleStreamDataDailyIndexChart(indexChart("OTHER", {{20240101, 1}}));  // asked by no window
  s.useDailyIndexChart("IDX30", "LQ45");
  EXPECT_TRUE(stored("IDX30"));
  // LQ45 is let go of before its reply comes: the late reply is not kept.
  s.useDailyIndexChart("LQ45", "");
  s.handleStreamDataDailyIndexChart(indexChart("LQ45", {{20240101, 1}}));
  EXPECT_FALSE(stored("LQ45"));
  // The last window on IDX30 closes: its history goes, the other stays.
  s.useDailyIndexChart("IDX30", "");
  EXPECT_FALSE(stored("IDX30"));
  EXPECT_TRUE(stored("OTHER"));
  s.useDailyIndexChart("IDX30", "");  // a second release changes nothing
  // Asked again, it is kept again.
  s.useDailyIndexChart("", "IDX30");
  s.handleStreamDataDailyIndexChart(indexChart("IDX30", {{20240102, 2}}));
  EXPECT_TRUE(stored("IDX30"));
}

TEST(StreamStore, StockChartsAreCappedAndKeyedByCodeAndBoard) {
  HandleStreamDataController s;
  for (int i = 0; i <= HandleStreamDataController::maxData; ++i) {
    DailyChartDataModel m;
    m.stockCode = code(i);
    m.board = "RG";
    m.points = {{20240102}, {20240101}};
    s.handleStreamDataDailyChart(m);
  }
  ASSERT_EQ(s.listDailyChart.size(), 100u);
  EXPECT_EQ(s.listDailyChart.at(0).stockCode, code(1));
  EXPECT_EQ(s.listDailyChart.at(0).points, (std::vector<ArrayDailyChartDataModel>{{20240101}, {20240102}}));
  DailyChartDataModel tn;
  tn.stockCode = code(5);
  tn.board = "TN";
  s.handleStreamDataDailyChart(tn);  // a new key: the oldest goes
  EXPECT_EQ(s.listDailyChart.size(), 100u);
  EXPECT_EQ(s.listDailyChart.at(0).stockCode, code(2));
  DailyChartDataModel again;
  again.stockCode = code(50);
  again.board = "RG";
  s.handleStreamDataDailyChart(again);  // a stored key: nothing evicted, moved to the end
  EXPECT_EQ(s.listDailyChart.size(), 100u);
  EXPECT_EQ(s.listDailyChart.value().back().stockCode, code(50));
}

TEST(StreamStore, ListenersSeeTheFinalStateOncePerRecord) {
  HandleStreamDataController s;
  std::vector<size_t> seen;
  auto sub = s.listRunningTrades.listen([&](const auto& list) { seen.push_back(list.size()); });
  for (int i = 0; i < 41; ++i) s.handleStreamDataRunningTrades({});
  ASSERT_EQ(seen.size(), 42u);  // at once, then once per record
  EXPECT_EQ(seen.front(), 0u);
  EXPECT_EQ(seen.back(), 39u);
}

TEST(StreamStore, ALateListenerIsCalledAtOnceWithTheStoredRecords) {
  HandleStreamDataController s;
  QuoteModel q;
  q.stockCode = "BBCA";
  q.board = "RG";
  s.handleStreamDataQuote(q);
  IndexQuoteModel i;
  i.indexCode = "LQ45";
  s.handleStreamDataIndex(i);
  s.handleStreamDataDailyIndexChart(indexChart("LQ45", {{20240101, 1}}));
  s.handleStreamDataBrokerRankingAll({});

  std::vector<QString> quotes, indices, charts;
  std::vector<size_t> rankings, trades;
  SubscriptionBag subs;
  subs += s.listQuote.listen([&](const auto& l) { quotes.push_back(l.front().stockCode); });
  subs += s.listIndexQuote.listen([&](const auto& l) { indices.push_back(l.at(0).indexCode); });
  subs += s.listDailyIndexChart.listen([&](const auto& l) { charts.push_back(l.at(0).indexCode); });
  subs += s.listBrokerRanking.listen([&](const auto& l) { rankings.push_back(l.size()); });
  subs += s.listRunningTrades.listen([&](const auto& l) { trades.push_back(l.size()); });
  EXPECT_EQ(quotes, std::vector<QString>{"BBCA"});
  EXPECT_EQ(indices, std::vector<QString>{"LQ45"});
  EXPECT_EQ(charts, std::vector<QString>{"LQ45"});
  EXPECT_EQ(rankings, std::vector<size_t>{1});
  EXPECT_EQ(trades, std::vector<size_t>{0});  // an empty list too
  // Then once per change, as before.
  s.handleStreamDataQuote(q);
  EXPECT_EQ(quotes.size(), 2u);
}

// While a list tells of a push, a listener can tell whether it is of another
// stock (and pass it by); told otherwise, it must look its record up.
TEST(StreamStore, APushNamesItsStockToTheListenersOfItsListOnly) {
  HandleStreamDataController s;
  s.handleStreamDataQuote(quote("BBCA"));
  struct Seen {
    QString pushed;
    bool otherThanBbca, otherThanBbri, otherBoard, bookOtherThanBbri;
  };
  std::vector<Seen> seen;
  bool nested = false;
  SubscriptionBag subs;
  subs += s.listQuote.listen([&](const auto& l) {
    seen.push_back({l.back().stockCode, s.pushedAnother(s.listQuote, "BBCA", "RG"),
                    s.pushedAnother(s.listQuote, "BBRI", "RG"), s.pushedAnother(s.listQuote, "BBRI", "TN"),
                    s.pushedAnother(s.listOrderBook, "BBRI", "RG")});
    // A push made while the listeners are told names its own stock, then the first is named again.
    if (nested && l.back().stockCode == "BBRI") {
      nested = false;
      s.handleStreamDataQuote(quote("TLKM"));
      seen.push_back({"after", s.pushedAnother(s.listQuote, "BBCA", "RG"),
                      s.pushedAnother(s.listQuote, "BBRI", "RG"), false, false});
    }
  });
  ASSERT_EQ(seen.size(), 1u);  // told at once, of no push: every listener looks up
  EXPECT_FALSE(seen[0].otherThanBbca);
  EXPECT_FALSE(seen[0].otherThanBbri);

  seen.clear();
  s.handleStreamDataQuote(quote("BBRI"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].otherThanBbca);
  EXPECT_FALSE(seen[0].otherThanBbri);
  EXPECT_TRUE(seen[0].otherBoard);  // the board is part of the stock
  EXPECT_FALSE(seen[0].bookOtherThanBbri);  // the books' list is not being told

  seen.clear();
  nested = true;
  s.handleStreamDataQuote(quote("BBRI", "RG", 300));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].pushed, "TLKM");
  EXPECT_TRUE(seen[1].otherThanBbri);
  EXPECT_EQ(seen[2].pushed, "after");
  EXPECT_TRUE(seen[2].otherThanBbca);
  EXPECT_FALSE(seen[2].otherThanBbri);

  // Outside a push, and for a list changed from outside, nothing is named.
  EXPECT_FALSE(s.pushedAnother(s.listQuote, "BBCA", "RG"));
  seen.clear();
  s.listQuote.refresh();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].otherThanBbca);
  EXPECT_FALSE(seen[0].otherThanBbri);
}
