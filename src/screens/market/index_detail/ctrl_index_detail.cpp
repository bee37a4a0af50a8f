#include "screens/market/index_detail/ctrl_index_detail.h"

#include "core/service/stream_data_service.h"
#include "core/store/local_storage.h"
#include "market/market_info_message_handler.h"
#include "screens/market/index/index_composite_controller.h"

#include <QWidget>

#include <algorithm>

namespace tiller {

CtrlIndexDetail::CtrlIndexDetail(QString tag) : AppWidgetController(std::move(tag)) {
  streamData = HandleStreamDataController::find();
}

CtrlIndexDetail::~CtrlIndexDetail() { IndexCompositeController::useDailyHistory(historyCode_, QString()); }

void CtrlIndexDetail::onInit() {
  // A failed read keeps the table held in memory.
  LocalStorage::reloadIndexList();
  AppWidgetController::onInit();
}

void CtrlIndexDetail::onActive() {
  active_ = true;
  if (LocalStorage::indexListDB && !LocalStorage::indexListDB->isEmpty()) {
    indexCodes.clear();
    for (const IndexModel& i : LocalStorage::indexListDB->listIndex()) indexCodes.push_back(i.indexCode);
    const QString first = indexCodes.front();
    const bool moved = first != selectedIndexCode();
    selectedIndexCode = first;
    // The chart goes back with the table and the history: all three show one index.
    if (chartIndexCode() != first) {
      chartIndexCode = first;
      chartStart = 0;
    }
    searchController.setText(first);
    // Back on the first index: its history too, so the table never shows another's.
    if (decided_ && moved) requestChartdata(first, chartStart());
  }
  if (decided_) bindForLayout();
  AppWidgetController::onActive();
}

void CtrlIndexDetail::onInActive() {
  holds_.releaseAll();
  active_ = false;
  AppWidgetController::onInActive();
}

void CtrlIndexDetail::onClose() {
  holds_.releaseAll();
  IndexCompositeController::useDailyHistory(historyCode_, QString());
  historyCode_.clear();
  AppWidgetController::onClose();
}

void CtrlIndexDetail::setSingleMode(bool single) {
  // The view decides a turn after it builds its body; the window may have closed since.
  if (isClosed()) return;
  const bool first = !decided_;
  if (!first && single == isSingleMode()) return;
  decided_ = true;
  isSingleMode = single;
  if (first) {
    requestChartdata(selectedIndexCode(), chartStart());
    isFirstLoad = false;
  }
  if (active_) bindForLayout();
}

void CtrlIndexDetail::bindForLayout() {
  std::vector<LiveHolds::Item> wanted;
  if (isSingleMode()) {
    if (!selectedIndexCode().isEmpty())
      wanted.emplace_back(LiveHolds::Stream::Index, ArrayStockCode{selectedIndexCode(), {}});
  } else {
    for (const QString& code : indexCodes) wanted.emplace_back(LiveHolds::Stream::Index, ArrayStockCode{code, {}});
  }
  holds_.holdExactly(wanted);
}

void CtrlIndexDetail::requestChartdata(const QString& code, qint64 start) {
  if (code.isEmpty() || isClosed()) return;  // no index list, or nobody left to show it
  MarketInfoMessageHandler::subscribeorUnsubscribedailyindexchartDatasRequest(code, start);
  IndexCompositeController::useDailyHistory(historyCode_, code);
  historyCode_ = code;
}

void CtrlIndexDetail::funselectedIndex(const QString& chosen) {
  const QString code = chosen;  // the caller's row may be rebuilt by what follows
  if (isFirstLoad()) requestChartdata(selectedIndexCode(), chartStart());
  if (code == selectedIndexCode()) return;
  selectedIndexCode = code;
  searchController.setText(code);
  chartIndexCode = code;
  chartStart = 0;
  requestChartdata(code, chartStart());
}

void CtrlIndexDetail::onIndexChosen(const QString& chosen) {
  funselectedIndex(chosen);
  if (active_) bindForLayout();
}

void CtrlIndexDetail::onSearchSubmitted(const QString& text) {
  if (!text.isEmpty() && std::find(indexCodes.begin(), indexCodes.end(), text) != indexCodes.end()) return;
  searchController.setText(chartIndexCode());
}

void CtrlIndexDetail::onChartSymbolChanged(const QString& raw) {
  const QString code = QString(raw).remove(QLatin1Char('"'));
  searchController.setText(code);
  if (code == chartIndexCode()) return;
  chartIndexCode = code;
  funselectedIndex(code);
  // The narrow layout holds the index it shows.
  if (active_ && isSingleMode()) bindForLayout();
}

std::vector<IndexQuoteModel> CtrlIndexDetail::indexQuotes() const {
  std::vector<IndexQuoteModel> out;
  if (!streamData) return out;
  for (const IndexQuoteModel& q : streamData->listIndexQuote)
    if (std::find(indexCodes.begin(), indexCodes.end(), q.indexCode) != indexCodes.end()) out.push_back(q);
  return out;
}

std::vector<ArrayDailyChartIndexDataModel> CtrlIndexDetail::dailyRows() const {
  return IndexCompositeController::dailyRowsOf(streamData, selectedIndexCode());
}

}  // namespace tiller
