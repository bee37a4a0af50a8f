/*
 * Drives a ranking from request to live quotes. Activation and a type switch both run requestData,
 * which clears the rows and asks the service, then switchTab, which listens to that type's list.
 * Rows arrive through retrieveData, which publishes them and holds their quote streams. The
 * rankingType value picks the list, and active_ decides whether streams may be held. Views read
 * quotes back by code through getQuoteModel or by row through listQuoteData.
 */
#include "screens/market/stock_ranking/ctrl_stock_ranking.h"

#include "core/service/stock_ranking_data_service.h"
#include "core/service/stream_data_service.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"

#include <algorithm>

namespace tiller {

CtrlStockRanking::CtrlStockRanking(QString tag) : AppWidgetController(std::move(tag)) {
  rankingService = StockRankingDataService::find();
  streamData = HandleStreamDataController::find();
  clickMenu = [](const QString& name, const WindowArguments& arguments) {
    if (auto* main = MainController::find(); main && main->menuGroupData) main->menuGroupData->clickMenu(name, arguments);
  };
}

CtrlStockRanking::~CtrlStockRanking() = default;

void CtrlStockRanking::onActive() {
  // Must be set before switchTab, whose immediate retrieveData call would otherwise fill the rows
  // without holding their quotes.
  active_ = true;
  requestData();
  switchTab();
  AppWidgetController::onActive();
}

void CtrlStockRanking::onInActive() {
  unbindStockRanking();
  active_ = false;
  AppWidgetController::onInActive();
}

void CtrlStockRanking::onClose() {
  quoteCache.clear();
  // Ends the listener that deactivation leaves running, so no later reply reaches a closed window.
  rankingSubscription.cancel();
  // Normally released already by the deactivation before the close.
  holds_.releaseAll();
  active_ = false;
  AppWidgetController::onClose();
}

void CtrlStockRanking::requestData() {
  // The rows of the earlier request go: only the reply to this one is shown.
  unbindStockRanking();
  rankingRows.clear();
  if (rankingService) rankingService->requestStockRanking(rankingType());
}

void CtrlStockRanking::switchTab() {
  rankingSubscription.cancel();
  StockRankingDataService::RankingList* list = rankingService ? rankingService->ranking(rankingType()) : nullptr;
  if (!list) return;
  // The list's present value is applied first, so rows already there need not wait for the next
  // reply.
  retrieveData(list->value());
  rankingSubscription = list->listen([this](const std::vector<ArrayStockRankingModel>& rows) { retrieveData(rows); });
}

void CtrlStockRanking::retrieveData(const std::vector<ArrayStockRankingModel>& rows) {
  if (rows.empty()) return;
  rankingRows.set(rows);
  // The ranking subscription outlasts deactivation: a late reply still updates the rows, but must
  // not take streams for a window that has released them.
  if (!active_) return;
  std::vector<LiveHolds::Item> wanted;
  for (const ArrayStockRankingModel& r : rows) wanted.emplace_back(LiveHolds::Stream::Quote, ArrayStockCode{r.stockCode, kBoard});
  holds_.holdExactly(wanted);
}

void CtrlStockRanking::unbindStockRanking() { holds_.releaseAll(); }

void CtrlStockRanking::onSelectType(int type) {
  if (type == rankingType()) return;
  quoteCache.clear();
  // Set before requestData and switchTab, which read it to choose the list.
  rankingType = type;
  unbindStockRanking();
  rankingRows.clear();
  if (!active_) return;  // the next activation asks
  requestData();
  switchTab();
}

void CtrlStockRanking::onDoubleTapStockCode(const QString& code) {
  if (code.isEmpty() || !clickMenu) return;
  clickMenu(QStringLiteral("Quote"), WindowArguments{{QStringLiteral("stockCode"), code}});
}

QuoteModel CtrlStockRanking::getQuoteModel(const QString& code) {
  if (streamData)
    for (const QuoteModel& q : streamData->listQuote())
      if (q.stockCode == code && q.board == kBoard) {
        quoteCache[code] = q;
        return q;
      }
  if (auto it = quoteCache.find(code); it != quoteCache.end()) return it->second;
  return {};
}

std::vector<QuoteModel> CtrlStockRanking::listQuoteData() const {
  std::vector<QuoteModel> out;
  out.reserve(rankingRows.size());
  for (const ArrayStockRankingModel& r : rankingRows) {
    QuoteModel q;
    if (streamData) {
      const auto& quotes = streamData->listQuote();
      const auto it = std::find_if(quotes.begin(), quotes.end(), [&](const QuoteModel& x) { return x.stockCode == r.stockCode; });
      if (it != quotes.end()) q = *it;
    }
    // Set even after a miss, so an empty quote still names its row and the result matches
    // rankingRows index by index.
    q.stockCode = r.stockCode;
    out.push_back(std::move(q));
  }
  return out;
}

}  // namespace tiller
