#pragma once
// The one shared store of live market data. The market decoders hand every
// record to a handler here; each handler merges it into an observable list
// and notifies that list's listeners once, with the final state. Windows
// listen to the lists and pick out their own records by key. The lists are
// capped so that a long run does not grow them without bound, and live as
// long as the store (across logout and reconnection).
//
// Registered once, permanently, in the service registry; the decoders look it
// up by type for every package.

#include "core/model/market_models.h"
#include "core/base/rx.h"

namespace tiller {

class HandleStreamDataController {
 public:
  // Stock-keyed lists: at most maxData records. Index quotes and broker
  // summaries grow only with the distinct instruments that windows ask for.
  // A new listener is called at once with the list as it stands, so a window
  // that opens late shows the latest records without waiting for a change.
  RxList<QuoteModel> listQuote{callAtOnce};
  RxList<OrderBookModel> listOrderBook{callAtOnce};
  RxList<IndexQuoteModel> listIndexQuote{callAtOnce};
  RxList<DailyChartDataModel> listDailyChart{callAtOnce};
  RxList<DailyChartIndexDataModel> listDailyIndexChart{callAtOnce};
  RxList<TradeBookModel> listTradeBook{callAtOnce};
  RxList<BrokerSummaryModel> listBrokerSummary{callAtOnce};
  RxList<RunningTradesModel> listRunningTrades{callAtOnce};  // newest first
  RxList<BrokerRankingModel> listBrokerRanking{callAtOnce};  // the last reply only
  RxList<BrokerRankingByStockModel> listBrokerRankingByStock{callAtOnce};
  static constexpr int maxRunningTrades = 39;
  static constexpr int maxData = 100;

  // Capped replace-or-append by stock code and board: a record of a stored
  // key takes its place; a new key is appended, and only then, when the
  // list is full, the oldest position is evicted first.
  void handleStreamDataQuote(QuoteModel record);
  void handleStreamDataOrderbook(OrderBookModel record);
  void handleStreamDataTradeBook(TradeBookModel record);
  // Replace-or-append without a cap.
  void handleStreamDataBrokerSummary(BrokerSummaryModel record);  // stock code and board
  void handleStreamDataIndex(IndexQuoteModel record);             // index code
  // Inserted at the front; the list keeps the newest maxRunningTrades.
  void handleStreamDataRunningTrades(RunningTradesModel record);
  // Chart merge: a new key is stored with its points sorted by date (evicting
  // the oldest position when full); a stored key takes the new points, a
  // newer point replacing the stored point of its date, stays sorted by
  // date and moves to the end of the list. A date repeated within one reply
  // keeps its first point.
  void handleStreamDataDailyChart(DailyChartDataModel record);
  void handleStreamDataDailyIndexChart(DailyChartIndexDataModel record);
  // Replace all: the list holds exactly the last record.
  void handleStreamDataBrokerRankingAll(BrokerRankingModel record);
  void handleStreamDataBrokerRankingByStock(BrokerRankingByStockModel record);

  // The registered store, or nullptr (headless tests without one).
  static HandleStreamDataController* find();
};

}  // namespace tiller
