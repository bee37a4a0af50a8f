/*
 * Holds the state of the GTC form and takes an order through its checks, its confirmation and its
 * sending. submit validates the fields and showOrderConfirmationDialog copies them into
 * pendingOrder; confirmOrder then sends that copy, not the live fields. requestTimer_ doubles as
 * the record that a reply is awaited: a send starts it, while a reply, the time-out, Escape or
 * closing the window ends it, and the reply handlers test it before they touch the waiting dialog.
 * The balance and list requests do nothing without a valid PIN, so its validation runs them again
 * through onSwitchAccount.
 */
#include "screens/orders/gtc_order/gtc_order_controller.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"
#include "screens/market/quote/ctrl_quote.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>  // the focus nodes hold their widgets

#include <algorithm>

namespace tiller {

GtcOrderController::GtcOrderController(QString tag) : KeptOrderController(std::move(tag)) {
  requestTimer_ = std::make_unique<QTimer>();
  requestTimer_->setSingleShot(true);
  connect(requestTimer_.get(), &QTimer::timeout, this, [this] { onRequestTimeout(); });
  // The typed text is the source of the price and the step: these handlers parse it into the
  // values that the checks and the order read.
  connect(&priceInputCtrl, &TextController::changed, this, [this] { orderPrice = fieldValue(priceInputCtrl.text()); });
  connect(&stepInputCtrl, &TextController::changed, this,
          [this] { autoStep = StringFormatters::cleanStringToInt(stepInputCtrl.text()); });
}

GtcOrderController::~GtcOrderController() = default;

// ------------------------------------------------------------------ life cycle

void GtcOrderController::onInit() {
  // This must come first, as the lines below dereference quote_.
  openKeptQuote();
  // The quote starts on its own stock (the last one the user looked at); the
  // board follows the right-issue check.
  const QString code = quote_->stockCode();
  checkBoard(code, [&](const QString& b) {
    orderBoard = Board::fromName(b).value_or(BoardEnum::RG);
    if (b != quote_->board()) quote_->changeQuote(code, b);
  });
  // Set before the PIN listener is registered, because onPinValidated applies this account again.
  if (authService) selectedAccount = authService->selectedAccount();
  pinNode.requestFocus();
  GlobalVariables::isShowDialogTNC = GlobalVariables::termsApprovalRequired();
  recordDataUsed();
  listenPin([this] { onPinValidated(); });
  if (orderService) settleListOn(orderService->dataGTCOrderList);
  AppWidgetController::onInit();
}

void GtcOrderController::onReady() {
  // The figures of the stock it opened on (its price comes with its first quote).
  requestTradingLimit();
  requestSingleStockBalance();
  recordDataUsed();
  AppWidgetController::onReady();
}

void GtcOrderController::onClose() {
  // Stopped here so that a closed window raises no time-out message.
  requestTimer_->stop();
  stopSettling();
  closeFrame();
  subs_.clear();
  AppWidgetController::onClose();
}

void GtcOrderController::onPinValidated() {
  // Applying the same account again sends the account's requests, now that the PIN lets them
  // through.
  onSwitchAccount(selectedAccount());
  QPointer<GtcOrderController> self(this);
  // The zero timer moves the focus change to a later turn of the event loop, after the current PIN
  // handling has returned. focusPrice tests focus and PIN again then.
  QTimer::singleShot(0, this, [self] {
    if (self) self->focusPrice();
  });
}

// ------------------------------------------------------------------ the quote

void GtcOrderController::onSwitchQuote(const QString& code) {
  if (!quote_) return;
  checkBoard(code, [&](const QString& b) {
    // The order goes to the board the quote shows: a right issue trades on TN.
    orderBoard = Board::fromName(b).value_or(BoardEnum::RG);
    // Choosing the same stock on the same board keeps the quote and lastQuote; any other choice
    // clears lastQuote, so the former stock's figures do not stay under the new code. The price
    // goes back to 0 either way.
    if (code != quote_->stockCode() || b != quote_->board()) {
      quote_->changeQuote(code, b);
      lastQuote = QuoteModel{};
    }
  });
  priceInputCtrl.setText(QStringLiteral("0"));
  if (hasValidPin()) {
    requestTradingLimit();
    requestSingleStockBalance();
  }
  recordDataUsed();
  quoteChanged.emit();
}

// ------------------------------------------------------------------ account

void GtcOrderController::onSwitchAccount(const LinkAccount& account) {
  selectedAccount = account;
  requestSingleStockBalance();
  requestTradingLimit();
  requestGTCOrderList();
  recordDataUsed();
}

// ------------------------------------------------------------------ requests

void GtcOrderController::requestGTCOrderList() {
  if (!hasValidPin()) return;
  OrderMessageHandler::reqGTCOrderListMessage(accountId(), AdvancedListFilter::All);
}

void GtcOrderController::requestSingleStockBalance() {
  if (!hasValidPin()) return;
  OrderMessageHandler::requestSingleStockbalance(accountId(), orderBoard(), stockCode());
}

std::vector<ArrayGTCOrderListModel> GtcOrderController::filterGTCDataList(
    const std::optional<std::vector<ArrayGTCOrderListModel>>& rows) const {
  std::vector<ArrayGTCOrderListModel> kept;
  if (!rows) return kept;
  const int filter = listFilter();
  for (const auto& r : *rows) {
    const bool buy = r.command == OrderCommand::Buy || r.command == OrderCommand::MarginBuy ||
                     r.command == OrderCommand::PriceStabBuy;
    const bool sell = r.command == OrderCommand::Sell || r.command == OrderCommand::ShortSell;
    // A command in neither group appears under neither filter. With BuyRows, a MarginBuy row is
    // kept and a ShortSell row is dropped.
    if ((filter == BuyRows && buy) || (filter == SellRows && sell)) kept.push_back(r);
  }
  return kept;
}

std::vector<ArrayGTCOrderListModel> GtcOrderController::listedRows() const {
  if (!orderService) return {};
  const GTCOrderListModel& m = orderService->dataGTCOrderList();
  // A reply for another account is not this window's.
  if (m.accountId != accountId()) return {};
  return filterGTCDataList(m.list);
}

void GtcOrderController::setAutoOrder(bool on) {
  // The step outlives an untick: ticking again shows it.
  const qint64 keep = autoStep();
  isAutoOrder = on;
  stepInputCtrl.setText(on ? QString::number(keep) : QString());
  // The field's changed handler parses its text into autoStep, so emptying the field could lose
  // the step. Writing it back last keeps it: a step of 5 is still 5 after an untick.
  autoStep = keep;
}

// ------------------------------------------------------------------ checks and confirmation

bool GtcOrderController::validateOrder() { return checkPrice(orderPrice()) && checkLots(orderLots()); }

void GtcOrderController::submit() {
  if (validateOrder()) showOrderConfirmationDialog();
}

PendingGtcOrder GtcOrderController::currentOrder() const {
  PendingGtcOrder o;
  fillPending(o);
  o.price = orderPrice();
  // The form keeps its step while automatic order is off, so the copy clears it: a kept 5 becomes
  // 0 in the confirmation and the request.
  if (!o.autoOrder) o.autoStep = 0;
  return o;
}

void GtcOrderController::showOrderConfirmationDialog() {
  // The copy must be made before the dialog opens, since the confirmation widget fills its rows
  // from pendingOrder.
  pendingOrder = currentOrder();
  confirmDialogId = openDialog(dialogBuilders.orderConfirmation);
}

void GtcOrderController::confirmOrder() {
  // Enter gets here without the Confirm button, so the condition is tested here too. Closing the
  // dialog before sending means a second Enter no longer finds a confirmation to accept.
  if (!canConfirm()) return;
  closeDialogId(confirmDialogId);
  onGtcOrderAction();
}

// ------------------------------------------------------------------ sending

bool GtcOrderController::isRequestWaiting() const { return requestTimer_->isActive(); }

void GtcOrderController::onGtcOrderAction() {
  // Refused by the guard: its snack bar says why, and nothing waits.
  if (!OrderMessageHandler::_checkCompleteVariable([] {})) return;
  const PendingGtcOrder& o = pendingOrder;
  GtcOrderRequest r;
  r.autoOrder = o.autoOrder;
  // A board name that is not recognised falls back to RG.
  r.board = Board::fromName(o.board).value_or(BoardEnum::RG);
  r.transaction = o.side;
  r.dueDate = dateNumber(o.dueDate);
  r.effectiveDate = dateNumber(o.effectiveDate);
  r.price = o.price;
  r.priceStep = o.autoOrder ? o.autoStep : 0;
  r.stockCode = o.stockCode;
  r.lots = o.lots;
  // The account comes from the confirmed copy, so switching accounts after the confirmation opened
  // does not redirect the order.
  OrderMessageHandler::reqGTCOrderMessage(o.account.accountId.value_or(QString()), r);
  showLoadingOrder();
}

void GtcOrderController::showCancelGTCOrderConfirmationDialog(const ArrayGTCOrderListModel& row) {
  cancelDialogId = showWidgetDialog(dialogBuilders.cancelConfirmation ? dialogBuilders.cancelConfirmation(row)
                                                                      : WidgetDialog{});
}

void GtcOrderController::onGtcCancelOrderAction(const QString& gtcId) {
  // Closed before the ID is tested, so an empty ID leaves only the message on screen.
  closeDialogId(cancelDialogId);
  if (gtcId.isEmpty()) {
    NotificationPopup::snackbarFailed(QStringLiteral("Please refresh page and retry"),
                                      QStringLiteral("Transaction Id Empty"));
    return;
  }
  if (!OrderMessageHandler::_checkCompleteVariable([] {})) return;
  OrderMessageHandler::reqGTCCancelMessage(accountId(), gtcId);
  showLoadingOrder();
  // This list may still predate the cancel; a success reply asks for it again.
  requestGTCOrderList();
}

void GtcOrderController::showLoadingOrder() {
  // A send while the waiting dialog is open reuses it, so dialogs do not stack and loadingDialogId
  // still names the one to close.
  if (!isWidgetDialogIdOpen(loadingDialogId)) {
    WidgetDialog loading = dialogBuilders.loading ? dialogBuilders.loading() : WidgetDialog{};
    loading.isDismissable = false;
    loadingDialogId = showWidgetDialog(std::move(loading));
  }
  // One wait per request: a new send starts it again, the reply stops it.
  requestTimer_->start(GlobalVariables::requestTimeOut);
}

void GtcOrderController::closeLoadingDialog() { closeDialogId(loadingDialogId); }

void GtcOrderController::onRequestTimeout() {
  // The single-shot timer is inactive by now, so a late success only refreshes the list and a late
  // failure is ignored.
  closeLoadingDialog();
  NotificationPopup::snackbarFailed(kNoResponse, QStringLiteral("Request Failed"));
  // The server may have placed it all the same: the list shows it.
  askListOwed();
}

void GtcOrderController::onRequestOrderSuccess() {
  requestGTCOrderList();
  // A reply to a request of another window: only the list follows it.
  if (!requestTimer_->isActive()) return;
  requestTimer_->stop();
  closeLoadingDialog();
  focusPrice();
}

void GtcOrderController::onRequestOrderFailed() {
  if (!requestTimer_->isActive()) return;
  requestTimer_->stop();
  closeLoadingDialog();
  focusPrice();
}

// ------------------------------------------------------------------ focus and keys

void GtcOrderController::focusPrice() {
  // A window without focus must not pull the keyboard away from the one in use. Selecting the
  // whole text lets the next digits replace it.
  if (!isFocus() || !hasValidPin()) return;
  priceInputCtrl.selectAll();
  priceNode.requestFocus();
}

void GtcOrderController::focusQuantity() {
  if (!isFocus()) return;
  lotInputCtrl.selectAll();
  lotNode.requestFocus();
}

// Returning true consumes the key, so the order of the tests sets the precedence: Escape, then
// Enter, then the keys that may open the search.
bool GtcOrderController::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const bool escape = event.key() == Qt::Key_Escape;
  const bool enter = isEnter(event);
  const bool loading = isWidgetDialogIdOpen(loadingDialogId);
  const bool confirming = isWidgetDialogIdOpen(confirmDialogId);
  if (escape) {
    // The window's own dialog first, the waiting one included.
    if (isWidgetDialogOpen()) {
      // Escape ends the wait but does not recall the request; its reply is then treated like one
      // nobody waited for.
      if (loading) requestTimer_->stop();
      closeWidgetDialog();
      return true;
    }
    if (isSearchOpen()) {
      isSearchOpen = false;
      return true;
    }
    return false;
  }
  if (enter) {
    // The search's own list takes Enter (it picks the highlighted stock).
    if (searchNode.hasFocus()) return false;
    // Enter in the price field moves to the quantity, and a second Enter there submits. An open
    // confirmation comes first, even if the price field still has the focus.
    if (priceNode.hasFocus() && !confirming) {
      focusQuantity();
      return true;
    }
    // Consumed while waiting, so Enter cannot reach submit and start a second order.
    if (loading) return true;
    if (confirming) {
      confirmOrder();
      return true;
    }
    if (isWidgetDialogOpen()) return false;
    submit();
    return true;
  }
  // Nothing reaches the form behind the waiting dialog.
  if (loading) return true;
  if (isWidgetDialogOpen()) return false;
  return toggleSearch(event, searchInputCtrl, searchNode);
}

}  // namespace tiller
