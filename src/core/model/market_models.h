#pragma once
// The live market records that the decoders build and the real-time store
// keeps. Plain values: a new package always carries its record whole, so a
// record is replaced, never patched. A number the server has not sent yet
// reads as 0.

#include <QString>

#include <optional>
#include <vector>

namespace tiller {

// Package 9: the quote of one stock on one board. Change percent in hundredths.
struct QuoteModel {
  QString stockCode;
  QString board;
  qint64 prevPrice = 0;
  qint64 lastPrice = 0;
  qint64 change = 0;
  qint64 changePercent = 0;
  qint64 openPrice = 0;
  qint64 highPrice = 0;
  qint64 lowPrice = 0;
  qint64 frequency = 0;
  qint64 volume = 0;
  qint64 value = 0;
  qint64 bidPrice = 0;
  qint64 offerPrice = 0;
  qint64 iep = 0;
  qint64 iev = 0;
  bool operator==(const QuoteModel&) const = default;
};

// Package 8: the quote of one index. Levels and change in thousandths of a
// point, change percent in thousandths of a percent.
struct IndexQuoteModel {
  QString indexCode;
  qint64 lastPrice = 0;
  qint64 prevPrice = 0;
  qint64 openPrice = 0;
  qint64 highPrice = 0;
  qint64 lowPrice = 0;
  qint64 change = 0;
  qint64 changePercent = 0;
  qint64 frequency = 0;
  qint64 volume = 0;
  qint64 value = 0;
  qint64 up = 0;
  qint64 down = 0;
  qint64 marketValue = 0;
  bool operator==(const IndexQuoteModel&) const = default;
};

// Package 10: the queued bids and offers of one stock on one board.
struct Bid {
  qint64 price = 0;
  qint64 volume = 0;
  qint64 orderCount = 0;
  bool operator==(const Bid&) const = default;
};
using Offer = Bid;
struct OrderBookModel {
  QString stockCode;
  QString board;
  std::vector<Bid> bids;
  std::vector<Offer> offers;
  bool operator==(const OrderBookModel&) const = default;
};

// Package 11: the day's trades of one stock on one board, by price.
struct ArrayTradeBook {
  qint64 price = 0;
  qint64 frequency = 0;
  qint64 volume = 0;
  qint64 value = 0;
  bool operator==(const ArrayTradeBook&) const = default;
};
struct TradeBookModel {
  QString stockCode;
  QString board;
  std::vector<ArrayTradeBook> rows;
  bool operator==(const TradeBookModel&) const = default;
};

// Package 12: what each broker bought and sold of one stock on one board.
struct ArrayBuyerBS {
  QString brokerCode;
  qint64 averagePrice = 0;
  qint64 volume = 0;
  bool operator==(const ArrayBuyerBS&) const = default;
};
using ArraySellerBS = ArrayBuyerBS;
struct BrokerSummaryModel {
  QString stockCode;
  QString board;
  qint64 prevPrice = 0;
  std::vector<ArrayBuyerBS> buyers;
  std::vector<ArraySellerBS> sellers;
  bool operator==(const BrokerSummaryModel&) const = default;
};

// Package 7: one trade on the exchange (no board). Time hhmmss.
struct RunningTradesModel {
  QString stockCode;
  qint64 time = 0;
  qint64 lastPrice = 0;
  qint64 change = 0;
  qint64 changePercent = 0;
  qint64 volume = 0;
  bool operator==(const RunningTradesModel&) const = default;
};

// Package 38: the daily history of one stock; only the dates are kept.
struct ArrayDailyChartDataModel {
  qint64 date = 0;  // yyyymmdd
  bool operator==(const ArrayDailyChartDataModel&) const = default;
};
struct DailyChartDataModel {
  QString stockCode;
  QString board;
  std::vector<ArrayDailyChartDataModel> points;
  bool operator==(const DailyChartDataModel&) const = default;
};

// Package 42: the daily history of one index.
struct ArrayDailyChartIndexDataModel {
  qint64 date = 0;  // yyyymmdd
  qint64 open = 0;
  qint64 high = 0;
  qint64 low = 0;
  qint64 close = 0;
  qint64 frequency = 0;
  qint64 volume = 0;
  qint64 value = 0;
  bool operator==(const ArrayDailyChartIndexDataModel&) const = default;
};
struct DailyChartIndexDataModel {
  QString indexCode;
  std::vector<ArrayDailyChartIndexDataModel> points;
  bool operator==(const DailyChartIndexDataModel&) const = default;
};

// Package 55, ranking type 0: every broker's totals over a period.
struct ArrayBrokerRanking {
  QString brokerCode;
  qint64 totalFrequency = 0;
  qint64 totalVolume = 0;
  qint64 totalValue = 0;
  qint64 buyFrequency = 0;
  qint64 buyVolume = 0;
  qint64 buyValue = 0;
  qint64 sellFrequency = 0;
  qint64 sellVolume = 0;
  qint64 sellValue = 0;
  bool operator==(const ArrayBrokerRanking&) const = default;
};
struct BrokerRankingModel {
  std::vector<ArrayBrokerRanking> listArrayBrokerRanking;
  // The period the reply answers (yyyymmdd), as the server repeats it; 0 when unknown.
  qint64 fromDate = 0;
  qint64 toDate = 0;
  bool operator==(const BrokerRankingModel&) const = default;
};

// Package 55, ranking type 1: the buyers and sellers of one stock.
struct ArrayBuyerBR {
  QString brokerCode;
  qint64 averagePrice = 0;
  qint64 frequency = 0;
  qint64 volume = 0;
  qint64 value = 0;
  bool operator==(const ArrayBuyerBR&) const = default;
};
using ArraySellerBR = ArrayBuyerBR;
struct BrokerRankingByStockModel {
  std::vector<ArrayBuyerBR> listArrayBrokerRankingBuyer;
  std::vector<ArraySellerBR> listArrayBrokerRankingSeller;
  // What the reply answers, as the server repeats it: the period (yyyymmdd,
  // 0 when unknown), the board number (RG 0, TN 1, NG 2, 255 any) and the stock.
  qint64 fromDate = 0;
  qint64 toDate = 0;
  int board = 255;
  QString stockCode;
  bool operator==(const BrokerRankingByStockModel&) const = default;
};

// Package 46: the stock codes of one ranking, in the server's order. Ranking
// types of the stock-ranking view: 1 "Top Active", 8 "Top Gainer", 6 "Top Losser".
struct ArrayStockRankingModel {
  QString stockCode;
  bool operator==(const ArrayStockRankingModel&) const = default;
};
struct StockRankingModel {
  std::optional<int> rankingType;
  std::vector<ArrayStockRankingModel> rows;
  bool operator==(const StockRankingModel&) const = default;
};

}  // namespace tiller
