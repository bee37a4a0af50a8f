/*
 * Runs the advanced order form from the kept quote to the sent order. A validated PIN leads to
 * requests for the balance, the trading limit and the order list; a change of stock or board
 * repeats the first two while the PIN is valid. An order is checked, copied into pending and a
 * snapshot, and sent from the snapshot once confirmed. Sending an order or a cancellation then
 * calls askListOwed for the list.
 */
#include "screens/advanced/advanced_order_controller.h"

#include "core/base/global_variables.h"
#include "core/service/auth_service.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"
#include "screens/market/quote/ctrl_quote.h"

#include <QKeyEvent>
#include <QWidget>  // the focus nodes hold their widgets

namespace tiller {

AdvancedOrderController::AdvancedOrderController(QString tag) : KeptOrderController(std::move(tag)) {
  connect(&stepInputCtrl, &TextController::changed, this, [this] {
    // Unticking empties the field; the step stays for the next tick.
    if (isAutoOrder()) autoStep = StringFormatters::cleanStringToInt(stepInputCtrl.text());
  });
}

AdvancedOrderController::~AdvancedOrderController() = default;

// ------------------------------------------------------------------ life cycle

void AdvancedOrderController::onInit() {
  // Has to come first: the lines below dereference quote_.
  openKeptQuote();
  const QString code = quote_->stockCode();
  checkBoard(code, [&](const QString& b) {
    if (b != quote_->board()) quote_->changeQuote(code, b);
  });
  if (authService) selectedAccount = authService->selectedAccount();
  pinNode.requestFocus();
  GlobalVariables::isShowDialogTNC = GlobalVariables::termsApprovalRequired();
  listenPin([this] { onPinValidated(); });
  followList();
  AppWidgetController::onInit();
}

void AdvancedOrderController::onReady() {
  recordDataUsed();
  AppWidgetController::onReady();
}

void AdvancedOrderController::onClose() {
  stopSettling();
  closeFrame();
  AppWidgetController::onClose();
}

void AdvancedOrderController::onPinValidated() {
  // onSwitchAccount asks for the limit and the balance; the list fills the
  // wide layout's panel.
  onSwitchAccount(selectedAccount());
  requestOrderList();
  focusAction();
}

// ------------------------------------------------------------------ the quote

void AdvancedOrderController::onSwitchQuote(const QString& code) {
  if (!quote_) return;
  // Read right after checkBoard, so the callback has to run before that call returns; it also
  // captures locals by reference.
  bool changed = false;
  checkBoard(code, [&](const QString& b) {
    // The order goes to the board the quote shows: a right issue trades on TN.
    if (code != quote_->stockCode() || b != quote_->board()) {
      quote_->changeQuote(code, b);
      lastQuote = QuoteModel{};
      changed = true;
    }
  });
  if (!changed) return;
  priceText().setText(QStringLiteral("0"));
  if (hasValidPin()) {
    requestTradingLimit();
    requestSingleStockBalance();
  }
  recordDataUsed();
  // Emitted last, so listeners find the new quote in place and the price already reset.
  quoteChanged.emit();
}

// ------------------------------------------------------------------ account

void AdvancedOrderController::onSwitchAccount(const LinkAccount& account) {
  // The same account is not skipped: onPinValidated passes the one already selected just to have
  // its requests sent.
  selectedAccount = account;
  requestSingleStockBalance();
  requestTradingLimit();
  recordDataUsed();
}

void AdvancedOrderController::requestSingleStockBalance() {
  if (!hasValidPin()) return;
  OrderMessageHandler::requestSingleStockbalance(accountId(), Board::fromName(board()).value_or(BoardEnum::RG),
                                                 stockCode());
}

void AdvancedOrderController::setAutoOrder(bool on) {
  // The flag goes before the text, because the constructor's changed handler reads it. With a step
  // of 5, unticking empties the field without touching autoStep, and the next tick shows 5 again.
  isAutoOrder = on;
  stepInputCtrl.setText(on ? QString::number(autoStep()) : QString());
}

// ------------------------------------------------------------------ confirmation and sending

bool AdvancedOrderController::validateOrder() { return checkPrice(formPrice()) && checkLots(orderLots()); }

void AdvancedOrderController::showOrderConfirmationDialog() {
  if (!validateOrder()) return;
  fillPending(pending);
  // Taken before the dialog opens, since confirmOrder sends from the snapshot.
  takeSnapshot();
  confirmDialogId = openDialog(dialogBuilders.orderConfirmation);
}

void AdvancedOrderController::confirmOrder() {
  // Tested before the dialog is closed, so a refused confirmation leaves it open.
  if (!canConfirm()) return;
  closeDialogId(confirmDialogId);
  sendSnapshot();
  askListOwed();
}

void AdvancedOrderController::showCancelDialog(const QString& orderId) {
  if (!dialogBuilders.cancelConfirmation) return;
  cancelDialogId = showWidgetDialog(dialogBuilders.cancelConfirmation(orderId));
}

void AdvancedOrderController::cancelListedOrder(const QString& orderId) {
  closeDialogId(cancelDialogId);
  // The dialog closes either way, but the list is asked for only when sendCancel reports success.
  if (sendCancel(orderId)) askListOwed();
}

// ------------------------------------------------------------------ keys

bool AdvancedOrderController::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const bool escape = event.key() == Qt::Key_Escape;
  const bool enter = isEnter(event);
  // An open dialog swallows the other keys, so they cannot reach the search toggle behind it.
  if (isWidgetDialogOpen() && !escape && !enter) return true;
  // Escape undoes one layer at a time: with a dialog and the search open, the first press closes
  // the dialog, the second the search, and a third is left unhandled.
  if (escape) {
    if (isWidgetDialogOpen()) {
      closeWidgetDialog();
      return true;
    }
    if (isSearchOpen()) {
      isSearchOpen = false;
      return true;
    }
    return false;
  }
  return toggleSearch(event, searchInputCtrl, searchNode);
}

}  // namespace tiller
