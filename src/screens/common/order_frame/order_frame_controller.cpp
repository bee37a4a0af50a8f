/*
 * Links an order window to its embedded quote, the PIN check and the order service. openQuote
 * makes the quote and registers it, after which the stock, board and quote getters read from it;
 * until then they give empty or default values. closeFrame takes back what openQuote, listenPin
 * and recordDataUsed set up. Work put off to a later turn of the event loop checks first that the
 * controller still lives.
 */
#include "screens/common/order_frame/order_frame_controller.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/service/auth_service.h"
#include "core/service/keyboard_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/market/quote/ctrl_quote.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>  // the focus nodes hold their widgets

namespace tiller {

OrderFrameController::OrderFrameController(QString tag) : AppWidgetController(std::move(tag)) {
  authService = AuthService::find();
  orderService = OrderService::find();
}

OrderFrameController::~OrderFrameController() = default;

// "1,250" gives 1250. Empty text, "12a", "1.5" and a number too large for qint64 all give 0, so a
// caller can't tell these from a typed 0.
qint64 OrderFrameController::fieldValue(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char(','));
  bool ok = false;
  const qint64 v = digits.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

// Qt reports the main key as Key_Return and the one on the keypad as Key_Enter.
bool OrderFrameController::isEnter(const QKeyEvent& e) {
  return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

bool OrderFrameController::hasValidPin() const { return authService && authService->isPinValid(); }

// ------------------------------------------------------------------ life cycle

void OrderFrameController::openQuote(std::function<void(const QuoteModel&)> onUpdate,
                                     std::function<void(qint64)> onBidTap, std::function<void(qint64)> onOfferTap) {
  // The quote is shared and can outlive this controller, so its callbacks hold a guarded pointer
  // rather than this.
  QPointer<OrderFrameController> self(this);
  quote_ = std::make_shared<CtrlQuote>(quoteTag());
  quote_->quoteUpdateCallback = [self, onUpdate](const QuoteModel& q) {
    if (self) onUpdate(q);
  };
  // Without this test an empty function would be wrapped, and the first tap would throw
  // std::bad_function_call.
  if (onBidTap)
    quote_->bidTapCallback = [self, onBidTap](qint64 price) {
      if (self) onBidTap(price);
    };
  if (onOfferTap)
    quote_->offerTapCallback = [self, onOfferTap](qint64 price) {
      if (self) onOfferTap(price);
    };
  // Registered last, so that the callbacks are in place for whatever the quote reports from then
  // on.
  registerWindowController(quote_);
}

// The subscription stays in pinListener_ until closeFrame cancels it. Without an auth service
// nothing is listened to.
void OrderFrameController::listenPin(std::function<void()> action) {
  if (!authService) return;
  QPointer<OrderFrameController> self(this);
  pinListener_ = authService->pinActionHandler([self, action] {
    if (self) action();
  });
}

// Recorded under the window's tag, the key closeFrame removes it by. To be called again when the
// account or stock changes, as the values are read at the call.
void OrderFrameController::recordDataUsed() {
  if (orderService) orderService->updateDataUsed(accountId(), tag, stockCode());
}

void OrderFrameController::closeFrame() {
  if (orderService) orderService->removeDataUsed(tag);
  // The quote's own close releases whatever it still holds.
  if (quote_ && findWindowController(quoteTag()) == quote_.get()) unregisterWindowController(quoteTag());
  GlobalVariables::isDialogTNCPINOpen = false;
  pinListener_.cancel();
}

void OrderFrameController::onActive() {
  // quote_ is null until openQuote, so activation before that reaches only the base class.
  if (quote_) quote_->onActive();
  AppWidgetController::onActive();
}

void OrderFrameController::onInActive() {
  if (quote_) quote_->onInActive();
  AppWidgetController::onInActive();
}

// ------------------------------------------------------------------ the quote

QString OrderFrameController::quoteTag() const { return CtrlQuote::quoteTagFor(tag); }

QString OrderFrameController::accountId() const { return selectedAccount().accountId.value_or(QString()); }

QString OrderFrameController::stockCode() const { return quote_ ? quote_->stockCode() : QString(); }

QString OrderFrameController::board() const { return quote_ ? quote_->board() : CtrlQuote::kDefaultBoard; }

const QuoteModel& OrderFrameController::currentQuote() const {
  // The function returns a reference, so the empty quote has to outlive the call; a local one
  // would leave it dangling.
  static const QuoteModel none;
  return quote_ ? quote_->quote() : none;
}

// ------------------------------------------------------------------ Max buttons

void OrderFrameController::fillMaxCashLimit(MaxTypeEnum type, bool buy, qint64 price, TextController& lots) {
  if (!orderService) return;
  const qint64 n = buy ? orderService->calculateMaxBuy(selectedAccount(), price, stockCode(), type)
                       : orderService->calculateMaxSell(selectedAccount(), price, stockCode(), type);
  // A count of 0 or less warns and leaves the lots as they were; 1 is the smallest count written.
  if (n < 1) {
    NotificationPopup::showWarning(QString(), QStringLiteral("Your cash is not enough"));
    return;
  }
  lots.setText(StringFormatters::formatCurrency(n));
}

void OrderFrameController::fillMaxStockBalance(TextController& lots) {
  if (!orderService) return;
  // Takes no price, unlike the cash and limit count: account and stock alone decide it.
  const qint64 n = orderService->calculateMaxStockBalance(accountId(), stockCode());
  if (n < 1) {
    NotificationPopup::showWarning(QString(), OrderService::kStockBalanceNotEnough);
    return;
  }
  lots.setText(StringFormatters::formatCurrency(n));
}

// ------------------------------------------------------------------ dialogs, focus, keys

QString OrderFrameController::openDialog(const std::function<WidgetDialog()>& builder) {
  // An empty builder still opens a default WidgetDialog. The caller keeps the returned id to close
  // the dialog by.
  return showWidgetDialog(builder ? builder() : WidgetDialog{});
}

void OrderFrameController::closeDialogId(QString& id) {
  // An empty id stands for no dialog, so callers can close without asking first whether one is
  // open.
  if (id.isEmpty()) return;
  closeWidgetDialogId(id);
}

void OrderFrameController::focusSoon(std::function<void()> withPin, FocusNode& pinNode) {
  if (!isFocus()) return;
  QPointer<OrderFrameController> self(this);
  FocusNode* pin = &pinNode;
  // The focus is tested again here because it may have moved during the turn. With this as the
  // timer's context the call is dropped once the controller is destroyed; the plain pin pointer
  // therefore needs a node that lives as long as the controller.
  QTimer::singleShot(0, this, [self, withPin, pin] {
    if (!self || !self->isFocus() || self->keepsClickedFocus()) return;
    if (self->hasValidPin())
      withPin();
    else
      pin->requestFocus();
  });
}

bool OrderFrameController::toggleSearch(const QKeyEvent& event, TextController& search, FocusNode& searchNode) {
  // False means the key was not the search key and nothing changed, so the caller can go on
  // handling it.
  if (event.key() != Qt::Key_QuoteLeft || !KeyEventEX::isKey(event, Qt::Key_QuoteLeft)) return false;
  isSearchOpen = !isSearchOpen();
  if (isSearchOpen()) {
    QPointer<OrderFrameController> self(this);
    TextController* text = &search;
    // The selection waits a turn because changing isSearchOpen rebuilds the picker and the focus
    // is requested below; typing then replaces the old text.
    QTimer::singleShot(0, this, [self, text] {
      if (self) text->selectAll();
    });
  }
  // Runs on closing as well as on opening.
  searchNode.requestFocus();
  return true;
}

}  // namespace tiller
