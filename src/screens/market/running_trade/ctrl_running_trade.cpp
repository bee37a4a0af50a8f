/*
 * Turns the mode, stock filter, chosen group, pause state and window activation into one set of
 * real-time keys, and runs the filter dialog and shortcuts. A new selection is written to the
 * fields first, then bindUnbindStock builds the whole wanted set from them and hands it to
 * LiveHolds. Callers test isPaused before a BIND, while bindUnbindStock itself tests active_, so a
 * new path that binds must respect both. Dialog edits stay in filterDraft until setFilter copies
 * them to filterStocks.
 */
#include "screens/market/running_trade/ctrl_running_trade.h"

#include "core/bridge/notification.h"
#include "core/service/keyboard_service.h"
#include "core/service/stream_data_service.h"
#include "core/service/watchlist_service.h"

#include <QKeyEvent>

#include <algorithm>

namespace tiller {

CtrlRunningTrade::CtrlRunningTrade(QString tag) : AppWidgetController(std::move(tag)) {
  watchlistService = WatchlistService::find();
  streamData = HandleStreamDataController::find();
}

CtrlRunningTrade::~CtrlRunningTrade() = default;

void CtrlRunningTrade::onInit() {
  if (watchlistService) {
    watchlistService->requestStockGroupNames();
    // Groups already loaded are taken in here; the listener below covers later changes.
    onGetData(watchlistService->stockGroups.entries());
    groupsSub_ = watchlistService->stockGroups.listen([this](const StockGroupMap& map) { onGetData(map); });
  }
  AppWidgetController::onInit();
}

void CtrlRunningTrade::onActive() {
  // Set before binding, because a BIND returns early while this is false.
  active_ = true;
  // Afresh on the connection in force (the activation after a reconnection).
  if (!isPaused()) {
    bindUnbindStock(BindType::UNBIND);
    bindUnbindStock(BindType::BIND);
  }
  AppWidgetController::onActive();
}

void CtrlRunningTrade::onInActive() {
  bindUnbindStock(BindType::UNBIND);
  active_ = false;
  AppWidgetController::onInActive();
}

void CtrlRunningTrade::onClose() {
  groupsSub_.cancel();
  searchFocus.unfocus();
  // Normally released already by the deactivation before the close.
  bindUnbindStock(BindType::UNBIND);
  active_ = false;
  AppWidgetController::onClose();
}

void CtrlRunningTrade::onGetData(const StockGroupMap& map) {
  // Only the map and the names change here. watchlistStocks keeps the codes copied at selection,
  // so the held keys stay as they are.
  watchlistMap = map;
  QStringList names;
  for (const auto& [name, codes] : map) names << name;
  watchlistNames = names;
}

void CtrlRunningTrade::bindUnbindStock(BindType bind) {
  if (bind != BindType::BIND) {
    holds_.releaseAll();
    return;
  }
  if (!active_) return;
  // Two filtered stocks give two RunningTrade items; an empty filter gives a single
  // AllRunningTrades item with a blank stock.
  std::vector<LiveHolds::Item> wanted;
  if (selectedType() != AllStock) {
    for (const ArrayStockCode& s : watchlistStocks) wanted.emplace_back(LiveHolds::Stream::RunningTrade, s);
  } else if (!filterStocks.empty()) {
    for (const ArrayStockCode& s : filterStocks) wanted.emplace_back(LiveHolds::Stream::RunningTrade, s);
  } else {
    wanted.emplace_back(LiveHolds::Stream::AllRunningTrades, ArrayStockCode{});
  }
  holds_.holdExactly(wanted);
}

void CtrlRunningTrade::onChangeType(int index) {
  if (index == selectedType() || index < 0 || index >= int(typeList.size())) return;
  bindUnbindStock(BindType::UNBIND);
  selectedType = index;
  if (index == AllStock) {
    // Back to none, so that the onSelectWatchlist(0) of a later switch to WatchList is not dropped
    // by its same-index check.
    selectedWatchlist = -1;
    if (!isPaused()) bindUnbindStock(BindType::BIND);
    return;
  }
  if (!watchlistMap.empty()) {
    onSelectWatchlist(0);
    return;
  }
  NotificationPopup::snackbarFailed(kNoWatchlist, kNoWatchlistTitle, 1000);
  // Without a group the mode falls back, and the keys released above are taken again unless
  // paused.
  selectedType = AllStock;
  if (!isPaused()) bindUnbindStock(BindType::BIND);
}

void CtrlRunningTrade::onSelectWatchlist(int index) {
  if (index == selectedWatchlist()) return;
  selectedWatchlist = index;
  const QStringList names = watchlistNames();
  if (index < 0 || index >= names.size()) return;
  const auto group = std::find_if(watchlistMap.begin(), watchlistMap.end(),
                                  [&](const auto& e) { return e.first == names[index]; });
  if (group == watchlistMap.end()) return;
  bindUnbindStock(BindType::UNBIND);
  std::vector<ArrayStockCode> stocks;
  for (const QString& code : group->second) stocks.push_back({code, kBoard});
  watchlistStocks.assign(std::move(stocks));
  if (!isPaused()) bindUnbindStock(BindType::BIND);
}

void CtrlRunningTrade::togglePause() {
  isPaused = !isPaused();
  // Reads the flipped value. Resuming while inactive holds nothing yet; onActive binds later.
  bindUnbindStock(isPaused() ? BindType::UNBIND : BindType::BIND);
}

void CtrlRunningTrade::showFilterDialog() {
  filterDraft.assign(filterStocks());
  searchController.clear();
  WidgetDialog dialog([this](const QString& id) -> QWidget* {
    return filterDialogBuilder ? filterDialogBuilder(id) : nullptr;
  });
  // Leaves 24 in total around the dialog up to a cap: 500 available gives 360, 300 gives 276.
  dialog.width = [](double available) -> std::optional<double> { return std::min(available - 24, 360.0); };
  dialog.height = [](double available) -> std::optional<double> { return std::min(available - 24, 420.0); };
  filterDialogId = showWidgetDialog(std::move(dialog));
  searchFocus.requestFocus();
}

void CtrlRunningTrade::closeFilterDialog() {
  filterDraft.clear();
  searchFocus.unfocus();
  if (!filterDialogId.isEmpty()) closeWidgetDialogId(filterDialogId);
  filterDialogId.clear();
}

void CtrlRunningTrade::addStock(const ArrayStockCode& item) {
  if (item.code.isEmpty()) return;
  const auto& draft = filterDraft();
  // Compares codes only, so the same code on another board also counts as listed.
  if (std::any_of(draft.begin(), draft.end(), [&](const ArrayStockCode& s) { return s.code == item.code; })) return;
  filterDraft.append(item);
}

void CtrlRunningTrade::removeStock(int index) {
  // A negative index would become a huge one in the size_t cast.
  if (index >= 0) filterDraft.removeAt(size_t(index));
}

void CtrlRunningTrade::setFilter() {
  // An empty draft is refused: the dialog stays open and the applied filter stands. Clearing a
  // filter goes through resetFilter.
  if (filterDraft.empty()) {
    NotificationPopup::snackbarWarning(kNothingToFilter, kFilterFailed);
    return;
  }
  filterStocks.assign(filterDraft());
  // No UNBIND is needed first, since holdExactly replaces the old set: going from stocks A, B to
  // B, C drops A.
  if (!isPaused()) bindUnbindStock(BindType::BIND);
  searchFocus.unfocus();
  closeWidgetDialogId(filterDialogId);
  filterDialogId.clear();
}

void CtrlRunningTrade::resetFilter() {
  // Tests the applied filter, not the draft, so stocks listed but not yet set are kept when this
  // refuses.
  if (filterStocks.empty()) {
    NotificationPopup::snackbarWarning(kNoFilterSet, kFilterFailed);
    return;
  }
  filterDraft.clear();
  filterStocks.clear();
  if (!isPaused()) bindUnbindStock(BindType::BIND);
  searchFocus.unfocus();
  closeWidgetDialogId(filterDialogId);
  filterDialogId.clear();
}

bool CtrlRunningTrade::keyboardHandler(const QKeyEvent& event) {
  // Ignoring repeats keeps a held P from flipping the pause over and over.
  if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
  const bool dialogOpen = isWidgetDialogOpen();
  if (KeyEventEX::isKey(event, Qt::Key_Escape)) {
    // An open selector list closes, and the window stays.
    if (!dialogOpen) return hideSelectorLists && hideSelectorLists();
    if (isFilterDialogOpen()) {
      // The most recent dialog is the filter dialog: the only one this window opens.
      closeFilterDialog();
    } else {
      closeWidgetDialog();
    }
    return true;
  }
  if (KeyEventEX::isKey(event, Qt::Key_QuoteLeft)) {
    if (dialogOpen) return false;
    toggleTypeSelector.emit();
    return true;
  }
  if (KeyEventEX::isKey(event, Qt::Key_W)) {
    if (dialogOpen) return false;
    toggleWatchlistSelector.emit();
    return true;
  }
  if (KeyEventEX::isKey(event, Qt::Key_F)) {
    if (selectedType() != AllStock) return true;
    if (dialogOpen) return false;
    showFilterDialog();
    return true;
  }
  if (KeyEventEX::isKey(event, Qt::Key_P)) {
    // Ignored while the filter dialog is open, where P may be part of a stock code being typed.
    if (!isFilterDialogOpen()) togglePause();
    return false;
  }
  return false;
}

}  // namespace tiller
