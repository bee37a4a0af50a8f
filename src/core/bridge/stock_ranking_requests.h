#pragma once
// The market request behind the stock-ranking data service. The market
// library installs its implementation in the service registry; without one
// nothing is sent and the ranking's list stays empty.

namespace tiller {

class StockRankingRequests {
 public:
  virtual ~StockRankingRequests() = default;
  virtual void stockRankingRequest(int rankingType) = 0;

  // The registered implementation, or nullptr.
  static StockRankingRequests* find();
};

}  // namespace tiller
