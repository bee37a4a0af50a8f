// Packages 7, 16, 38 and 42: running trades and daily charts.
#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "core/wire/codec_errors.h"
#include "core/wire/package_envelope.h"
#include "market/market_fixtures.h"
#include "market/read_header_market_info.h"
#include "market/trade_chart_packages.h"

#include <gtest/gtest.h>

using namespace tiller;
using namespace tiller::test;

namespace {

QByteArray package(int id, const QByteArray& body) { return PackageEnvelope::buildPlain(id, body); }

QByteArray runningTradeBody() {
  // The eight bytes of 03 and the last two bytes have no place in the model, and 0xFFFFFFFE must
  // come out as -2, so that field is signed.
  return str("GOTO") + u32(93015) + u64(0x0303030303030303ULL) + u32(86) + u32(0xFFFFFFFE) + u32(250) +
         u32(4200000) + QByteArray("\x08\x09", 2);
}

// A daily point whose fields all differ: date, open, high, low, close,
// frequency, volume, value.
QByteArray point(quint64 date, quint64 base) {
  // With base 100 the prices are 101 to 104, the frequency 105, the volume 100006 and the value
  // 10000007. With base 900000 the value is 90000000007, which needs the 64-bit field.
  return u32(date) + u32(base + 1) + u32(base + 2) + u32(base + 3) + u32(base + 4) + u32(base + 5) +
         u64(base * 1000 + 6) + u64(base * 100000 + 7);
}
// Repeats the arithmetic of point() field by field; change the two together.
ArrayDailyChartIndexDataModel pointModel(qint64 date, qint64 base) {
  return {date, base + 1, base + 2, base + 3, base + 4, base + 5, base * 1000 + 6, base * 100000 + 7};
}

QByteArray stockChartBody() {
  // The single byte before the count has to be stepped over, or the count would be read one byte
  // early. The dates are out of order on purpose, to tell the decoder's order from the store's.
  return str("BBRI") + str("RG") + QByteArray(1, '\x11') + u32(3) + point(20240105, 100) + point(20240103, 200) +
         point(20240104, 300);
}
QByteArray indexChartBody() {
  return str("LQ45") + QByteArray(1, '\x22') + u32(2) + point(20240103, 900000) + point(20240102, 800000);
}

}  // namespace

TEST(RunningTradeDecoder, FieldsAndTheDroppedOnes) {
  const RunningTradesModel t = decodeRunningTrade(package(7, runningTradeBody()));
  EXPECT_EQ(t, (RunningTradesModel{"GOTO", 93015, 86, -2, 250, 4200000}));
  // Tries every shorter length. The last one cuts into the two trailing bytes, so even fields that
  // are dropped must be present.
  for (qsizetype n = 0; n < runningTradeBody().size(); ++n)
    EXPECT_THROW(decodeRunningTrade(package(7, runningTradeBody().left(n))), RangeError) << n;
}

TEST(DailyChartDecoders, StockKeepsDatesInTheOrderReceived) {
  const DailyChartDataModel m = decodeDailyChart(package(38, stockChartBody()));
  EXPECT_EQ(m.stockCode, "BBRI");
  EXPECT_EQ(m.board, "RG");
  // Only the dates are given here; the prices and volumes sent with them do not reach the stock
  // chart's points.
  EXPECT_EQ(m.points, (std::vector<ArrayDailyChartDataModel>{{20240105}, {20240103}, {20240104}}));
  for (qsizetype n = 0; n < stockChartBody().size(); ++n)
    EXPECT_THROW(decodeDailyChart(package(38, stockChartBody().left(n))), RangeError) << n;
}

TEST(DailyChartDecoders, IndexKeepsEveryField) {
  const DailyChartIndexDataModel m = decodeDailyIndexChart(package(42, indexChartBody()));
  EXPECT_EQ(m.indexCode, "LQ45");
  EXPECT_EQ(m.points, (std::vector<ArrayDailyChartIndexDataModel>{pointModel(20240103, 900000),
                                                                   pointModel(20240102, 800000)}));
  // A count of zero is a valid chart: the code is kept and the list of points is empty.
  const DailyChartIndexDataModel empty = decodeDailyIndexChart(package(42, str("JII") + QByteArray(1, 0) + u32(0)));
  EXPECT_EQ(empty.indexCode, "JII");
  EXPECT_TRUE(empty.points.empty());
  for (qsizetype n = 0; n < indexChartBody().size(); ++n)
    EXPECT_THROW(decodeDailyIndexChart(package(42, indexChartBody().left(n))), RangeError) << n;
}

TEST(DailyChartDecoders, OnePointOfAStockIsReadWholeAndDropped) {
  auto& store = registry().emplace<HandleStreamDataController>();
  // The single point follows the board directly, with neither the extra byte nor a count.
  const QByteArray body = str("BBRI") + str("RG") + point(20240105, 100);
  const DailyChartDataModel m = decodeDailyChartPoint(package(16, body));
  EXPECT_EQ(m.points, (std::vector<ArrayDailyChartDataModel>{{20240105}}));
  EXPECT_THROW(decodeDailyChartPoint(package(16, body.chopped(1))), RangeError);
  int changes = 0;
  auto sub = store.listDailyChart.listen([&](const auto&) { ++changes; });
  // Cleared after subscribing, so that a call made by the subscription itself is not counted as a
  // change.
  changes = 0;
  // The package decodes without error, as shown above, yet the reader passes nothing on: the store
  // neither changes nor notifies.
  readHeaderMarketInfo(package(16, body));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(store.listDailyChart.empty());
  registry().reset();
}

TEST(TradeChartPackages, DeliverToTheStore) {
  auto& store = registry().emplace<HandleStreamDataController>();
  readHeaderMarketInfo(package(7, runningTradeBody()));
  readHeaderMarketInfo(package(38, stockChartBody()));
  readHeaderMarketInfo(package(42, indexChartBody()));
  readHeaderMarketInfo(package(7, runningTradeBody().chopped(1)));  // short: dropped
  ASSERT_EQ(store.listRunningTrades.size(), 1u);
  EXPECT_EQ(store.listRunningTrades.at(0).stockCode, "GOTO");
  ASSERT_EQ(store.listDailyChart.size(), 1u);
  // The store keeps a chart sorted by date.
  EXPECT_EQ(store.listDailyChart.at(0).points,
            (std::vector<ArrayDailyChartDataModel>{{20240103}, {20240104}, {20240105}}));
  ASSERT_EQ(store.listDailyIndexChart.size(), 1u);
  // The index chart was sent with 20240103 first, so finding 20240102 in front shows that the
  // store sorts this chart too.
  EXPECT_EQ(store.listDailyIndexChart.at(0).points.front().date, 20240102);
  // The store reference refers to an object held by the registry and must not be used after this.
  registry().reset();
}
