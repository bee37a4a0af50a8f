#include "screens/advanced/advanced_order_controller.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/service/auth_service.h"
#include "core/service/keyboard_service.h"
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

qint64 AdvancedOrderController::fieldValue(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char(','));
  bool ok = false;
  const qint64 v = digits.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

qint64 AdvancedOrderController::dateNumber(QDate d) {
  return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0;
}

AdvancedOrderController::AdvancedOrderController(QString tag) : AppWidgetController(std::move(tag)) {
  authService = AuthService::find();
  orderService = OrderService::find();
  effectiveDate = today();
  dueDate = today().addDays(1);
  connect(&lotInputCtrl, &TextController::changed, this, [this] { orderLots = fieldValue(lotInputCtrl.text()); });
  connect(&stepInputCtrl, &TextController::changed, this, [this] {
    // Unticking empties the field; the step stays for the next tick.
    if (isAutoOrder()) autoStep = StringFormatters::cleanStringToInt(stepInputCtrl.text());
  });
}

AdvancedOrderController::~AdvancedOrderController() = default;

// ------------------------------------------------------------------ life cycle

void AdvancedOrderController::onInit() {
  QPointer<AdvancedOrderController> self(this);
  quote_ = std::make_shared<CtrlQuote>(quoteTag());
  quote_->quoteUpdateCallback = [self](const QuoteModel& q) {
    if (self) self->onQuoteUpdate(q);
  };
  quote_->bidTapCallback = [self](qint64 price) {
    if (self) self->onDoubleTapBid(price);
  };
  quote_->offerTapCallback = [self](qint64 price) {
    if (self) self->onDoubleTapOffer(price);
  };
  registerWindowController(quote_);
  const QString code = quote_->stockCode();
  OrderService::checkRightIssueBoard(code, [&](ButtonBoardType type, const QString& b) {
    boardButtonType = type == ButtonBoardType::OnlyTN ? QStringLiteral("OnlyTN") : QStringLiteral("OnlyRG");
    if (b != quote_->board()) quote_->changeQuote(code, b);
  });
  if (authService) selectedAccount = authService->selectedAccount();
  pinNode.requestFocus();
  GlobalVariables::isShowDialogTNC = GlobalVariables::termsApprovalRequired();
  if (authService) pinListener_ = authService->pinActionHandler([self] {
    if (self) self->onPinValidated();
  });
  AppWidgetController::onInit();
}

void AdvancedOrderController::onReady() {
  recordDataUsed();
  AppWidgetController::onReady();
}

void AdvancedOrderController::onActive() {
  if (quote_) quote_->onActive();
  AppWidgetController::onActive();
}

void AdvancedOrderController::onInActive() {
  if (quote_) quote_->onInActive();
  AppWidgetController::onInActive();
}

void AdvancedOrderController::onClose() {
  if (orderService) orderService->removeDataUsed(tag);
  if (quote_ && findWindowController(quoteTag()) == quote_.get()) unregisterWindowController(quoteTag());
  GlobalVariables::isDialogTNCPINOpen = false;
  pinListener_.cancel();
  AppWidgetController::onClose();
}

void AdvancedOrderController::onPinValidated() {
  // onSwitchAccount asks for the limit and the balance; the list fills the
  // wide layout's panel.
  onSwitchAccount(selectedAccount());
  requestOrderList();
  focusAction();
}

void AdvancedOrderController::recordDataUsed() {
  if (orderService) orderService->updateDataUsed(accountId(), tag, selectedStockCode());
}

// ------------------------------------------------------------------ the quote

QString AdvancedOrderController::quoteTag() const { return CtrlQuote::quoteTagFor(tag); }

QString AdvancedOrderController::accountId() const { return selectedAccount().accountId.value_or(QString()); }

QString AdvancedOrderController::selectedStockCode() const { return quote_ ? quote_->stockCode() : QString(); }

QString AdvancedOrderController::board() const { return quote_ ? quote_->board() : CtrlQuote::kDefaultBoard; }

const QuoteModel& AdvancedOrderController::currentQuote() const {
  static const QuoteModel none;
  return quote_ ? quote_->quote() : none;
}

void AdvancedOrderController::onSwitchQuote(const QString& code) {
  if (!quote_) return;
  bool changed = false;
  OrderService::checkRightIssueBoard(code, [&](ButtonBoardType type, const QString& b) {
    boardButtonType = type == ButtonBoardType::OnlyTN ? QStringLiteral("OnlyTN") : QStringLiteral("OnlyRG");
    // The order goes to the board the quote shows: a right issue trades on TN.
    if (code != quote_->stockCode() || b != quote_->board()) {
      quote_->changeQuote(code, b);
      lastQuote = QuoteModel{};
      changed = true;
    }
  });
  if (!changed) return;
  priceText().setText(QStringLiteral("0"));
  if (authService && authService->isPinValid()) {
    requestTradingLimit();
    requestSingleStockBalance();
  }
  recordDataUsed();
  quoteChanged.emit();
}

void AdvancedOrderController::onQuoteUpdate(const QuoteModel& quote) {
  if (quote.stockCode == lastQuote.stockCode) return;
  lastQuote = quote;
  if (priceText().text() == QLatin1String("0")) setPriceText(quote.lastPrice);
}

void AdvancedOrderController::onDoubleTapBid(qint64 price) {
  setPriceText(price);
  onSwitchTab(KeyboardService::instance().isCtrlPressed ? SellTab : BuyTab);
}

void AdvancedOrderController::onDoubleTapOffer(qint64 price) {
  setPriceText(price);
  onSwitchTab(KeyboardService::instance().isCtrlPressed ? BuyTab : SellTab);
}

void AdvancedOrderController::setPriceText(qint64 value) {
  priceText().setText(StringFormatters::formatCurrency(value));
}

// ------------------------------------------------------------------ account and tabs

void AdvancedOrderController::onSwitchAccount(const LinkAccount& account) {
  selectedAccount = account;
  requestSingleStockBalance();
  requestTradingLimit();
  recordDataUsed();
}

void AdvancedOrderController::onSwitchTab(int index) {
  if (index != BuyTab && index != SellTab) return;
  tabIndex = index;
  orderSide = index == SellTab ? TypeTransaction::SELL : TypeTransaction::BUY;
  focusAction();
}

// ------------------------------------------------------------------ requests

void AdvancedOrderController::requestTradingLimit() {
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::requestTradingLimit(accountId(), selectedStockCode());
}

void AdvancedOrderController::requestSingleStockBalance() {
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::requestSingleStockbalance(accountId(), Board::fromName(board()).value_or(BoardEnum::RG),
                                                 selectedStockCode());
}

void AdvancedOrderController::requestStockBalanceList() { OrderMessageHandler::requestStockBalance(accountId()); }

// ------------------------------------------------------------------ Max buttons

void AdvancedOrderController::getMaxCashLimit(MaxTypeEnum type) {
  if (!orderService) return;
  const qint64 lots =
      orderSide() == TypeTransaction::BUY
          ? orderService->calculateMaxBuy(selectedAccount(), formPrice(), selectedStockCode(), type)
          : orderService->calculateMaxSell(selectedAccount(), formPrice(), selectedStockCode(), type);
  if (lots < 1) {
    NotificationPopup::showWarning(QString(), QStringLiteral("Your cash is not enough"));
    return;
  }
  lotInputCtrl.setText(StringFormatters::formatCurrency(lots));
}

void AdvancedOrderController::getMaxStockBalance() {
  if (!orderService) return;
  const qint64 lots = orderService->calculateMaxStockBalance(accountId(), selectedStockCode());
  if (lots < 1) {
    NotificationPopup::showWarning(QString(), OrderService::kStockBalanceNotEnough);
    return;
  }
  lotInputCtrl.setText(StringFormatters::formatCurrency(lots));
}

void AdvancedOrderController::setAutoOrder(bool on) {
  isAutoOrder = on;
  stepInputCtrl.setText(on ? QString::number(autoStep()) : QString());
}

// ------------------------------------------------------------------ dates

QDate AdvancedOrderController::firstEffectiveDate() const { return today(); }
QDate AdvancedOrderController::lastEffectiveDate() const { return today().addDays(kLastEffectiveDay); }
QDate AdvancedOrderController::firstDueDate() const { return effectiveDate().addDays(1); }
QDate AdvancedOrderController::lastDueDate() const { return today().addDays(kLastDueDay); }

void AdvancedOrderController::setEffectiveDate(QDate day) {
  if (!day.isValid()) return;
  effectiveDate = std::clamp(day, firstEffectiveDate(), lastEffectiveDate());
  if (dueDate() <= effectiveDate()) dueDate = effectiveDate().addDays(1);
}

void AdvancedOrderController::setDueDate(QDate day) {
  if (!day.isValid()) return;
  dueDate = std::clamp(day, firstDueDate(), lastDueDate());
}

void AdvancedOrderController::showEffectiveDatePicker() {
  datePickerDialogId = openDialog(dialogBuilders.effectiveDatePicker);
}

void AdvancedOrderController::showDueDatePicker() { datePickerDialogId = openDialog(dialogBuilders.dueDatePicker); }

// ------------------------------------------------------------------ confirmation and sending

void AdvancedOrderController::showOrderConfirmationDialog() {
  PendingAdvancedOrder& o = pending;
  o.side = orderSide();
  o.account = selectedAccount();
  o.stockCode = selectedStockCode();
  o.board = board();
  o.lots = orderLots();
  o.autoOrder = isAutoOrder();
  o.autoStep = autoStep();
  // A day that has passed since the dates were picked is today.
  o.effectiveDate = std::max(effectiveDate(), today());
  o.dueDate = std::max(dueDate(), o.effectiveDate);
  takeSnapshot();
  confirmDialogId = openDialog(dialogBuilders.orderConfirmation);
}

bool AdvancedOrderController::canConfirm() const {
  return !pending.stockCode.isEmpty() && currentQuote().stockCode == pending.stockCode;
}

void AdvancedOrderController::confirmOrder() {
  if (!canConfirm()) return;
  closeDialogId(confirmDialogId);
  sendSnapshot();
  requestOrderList();
}

void AdvancedOrderController::showCancelDialog(const QString& orderId) {
  if (!dialogBuilders.cancelConfirmation) return;
  cancelDialogId = showWidgetDialog(dialogBuilders.cancelConfirmation(orderId));
}

void AdvancedOrderController::cancelListedOrder(const QString& orderId) {
  closeDialogId(cancelDialogId);
  if (sendCancel(orderId)) requestOrderList();
}

// ------------------------------------------------------------------ list and balance dialogs

void AdvancedOrderController::showOrderListDialog() {
  requestOrderList();
  listDialogId = openDialog(dialogBuilders.orderList);
}

void AdvancedOrderController::showStockBalanceDialog() {
  requestStockBalanceList();
  balanceDialogId = openDialog(dialogBuilders.stockBalance);
}

void AdvancedOrderController::onSelectStockBalance(const ArrayStockBalanceModel& row) {
  onSwitchQuote(row.stockCode);
  setPriceText(row.lastPrice);
  lotInputCtrl.setText(StringFormatters::formatCurrencyForLot(row.vShare));
  closeDialogId(balanceDialogId);
}

void AdvancedOrderController::showNotationInfoDialog(const StockModel& stock) {
  if (!dialogBuilders.notationInfo) return;
  notationDialogId = showWidgetDialog(dialogBuilders.notationInfo(stock));
}

// ------------------------------------------------------------------ dialogs, focus, keys

QString AdvancedOrderController::openDialog(const std::function<WidgetDialog()>& builder) {
  return showWidgetDialog(builder ? builder() : WidgetDialog{});
}

void AdvancedOrderController::closeDialogId(QString& id) {
  if (id.isEmpty()) return;
  closeWidgetDialogId(id);
}

void AdvancedOrderController::focusAction() {
  if (isFocus()) {
    QPointer<AdvancedOrderController> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self || !self->isFocus()) return;
      if (self->authService && self->authService->isPinValid()) {
        self->priceText().selectAll();
        self->priceFocus().requestFocus();
      } else {
        self->pinNode.requestFocus();
      }
    });
  }
  AppWidgetController::focusAction();
}

bool AdvancedOrderController::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const bool escape = event.key() == Qt::Key_Escape;
  const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  if (isWidgetDialogOpen() && !escape && !enter) return true;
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
  if (event.key() == Qt::Key_QuoteLeft && KeyEventEX::isKey(event, Qt::Key_QuoteLeft)) {
    isSearchOpen = !isSearchOpen();
    if (isSearchOpen()) {
      QPointer<AdvancedOrderController> self(this);
      QTimer::singleShot(0, this, [self] {
        if (self) self->searchInputCtrl.selectAll();
      });
    }
    searchNode.requestFocus();
    return true;
  }
  return false;
}

}  // namespace tiller
