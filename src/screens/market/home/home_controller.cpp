/*
 * Keeps the start page's list of watchlist codes, turns it into quote cards and holds live data
 * for it and for the default indices while the page is active. Group changes come through a
 * subscription taken in onInit, quote changes through one taken in onActive; both lead to
 * onQuoteDataUpdate, which sets the list the view listens to. defaultCodes is the state they
 * share: holds and cards are both built from it, so it is refreshed before either. Taps go through
 * open, which puts the menu call off.
 */
#include "screens/market/home/home_controller.h"

#include "core/base/global_variables.h"
#include "core/service/stream_data_service.h"
#include "core/service/watchlist_service.h"
#include "screens/market/index/index_composite_controller.h"
#include "screens/market/index_detail/ctrl_index_detail.h"
#include "screens/market/stock_favorite/stock_favorite_controller.h"
#include "screens/market/stock_ranking/ctrl_stock_ranking.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"

#include <QTimer>
#include <QWidget>

namespace tiller {

HomeController::HomeController(QString tag) : AppWidgetController(std::move(tag)) {
  // Either pointer may be null; the methods below test them before use.
  streamData = HandleStreamDataController::find();
  watchlist = WatchlistService::find();
  clickMenu = [](const QString& name, const WindowArguments& arguments) {
    // The main window is looked up at each click, not here, so Home can be built before it.
    // Without a main window or a menu the click does nothing.
    if (auto* main = MainController::find(); main && main->menuGroupData) main->menuGroupData->clickMenu(name, arguments);
  };
}

// The lambda copies name and arguments, because the caller's references may be gone when the timer
// fires. With the controller as context, Qt drops the call if the controller is destroyed first.
void HomeController::open(const QString& name, const WindowArguments& arguments) {
  // On the next turn: in the single-page layout the page opened replaces
  // Home, whose card must not go while it handles its own click.
  QTimer::singleShot(0, this, [this, name, arguments] {
    if (clickMenu) clickMenu(name, arguments);
  });
}

HomeController::~HomeController() = default;

void HomeController::onInit() {
  auto ranking = std::make_shared<CtrlStockRanking>(stockRankingTag());
  ranking->isTileMode = true;
  registerWindowController(ranking);
  stockRankingController = ranking;
  loadIndexList();
  // While Home is inactive this handler returns at once, so onActive reads the group again.
  if (watchlist) groupSub_ = watchlist->stockGroups.listen([this](const auto&) { onServerDataStockUpdated(); });
  defaultCodes.clear();
  for (const QString& code : groupCodes()) defaultCodes.push_back(code);
  AppWidgetController::onInit();
}

void HomeController::onActive() {
  active_ = true;
  loadIndexList();
  // The group as it stands now, also when it changed while Home was covered.
  defaultCodes.clear();
  for (const QString& code : groupCodes()) defaultCodes.push_back(code);
  if (streamData) {
    quoteSub_ = streamData->listQuote.listen([this](const auto&) { onQuoteDataUpdate(); });
  }
  // Run once by hand so that the cards appear without waiting for the next quote.
  onQuoteDataUpdate();
  requestDataQuote(true);
  if (stockRankingController) stockRankingController->onActive();
  std::vector<LiveHolds::Item> indices;
  // An index is held with an empty board, a stock with kBoard.
  for (const QString& code : indexCodeList) indices.emplace_back(LiveHolds::Stream::Index, ArrayStockCode{code, {}});
  indexHolds_.holdExactly(indices);
  checkFocus();
  AppWidgetController::onActive();
}

void HomeController::onInActive() {
  active_ = false;
  if (stockRankingController) stockRankingController->onInActive();
  requestDataQuote(false);
  indexHolds_.releaseAll();
  quoteSub_ = Subscription();
  checkFocus();
  AppWidgetController::onInActive();
}

void HomeController::onClose() {
  quoteSub_ = Subscription();
  groupSub_ = Subscription();
  // Released here too, so that closing does not depend on an onInActive before it.
  quoteHolds_.releaseAll();
  indexHolds_.releaseAll();
  // The embedded ranking goes with Home: a later Home starts its own.
  if (stockRankingController) {
    if (stockRankingController->isActive()) stockRankingController->onInActive();
    unregisterWindowController(stockRankingTag());
    stockRankingController.reset();
  }
  AppWidgetController::onClose();
}

void HomeController::loadIndexList() {
  indexCodeList.assign(GlobalVariables::defaultIndexList.begin(), GlobalVariables::defaultIndexList.end());
}

// A found group is returned even when it is empty; the built-in list stands in when there is no
// service or no such group.
QStringList HomeController::groupCodes() const {
  if (watchlist)
    if (const QStringList* codes = watchlist->stockGroups.find(WatchlistService::kDefaultGroup)) return *codes;
  return GlobalVariables::defaultStockWatchlist;
}

void HomeController::requestDataQuote(bool bind) {
  if (!bind) {
    quoteHolds_.releaseAll();
    return;
  }
  std::vector<LiveHolds::Item> wanted;
  for (const QString& code : defaultCodes) wanted.emplace_back(LiveHolds::Stream::Quote, ArrayStockCode{code, kBoard});
  quoteHolds_.holdExactly(wanted);
}

void HomeController::onServerDataStockUpdated() {
  if (!active_) return;
  std::vector<QString> codes;
  for (const QString& code : groupCodes()) codes.push_back(code);
  // The order counts: a change from AAA, BBB to BBB, AAA passes this test and moves the cards,
  // though the codes to hold are the same.
  if (codes == defaultCodes) return;
  defaultCodes = std::move(codes);
  // Only the codes that changed are let go or bound.
  requestDataQuote(true);
  onQuoteDataUpdate();
}

// Makes one card per code, in the order of defaultCodes. A code without a quote gets a placeholder
// with its code and board, so the list keeps its length and order when the quote arrives and the
// view can update its cards in place.
void HomeController::onQuoteDataUpdate() {
  std::vector<QuoteModel> cards;
  for (const QString& code : defaultCodes) {
    const QuoteModel* found = streamData ? streamData->quoteOf(code, kBoard) : nullptr;
    if (found) {
      cards.push_back(*found);
    } else {
      QuoteModel placeholder;
      placeholder.stockCode = code;
      placeholder.board = kBoard;
      cards.push_back(std::move(placeholder));
    }
  }
  if (!cards.empty()) watchlistQuotes.set(std::move(cards));
}

void HomeController::onTapWidgetStock(const QuoteModel& quote) {
  open(QStringLiteral("Quote"),
              WindowArguments{{QStringLiteral("stockCode"), quote.stockCode}, {QStringLiteral("board"), quote.board}});
}

void HomeController::onTapOrderStock(const QuoteModel& quote, int transaction) {
  open(QStringLiteral("Order"), WindowArguments{{QStringLiteral("stockCode"), quote.stockCode},
                                                {QStringLiteral("board"), quote.board},
                                                {QStringLiteral("typeOrder"), transaction}});
}

void HomeController::onTapWidgetIndex(const QString& indexCode) {
  if (indexCode.isEmpty()) return;
  open(IndexCompositeController::kPage, WindowArguments{{QStringLiteral("indexCode"), indexCode}});
}

void HomeController::onShowAllIndex() {
  open(CtrlIndexDetail::kPage, {});
}

void HomeController::onShowAllWatchlist() {
  open(StockFavoriteController::kPage, {});
}

void HomeController::onShowAllRanking() {
  open(CtrlStockRanking::kPage, {});
}

std::vector<IndexQuoteModel> HomeController::indexQuotes() const {
  if (!streamData) return {};
  return streamData->listIndexQuote.value();
}

QStringList HomeController::heldKeys() const { return indexHolds_.keys() + quoteHolds_.keys(); }

}  // namespace tiller
