#pragma once
// The "Stock Favorite" window: the user's watchlist groups, the live quotes
// of the group on show, and the editing of the groups (stocks, groups,
// names, the default group), saved to the server in one request.
//
// It edits a working copy of the watchlist service's groups; nothing is sent
// until a save, which sends every group that has a stock, and every group of
// the service that the copy deleted or emptied without stocks, so that the
// server drops it. The save's snack bar comes with the server's reply.
//
// While active it holds "QT.<code>.RG" of every stock of the group on show
// and nothing else; the rows take the store's regular-board quotes.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "core/model/parameter_window.h"
#include "core/model/stock_group_model.h"
#include "market/live_holds.h"
#include "market/market_window_handlers.h"
#include "screens/market/stock_favorite/stock_favorite_grid_table.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tiller {

class HandleStreamDataController;
class WatchlistService;

class StockFavoriteController : public AppWidgetController, public StockFavoriteWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Stock Favorite");
  inline static const QString kDefaultGroup = QStringLiteral("Default");
  inline static const QString kNewGroup = QStringLiteral("New Group");
  inline static const QString kAddStockTitle = QStringLiteral("Add Stock");
  inline static const QString kAddGroupTitle = QStringLiteral("Add Group");
  inline static const QString kStockNotAdded = QStringLiteral("Stock not added");
  inline static const QString kUpdateFailed = QStringLiteral("Update Failed");
  inline static const QString kNothingChanged = QStringLiteral("Nothing changed");
  inline static const QString kNameExists = QStringLiteral("Group name has exist");
  inline static const QString kNameNotAllowed = QStringLiteral("Group name is not allowed");
  inline static const QString kUpdateSuccess = QStringLiteral("Update Success");
  inline static const QString kFavoriteSaved = QStringLiteral("Favorite Saved");
  inline static const QString kSaveFailed = QStringLiteral("Save Failed");
  inline static const QString kWarning = QStringLiteral("Warning");

  explicit StockFavoriteController(QString tag);
  ~StockFavoriteController() override;

  WatchlistService* watchlistService = nullptr;
  HandleStreamDataController* streamData = nullptr;
  Rx<QString> currentGroup;
  Rx<QStringList> currentCodes;
  // The working copy: every group, in order.
  RxMap<QString, QStringList> editedGroups;
  // The grid's records: one per code of currentCodes, in the same order.
  std::vector<QuoteModel> rowQuotes;
  const QString board = QStringLiteral("RG");
  Rx<bool> isEditName{false};
  TextController groupNameController;
  FocusNode groupNameFocus;
  FocusNode addStockButtonFocus;
  FocusNode searchFocus;
  TextController searchController;
  // The grid's keyboard focus (the view binds the grid to it).
  FocusNode gridFocus;
  std::unique_ptr<StockFavoriteGridTable> stockFavoriteGridTable;
  Rx<bool> canSave{false};
  // Asks the view to open or close (close) the group selector's list.
  Signal<> toggleGroupSelector;
  Signal<> closeGroupSelector;
  // Closes the group selector's list when it is open (the view sets it);
  // true when it was open.
  std::function<bool()> hideSelectorLists;
  // Build the add menu and the "Add Stock" dialog for a dialog id; the view
  // sets them. Without them the dialogs open empty (headless).
  std::function<QWidget*(const QString& id)> addMenuBuilder;
  std::function<QWidget*(const QString& id)> addStockDialogBuilder;
  // Opens a menu entry by name with arguments: the main window's menu unless replaced.
  std::function<void(const QString& name, const WindowArguments& arguments)> clickMenu;

  void onInit() override;
  void onActive() override;
  void onInActive() override;
  void onClose() override;
  void focusAction() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  QStringList groupNameList() const;
  // The group on show is the service's selected (default) group.
  bool isCurrentGroupDefault() const;
  QString defaultGroupName() const;

  void onServerDataStockUpdated(const StockGroupMap& map);
  void _onUpdateStockCodeData();
  // The user shows a group (the selector): the window stops following the default group.
  void onSwitchGroup(const QString& name);

  void addGroup();
  // The name addGroup gives: "New Group" and a number no group has.
  QString nextGroupName() const;
  void addStock(const QString& code);
  void removeStock(int index);
  void removeGroup();
  void editGroupName();
  void changeGroupName(const QString& name);
  void cancelEditName();
  void setAsDefaultGroup(const QString& name);
  void checkCanSave();
  void saveFavoriteChanges();
  void onSaveSuccess() override;
  void onSaveFailed(const QString& message) override;

  void showAddMenu();
  void showQuoteSearch();
  QString addMenuId() const { return addMenuId_; }
  QString addStockDialogId() const { return addStockDialogId_; }
  void onDoubleTapStockFav(const QString& code);
  // A row of the grid opened (double-click, Enter): its quote window, or the
  // warning when the stock is delisted.
  void openRow(int dataIndex);

  bool isActive() const { return active_; }
  // The real-time keys this window holds now, sorted.
  QStringList heldKeys() const { return holds_.keys(); }

 private:
  void showGroup(const QString& name);
  // The default group when there is one, else the first.
  QString fallbackGroup() const;
  // Every code of the group on show, while active; nothing otherwise.
  void _requestBindUnbind(BindType bind);
  // Code-only records for currentCodes, filled from the store at once.
  void rebuildRows();
  // The grid takes the keyboard focus.
  void focusGrid();
  void showGridRows();

  LiveHolds holds_;
  bool active_ = false;
  Subscription groupMapListener_, quoteListener_;
  QString addMenuId_, addStockDialogId_;
  QString savingGroup_;
  bool followsDefault_ = true;
};

}  // namespace tiller
