/*
 * Drives one quote window: it settles the stock and board, copies their records out of the shared
 * store, and holds live streams for the quote and the open tab while active. A switch releases,
 * changes the key and binds again; a release names the current stock, board or tab, so these must
 * not change before it. The store listeners run from onInit() to onClose() and look records up by
 * the current key. A click on a price leads to an order, or to a callback where one is set.
 */
#include "screens/market/quote/ctrl_quote.h"

#include "core/base/service_registry.h"
#include "core/service/keyboard_service.h"
#include "core/service/stream_data_service.h"
#include "core/store/local_storage.h"
#include "market/market_info_message_handler.h"
#include "screens/common/stock_notation_dialog.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/main/main_controller.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tiller {

CtrlQuote::CtrlQuote(QString tag) : AppWidgetController(std::move(tag)) {}

CtrlQuote::~CtrlQuote() = default;

void CtrlQuote::onInit() {
  AppWidgetController::onInit();
  // The stock is settled before the listeners start, because they compare each push with stockCode
  // and board.
  resolveStock();
  startStoreListeners();
  tabSub_ = tabController.listen([this](int index) { onSwitchTab(index); });
}

void CtrlQuote::resolveStock() {
  const WindowArguments args = argument();
  const QVariant* code = args.find(QStringLiteral("stockCode"));
  const QVariant* givenBoard = args.find(QStringLiteral("board"));
  auto& prefs = LocalStorage::userPreferencesDB;
  // A stock given by the argument wins, with the default board if none is named. Next comes the
  // last stock used, if the list still has it, then the first stock of the list. Without a list
  // the code may stay empty.
  if (code && !code->toString().isEmpty()) {
    stockCode = code->toString();
    board = givenBoard && !givenBoard->toString().isEmpty() ? givenBoard->toString() : kDefaultBoard;
  } else {
    const auto& stocks = LocalStorage::stockListDB;
    if (stocks && stocks->isStockExist(prefs.lastStock)) {
      stockCode = prefs.lastStock;
      if (!prefs.lastBoard.isEmpty()) board = prefs.lastBoard;
    }
    if (stockCode().isEmpty()) stockCode = stocks ? stocks->firstStock().code.value_or(QString()) : QString();
    // A saved layout then restores the same stock.
    QPointer<CtrlQuote> self(this);
    // The write waits for the event loop, and by then the window may have been closed or
    // destroyed; both are checked.
    QTimer::singleShot(0, this, [self] {
      if (self && !self->isClosed()) self->writeBackArgument();
    });
  }
  // These preferences are what the next window opened without a stock starts from.
  savePreferences();
}

void CtrlQuote::writeBackArgument() {
  auto* desk = registry().find<MdiControllerWrapper>();
  if (!desk || !desk->windowsByTag().contains(tag)) return;  // an embedded quote names no window
  desk->updateParamArgument(std::make_shared<WindowArguments>(WindowArguments{
                                {QStringLiteral("stockCode"), stockCode()}, {QStringLiteral("board"), board()}}),
                            tag);
}

// The quote windows share one preference record, so the last one to settle or change its stock
// decides what is remembered.
void CtrlQuote::savePreferences() {
  auto& prefs = LocalStorage::userPreferencesDB;
  prefs.lastStock = stockCode();
  prefs.lastBoard = board();
  LocalStorage::saveUserPreference();
}

void CtrlQuote::startStoreListeners() {
  auto* store = HandleStreamDataController::find();
  // Without the store there are no listeners, and the records stay empty.
  if (!store) return;
  // Each push tells every window; a window looks its own record up by key,
  // and passes a push of another stock by: its cost stays its own however
  // many windows are open.
  quoteSub_ = store->listQuote.listen([this, store](const auto&) {
    if (store->pushedAnother(store->listQuote, stockCode(), board())) return;
    const QuoteModel* q = store->quoteOf(stockCode(), board());
    // When the store has no record under this key, the one already shown is kept.
    if (!q) return;
    quote = *q;
    if (quoteUpdateCallback) quoteUpdateCallback(*q);
  });
  orderBookSub_ = store->listOrderBook.listen([this, store](const auto&) {
    if (store->pushedAnother(store->listOrderBook, stockCode(), board())) return;
    if (const auto* r = store->orderBookOf(stockCode(), board())) orderBook = *r;
  });
  tradeBookSub_ = store->listTradeBook.listen([this, store](const auto&) {
    if (store->pushedAnother(store->listTradeBook, stockCode(), board())) return;
    if (const auto* r = store->tradeBookOf(stockCode(), board())) tradeBook = *r;
  });
  brokerSummarySub_ = store->listBrokerSummary.listen([this, store](const auto&) {
    if (store->pushedAnother(store->listBrokerSummary, stockCode(), board())) return;
    if (const auto* r = store->brokerSummaryOf(stockCode(), board())) brokerSummary = *r;
  });
}

void CtrlQuote::onClose() {
  // The subscriptions end first, so no push reaches the controller while its holds are released.
  quoteSub_.cancel();
  orderBookSub_.cancel();
  tradeBookSub_.cancel();
  brokerSummarySub_.cancel();
  tabSub_.cancel();
  // Normally released already by the deactivation before the close.
  active_ = false;
  holds_.releaseAll();
  AppWidgetController::onClose();
}

void CtrlQuote::onActive() {
  // Set before the requests, which do nothing while it is false; onInActive() therefore clears it
  // only after its releases.
  active_ = true;
  requestDataQuote(true);
  requestDataTab(true);
  AppWidgetController::onActive();
}

void CtrlQuote::onInActive() {
  requestDataQuote(false);
  requestDataTab(false);
  active_ = false;
  AppWidgetController::onInActive();
}

void CtrlQuote::onArgumentUpdated() {
  const WindowArguments args = argument();
  const QVariant* code = args.find(QStringLiteral("stockCode"));
  if (!code) return;
  const QVariant* newBoard = args.find(QStringLiteral("board"));
  // An argument without a board keeps the present one, while an empty board becomes the default in
  // changeQuote().
  changeQuote(code->toString(), newBoard ? newBoard->toString() : board());
}

// The two releases must run while stockCode and board still name the old stock. Changed earlier,
// the release would name the new stock and the old hold would remain.
void CtrlQuote::changeQuote(const QString& code, const QString& newBoard) {
  requestDataQuote(false);
  requestDataTab(false);
  // The records are emptied so that the old stock's figures do not stand under the new code until
  // its first push arrives.
  quote = QuoteModel{};
  orderBook = OrderBookModel{};
  tradeBook = TradeBookModel{};
  brokerSummary = BrokerSummaryModel{};
  stockCode = code;
  board = newBoard.isEmpty() ? kDefaultBoard : newBoard;
  writeBackArgument();
  savePreferences();
  requestDataQuote(true);
  requestDataTab(true);
}

void CtrlQuote::onSwitchTab(int index) {
  // Selecting the open tab again is ignored, which spares a release and a new bind of the same
  // stream. An index outside the tab titles is ignored too.
  if (index < 0 || index >= int(tabTitles.size()) || index == selectedTab()) return;
  requestDataTab(false);
  selectedTab = index;
  requestDataTab(true);
}

// An inactive window holds nothing and asks for nothing: its switches only
// change what the next activation binds.
void CtrlQuote::requestDataQuote(bool bind) {
  if (!active_) return;
  if (bind)
    holds_.bind(LiveHolds::Stream::Quote, item());
  else
    holds_.release(LiveHolds::Stream::Quote, item());
}

void CtrlQuote::requestDataTab(bool bind) {
  if (!active_) return;
  switch (selectedTab()) {
    case OrderBookTab:
      // bind() returns a value and release() does not; the cast to void gives both branches of the
      // conditional the same type.
      bind ? void(holds_.bind(LiveHolds::Stream::OrderBook, item()))
           : holds_.release(LiveHolds::Stream::OrderBook, item());
      break;
    case TradeBookTab:
      bind ? void(holds_.bind(LiveHolds::Stream::TradeBook, item()))
           : holds_.release(LiveHolds::Stream::TradeBook, item());
      break;
    case ChartTab:
      // The daily history has no live key: one request on either side.
      MarketInfoMessageHandler::subscribeorUnsubscribedailychartDatasRequest(board(), dailyChartNumber(), stockCode());
      break;
    case BrokerSummaryTab:
      bind ? void(holds_.bind(LiveHolds::Stream::BrokerSummary, item()))
           : holds_.release(LiveHolds::Stream::BrokerSummary, item());
      break;
  }
}

// typeOrder is 0 for buy and 1 for sell. A bid without Control gives 0, a bid with Control 1, an
// offer without Control 1, and an offer with Control 0.
WindowArguments CtrlQuote::orderArguments(qint64 price, bool bidSide, bool ctrlHeld) const {
  // A bid means buy, an offer sell; Control turns the side round.
  const int side = (bidSide != ctrlHeld) ? 0 : 1;
  return WindowArguments{{QStringLiteral("stockCode"), stockCode()},
                         {QStringLiteral("board"), board()},
                         {QStringLiteral("price"), price},
                         {QStringLiteral("typeOrder"), side}};
}

// The state of Control is read at the moment of the double-click and passed in, so
// orderArguments() itself does not depend on the keyboard.
void CtrlQuote::openOrder(qint64 price, bool bidSide) {
  MainController::clickMenu(QStringLiteral("Order"),
                            orderArguments(price, bidSide, KeyboardService::instance().isCtrlPressed));
}

void CtrlQuote::onDoubleTapBid(qint64 price) {
  // A callback set by the owner replaces the order window altogether; the offer side works the
  // same way.
  if (bidTapCallback) return bidTapCallback(price);
  openOrder(price, true);
}

void CtrlQuote::onDoubleTapOffer(qint64 price) {
  if (offerTapCallback) return offerTapCallback(price);
  openOrder(price, false);
}

void CtrlQuote::onChartSymbol(const QString& symbol) {
  // Double quotes around the symbol are stripped first: "ABCD" in quotes becomes the plain code
  // ABCD, which the stock list can find. A code that is not in the list leaves the window as it
  // is.
  const QString code = QString(symbol).remove(QLatin1Char('"'));
  const auto& stocks = LocalStorage::stockListDB;
  if (code.isEmpty() || !stocks || !stocks->isStockExist(code)) return;
  // A stock chosen in the chart opens on the default board, whatever board was shown before.
  changeQuote(code, kDefaultBoard);
}

// Without a stock list the result is an empty record.
StockModel CtrlQuote::stockRecord() const {
  return LocalStorage::stockListDB ? LocalStorage::stockListDB->getStock(stockCode()) : StockModel{};
}

void CtrlQuote::showNotationInfoDialog() {
  notationDialog_ = showWidgetDialog(StockNotationInfoDialog::builderFor(this)(stockRecord()));
}

void CtrlQuote::focusAction() {
  if (isFocus()) searchFocus.requestFocus();
  AppWidgetController::focusAction();
}

// Returns true when the key was used up here. Escape closes the search box before the dialog, so
// with both open it takes two presses.
bool CtrlQuote::keyboardHandler(const QKeyEvent& event) {
  const int key = event.key();
  // One press of Escape closes one thing; its release does nothing more.
  if (key == Qt::Key_Escape) {
    if (event.type() != QEvent::KeyPress) return false;
    if (searchOpen()) {
      searchOpen = false;
      return true;
    }
    if (isWidgetDialogOpen()) {
      closeWidgetDialog();
      return true;
    }
    return false;
  }
  const bool toggles = key == Qt::Key_QuoteLeft || key == Qt::Key_Return || key == Qt::Key_Enter;
  // A key held down repeats its press; without this check the search box would flip open and shut.
  if (!toggles || event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
  // While a dialog is open these keys are left unused here, so Enter does not open the search box
  // behind it.
  if (isWidgetDialogOpen()) return false;
  searchOpen = !searchOpen();
  if (searchOpen()) {
    QPointer<CtrlQuote> self(this);
    // The selection waits until this key press is done with, and so comes after the focus request
    // below.
    QTimer::singleShot(0, this, [self] {
      if (self) self->searchController.selectAll();
    });
  }
  searchFocus.requestFocus();
  return true;
}

}  // namespace tiller
