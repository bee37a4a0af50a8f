/*
 * Edits a local copy of the user's stock groups and shows one of them as a grid of live quotes.
 * The service's groups overwrite the copy whenever they change, and saving sends the whole copy
 * back. For the group on show, the codes, the quotes and the grid rows are parallel lists:
 * position i must be the same stock in all three, so an edit touches them together. After an edit
 * of stocks the live streams are matched to the codes, the group is written back to the copy, and
 * the copy is compared with the saved groups to decide whether saving is possible.
 */
#include "screens/market/stock_favorite/stock_favorite_controller.h"

#include "core/bridge/notification.h"
#include "core/service/keyboard_service.h"
#include "core/service/stream_data_service.h"
#include "core/service/watchlist_service.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "ui/tables/grid_state.h"

#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <set>

namespace tiller {

namespace {

constexpr int kShortSnackMs = 2000;

// Gives a row that can be shown before its first quote has arrived.
QuoteModel codeOnly(const QString& code) {
  QuoteModel q;
  q.stockCode = code;
  return q;
}

}  // namespace

StockFavoriteController::StockFavoriteController(QString tag) : AppWidgetController(std::move(tag)) {
  watchlistService = WatchlistService::find();
  streamData = HandleStreamDataController::find();
  // The main controller is looked up at each call, so it need not exist yet when this object is
  // created.
  clickMenu = [](const QString& name, const WindowArguments& arguments) {
    if (auto* main = MainController::find(); main && main->menuGroupData) main->menuGroupData->clickMenu(name, arguments);
  };
}

StockFavoriteController::~StockFavoriteController() = default;

// The grid table comes first, because taking over the groups ends by filling it. The groups the
// service already holds are handled by hand, and the listener then brings later changes.
void StockFavoriteController::onInit() {
  QPointer<StockFavoriteController> self(this);
  stockFavoriteGridTable = std::make_unique<StockFavoriteGridTable>([self](int index) {
    if (self) self->removeStock(index);
  });
  stockFavoriteGridTable->setData(rowQuotes);
  if (watchlistService) {
    onServerDataStockUpdated(watchlistService->stockGroups.entries());
    groupMapListener_ =
        watchlistService->stockGroups.listen([this](const StockGroupMap& map) { onServerDataStockUpdated(map); });
  }
  if (streamData)
    quoteListener_ = streamData->listQuote.listen([this](const auto&) { _onUpdateStockCodeData(); });
  AppWidgetController::onInit();
}

void StockFavoriteController::onActive() {
  // Must be set before the request, which holds nothing while the window is inactive.
  active_ = true;
  _requestBindUnbind(BindType::BIND);
  AppWidgetController::onActive();
}

void StockFavoriteController::onInActive() {
  _requestBindUnbind(BindType::UNBIND);
  active_ = false;
  AppWidgetController::onInActive();
}

// The listeners are cancelled first, so no group or quote update can start new work while the rest
// is being taken down.
void StockFavoriteController::onClose() {
  groupMapListener_.cancel();
  quoteListener_.cancel();
  searchFocus.unfocus();
  groupNameFocus.unfocus();
  addStockButtonFocus.unfocus();
  gridFocus.unfocus();
  // Normally released already by the deactivation before the close.
  holds_.releaseAll();
  active_ = false;
  AppWidgetController::onClose();
}

void StockFavoriteController::focusAction() {
  // The grid does not take the focus from a name being edited or from an open dialog.
  if (isFocus() && !isEditName() && !isWidgetDialogOpen()) focusGrid();
  AppWidgetController::focusAction();
}

void StockFavoriteController::focusGrid() { gridFocus.requestFocus(); }

// ------------------------------------------------------------------ groups

QStringList StockFavoriteController::groupNameList() const {
  QStringList names;
  for (const auto& [name, codes] : editedGroups) names << name;
  return names;
}

QString StockFavoriteController::defaultGroupName() const {
  return watchlistService ? watchlistService->selectedGroup() : QString();
}

bool StockFavoriteController::isCurrentGroupDefault() const { return currentGroup() == defaultGroupName(); }

// Replaces the local copy and then chooses what to show. If the current group still exists it is
// refreshed in place. For example, with B on show and A as default, an update without B switches
// to A.
void StockFavoriteController::onServerDataStockUpdated(const StockGroupMap& map) {
  editedGroups.assign(map);
  // Unsaved edits are gone with the old copy.
  checkCanSave();
  // Until the user picks a group the window shows the default one, which
  // the server names only once the groups arrive.
  const QString current = followsDefault_ || currentGroup().isEmpty() ? defaultGroupName() : currentGroup();
  if (current == currentGroup() && editedGroups.contains(current)) {
    // The group keeps its place on screen; its stocks may have changed.
    currentCodes = *editedGroups.find(current);
    // The stocks may differ although the name is the same, so the streams are matched again before
    // the rows are rebuilt.
    _requestBindUnbind(BindType::BIND);
    rebuildRows();
    return;
  }
  // A group that is gone (deleted, or emptied and saved) gives way to the
  // default group, else the first group.
  showGroup(editedGroups.contains(current) ? current : fallbackGroup());
}

// Gives an empty name when there are no groups at all; showing that name leads to an empty grid.
QString StockFavoriteController::fallbackGroup() const {
  const QString preferred = defaultGroupName();
  if (editedGroups.contains(preferred)) return preferred;
  return editedGroups.empty() ? QString() : editedGroups.entries().front().first;
}

// Goes through the shown rows, not the incoming quotes, and repaints only those that differ. A row
// without a quote in the store keeps what it has.
void StockFavoriteController::_onUpdateStockCodeData() {
  if (!streamData) return;
  for (size_t i = 0; i < rowQuotes.size(); ++i) {
    const QuoteModel* latest = streamData->quoteOf(rowQuotes[i].stockCode, board);
    if (!latest || *latest == rowQuotes[i]) continue;
    rowQuotes[i] = *latest;
    if (stockFavoriteGridTable) stockFavoriteGridTable->updateItem(int(i), rowQuotes[i]);
  }
}

// Rows follow the order of the codes, which keeps the indexes parallel. Each starts with its code
// alone and is overwritten by a stored quote for the same code and board; if several match, the
// last one stays.
void StockFavoriteController::rebuildRows() {
  rowQuotes.clear();
  for (const QString& code : currentCodes()) rowQuotes.push_back(codeOnly(code));
  if (streamData) {
    // Quotes the store already holds show at once.
    for (QuoteModel& row : rowQuotes)
      for (const QuoteModel& q : streamData->listQuote())
        if (q.stockCode == row.stockCode && q.board == board) row = q;
  }
  showGridRows();
}

void StockFavoriteController::showGridRows() {
  if (stockFavoriteGridTable) stockFavoriteGridTable->replaceData(rowQuotes);
}

void StockFavoriteController::onSwitchGroup(const QString& name) {
  // From here a server update keeps the picked group instead of going back to the default.
  followsDefault_ = false;
  showGroup(name);
}

// The codes are set before the other two steps, since both the streams and the rows are worked out
// from them. An unknown name shows no stocks.
void StockFavoriteController::showGroup(const QString& name) {
  const QStringList* codes = editedGroups.find(name);
  currentGroup = name;
  currentCodes = codes ? *codes : QStringList{};
  _requestBindUnbind(BindType::BIND);
  rebuildRows();
}

// Binding passes the full list of wanted streams, not the difference, so callers need not say what
// was added or removed. While inactive nothing is held; activation makes the same request again.
void StockFavoriteController::_requestBindUnbind(BindType bind) {
  if (bind != BindType::BIND) {
    holds_.releaseAll();
    return;
  }
  if (!active_) return;
  std::vector<LiveHolds::Item> wanted;
  for (const QString& code : currentCodes()) wanted.emplace_back(LiveHolds::Stream::Quote, ArrayStockCode{code, board});
  holds_.holdExactly(wanted);
}

// Continues after the highest number in use and does not fill gaps: with "New Group2" and "New
// Group7" it starts at 8. Numbers of more than nine digits do not match and are passed over, which
// keeps the conversion in range.
QString StockFavoriteController::nextGroupName() const {
  static const QRegularExpression numbered(QStringLiteral("^New Group(\\d{1,9})$"));
  qint64 n = 0;
  for (const auto& [name, codes] : editedGroups) {
    const auto m = numbered.match(name);
    if (m.hasMatch()) n = std::max(n, m.captured(1).toLongLong());
  }
  QString name;
  // The saved groups are checked too, because a group removed here may still exist in the service
  // until the next save.
  do name = kNewGroup + QString::number(++n);
  while (editedGroups.contains(name) || (watchlistService && watchlistService->stockGroups.contains(name)));
  return name;
}

void StockFavoriteController::addGroup() {
  const QString name = nextGroupName();
  editedGroups.put(name, {});
  onSwitchGroup(name);
}

// Adds one row at the end instead of rebuilding the grid, so the other rows stay untouched. A
// duplicate is refused with a message, before anything has changed.
void StockFavoriteController::addStock(const QString& code) {
  if (code.isEmpty()) return;
  if (currentCodes().contains(code)) {
    NotificationPopup::snackbarInfo(code + QStringLiteral(" Already Exist"), kStockNotAdded);
    return;
  }
  QStringList codes = currentCodes();
  codes << code;
  currentCodes = codes;
  QuoteModel row = codeOnly(code);
  if (streamData)
    for (const QuoteModel& q : streamData->listQuote())
      if (q.stockCode == code && q.board == board) row = q;
  rowQuotes.push_back(row);
  if (stockFavoriteGridTable) stockFavoriteGridTable->addItem(row);
  _requestBindUnbind(BindType::BIND);
  // The copy must be updated before the check, which compares the copy and not the codes on
  // screen.
  editedGroups.put(currentGroup(), codes);
  checkCanSave();
}

// Takes the same position out of all three lists: removing index 1 from A, B, C leaves A, C in
// each. An index outside the codes is ignored.
void StockFavoriteController::removeStock(int index) {
  QStringList codes = currentCodes();
  if (index < 0 || index >= codes.size()) return;
  codes.removeAt(index);
  currentCodes = codes;
  if (size_t(index) < rowQuotes.size()) rowQuotes.erase(rowQuotes.begin() + index);
  if (stockFavoriteGridTable) stockFavoriteGridTable->deleteItem(index);
  _requestBindUnbind(BindType::BIND);
  editedGroups.put(currentGroup(), codes);
  checkCanSave();
}

void StockFavoriteController::removeGroup() {
  if (isCurrentGroupDefault()) return;
  // Removed before the fallback is looked up. If the default is not among the groups, the fallback
  // is the first entry, which could otherwise be this very group.
  editedGroups.remove(currentGroup());
  // The default group, which cannot be deleted, is shown in its place.
  followsDefault_ = true;
  showGroup(fallbackGroup());
  checkCanSave();
}

void StockFavoriteController::editGroupName() {
  if (isCurrentGroupDefault()) return;
  groupNameController.setText(currentGroup());
  isEditName = true;
  checkCanSave();
  QPointer<StockFavoriteController> self(this);
  // The focus waits for the next turn of the event loop, so that the view can react to the edit
  // mode first. The mode is checked again because editing may have ended by then.
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->isEditName()) return;
    self->groupNameFocus.requestFocus();
    self->groupNameController.selectAll();
  });
}

// A refused name leaves the edit mode on and gives the focus back, so the user can correct the
// text.
void StockFavoriteController::changeGroupName(const QString& name) {
  const auto refuse = [this](const QString& message) {
    NotificationPopup::snackbarFailed(message, kUpdateFailed, kShortSnackMs);
    QPointer<StockFavoriteController> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self && self->isEditName()) self->groupNameFocus.requestFocus();
    });
  };
  // Checked before the duplicate test, since the present name is itself in the groups and would
  // get the wrong message.
  if (name == currentGroup()) return refuse(kNothingChanged);
  if (editedGroups.contains(name)) return refuse(kNameExists);
  // Names travel one byte per character: they must be Latin-1 and not blank.
  if (!WatchlistService::isGroupNameAllowed(name)) return refuse(kNameNotAllowed);
  const QString old = currentGroup();
  // The new name is added and shown before the old one goes, so the current group is in the copy
  // at each step.
  editedGroups.put(name, currentCodes());
  onSwitchGroup(name);
  editedGroups.remove(old);
  NotificationPopup::snackbarSuccess(QStringLiteral("Changed group name to ") + name, kUpdateSuccess);
  isEditName = false;
  focusGrid();
  checkCanSave();
}

void StockFavoriteController::cancelEditName() {
  isEditName = false;
  focusGrid();
}

void StockFavoriteController::setAsDefaultGroup(const QString& name) {
  // Set before saving, because a group update that arrives during the save reads the default from
  // here.
  if (watchlistService) watchlistService->selectedGroup = name;
  saveFavoriteChanges();
  followsDefault_ = true;
  showGroup(name);
  closeGroupSelector.emit();
}

// Group names are compared as sets, so the order of groups does not count. Within a group the
// order does: A, B against B, A counts as a change. Equal names are needed before the codes are
// compared one group at a time.
void StockFavoriteController::checkCanSave() {
  if (!watchlistService) {
    canSave = false;
    return;
  }
  const auto& saved = watchlistService->stockGroups;
  std::set<QString> savedNames, editedNames;
  for (const auto& [name, codes] : saved) savedNames.insert(name);
  for (const auto& [name, codes] : editedGroups) editedNames.insert(name);
  bool same = savedNames == editedNames;
  for (const auto& [name, codes] : saved) {
    if (!same) break;
    same = editedGroups.valueOr(name) == codes;
  }
  canSave = !same;
}

void StockFavoriteController::saveFavoriteChanges() {
  // Remembered before saving, because the update caused by the save can switch the window to
  // another group, and the messages must name the one that was saved.
  const QString group = currentGroup();
  if (!watchlistService || !watchlistService->saveGroups(editedGroups.entries())) {
    NotificationPopup::snackbarFailed(QStringLiteral("Favorite ") + group + QStringLiteral(" was not saved"),
                                      kSaveFailed);
    // The edits and the save state are left as they were, so the user can try again.
    return;
  }
  // The service now holds what was sent; its change has reached this window.
  savingGroup_ = group;
  rebuildRows();
  canSave = false;
}

void StockFavoriteController::onSaveSuccess() {
  // Without a remembered name the group on show is used.
  const QString group = savingGroup_.isEmpty() ? currentGroup() : savingGroup_;
  savingGroup_.clear();
  NotificationPopup::snackbarSuccess(QStringLiteral("Favorite ") + group + QStringLiteral(" was saved successfully"),
                                     kFavoriteSaved, kShortSnackMs);
}

void StockFavoriteController::onSaveFailed(const QString& message) {
  savingGroup_.clear();
  NotificationPopup::snackbarFailed(message, kSaveFailed);
}

// ------------------------------------------------------------------ dialogs and rows

void StockFavoriteController::showAddMenu() {
  WidgetDialog dialog([this](const QString& id) -> QWidget* { return addMenuBuilder ? addMenuBuilder(id) : nullptr; });
  // Leaves 24 free and stops at 340: 300 available gives 276, and from 364 upward it stays at 340.
  dialog.width = [](double available) -> std::optional<double> { return std::min(available - 24, 340.0); };
  dialog.height = [](double) -> std::optional<double> { return 120; };
  addMenuId_ = showWidgetDialog(std::move(dialog));
  addStockButtonFocus.requestFocus();
}

void StockFavoriteController::showQuoteSearch() {
  // The text of an earlier search is cleared before the dialog appears.
  searchController.clear();
  WidgetDialog dialog(
      [this](const QString& id) -> QWidget* { return addStockDialogBuilder ? addStockDialogBuilder(id) : nullptr; });
  dialog.width = [](double available) -> std::optional<double> { return std::min(available - 24, 340.0); };
  dialog.height = [](double) -> std::optional<double> { return 100; };
  dialog.isBlur = false;
  addStockDialogId_ = showWidgetDialog(std::move(dialog));
  searchFocus.requestFocus();
}

void StockFavoriteController::onDoubleTapStockFav(const QString& code) {
  if (clickMenu) clickMenu(QStringLiteral("Quote"), WindowArguments{{QStringLiteral("stockCode"), code},
                                                                   {QStringLiteral("board"), board}});
}

// A listed stock opens its quote window; for any other only a message is shown.
void StockFavoriteController::openRow(int dataIndex) {
  const QStringList codes = currentCodes();
  if (dataIndex < 0 || dataIndex >= codes.size()) return;
  const QString code = codes[dataIndex];
  if (StockFavoriteGridTable::isListed(code))
    onDoubleTapStockFav(code);
  else
    NotificationPopup::snackbarFailed(StockFavoriteGridTable::delistedText(code), kWarning);
}

// Returns true when the key is used up. For single actions a repeat from a held key is used up
// without acting again, while the arrow keys also act on repeats.
bool StockFavoriteController::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const bool repeat = event.isAutoRepeat();
  const bool dialogOpen = isWidgetDialogOpen();
  GridState* grid = stockFavoriteGridTable ? stockFavoriteGridTable->gridState() : nullptr;
  const bool gridFocus = stockFavoriteGridTable && stockFavoriteGridTable->hasFocus();
  const int current = stockFavoriteGridTable ? stockFavoriteGridTable->currentIndex() : -1;
  using K = KeyEventEX;

  if (K::isKey(event, Qt::Key_Q, true, true)) {
    if (repeat) return true;
    closeWidgetDialog();
    closeGroupSelector.emit();
    addGroup();
    return true;
  }
  if (K::isKey(event, Qt::Key_Q, true)) {
    if (repeat) return true;
    closeWidgetDialog();
    closeGroupSelector.emit();
    showQuoteSearch();
    return true;
  }
  if (K::isKey(event, Qt::Key_S, true)) {
    // With a dialog open or nothing to save the key is passed on instead of being used up.
    if (dialogOpen || !canSave()) return false;
    if (!repeat) saveFavoriteChanges();
    return true;
  }
  if (K::isKey(event, Qt::Key_E, true)) {
    if (dialogOpen) return false;
    if (!repeat) editGroupName();
    return true;
  }
  if (K::isKey(event, Qt::Key_Delete, true)) {
    if (dialogOpen) return false;
    if (!repeat) removeGroup();
    return true;
  }
  if (K::isKey(event, Qt::Key_QuoteLeft)) {
    if (dialogOpen) return false;
    if (!repeat) toggleGroupSelector.emit();
    return true;
  }
  // If one of these conditions fails, the key goes on to the tests below.
  if (K::isKey(event, Qt::Key_Delete) && gridFocus && current >= 0 && !dialogOpen) {
    if (!repeat) removeStock(current);
    return true;
  }
  if ((K::isKey(event, Qt::Key_Up) || K::isKey(event, Qt::Key_Down)) && gridFocus && grid) {
    // With no current row the first arrow press, up or down, selects the top row. In an empty grid
    // nothing moves, but the key still counts as used.
    if (grid->currentRowPosition() < 0) {
      if (grid->shownCount() > 0) grid->setCurrentCell(std::max(0, grid->firstColumn()), 0);
    } else if (event.key() == Qt::Key_Up) {
      grid->moveCurrentCellUp();
    } else {
      grid->moveCurrentCellDown();
    }
    return true;
  }
  if ((K::isKey(event, Qt::Key_Return) || K::isKey(event, Qt::Key_Enter)) && gridFocus && current >= 0 &&
      !dialogOpen) {
    if (!repeat) openRow(current);
    return true;
  }
  if (K::isKey(event, Qt::Key_Escape)) {
    if (repeat) return isEditName() || dialogOpen;
    // One press ends one thing, in this order: the name edit, the dialog, an open list.
    if (isEditName()) {
      cancelEditName();
      return true;
    }
    if (dialogOpen) {
      closeWidgetDialog();
      focusGrid();
      return true;
    }
    // An open list closes, and the window stays.
    return hideSelectorLists && hideSelectorLists();
  }
  // The rows are rebuilt from the quotes the store holds, yet the key is still reported as unused.
  if (K::isKey(event, Qt::Key_F, true) && !repeat) rebuildRows();
  return false;
}

}  // namespace tiller
