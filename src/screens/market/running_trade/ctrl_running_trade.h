#pragma once
// The "Running Trade" window: the market's latest trades, newest on top.
//
// It shows the store's shared list of the newest 39 trades unchanged; which
// trades reach that list is decided only by the real-time keys this window
// holds, by mode:
//   All Stock, no filter        "RT.*.*"
//   All Stock, a stock filter   "RT.<code>.RG" for each filtered stock
//   WatchList, a group chosen   "RT.<code>.RG" for each stock of the group
// Nothing is held while paused or inactive. Changes of mode, group or filter
// while paused only change what resuming holds. The list is never emptied:
// trades of an earlier selection stay until newer ones push them out.
//
// The window keeps the set of keys it holds and releases exactly those
// (LiveHolds), so a hold never goes twice and another window's never goes.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/array_stock_code.h"
#include "core/model/stock_group_model.h"
#include "market/live_holds.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tiller {

class HandleStreamDataController;
class WatchlistService;

class CtrlRunningTrade : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Running Trade");
  inline static const QString kBoard = QStringLiteral("RG");
  inline static const QString kFilterTitle = QStringLiteral("Select Multiple Stock");
  inline static const QString kSetFilter = QStringLiteral("Set Filter");
  inline static const QString kResetFilter = QStringLiteral("Reset Filter");
  inline static const QString kFilterFailed = QStringLiteral("Filter Failed");
  inline static const QString kNothingToFilter = QStringLiteral("You don't have a stock code to set as a filter");
  inline static const QString kNoFilterSet = QStringLiteral("You haven't set a filter yet");
  inline static const QString kNoWatchlist = QStringLiteral("StockList is Empty Or your dont have Watchlist");
  inline static const QString kNoWatchlistTitle = QStringLiteral("StockList is Empty");
  enum Type { AllStock = 0, WatchList = 1 };

  explicit CtrlRunningTrade(QString tag);
  ~CtrlRunningTrade() override;

  WatchlistService* watchlistService = nullptr;
  HandleStreamDataController* streamData = nullptr;
  Rx<bool> isPaused{false};
  // An index into typeList.
  Rx<int> selectedType{AllStock};
  // An index into watchlistNames, -1 for none.
  Rx<int> selectedWatchlist{-1};
  inline static const QStringList typeList{QStringLiteral("All Stock"), QStringLiteral("WatchList")};
  // The user's groups as the watchlist service holds them.
  StockGroupMap watchlistMap;
  RxList<ArrayStockCode> filterStocks;
  // The working copy the filter dialog edits.
  RxList<ArrayStockCode> filterDraft;
  // The stocks of the chosen group, taken when it was chosen.
  RxList<ArrayStockCode> watchlistStocks;
  Rx<QStringList> watchlistNames{QStringList{QStringLiteral("Default")}};
  FocusNode searchFocus;
  TextController searchController;
  QString filterDialogId;
  // Asks the view to open or close the list of the mode (group) selector.
  Signal<> toggleTypeSelector;
  Signal<> toggleWatchlistSelector;
  // Closes a selector's list when one is open (the view sets it); true when
  // one was open.
  std::function<bool()> hideSelectorLists;
  // Builds the filter dialog's content for a dialog id; the view sets it.
  // Without one the dialog opens empty (headless).
  std::function<QWidget*(const QString& id)> filterDialogBuilder;

  void onInit() override;
  void onActive() override;
  void onInActive() override;
  void onClose() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  void onGetData(const StockGroupMap& map);
  void onChangeType(int index);
  void onSelectWatchlist(int index);
  // BIND holds the keys of the current selection (and releases any other it
  // holds); UNBIND releases every key the window holds. Nothing is bound
  // while the window is inactive.
  void bindUnbindStock(BindType bind);
  // The pause button and the key P.
  void togglePause();

  // The filter dialog (All Stock mode): its working copy starts from the
  // applied filter; closing it by its close button or Escape drops the copy.
  void showFilterDialog();
  void closeFilterDialog();
  bool isFilterDialogOpen() const { return !filterDialogId.isEmpty() && isWidgetDialogIdOpen(filterDialogId); }
  // A stock chosen in the dialog's search box; a code already listed is not added again.
  void addStock(const ArrayStockCode& item);
  void removeStock(int index);
  // "Set Filter" and "Reset Filter".
  void setFilter();
  void resetFilter();

  bool isActive() const { return active_; }
  // The real-time keys this window holds now, sorted.
  QStringList heldKeys() const { return holds_.keys(); }

 private:
  LiveHolds holds_;
  bool active_ = false;
  Subscription groupsSub_;
};

}  // namespace tiller
