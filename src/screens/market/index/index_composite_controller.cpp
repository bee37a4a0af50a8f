/*
 * Drives the page of one selected index: its quote, its members' quotes and its daily history.
 * Opening arguments and picks go through changeIndex, which stores the selection and, while the
 * page is active, calls requestData; a selection made while inactive is requested by onActive. The
 * live holds end with each deactivation, whereas the claim on the daily history, remembered in
 * historyCode_, lasts until another index replaces it or the page closes. The query methods read
 * the store afresh at each call, and paging depends on the width and on the selected index.
 */
#include "screens/market/index/index_composite_controller.h"

#include "core/service/stream_data_service.h"
#include "core/store/local_storage.h"
#include "market/market_info_message_handler.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace tiller {

// Moves this page's use of the daily history from one code to another. An empty to gives up the
// old code without taking a new one.
void IndexCompositeController::useDailyHistory(const QString& from, const QString& to) {
  if (auto* store = HandleStreamDataController::find()) store->useDailyIndexChart(from, to);
}

IndexCompositeController::IndexCompositeController(QString tag) : AppWidgetController(std::move(tag)) {
  streamData = HandleStreamDataController::find();
  clickMenu = [](const QString& name, const WindowArguments& arguments) {
    if (auto* main = MainController::find(); main && main->menuGroupData) main->menuGroupData->clickMenu(name, arguments);
  };
}

// Covers a controller destroyed without onClose; after onClose historyCode_ is empty and both
// arguments are too.
IndexCompositeController::~IndexCompositeController() { useDailyHistory(historyCode_, QString()); }

void IndexCompositeController::onInit() {
  // A failed read keeps the tables held in memory.
  LocalStorage::reloadIndexList();
  LocalStorage::reloadMemberOfIndex();
  searchController.setText(selectedIndexCode());
  AppWidgetController::onInit();
}

void IndexCompositeController::onActive() {
  active_ = true;
  LocalStorage::reloadIndexList();
  // With no index list, or an empty one, nothing is requested on this activation.
  if (LocalStorage::indexListDB && !LocalStorage::indexListDB->isEmpty()) requestData(selectedIndexCode());
  AppWidgetController::onActive();
}

// Lets go of the live quotes but keeps historyCode_, so the next onActive with the same index
// passes the same code as old and new.
void IndexCompositeController::onInActive() {
  holds_.releaseAll();
  active_ = false;
  AppWidgetController::onInActive();
}

void IndexCompositeController::onClose() {
  holds_.releaseAll();
  useDailyHistory(historyCode_, QString());
  // Cleared after its use above, so the destructor does not give up the same code a second time.
  historyCode_.clear();
  AppWidgetController::onClose();
}

void IndexCompositeController::onArgumentUpdated() {
  const WindowArguments args = argument();
  const QVariant* code = args.find(QStringLiteral("indexCode"));
  // An argument that is absent or not a string leaves the selection as it is.
  if (!code || code->typeId() != QMetaType::QString) return;
  // As if chosen in the picker: the holds and the history follow.
  changeIndex(code->toString());
}

void IndexCompositeController::requestData(const QString& indexCode) {
  // The index quote, then each member's quote on the regular board.
  std::vector<LiveHolds::Item> wanted{{LiveHolds::Stream::Index, ArrayStockCode{indexCode, {}}}};
  // The composite gets no member rows, so the index quote is all that is held for it.
  memberCodes.clear();
  if (LocalStorage::memberOfIndexDB && indexCode != kComposite)
    for (const QString& m : LocalStorage::memberOfIndexDB->getMember(indexCode).memberIndexCode.value_or(QStringList()))
      memberCodes.push_back(m);
  for (const QString& m : memberCodes) wanted.emplace_back(LiveHolds::Stream::Quote, ArrayStockCode{m, "RG"});
  holds_.holdExactly(wanted);
  MarketInfoMessageHandler::subscribeorUnsubscribedailyindexchartDatasRequest(indexCode, chartStart());
  // Needs the old code, so historyCode_ is overwritten after this call.
  useDailyHistory(historyCode_, indexCode);
  historyCode_ = indexCode;
}

void IndexCompositeController::changeIndex(const QString& code) {
  // Set before the comparison, so picking the current index again still puts its code back into
  // the search field.
  searchController.setText(code);
  if (code == selectedIndexCode()) return;
  selectedIndexCode = code;
  // Reset before requestData, which sends chartStart with its request.
  chartStart = 0;
  if (active_) requestData(code);
  normalisePage();
}

// Fits the page to the layout, which has two pages when wide or on the composite and three
// otherwise. Example: on page 2 of a narrow window a change to the composite gives pageIndex 1
// with isLastPage true.
void IndexCompositeController::normalisePage() {
  pageCount = 3;
  const bool twoPages = isWide() || selectedIndexCode() == kComposite;
  const int page = pageIndex();
  if (page == 0) {
    isFirstPage = true;
    isLastPage = false;
  } else if (page == 1 || (page == 2 && twoPages)) {
    pageIndex = 1;
    isFirstPage = false;
    isLastPage = twoPages;
  } else if (page == 2) {
    isFirstPage = false;
    isLastPage = true;
  }
}

void IndexCompositeController::handlechangeType(bool next) {
  // The last index is 1 with two pages, otherwise 3 - 1 = 2; steps beyond either end are ignored.
  const int last = (isWide() || selectedIndexCode() == kComposite) ? 1 : pageCount() - 1;
  if (next && pageIndex() < last) pageIndex = pageIndex() + 1;
  if (!next && pageIndex() > 0) pageIndex = pageIndex() - 1;
  isFirstPage = pageIndex() == 0;
  isLastPage = pageIndex() == last;
}

void IndexCompositeController::onDoubleTapMember(const QString& code) {
  if (clickMenu) clickMenu(QStringLiteral("Quote"), WindowArguments{{QStringLiteral("stockCode"), code}});
}

// An empty selection counts as the composite. Without a matching quote the result is a default
// one.
IndexQuoteModel IndexCompositeController::indexQuote() const {
  const QString code = selectedIndexCode().isEmpty() ? kComposite : selectedIndexCode();
  if (streamData)
    for (const IndexQuoteModel& q : streamData->listIndexQuote)
      if (q.indexCode == code) return q;
  return {};
}

std::vector<ArrayDailyChartIndexDataModel> IndexCompositeController::dailyRowsOf(
    const HandleStreamDataController* store, const QString& code) {
  std::vector<ArrayDailyChartIndexDataModel> rows;
  if (store)
    for (const auto& r : store->listDailyIndexChart)
      if (r.indexCode == code) {
        rows = r.points;
        break;
      }
  // Puts the largest date first; rows of equal date keep the store's order. The sort works on a
  // copy, so the store's points stay as they are.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.date > b.date; });
  return rows;
}

std::vector<ArrayDailyChartIndexDataModel> IndexCompositeController::dailyRows() const {
  return dailyRowsOf(streamData, selectedIndexCode());
}

// One row per member, in the order of memberCodes. A member without a quote still gets a row that
// carries its code.
std::vector<QuoteModel> IndexCompositeController::listQuoteData() const {
  std::vector<QuoteModel> out;
  out.reserve(memberCodes.size());
  for (const QString& code : memberCodes) {
    QuoteModel q;
    if (streamData)
      if (const QuoteModel* found = streamData->quoteOf(code, QStringLiteral("RG"))) q = *found;
    q.stockCode = code;
    out.push_back(std::move(q));
  }
  return out;
}

// Returns true when the key was used. Escape closes one thing at a time: the search first, then
// the dialog.
bool IndexCompositeController::keyboardHandler(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Escape) {
    if (isSearchOpen()) {
      isSearchOpen = false;
      return true;
    }
    if (isWidgetDialogOpen()) {
      closeWidgetDialog();
      return true;
    }
    return false;
  }
  if (event.type() != QEvent::KeyPress) return false;
  if (event.key() != Qt::Key_QuoteLeft && event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
  // With a dialog open these keys are left to it.
  if (isWidgetDialogOpen()) return false;
  isSearchOpen = !isSearchOpen();
  // Selected on opening, so that typing replaces the old code.
  if (isSearchOpen()) searchController.selectAll();
  searchFocus.requestFocus();
  return true;
}

}  // namespace tiller
