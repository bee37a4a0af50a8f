#include "screens/orders/gtc_order/gtc_order_controller.h"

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

namespace {

// The text of a number field as a number: separators dropped, 0 when it does not parse.
qint64 fieldValue(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char(','));
  bool ok = false;
  const qint64 v = digits.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

bool isEnter(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

qint64 dateNumber(QDate d) { return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0; }

}  // namespace

GtcOrderController::GtcOrderController(QString tag) : AppWidgetController(std::move(tag)) {
  authService = AuthService::find();
  orderService = OrderService::find();
  effectiveDate = today();
  dueDate = today().addDays(1);
  requestTimer_ = std::make_unique<QTimer>();
  requestTimer_->setSingleShot(true);
  connect(requestTimer_.get(), &QTimer::timeout, this, [this] { onRequestTimeout(); });
  connect(&priceInputCtrl, &TextController::changed, this, [this] { orderPrice = fieldValue(priceInputCtrl.text()); });
  connect(&lotInputCtrl, &TextController::changed, this, [this] { orderLots = fieldValue(lotInputCtrl.text()); });
  connect(&stepInputCtrl, &TextController::changed, this,
          [this] { autoStep = StringFormatters::cleanStringToInt(stepInputCtrl.text()); });
}

GtcOrderController::~GtcOrderController() = default;

// ------------------------------------------------------------------ life cycle

void GtcOrderController::onInit() {
  QPointer<GtcOrderController> self(this);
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
  // The quote starts on its own stock (the last one the user looked at); the
  // board follows the right-issue check.
  registerWindowController(quote_);
  const QString code = quote_->stockCode();
  OrderService::checkRightIssueBoard(code, [&](ButtonBoardType type, const QString& b) {
    boardButtonType = type == ButtonBoardType::OnlyTN ? QStringLiteral("OnlyTN") : QStringLiteral("OnlyRG");
    orderBoard = Board::fromName(b).value_or(BoardEnum::RG);
    if (b != quote_->board()) quote_->changeQuote(code, b);
  });
  if (authService) selectedAccount = authService->selectedAccount();
  pinNode.requestFocus();
  GlobalVariables::isShowDialogTNC = GlobalVariables::termsApprovalRequired();
  recordDataUsed();
  if (authService) pinListener_ = authService->pinActionHandler([self] {
    if (self) self->onPinValidated();
  });
  AppWidgetController::onInit();
}

void GtcOrderController::onReady() {
  // The figures of the stock it opened on (its price comes with its first quote).
  requestTradingLimit();
  requestSingleStockBalance();
  recordDataUsed();
  AppWidgetController::onReady();
}

void GtcOrderController::onActive() {
  if (quote_) quote_->onActive();
  AppWidgetController::onActive();
}

void GtcOrderController::onInActive() {
  if (quote_) quote_->onInActive();
  AppWidgetController::onInActive();
}

void GtcOrderController::onClose() {
  if (orderService) orderService->removeDataUsed(tag);
  requestTimer_->stop();
  if (quote_ && findWindowController(quoteTag()) == quote_.get()) unregisterWindowController(quoteTag());
  GlobalVariables::isDialogTNCPINOpen = false;
  pinListener_.cancel();
  subs_.clear();
  AppWidgetController::onClose();
}

void GtcOrderController::onPinValidated() {
  onSwitchAccount(selectedAccount());
  QPointer<GtcOrderController> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->focusPrice();
  });
}

void GtcOrderController::recordDataUsed() {
  if (orderService) orderService->updateDataUsed(accountId(), tag, selectedStockCode());
}

// ------------------------------------------------------------------ the quote

QString GtcOrderController::quoteTag() const { return CtrlQuote::quoteTagFor(tag); }

QString GtcOrderController::accountId() const { return selectedAccount().accountId.value_or(QString()); }

QString GtcOrderController::selectedStockCode() const { return quote_ ? quote_->stockCode() : QString(); }

QString GtcOrderController::board() const { return quote_ ? quote_->board() : CtrlQuote::kDefaultBoard; }

const QuoteModel& GtcOrderController::currentQuote() const {
  static const QuoteModel none;
  return quote_ ? quote_->quote() : none;
}

void GtcOrderController::onSwitchQuote(const QString& code) {
  if (!quote_) return;
  OrderService::checkRightIssueBoard(code, [&](ButtonBoardType type, const QString& b) {
    boardButtonType = type == ButtonBoardType::OnlyTN ? QStringLiteral("OnlyTN") : QStringLiteral("OnlyRG");
    // The order goes to the board the quote shows: a right issue trades on TN.
    orderBoard = Board::fromName(b).value_or(BoardEnum::RG);
    if (code != quote_->stockCode() || b != quote_->board()) {
      quote_->changeQuote(code, b);
      lastQuote = QuoteModel{};
    }
  });
  priceInputCtrl.setText(QStringLiteral("0"));
  if (authService && authService->isPinValid()) {
    requestTradingLimit();
    requestSingleStockBalance();
  }
  recordDataUsed();
  quoteChanged.emit();
}

void GtcOrderController::onQuoteUpdate(const QuoteModel& quote) {
  if (quote.stockCode == lastQuote.stockCode) return;
  lastQuote = quote;
  if (priceInputCtrl.text() == QLatin1String("0")) setPriceText(quote.lastPrice);
}

void GtcOrderController::onDoubleTapBid(qint64 price) {
  setPriceText(price);
  onSwitchTab(KeyboardService::instance().isCtrlPressed ? SellTab : BuyTab);
}

void GtcOrderController::onDoubleTapOffer(qint64 price) {
  setPriceText(price);
  onSwitchTab(KeyboardService::instance().isCtrlPressed ? BuyTab : SellTab);
}

void GtcOrderController::setPriceText(qint64 value) { priceInputCtrl.setText(StringFormatters::formatCurrency(value)); }

// ------------------------------------------------------------------ account and tabs

void GtcOrderController::onSwitchAccount(const LinkAccount& account) {
  selectedAccount = account;
  requestSingleStockBalance();
  requestTradingLimit();
  requestGTCOrderList();
  recordDataUsed();
}

void GtcOrderController::onSwitchTab(int index) {
  if (index != BuyTab && index != SellTab) return;
  tabIndex = index;
  orderSide = index == SellTab ? TypeTransaction::SELL : TypeTransaction::BUY;
  focusAction();
}

// ------------------------------------------------------------------ requests

void GtcOrderController::requestGTCOrderList() {
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::reqGTCOrderListMessage(accountId(), AdvancedListFilter::All);
}

void GtcOrderController::requestTradingLimit() {
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::requestTradingLimit(accountId(), selectedStockCode());
}

void GtcOrderController::requestSingleStockBalance() {
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::requestSingleStockbalance(accountId(), orderBoard(), selectedStockCode());
}

void GtcOrderController::requestStockBalanceList() { OrderMessageHandler::requestStockBalance(accountId()); }

std::vector<ArrayGTCOrderListModel> GtcOrderController::filterGTCDataList(
    const std::optional<std::vector<ArrayGTCOrderListModel>>& rows) const {
  std::vector<ArrayGTCOrderListModel> kept;
  if (!rows) return kept;
  const int filter = listFilter();
  for (const auto& r : *rows) {
    const bool buy = r.command == OrderCommand::Buy || r.command == OrderCommand::MarginBuy ||
                     r.command == OrderCommand::PriceStabBuy;
    const bool sell = r.command == OrderCommand::Sell || r.command == OrderCommand::ShortSell;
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

// ------------------------------------------------------------------ Max buttons

void GtcOrderController::getMaxCashLimit(MaxTypeEnum type) {
  if (!orderService) return;
  const qint64 lots =
      orderSide() == TypeTransaction::BUY
          ? orderService->calculateMaxBuy(selectedAccount(), orderPrice(), selectedStockCode(), type)
          : orderService->calculateMaxSell(selectedAccount(), orderPrice(), selectedStockCode(), type);
  if (lots < 1) {
    NotificationPopup::showWarning(QString(), QStringLiteral("Your cash is not enough"));
    return;
  }
  lotInputCtrl.setText(StringFormatters::formatCurrency(lots));
}

void GtcOrderController::getMaxStockBalance() {
  if (!orderService) return;
  const qint64 lots = orderService->calculateMaxStockBalance(accountId(), selectedStockCode());
  if (lots < 1) {
    NotificationPopup::showWarning(QString(), OrderService::kStockBalanceNotEnough);
    return;
  }
  lotInputCtrl.setText(StringFormatters::formatCurrency(lots));
}

void GtcOrderController::setAutoOrder(bool on) {
  // The step outlives an untick: ticking again shows it.
  const qint64 keep = autoStep();
  isAutoOrder = on;
  stepInputCtrl.setText(on ? QString::number(keep) : QString());
  autoStep = keep;
}

// ------------------------------------------------------------------ dates

QDate GtcOrderController::firstEffectiveDate() const { return today(); }
QDate GtcOrderController::lastEffectiveDate() const { return today().addDays(kLastEffectiveDay); }
QDate GtcOrderController::firstDueDate() const { return effectiveDate().addDays(1); }
QDate GtcOrderController::lastDueDate() const { return today().addDays(kLastDueDay); }

void GtcOrderController::setEffectiveDate(QDate day) {
  if (!day.isValid()) return;
  effectiveDate = std::clamp(day, firstEffectiveDate(), lastEffectiveDate());
  if (dueDate() <= effectiveDate()) dueDate = effectiveDate().addDays(1);
}

void GtcOrderController::setDueDate(QDate day) {
  if (!day.isValid()) return;
  dueDate = std::clamp(day, firstDueDate(), lastDueDate());
}

void GtcOrderController::showEffectiveDatePicker() {
  datePickerDialogId = openDialog(dialogBuilders.effectiveDatePicker);
}

void GtcOrderController::showDueDatePicker() { datePickerDialogId = openDialog(dialogBuilders.dueDatePicker); }

// ------------------------------------------------------------------ checks and confirmation

bool GtcOrderController::validateOrder() {
  if (orderPrice() <= 0) {
    NotificationPopup::snackbarFailed(QStringLiteral("The price must exceed zero"), QStringLiteral("Price not valid"));
    return false;
  }
  if (orderLots() <= 0) {
    NotificationPopup::snackbarFailed(QStringLiteral("The quantity must exceed zero"),
                                      QStringLiteral("Quantity not valid"));
    return false;
  }
  return true;
}

void GtcOrderController::submit() {
  if (validateOrder()) showOrderConfirmationDialog();
}

PendingGtcOrder GtcOrderController::currentOrder() const {
  PendingGtcOrder o;
  o.side = orderSide();
  o.account = selectedAccount();
  o.stockCode = selectedStockCode();
  o.board = board();
  o.price = orderPrice();
  o.lots = orderLots();
  o.autoOrder = isAutoOrder();
  o.autoStep = isAutoOrder() ? autoStep() : 0;
  // A day that has passed since the dates were picked is today.
  o.effectiveDate = std::max(effectiveDate(), today());
  o.dueDate = std::max(dueDate(), o.effectiveDate);
  return o;
}

void GtcOrderController::showOrderConfirmationDialog() {
  pendingOrder = currentOrder();
  confirmDialogId = openDialog(dialogBuilders.orderConfirmation);
}

bool GtcOrderController::canConfirm() const {
  return !pendingOrder.stockCode.isEmpty() && currentQuote().stockCode == pendingOrder.stockCode;
}

void GtcOrderController::confirmOrder() {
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
  r.board = Board::fromName(o.board).value_or(BoardEnum::RG);
  r.transaction = o.side;
  r.dueDate = dateNumber(o.dueDate);
  r.effectiveDate = dateNumber(o.effectiveDate);
  r.price = o.price;
  r.priceStep = o.autoOrder ? o.autoStep : 0;
  r.stockCode = o.stockCode;
  r.lots = o.lots;
  OrderMessageHandler::reqGTCOrderMessage(o.account.accountId.value_or(QString()), r);
  showLoadingOrder();
}

void GtcOrderController::showCancelGTCOrderConfirmationDialog(const ArrayGTCOrderListModel& row) {
  cancelDialogId = showWidgetDialog(dialogBuilders.cancelConfirmation ? dialogBuilders.cancelConfirmation(row)
                                                                      : WidgetDialog{});
}

void GtcOrderController::onGtcCancelOrderAction(const QString& gtcId) {
  closeDialogId(cancelDialogId);
  if (gtcId.isEmpty()) {
    NotificationPopup::snackbarFailed(QStringLiteral("Please refresh page and retry"),
                                      QStringLiteral("Transaction Id Empty"));
    return;
  }
  if (!OrderMessageHandler::_checkCompleteVariable([] {})) return;
  OrderMessageHandler::reqGTCCancelMessage(accountId(), gtcId);
  showLoadingOrder();
  requestGTCOrderList();
}

void GtcOrderController::showLoadingOrder() {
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
  closeLoadingDialog();
  NotificationPopup::snackbarFailed(kNoResponse, QStringLiteral("Request Failed"));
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

// ------------------------------------------------------------------ list and balance dialogs

void GtcOrderController::showOrderListDialog() {
  requestGTCOrderList();
  listDialogId = openDialog(dialogBuilders.orderList);
}

void GtcOrderController::showStockBalanceDialog() {
  requestStockBalanceList();
  balanceDialogId = openDialog(dialogBuilders.stockBalance);
}

void GtcOrderController::onSelectStockBalance(const ArrayStockBalanceModel& row) {
  onSwitchQuote(row.stockCode);
  setPriceText(row.lastPrice);
  lotInputCtrl.setText(StringFormatters::formatCurrencyForLot(row.vShare));
  closeDialogId(balanceDialogId);
}

void GtcOrderController::showNotationInfoDialog(const StockModel& stock) {
  if (!dialogBuilders.notationInfo) return;
  notationDialogId = showWidgetDialog(dialogBuilders.notationInfo(stock));
}

// ------------------------------------------------------------------ dialogs and focus

QString GtcOrderController::openDialog(const std::function<WidgetDialog()>& builder) {
  return showWidgetDialog(builder ? builder() : WidgetDialog{});
}

void GtcOrderController::closeDialogId(QString& id) {
  if (id.isEmpty()) return;
  closeWidgetDialogId(id);
}

void GtcOrderController::focusPrice() {
  if (!isFocus() || !authService || !authService->isPinValid()) return;
  priceInputCtrl.selectAll();
  priceNode.requestFocus();
}

void GtcOrderController::focusQuantity() {
  if (!isFocus()) return;
  lotInputCtrl.selectAll();
  lotNode.requestFocus();
}

void GtcOrderController::focusAction() {
  if (isFocus()) {
    QPointer<GtcOrderController> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self || !self->isFocus()) return;
      if (self->authService && self->authService->isPinValid())
        self->focusPrice();
      else
        self->pinNode.requestFocus();
    });
  }
  AppWidgetController::focusAction();
}

bool GtcOrderController::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const bool escape = event.key() == Qt::Key_Escape;
  const bool enter = isEnter(event);
  const bool loading = isWidgetDialogIdOpen(loadingDialogId);
  const bool confirming = isWidgetDialogIdOpen(confirmDialogId);
  if (escape) {
    // The window's own dialog first, the waiting one included.
    if (isWidgetDialogOpen()) {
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
    if (priceNode.hasFocus() && !confirming) {
      focusQuantity();
      return true;
    }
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
  if (event.key() == Qt::Key_QuoteLeft && KeyEventEX::isKey(event, Qt::Key_QuoteLeft)) {
    isSearchOpen = !isSearchOpen();
    if (isSearchOpen()) {
      QPointer<GtcOrderController> self(this);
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
