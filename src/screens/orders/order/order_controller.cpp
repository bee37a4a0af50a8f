/*
 * Runs one order window: it ties stock, account, tab and text fields together, checks the input
 * and sends orders to the broker. Price and lots live in the text controllers, and their values
 * follow from the text. An order passes through submit, the checks and a copy in pendingOrder,
 * then a confirmation dialog, confirmOrder and sendPending. After sending, a loading dialog stays
 * until a reply handler or the request timer ends the wait. Stock and account switches ask for new
 * figures, which are held back until the window is set up and a PIN is valid.
 */
#include "screens/orders/order/order_controller.h"

#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/service/auth_service.h"
#include "core/service/keyboard_service.h"
#include "core/service/order_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"
#include "screens/common/order_form/order_checks.h"
#include "screens/market/quote/ctrl_quote.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>  // the focus nodes hold their widgets

#include <utility>

namespace tiller {

namespace {

// Milliseconds between the PIN being accepted and the price field taking the focus.
constexpr int kPinFocusDelayMs = 300;
// Notices come in bursts (a fill and its order row): one refresh of the figures for each.
constexpr int kFiguresRefreshMs = 200;

}  // namespace

// Only wires timers and fields; quote_ is first used in onInit. Both timers are single-shot, so
// each start gives at most one timeout.
OrderController::OrderController(QString tag) : OrderFrameController(std::move(tag)) {
  orderTime = now();
  pickedTime = orderTime();
  requestTimer_ = std::make_unique<QTimer>();
  requestTimer_->setSingleShot(true);
  connect(requestTimer_.get(), &QTimer::timeout, this, [this] { onRequestTimeout(); });
  figuresTimer_ = std::make_unique<QTimer>();
  figuresTimer_->setSingleShot(true);
  figuresTimer_->setInterval(kFiguresRefreshMs);
  // std::exchange reads and clears the flag in one step, so a match reported after this refresh
  // sets it again for the next one.
  connect(figuresTimer_.get(), &QTimer::timeout, this, [this] {
    requestTradingLimit();
    requestSingleStockBalance();
    // The list panel's trades follow the matches without the Trade List window.
    if (std::exchange(tradesChanged_, false)) requestTradeList();
  });
  // The two number fields keep their values current.
  connect(&priceTextCtrl, &TextController::changed, this, [this] { price = fieldValue(priceTextCtrl.text()); });
  // To change the price or the lots, write the text: a value set directly would be out of step
  // with its field and overwritten at the next edit.
  connect(&quantityController, &TextController::changed, this,
          [this] { quantity = fieldValue(quantityController.text()); });
}

// Defined here because deleting the timers through unique_ptr needs the complete QTimer type.
OrderController::~OrderController() = default;

// ------------------------------------------------------------------ life cycle

void OrderController::onInit() {
  // Must come first, as quote_ is dereferenced just below.
  openQuote([this](const QuoteModel& q) { onQuoteUpdate(q); });
  // The quote starts on its own stock (the last one the user looked at, else
  // the first listed); the board follows the right-issue check.
  const QString code = quote_->stockCode();
  // The callback refers to the local code, so it has to run before onInit returns.
  OrderService::checkRightIssueBoard(code, [&](ButtonBoardType type, const QString& board) {
    boardType = type == ButtonBoardType::OnlyTN ? QStringLiteral("OnlyTN") : QStringLiteral("OnlyRG");
    if (board != quote_->board()) quote_->changeQuote(code, board);
  });

  // The default account is set before the arguments are applied, so that an accountId argument can
  // replace it.
  if (authService) selectedAccount = authService->selectedAccount();
  pinFocusNode.requestFocus();
  GlobalVariables::isShowDialogTNC = GlobalVariables::termsApprovalRequired();
  // The arguments it opens with count as much as later ones; the loads
  // after the PIN follow at once when a PIN is held.
  initialising_ = true;
  // While initialising_ is set, the trading limit and balance requests return at once, so the
  // account and stock switches made in here send nothing.
  applyArguments();
  initialising_ = false;
  recordDataUsed();
  // Comes after initialising_ is cleared: a callback that runs at once with the flag still set
  // would lose its limit and balance requests.
  listenPin([this] { onPinValidated(); });
  AppWidgetController::onInit();
}

void OrderController::onArgumentUpdated() { applyArguments(); }

// The timers stop before the frame and the subscriptions go, so no timeout falls due on a closed
// window.
void OrderController::onClose() {
  requestTimer_->stop();
  figuresTimer_->stop();
  closeFrame();
  subs_.clear();
  AppWidgetController::onClose();
}

// Runs at start and on every later update. A missing account, stock, price or quantity leaves that
// part alone, but a missing typeOrder selects the Buy tab.
void OrderController::applyArguments() {
  const WindowArguments args = argument();
  auto text = [&](const char* key) -> std::optional<QString> {
    const QVariant* v = args.find(QString::fromLatin1(key));
    if (!v || v->isNull()) return std::nullopt;
    return v->toString();
  };
  // Text that is no number counts as absent instead of becoming 0, so a price of "abc" leaves the
  // field as it is.
  auto number = [&](const char* key) -> std::optional<qint64> {
    const QVariant* v = args.find(QString::fromLatin1(key));
    if (!v || v->isNull()) return std::nullopt;
    bool ok = false;
    const qint64 n = v->toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
  };
  const std::optional<QString> accountArg = text("accountId");
  if (accountArg && authService)
    if (auto linked = authService->getLinkAccountFromId(*accountArg)) onSwitchAccount(*linked);
  // The stock first: a switch to another stock clears the price, and the
  // price given with it belongs to the new stock.
  if (auto code = text("stockCode")) onSwitchQuote(*code, text("board").value_or(QString()));
  if (auto p = number("price")) setPriceText(*p);
  if (auto q = number("quantity")) quantityController.setText(StringFormatters::formatCurrency(*q));
  int type = int(number("typeOrder").value_or(BuyTab));
  if (type < BuyTab || type > WithdrawTab) type = BuyTab;
  if (type == AmendTab || type == WithdrawTab) {
    // Remembers whose order this is; onSwitchAccount compares it with the new account to decide
    // whether the order may stay.
    amendAccountId = accountArg.value_or(QString());
    const QVariant* row = args.find(QStringLiteral("dataAmendWithdraw"));
    if (row && row->canConvert<ArrayOrderListModel>()) {
      const auto order = row->value<ArrayOrderListModel>();
      onSwitchQuote(order.stockCode, order.board);
      amendOrder = order;
    }
  }
  // Comes last because the tab has the final word on the fields: Buy and Sell keep a price other
  // than 0 and a quantity of at least 1, while Amend and Withdraw overwrite both from amendOrder.
  onSwitchTab(type);
}

// The two lists are requested without a PIN check of their own, whereas the limit and balance
// requests test the PIN again themselves.
void OrderController::onPinValidated() {
  requestTradeList();
  requestOrderList();
  requestTradingLimit();
  requestSingleStockBalance();
  priceTextCtrl.selectAll();
  QPointer<OrderController> self(this);
  // Unless the user has clicked somewhere meanwhile (into the lots, say).
  QTimer::singleShot(kPinFocusDelayMs, this, [self, presses = AppWidgetController::desktopPresses] {
    if (self && presses == AppWidgetController::desktopPresses) self->focusPrice();
  });
}

// ------------------------------------------------------------------ the quote

void OrderController::onQuoteUpdate(const QuoteModel& quote) {
  // Acts only when the stock changes, so later ticks neither overwrite a typed price nor take the
  // focus. lastQuote therefore holds the first quote of the stock, not the latest.
  if (quote.stockCode == lastQuote.stockCode) return;
  lastQuote = quote;
  const int tab = tabIndex();
  // On these tabs the price comes from the order being changed, so the market's last price must
  // not replace it.
  if (tab == AmendTab || tab == WithdrawTab) return;
  // A market order keeps its price at 0.
  if (priceTextCtrl.text() == QLatin1String("0") && orderTypeIndex() != MarketOrder) setPriceText(quote.lastPrice);
  // Not while the user types another code into the search: the keys would go to the price.
  if (!isSearchOpen()) focusPrice();
}

// An empty boardText means the current board. Asking for the stock and board already shown does
// nothing, so no figures are requested again.
void OrderController::onSwitchQuote(const QString& code, const QString& boardText) {
  if (!quote_) return;
  const QString wantedBoard = boardText.isEmpty() ? board() : boardText;
  if (code == stockCode() && wantedBoard == board()) return;
  priceTextCtrl.selectAll();
  // "0" stands for a price not yet filled in: onQuoteUpdate looks for it and puts in the new
  // stock's last price, except for a market order. A change of board alone keeps the typed price.
  if (code != stockCode()) priceTextCtrl.setText(QStringLiteral("0"));
  OrderService::checkRightIssueBoard(code, [&](ButtonBoardType type, const QString& b) {
    boardType = type == ButtonBoardType::OnlyTN ? QStringLiteral("OnlyTN") : QStringLiteral("OnlyRG");
    quote_->changeQuote(code, b);
  });
  // Both requests read stockCode() when they are sent, so they have to follow the switch.
  requestSingleStockBalance();
  requestTradingLimit();
  recordDataUsed();
  const int tab = tabIndex();
  // Drops an order of another stock, so that the form cannot amend or withdraw an order whose
  // stock is no longer shown; submit then stops at the empty orderId.
  if ((tab == AmendTab || tab == WithdrawTab) && amendOrder().stockCode != code) amendOrder = ArrayOrderListModel{};
  quoteChanged.emit();
}

// ------------------------------------------------------------------ account and tabs

void OrderController::onSwitchAccount(const LinkAccount& account) {
  if (account == selectedAccount()) return;
  selectedAccount = account;
  requestSingleStockBalance();
  requestTradingLimit();
  recordDataUsed();
  const int tab = tabIndex();
  // An order belongs to the account it was picked from, so choosing another account on these tabs
  // drops it.
  if ((tab == AmendTab || tab == WithdrawTab) && amendAccountId != accountId()) {
    amendOrder = ArrayOrderListModel{};
    amendAccountId.clear();
  }
}

// The table is in tab order and is read by index: 2 gives AMEND, and an index outside it, such as
// -1 or 7, gives BUY.
TypeTransaction OrderController::transactionOf(int tab) {
  static constexpr TypeTransaction kByTab[] = {TypeTransaction::BUY, TypeTransaction::SELL, TypeTransaction::AMEND,
                                               TypeTransaction::WITHDRAW, TypeTransaction::CANCEL};
  return tab >= 0 && tab < int(std::size(kByTab)) ? kByTab[tab] : TypeTransaction::BUY;
}

// While amending or withdrawing, transaction() holds AMEND or WITHDRAW, so the buy or sell side
// has to come from the row's command.
TypeTransaction OrderController::sideOfRow(const ArrayOrderListModel& row) {
  return OrderCommand::isSell(row.command) ? TypeTransaction::SELL : TypeTransaction::BUY;
}

// The action also runs when the tab is already open. That is how picking a second order to amend
// refills the fields.
void OrderController::onSwitchTab(int index) {
  if (index < BuyTab || index > WithdrawTab) return;
  tabIndex = index;
  onSwitchTabAction(index);
}

// A tab chosen by hand starts without an order, unlike onTapAmend and onTapWithdraw, which set one
// before they switch.
void OrderController::onTypeSwitcher(int index) {
  amendOrder = ArrayOrderListModel{};
  onSwitchTab(index);
}

void OrderController::onSwitchTabAction(int index) {
  transaction = transactionOf(index);
  if (index == BuyTab || index == SellTab) {
    // Only an unfilled price is replaced, so a typed price survives a move between Buy and Sell. A
    // market order keeps its 0.
    if (priceTextCtrl.text() == QLatin1String("0") && orderTypeIndex() != MarketOrder)
      setPriceText(currentQuote().lastPrice);
    if (quantity() < 1) quantityController.setText(QStringLiteral("1"));
  } else {
    setPriceText(amendOrder().price);
    quantityController.setText(StringFormatters::formatCurrency(lotsOf(amendOrder())));
  }
  QPointer<OrderController> self(this);
  // The zero delay puts the focus off until control is back in the event loop, after the work of
  // this switch is done.
  QTimer::singleShot(0, this, [self] {
    if (self) self->focusPrice();
  });
}

// Counts the order's whole size, filled part included. With 100 shares a lot, 300 remaining and
// 200 traded give 3 + 2 = 5 lots. Each part is rounded down by itself, and a lot size of 0 or less
// gives 0 instead of a division by zero.
qint64 OrderController::getLotFromOrderList(const ArrayOrderListModel& row, int lotSize) {
  if (lotSize <= 0) return 0;
  return row.remainingVolume / lotSize + row.tradedVolume / lotSize;
}

qint64 OrderController::lotsOf(const ArrayOrderListModel& row) const {
  return getLotFromOrderList(row, orderService ? orderService->lotSize() : StringFormatters::getLots());
}

// Expiry goes back to 0 because choices 2 and 3 exist only for a market order and would be out of
// range after leaving it. The price becomes 0, then the last price if the new type is a limit
// order.
void OrderController::chooseOrderType(int index) {
  if (index == orderTypeIndex() || index < LimitOrder || index > MarketOrder) return;
  orderTypeIndex = index;
  expiryIndex = 0;
  priceTextCtrl.setText(QStringLiteral("0"));
  if (index == LimitOrder) priceTextCtrl.setText(QString::number(currentQuote().lastPrice));
}

void OrderController::chooseExpiry(int index) {
  // Fill And Kill and Fill Or Kill only for a market order.
  const int last = orderTypeIndex() == MarketOrder ? 3 : 1;
  if (index < 0 || index > last) return;
  expiryIndex = index;
}

void OrderController::setPriceText(qint64 value) { priceTextCtrl.setText(StringFormatters::formatCurrency(value)); }

// ------------------------------------------------------------------ requests

void OrderController::requestTradingLimit() {
  // Callers need not check anything: without a valid PIN the request is dropped, and
  // onPinValidated asks again later.
  if (initialising_ || !authService || !authService->isPinValid()) return;
  OrderMessageHandler::requestTradingLimit(accountId(), stockCode());
}

// Dropped under the same conditions as the trading limit. The board passed is balanceBoard, not
// the quote's board().
void OrderController::requestSingleStockBalance() {
  if (initialising_ || !authService || !authService->isPinValid()) return;
  OrderMessageHandler::requestSingleStockbalance(accountId(), balanceBoard, stockCode());
}

void OrderController::requestOrderList() { OrderMessageHandler::reqOrderListMessage(accountId()); }

void OrderController::requestTradeList() { OrderMessageHandler::reqTradeListMessage(accountId()); }

void OrderController::requestStockBalanceList() { OrderMessageHandler::requestStockBalance(accountId()); }

void OrderController::requestRejectNote(const QString& orderId) {
  OrderMessageHandler::requestrejectedMessage(accountId(), orderId);
}

void OrderController::showOrderListDialog() {
  requestOrderList();
  // The id is kept so that onTapAmend and onTapWithdraw can close the list once a row is chosen.
  orderListDialogId = openDialog(dialogBuilders.orderList);
}

void OrderController::showTradeListDialog() {
  requestTradeList();
  // Shared with the stock balance dialog, so it names whichever of the two was opened last.
  tableDialogId = openDialog(dialogBuilders.tradeList);
}

void OrderController::showStockBalanceDialog() {
  requestStockBalanceList();
  tableDialogId = openDialog(dialogBuilders.stockBalance);
}

void OrderController::showNotationInfoDialog(const StockModel& stock) {
  if (!dialogBuilders.notationInfo) return;
  notationDialogId = showWidgetDialog(dialogBuilders.notationInfo(stock));
}

// Fills the form with the whole holding: 1200 shares at 100 a lot give 12 lots. The stock is
// switched first because that resets the price to 0, which would wipe out a price set earlier.
void OrderController::onSelectStockBalance(const ArrayStockBalanceModel& row) {
  onSwitchQuote(row.stockCode, QStringLiteral("RG"));
  setPriceText(row.lastPrice);
  const int lot = orderService ? orderService->lotSize() : StringFormatters::getLots();
  quantityController.setText(StringFormatters::formatCurrency(lot > 0 ? row.vShare / lot : 0));
  closeDialogId(tableDialogId);
}

// ------------------------------------------------------------------ Max buttons

void OrderController::getMaxCashLimit(MaxTypeEnum type) {
  fillMaxCashLimit(type, tabIndex() == BuyTab, price(), quantityController);
}

void OrderController::getMaxStockBalance() { fillMaxStockBalance(quantityController); }

// ------------------------------------------------------------------ checks and confirmation

bool OrderController::timeOrderPassed() const { return isTimeOrder() && orderTime() <= now(); }

// An order time equal to now is refused too, since timeOrderPassed compares with <=.
bool OrderController::validateNewOrder() {
  if (!OrderChecks::priceAndLots(price(), quantity(), orderTypeIndex() == MarketOrder)) return false;
  if (timeOrderPassed()) {
    NotificationPopup::snackbarFailed(QStringLiteral("The time must be in the future"),
                                      QStringLiteral("Time order not valid"));
    return false;
  }
  return true;
}

// Buy and Sell are checked here; an amendment's price and lots are checked in
// showOrderConfirmationDialog.
void OrderController::submit() {
  const int tab = tabIndex();
  if (tab == BuyTab || tab == SellTab) {
    if (validateNewOrder()) showOrderConfirmationDialog();
    return;
  }
  // Nothing to amend or withdraw without an order.
  if (amendOrder().orderId.isEmpty()) return;
  showOrderConfirmationDialog();
}

// Copies the form into a value of its own, so what the user confirms does not change when the
// fields do.
PendingOrder OrderController::currentOrder() const {
  PendingOrder o;
  o.transaction = transaction();
  o.account = selectedAccount();
  // A market buy or sell carries price 0 whatever the field says. Amend and Withdraw take the
  // field's price even if the order type chosen earlier is still Market.
  o.price = orderTypeIndex() == MarketOrder && (o.transaction == TypeTransaction::BUY ||
                                                o.transaction == TypeTransaction::SELL)
                ? 0
                : price();
  o.lots = quantity();
  if (o.transaction == TypeTransaction::BUY || o.transaction == TypeTransaction::SELL) {
    o.stockCode = stockCode();
    o.board = board();
    o.expiry = expiryIndex();
    OrderOptions& opt = o.options;
    opt.nSplit = StringFormatters::cleanStringToInt(nsplitTextediting.text());
    opt.randomSplit = isRandomSplit();
    opt.activPriceStep = isPriceStep();
    // A switched-off option sends 0, whatever text its field still holds.
    opt.priceStep = isPriceStep() ? StringFormatters::cleanStringToInt(pricestepTextediting.text()) : 0;
    opt.activAutoOrder = isAutoOrder();
    opt.autoOrderPriceStep =
        isAutoOrder() ? StringFormatters::cleanStringToInt(automaticbuyorsellController.text()) : 0;
    opt.prevSameOrder = isPreventSameOrder();
    opt.brandomizeDelay = isRandomDelay();
    opt.splitDelay = StringFormatters::cleanStringToInt(splitdelayTextediting.text());
    opt.timeOrder = isTimeOrder() ? StringFormatters::formatdatetimetoInt(orderTime()) : 0;
  } else {
    // Stock and board come from the order itself, not from the quote. Expiry and options keep
    // their defaults, as they apply only to new orders.
    o.row = amendOrder();
    o.stockCode = o.row.stockCode;
    o.board = o.row.board;
  }
  return o;
}

void OrderController::showOrderConfirmationDialog() {
  const TypeTransaction t = transaction();
  if (t == TypeTransaction::BUY || t == TypeTransaction::SELL) {
    // Filled before the dialog opens, since confirmOrder and sendPending work from this copy.
    pendingOrder = currentOrder();
    confirmDialogId = openDialog(dialogBuilders.orderConfirmation);
    return;
  }
  if (t == TypeTransaction::AMEND) {
    const qint64 lots = lotsOf(amendOrder());
    // Below one lot is refused as on a new order (a negative count included).
    if (price() <= 0 || quantity() <= 0) {
      NotificationPopup::snackbarInfo(QStringLiteral("The price or quantity cannot be zero"),
                                      QStringLiteral("Amend Invalid"));
      return;
    }
    // An amendment must change something. For 5 lots at 1000, the same price with 5 or 6 lots is
    // refused, while 4 lots at 1000 or 5 lots at 1010 go on.
    if (price() == amendOrder().price && quantity() >= lots) {
      NotificationPopup::snackbarInfo(QStringLiteral("Price must changed or quantity must be lower"),
                                      QStringLiteral("Amend Invalid"));
      return;
    }
  }
  pendingOrder = currentOrder();
  confirmDialogId = openDialog(dialogBuilders.amendWithdrawConfirmation);
}

// The time is tested again because it may have passed while the dialog was open. A refusal leaves
// the dialog open, which keyboardHandler checks for.
void OrderController::confirmOrder() {
  const TypeTransaction t = pendingOrder.transaction;
  if ((t == TypeTransaction::BUY || t == TypeTransaction::SELL) && timeOrderPassed()) {
    NotificationPopup::snackbarFailed(QStringLiteral("The time must be in the future"),
                                      QStringLiteral("Time order not valid"));
    return;
  }
  closeDialogId(confirmDialogId);
  onOrderAction();
}

// ------------------------------------------------------------------ sending

bool OrderController::isRequestWaiting() const { return requestTimer_->isActive(); }

void OrderController::onOrderAction() {
  // Refused by the guard: its snack bar says why, and nothing waits.
  if (!OrderMessageHandler::_checkCompleteVariable([] {})) return;
  WidgetDialog loading = dialogBuilders.loading ? dialogBuilders.loading() : WidgetDialog{};
  // The user cannot dismiss it; the reply handlers and the timeout close it through
  // loadingDialogId.
  loading.isDismissable = false;
  loadingDialogId = showWidgetDialog(std::move(loading));
  sendPending();
  requestState.update([](StateUtils& s) { s.setLoading(); });
  // One wait per request: a new send starts it again, the reply stops it.
  requestTimer_->start(GlobalVariables::requestTimeOut);
}

void OrderController::sendPending() {
  // A reference is enough: clearAmendWithdraw empties the form and amendOrder, but not
  // pendingOrder.
  const PendingOrder& o = pendingOrder;
  const QString account = o.account.accountId.value_or(QString());
  // A board name that is not recognised is sent as RG.
  const BoardEnum board = Board::fromName(o.board).value_or(BoardEnum::RG);
  switch (o.transaction) {
    case TypeTransaction::BUY:
    case TypeTransaction::SELL:
      OrderMessageHandler::reqOrderMessage(account, board, o.transaction, o.expiry, o.price, o.stockCode, o.lots,
                                           o.options);
      break;
    case TypeTransaction::AMEND:
      OrderMessageHandler::reqAmendMessage(account, board, sideOfRow(o.row), o.row.idxId, o.price, o.lots,
                                           o.row.orderId, o.row.stockCode);
      // Clears the form on sending, without waiting for the reply, so a second submit finds no
      // orderId and stops.
      clearAmendWithdraw();
      break;
    case TypeTransaction::WITHDRAW:
      OrderMessageHandler::reqWithdrawMessage(account, board, sideOfRow(o.row), o.row.idxId, o.row.orderId, o.price,
                                              o.row.stockCode);
      clearAmendWithdraw();
      break;
    case TypeTransaction::CANCEL:
      break;
  }
}

void OrderController::clearAmendWithdraw() {
  priceTextCtrl.setText(QStringLiteral("0"));
  quantityController.setText(QStringLiteral("0"));
  amendOrder = ArrayOrderListModel{};
}

void OrderController::onRequestTimeout() {
  // Nothing to report if the request has already ended. The timeout only ends the wait in this
  // window; it does not take back what was sent.
  if (!requestState().isLoading) return;
  closeDialogId(loadingDialogId);
  requestState.update([](StateUtils& s) { s.setError(kNoResponse); });
  NotificationPopup::snackbarFailed(kNoResponse, QStringLiteral("Request Failed"));
}

void OrderController::onRequestOrderSuccess() {
  // Stopped first, so that an answered request cannot be reported as timed out later.
  requestTimer_->stop();
  closeDialogId(loadingDialogId);
  requestState.update([](StateUtils& s) { s.setSuccess(); });
  focusPrice();
}

void OrderController::onRequestOrderFailed(const QString& message) {
  requestTimer_->stop();
  closeDialogId(loadingDialogId);
  requestState.update([&](StateUtils& s) { s.setError(message); });
  focusPrice();
}

void OrderController::realtimeOrderReply(const ArrayOrderListModel& row, const QString& noticeAccount) {
  if (!orderService) return;
  // Every account's list takes its notices (another window may show it);
  // the rejection is told for the account this window shows.
  const auto merged = orderService->mergeRealtimeOrder(noticeAccount, row);
  // Ignored and FirstRow merges bring no rejection message, but the figures are still refreshed
  // below.
  if (noticeAccount == accountId() && merged != OrderService::Merge::Ignored &&
      merged != OrderService::Merge::FirstRow)
    OrderService::announceRejection(row);
  refreshAccountFiguresSoon(noticeAccount);
}

void OrderController::onTradedNotice(const QString& noticeAccount) {
  // Set even while the refresh timer is running, so the refresh already due picks up the trades as
  // well.
  if (noticeAccount == accountId()) tradesChanged_ = true;
  refreshAccountFiguresSoon(noticeAccount);
}

void OrderController::refreshAccountFiguresSoon(const QString& noticeAccount) {
  // A running timer is not restarted, so a steady stream of notices cannot keep putting the
  // refresh off. Notices at 0, 50 and 150 ms share the one at 200 ms.
  if (noticeAccount != accountId() || figuresTimer_->isActive()) return;
  figuresTimer_->start();
}

// ------------------------------------------------------------------ order rows

void OrderController::onTapAmend(const ArrayOrderListModel& row) {
  closeDialogId(orderListDialogId);
  onSwitchQuote(row.stockCode, row.board);
  // Has to be set before onSwitchTab, which fills price and lots from amendOrder; the other way
  // round, the previous order's figures would appear.
  amendOrder = row;
  amendAccountId = accountId();
  onSwitchTab(AmendTab);
}

// Follows the same order of steps as onTapAmend. The price filled in by the tab switch matters
// here too, as it is sent with the withdrawal.
void OrderController::onTapWithdraw(const ArrayOrderListModel& row) {
  closeDialogId(orderListDialogId);
  onSwitchQuote(row.stockCode, row.board);
  amendOrder = row;
  amendAccountId = accountId();
  onSwitchTab(WithdrawTab);
}

// ------------------------------------------------------------------ options

void OrderController::setAutoOrder(bool on) {
  // Each switch overwrites the step: 10 when turned on, 0 when turned off, so a typed value is not
  // kept.
  isAutoOrder = on;
  automaticbuyorsellController.setText(on ? QStringLiteral("10") : QStringLiteral("0"));
}

void OrderController::setPriceStep(bool on) {
  isPriceStep = on;
  pricestepTextediting.setText(on ? QStringLiteral("1") : QStringLiteral("0"));
}

void OrderController::setTimeOrder(bool on) {
  // Resets the time to now, which counts as already passed. A time order is therefore refused
  // until a later time is picked.
  orderTime = now();
  isTimeOrder = on;
}

void OrderController::showTimePicker() {
  if (!isTimeOrder()) return;
  // The picker works on pickedTime, and orderTime changes only in acceptPickedTime, so closing the
  // picker leaves the old time in force.
  pickedTime = orderTime();
  timePickerDialogId = openDialog(dialogBuilders.timePicker);
}

// Returns false and leaves the picker open when the time is now or earlier.
bool OrderController::acceptPickedTime() {
  if (pickedTime <= now()) {
    NotificationPopup::snackbarFailed(QStringLiteral("The time must be in the future"),
                                      QStringLiteral("Time order not valid"));
    return false;
  }
  orderTime = pickedTime;
  closeDialogId(timePickerDialogId);
  return true;
}

// ------------------------------------------------------------------ dialogs and focus

void OrderController::focusPrice() {
  // Does nothing unless this window has the focus and the PIN is valid, so replies and quotes
  // arriving in the background do not pull the cursor here.
  if (!isFocus() || !authService || !authService->isPinValid()) return;
  priceTextCtrl.selectAll();
  priceFocusNode.requestFocus();
}

void OrderController::focusQuantity() {
  if (!isFocus()) return;
  quantityController.selectAll();
  quantityFocusNode.requestFocus();
}

void OrderController::focusAction() {
  focusSoon([this] { focusPrice(); }, pinFocusNode);
  AppWidgetController::focusAction();
}

// Returns true when the key is used up, including keys that are deliberately swallowed.
bool OrderController::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const bool escape = event.key() == Qt::Key_Escape;
  const bool enter = isEnter(event);
  // These flags describe the state before the key acts. confirmOrder can change it, so the later
  // tests ask for the dialogs again.
  const bool anyDialog = isWidgetDialogOpen();
  const bool loading = isWidgetDialogIdOpen(loadingDialogId);
  const bool confirming = isWidgetDialogIdOpen(confirmDialogId);
  // With a dialog open, other keys stop here and do not reach toggleSearch at the end.
  if (anyDialog && !escape && !enter) return true;
  // The loading dialog has to stay until the reply or the timeout.
  if (loading && escape) return true;
  if (escape) {
    if (anyDialog) {
      // Closes one dialog per press, the first in dialogViews.
      closeWidgetDialogId(dialogViews.entries().front().first);
      return true;
    }
    if (isSearchOpen()) {
      isSearchOpen = false;
      return true;
    }
    return false;
  }
  if (enter) {
    if (confirming) {
      confirmOrder();
      focusQuantity();
      // A refused confirmation stays open; nothing more happens then.
      if (isWidgetDialogIdOpen(confirmDialogId)) return true;
    }
    if (searchFocusNode.hasFocus()) {
      isSearchOpen = false;
      focusPrice();
      return true;
    }
    if (priceFocusNode.hasFocus()) {
      focusQuantity();
      return true;
    }
    if (quantityFocusNode.hasFocus()) {
      // After a confirmation the focus is already on the lots, so the same Enter arrives here. The
      // open loading dialog keeps it from submitting a second time.
      if (!isWidgetDialogIdOpen(loadingDialogId) && !isWidgetDialogIdOpen(confirmDialogId)) submit();
      return true;
    }
    // On this tab Enter submits even when neither number field has the focus.
    if (tabIndex() == WithdrawTab) {
      if (!isWidgetDialogOpen()) submit();
      return true;
    }
    return confirming;
  }
  return toggleSearch(event, searchTextCtrl, searchFocusNode);
}

}  // namespace tiller
