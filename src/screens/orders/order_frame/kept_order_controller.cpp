/*
 * Runs an order form whose order has an effective date and a due date. Quotes and double taps fill
 * the price and choose the side, the date setters keep both days within their limits, and the lot
 * field's text drives orderLots. fillPending then copies the form into a pending order, and
 * canConfirm compares that order with the quote now shown. Order list requests wait for a valid
 * PIN: askListOwed notes the wish and onActive tries again.
 */
#include "screens/orders/order_frame/kept_order_controller.h"

#include "core/bridge/notification.h"
#include "core/service/keyboard_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"

#include <QWidget>  // the focus nodes hold their widgets

#include <algorithm>

namespace tiller {

// The due date starts one day after the effective date, the smallest distance the setters allow.
// orderLots follows the changed signal of the lot field, and fillPending reads orderLots and not
// the text.
KeptOrderController::KeptOrderController(QString tag) : OrderFrameController(std::move(tag)) {
  effectiveDate = today();
  dueDate = today().addDays(1);
  connect(&lotInputCtrl, &TextController::changed, this, [this] { orderLots = fieldValue(lotInputCtrl.text()); });
}

KeptOrderController::~KeptOrderController() = default;

void KeptOrderController::onActive() {
  OrderFrameController::onActive();
  if (listOwed_ && hasValidPin()) requestOrderList();
}

// The flag is set before the PIN is tested, so a request that cannot be sent now is made up for in
// onActive.
void KeptOrderController::askListOwed() {
  listOwed_ = true;
  if (hasValidPin()) requestOrderList();
}

// Zero fails as well as a negative price. The message is shown here, so a caller only has to stop
// on false; checkLots works the same way.
bool KeptOrderController::checkPrice(qint64 price) {
  if (price > 0) return true;
  NotificationPopup::snackbarFailed(QStringLiteral("The price must exceed zero"), QStringLiteral("Price not valid"));
  return false;
}

bool KeptOrderController::checkLots(qint64 lots) {
  if (lots > 0) return true;
  NotificationPopup::snackbarFailed(QStringLiteral("The quantity must exceed zero"),
                                    QStringLiteral("Quantity not valid"));
  return false;
}

// Packs the day into one number that sorts like the date: 7 March 2024 gives 20240000 + 300 + 7 =
// 20240307. An invalid date gives 0.
qint64 KeptOrderController::dateNumber(QDate d) {
  return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0;
}

void KeptOrderController::openKeptQuote() {
  openQuote([this](const QuoteModel& q) { onQuoteUpdate(q); }, [this](qint64 price) { onDoubleTapBid(price); },
            [this](qint64 price) { onDoubleTapOffer(price); });
}

void KeptOrderController::checkBoard(const QString& code, const std::function<void(const QString&)>& then) {
  // The callback holds then by reference, so it has to run before this call returns. The button
  // type is set first, so then already sees the new value.
  OrderService::checkRightIssueBoard(code, [&](ButtonBoardType type, const QString& b) {
    boardButtonType = type == ButtonBoardType::OnlyTN ? QStringLiteral("OnlyTN") : QStringLiteral("OnlyRG");
    then(b);
  });
}

// ------------------------------------------------------------------ the quote

void KeptOrderController::onQuoteUpdate(const QuoteModel& quote) {
  // Only the first quote of another stock gets through. Later quotes of the same stock neither
  // replace lastQuote nor touch the price.
  if (quote.stockCode == lastQuote.stockCode) return;
  lastQuote = quote;
  // Only a field that reads exactly "0" is filled, so a price the user typed is kept.
  if (priceText().text() == QLatin1String("0")) setPriceText(quote.lastPrice);
}

// A bid leads to the buy tab and an offer to the sell tab; Ctrl swaps the two. The price is set
// before the switch, because the switch also asks for the focus that selects it.
void KeptOrderController::onDoubleTapBid(qint64 price) {
  setPriceText(price);
  onSwitchTab(KeyboardService::instance().isCtrlPressed ? SellTab : BuyTab);
}

void KeptOrderController::onDoubleTapOffer(qint64 price) {
  setPriceText(price);
  onSwitchTab(KeyboardService::instance().isCtrlPressed ? BuyTab : SellTab);
}

void KeptOrderController::setPriceText(qint64 value) { priceText().setText(StringFormatters::formatCurrency(value)); }

// ------------------------------------------------------------------ tabs and requests

void KeptOrderController::onSwitchTab(int index) {
  // Any other index is ignored, which keeps tabIndex and orderSide in step.
  if (index != BuyTab && index != SellTab) return;
  tabIndex = index;
  orderSide = index == SellTab ? TypeTransaction::SELL : TypeTransaction::BUY;
  focusAction();
}

void KeptOrderController::requestTradingLimit() {
  if (!hasValidPin()) return;
  OrderMessageHandler::requestTradingLimit(accountId(), stockCode());
}

void KeptOrderController::requestStockBalanceList() { OrderMessageHandler::requestStockBalance(accountId()); }

// ------------------------------------------------------------------ Max buttons

void KeptOrderController::getMaxCashLimit(MaxTypeEnum type) {
  fillMaxCashLimit(type, orderSide() == TypeTransaction::BUY, formPrice(), lotInputCtrl);
}

void KeptOrderController::getMaxStockBalance() { fillMaxStockBalance(lotInputCtrl); }

// ------------------------------------------------------------------ dates

QDate KeptOrderController::firstEffectiveDate() const { return today(); }
QDate KeptOrderController::lastEffectiveDate() const { return today().addDays(kLastEffectiveDay); }
// This limit moves with the effective date, so the due date is always checked against the current
// one.
QDate KeptOrderController::firstDueDate() const { return effectiveDate().addDays(1); }
QDate KeptOrderController::lastDueDate() const { return today().addDays(kLastDueDay); }

void KeptOrderController::setEffectiveDate(QDate day) {
  if (!day.isValid()) return;
  effectiveDate = std::clamp(day, firstEffectiveDate(), lastEffectiveDate());
  // The due date moves only when it would no longer be later: with a due date on the 12th, an
  // effective date of the 12th moves it to the 13th, while the 11th leaves it alone.
  if (dueDate() <= effectiveDate()) dueDate = effectiveDate().addDays(1);
}

void KeptOrderController::setDueDate(QDate day) {
  if (!day.isValid()) return;
  // std::clamp needs its lower limit not to exceed the upper one, so kLastDueDay must be greater
  // than kLastEffectiveDay.
  dueDate = std::clamp(day, firstDueDate(), lastDueDate());
}

void KeptOrderController::showEffectiveDatePicker() {
  datePickerDialogId = openDialog(keptDialogs().effectiveDatePicker);
}

void KeptOrderController::showDueDatePicker() { datePickerDialogId = openDialog(keptDialogs().dueDatePicker); }

// ------------------------------------------------------------------ confirmation

void KeptOrderController::fillPending(PendingKeptOrder& o) const {
  o.side = orderSide();
  o.account = selectedAccount();
  o.stockCode = stockCode();
  o.board = board();
  o.lots = orderLots();
  o.autoOrder = isAutoOrder();
  o.autoStep = autoStep();
  // A day that has passed since the dates were picked is today.
  o.effectiveDate = std::max(effectiveDate(), today());
  // Dates picked as the 10th and 11th and confirmed on the 13th both become the 13th. Here the due
  // date may equal the effective date, which the setters do not allow.
  o.dueDate = std::max(dueDate(), o.effectiveDate);
}

// Compares the pending order, not the form, with the current quote, so a switch to another stock
// after the order was filled gives false.
bool KeptOrderController::canConfirm() const {
  const PendingKeptOrder& o = pendingKept();
  return !o.stockCode.isEmpty() && currentQuote().stockCode == o.stockCode;
}

// ------------------------------------------------------------------ list and balance dialogs

void KeptOrderController::showOrderListDialog() {
  requestOrderList();
  listDialogId = openDialog(keptDialogs().orderList);
}

void KeptOrderController::showStockBalanceDialog() {
  requestStockBalanceList();
  balanceDialogId = openDialog(keptDialogs().stockBalance);
}

// The price is set after the quote switch, and onQuoteUpdate leaves any text but "0" alone, so the
// row's price stays when the new quote arrives. The share balance is written as lots, the unit of
// that field.
void KeptOrderController::onSelectStockBalance(const ArrayStockBalanceModel& row) {
  onSwitchQuote(row.stockCode);
  setPriceText(row.lastPrice);
  lotInputCtrl.setText(StringFormatters::formatCurrencyForLot(row.vShare));
  closeDialogId(balanceDialogId);
}

void KeptOrderController::showNotationInfoDialog(const StockModel& stock) {
  // The notation dialog is optional; without a builder for it the call does nothing.
  if (!keptDialogs().notationInfo) return;
  notationDialogId = showWidgetDialog(keptDialogs().notationInfo(stock));
}

// ------------------------------------------------------------------ focus

void KeptOrderController::focusAction() {
  focusSoon(
      [this] {
        // The whole price is selected, so typing replaces it.
        priceText().selectAll();
        priceFocus().requestFocus();
      },
      pinNode);
  OrderFrameController::focusAction();
}

}  // namespace tiller
