/*
 * Keeps one observable list per ranking type: a request creates or empties it and a reply fills
 * that same object, so listeners attached earlier stay attached.
 */
#include "core/service/stock_ranking_data_service.h"

#include "core/base/service_registry.h"
#include "core/bridge/stock_ranking_requests.h"

namespace tiller {

StockRankingRequests* StockRankingRequests::find() { return registry().find<StockRankingRequests>(); }

void StockRankingDataService::requestStockRanking(int rankingType) {
  // Without a registered sender nothing goes out, yet the list is still made or emptied.
  if (auto* r = StockRankingRequests::find()) r->stockRankingRequest(rankingType);
  auto& list = rankings[rankingType];
  if (!list)
    list = std::make_shared<RankingList>();
  else
    list->clear();
}

void StockRankingDataService::onRequestSuccess(const StockRankingModel& model) {
  if (!model.rankingType) return;
  RankingList* list = ranking(*model.rankingType);
  if (!list) return;
  list->assign(model.rows);
}

// Looks up without inserting, so asking never creates an entry.
StockRankingDataService::RankingList* StockRankingDataService::ranking(int rankingType) const {
  auto it = rankings.find(rankingType);
  return it == rankings.end() ? nullptr : it->second.get();
}

StockRankingDataService* StockRankingDataService::find() { return registry().find<StockRankingDataService>(); }

}  // namespace tiller
