#pragma once
// The latest stock ranking of each ranking type that has been asked for: the
// stock codes in the server's order. A ranking window requests a type, then
// looks its list up and listens to it; the reply (package 46) fills that
// list. A type keeps one list for the run: a request empties it and every
// reply fills it, so every window that listens for a type hears every reply
// of it, whichever window asked (the Stock Ranking window and Home's ranking
// never show different rankings).
//
// Registered once, permanently, at start-up; entries are never removed.

#include "core/base/rx.h"
#include "core/model/market_models.h"

#include <map>
#include <memory>

namespace tiller {

class StockRankingDataService {
 public:
  using RankingList = RxList<ArrayStockRankingModel>;

  // Ranking type (1 "Top Active", 8 "Top Gainer", 6 "Top Losser") to its list.
  std::map<int, std::shared_ptr<RankingList>> rankings;

  // Sends the request, then empties the type's list, making it at the first
  // request (the reply arrives in a later network event, so it always finds
  // the emptied list).
  void requestStockRanking(int rankingType);
  // A reply: fills the list of its type; one for a type never requested
  // (or without a type) is dropped.
  void onRequestSuccess(const StockRankingModel& model);

  // The list of a type, or nullptr before its first request.
  RankingList* ranking(int rankingType) const;

  // The registered service, or nullptr.
  static StockRankingDataService* find();
};

}  // namespace tiller
