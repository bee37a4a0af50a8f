/*
 * Decodes running trades and daily chart data into models. Three of the four dispatcher entries
 * pass the model to toStore together with the store method that takes it; the entry for a single
 * daily point drops it. The two point readers advance the cursor by the same 40 bytes, though one
 * of them keeps just the date.
 */
#include "market/trade_chart_packages.h"

#include "core/wire/encoder_message.h"
#include "market/package_reading.h"

namespace tiller {

namespace {

// Six 4-byte fields and two 8-byte fields: 6 * 4 + 2 * 8 = 40.
constexpr qsizetype kPointSize = 40;

ArrayDailyChartIndexDataModel readPoint(ByteToObject& r) {
  ArrayDailyChartIndexDataModel p;
  p.date = r.encrypt4();
  p.open = r.encrypt4();
  p.high = r.encrypt4();
  p.low = r.encrypt4();
  p.close = r.encrypt4();
  p.frequency = r.encrypt4();
  p.volume = r.encrypt8();
  p.value = r.encrypt8();
  return p;
}

// A stock's point keeps only its date; the other seven fields are stepped over.
ArrayDailyChartDataModel readStockPoint(ByteToObject& r) {
  ArrayDailyChartDataModel p;
  p.date = r.encrypt4();
  // Steps over 40 - 4 = 36 bytes, which puts the cursor at the start of the next point.
  r.skip(kPointSize - 4);
  return p;
}

}  // namespace

RunningTradesModel decodeRunningTrade(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  RunningTradesModel t;
  t.stockCode = r.readString();
  t.time = r.encrypt4();
  r.skip(8);
  t.lastPrice = r.encrypt4();
  t.change = r.getDouble();
  t.changePercent = r.getDouble();
  t.volume = r.encrypt4();
  // Fills no field, but makes the two closing bytes part of the layout that a package must have.
  r.skip(2);
  return t;
}

DailyChartDataModel decodeDailyChart(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  DailyChartDataModel m;
  readStockKey(r, m);
  r.skip(1);
  m.points = readRows(r, kPointSize, readStockPoint);
  return m;
}

DailyChartIndexDataModel decodeDailyIndexChart(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  DailyChartIndexDataModel m;
  m.indexCode = r.readString();
  r.skip(1);
  m.points = readRows(r, kPointSize, readPoint);
  return m;
}

DailyChartDataModel decodeDailyChartPoint(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  DailyChartDataModel m;
  readStockKey(r, m);
  // The point follows the stock key directly, without the extra byte and the rows of the full
  // history.
  m.points.push_back(readStockPoint(r));
  return m;
}

void runningTradesPKG(const QByteArray& package) {
  toStore(decodeRunningTrade(package), &HandleStreamDataController::handleStreamDataRunningTrades);
}

void dailyChartDataPKG(const QByteArray& package) {
  toStore(decodeDailyChart(package), &HandleStreamDataController::handleStreamDataDailyChart);
}

void dailyindexchartdataPKG(const QByteArray& package) {
  toStore(decodeDailyIndexChart(package), &HandleStreamDataController::handleStreamDataDailyIndexChart);
}

// The result is dropped, yet a short body still throws as it does for the other entries.
void realtimeDailychartStock(const QByteArray& package) { (void)decodeDailyChartPoint(package); }

}  // namespace tiller
