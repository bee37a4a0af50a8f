#pragma once
// Package 7 (one running trade, live only), 38 (the daily history of a
// stock), 42 (of an index) and 16 (one daily point of a stock, read and
// dropped). A daily point is 40 bytes on the wire: date, open, high, low,
// close, frequency (u32 each), volume and value (s64). The request builders
// of 38 and 42 are in one_shot_requests.h.

#include "core/model/market_models.h"

#include <QByteArray>

namespace tiller {

inline constexpr int kPackageDailyChartPoint = 16;
inline constexpr int kPackageDailyChart = 38;
inline constexpr int kPackageDailyIndexChart = 42;

// The record a rebuilt package carries, read from offset 18. Throw
// RangeError when the body is shorter than its layout; extra bytes are
// ignored. Chart points stay in the order received (the store sorts them).
RunningTradesModel decodeRunningTrade(const QByteArray& package);
DailyChartDataModel decodeDailyChart(const QByteArray& package);
DailyChartIndexDataModel decodeDailyIndexChart(const QByteArray& package);
// Package 16: the stock, the board and the one point's date.
DailyChartDataModel decodeDailyChartPoint(const QByteArray& package);

// Dispatcher entries: decode, then hand the record to the real-time store.
void runningTradesPKG(const QByteArray& package);
void dailyChartDataPKG(const QByteArray& package);
void dailyindexchartdataPKG(const QByteArray& package);
// Decodes the whole point and keeps nothing.
void realtimeDailychartStock(const QByteArray& package);

}  // namespace tiller
