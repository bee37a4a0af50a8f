/*
 * Ties an embedded quote, the selected account and the PIN state to one speed-order book, and
 * turns ladder actions into order messages. A change of stock, board or account lets go of the old
 * book, changes the key, binds the new book, asks again for limit and balance, and then points
 * speedOrderBook at the service's matching data. Binding needs an active window and a valid PIN,
 * so activation and PIN entry both try it again. Ladder actions are dropped until lastQuote
 * matches the stock and board on screen.
 */
#include "screens/orders/speed_order/speed_order_controller.h"

#include "core/base/global_variables.h"
#include "core/service/auth_service.h"
#include "core/service/keyboard_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"
#include "screens/common/order_form/order_checks.h"
#include "screens/market/quote/ctrl_quote.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>  // the focus nodes hold their widgets

#include <algorithm>

namespace tiller {

namespace {

// The text is trimmed and upper-cased first, so " rg " is looked up as RG. ALL comes back as no
// value, so it can't become the window's board or the board of an order.
std::optional<BoardEnum> boardOf(const QString& text) {
  const auto b = Board::fromName(text.trimmed().toUpper());
  if (!b || *b == BoardEnum::ALL) return std::nullopt;
  return b;
}

bool isEnter(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

}  // namespace

SpeedOrderController::SpeedOrderController(QString tag) : AppWidgetController(std::move(tag)) {
  authService = AuthService::find();
  orderService = OrderService::find();
  connect(&volumeText, &TextController::changed, this, [this] {
    QString digits = volumeText.text();
    // Grouping commas go before the parse: "1,000" gives 1000 lots. Text that doesn't parse gives
    // 0, so an old volume never stays behind an emptied field.
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 v = digits.trimmed().toLongLong(&ok);
    volume = ok ? v : 0;
  });
}

SpeedOrderController::~SpeedOrderController() = default;

// ------------------------------------------------------------------ life cycle

void SpeedOrderController::onInit() {
  AppWidgetController::onInit();
  QPointer<SpeedOrderController> self(this);
  quote_ = std::make_shared<CtrlQuote>(quoteTag());
  // The quote controller is held by a shared pointer, so the callback goes through a QPointer and
  // does nothing once this window is gone.
  quote_->quoteUpdateCallback = [self](const QuoteModel& q) {
    if (self) self->onQuoteUpdate(q);
  };
  registerWindowController(quote_);
  auto takeBoard = [self](const QString& text) {
    if (!self) return;
    if (auto b = boardOf(text)) self->board = *b;
  };
  // The starting board is taken by hand, later ones come through the listener. A text that boardOf
  // can't read leaves the last good board in place.
  takeBoard(quote_->board());
  boardSubscription_ = quote_->board.listen(takeBoard);
  if (authService) account = authService->selectedAccount();
  // active_ is still false here, so no book is bound yet. The call loads the account, asks for
  // limit and balance if the PIN is valid, and attaches the book data.
  onSwitchAccount();
  volumeText.setText(QString::number(kStartLots));
  pinFocus.requestFocus();
  if (authService) pinSubscription_ = authService->pinActionHandler([self] {
    if (self) self->onPinValidated();
  });
  GlobalVariables::isShowDialogTNC = GlobalVariables::termsApprovalRequired();
}

void SpeedOrderController::onReady() {
  // Passing the current code without a board still sets boardType from the right-issue check. The
  // quote is switched only if the resulting board differs from the one it has.
  if (quote_) onSwitchQuote(quote_->stockCode());
  AppWidgetController::onReady();
}

void SpeedOrderController::onActive() {
  // Must come before the BIND request, which returns at once while active_ is false.
  active_ = true;
  if (quote_) quote_->onActive();
  // Also after a reconnection: the new session on the server has no binding.
  requestSpeedOrderList(BindType::BIND);
  AppWidgetController::onActive();
}

void SpeedOrderController::onInActive() {
  if (quote_) quote_->onInActive();
  requestSpeedOrderList(BindType::UNBIND);
  active_ = false;
  AppWidgetController::onInActive();
}

void SpeedOrderController::onClose() {
  // Normally released by the deactivation before the close.
  requestSpeedOrderList(BindType::UNBIND);
  active_ = false;
  // The listener and this window's share of the source are dropped first, so neither is still held
  // when the service is asked to clear unused book data.
  speedBookSubscription_.cancel();
  speedBookSource_.reset();
  if (orderService) {
    orderService->removeUnusedSpeedOrderData();
    orderService->removeDataUsed(tag);
  }
  // The tag is unregistered only while it still belongs to this window's own quote, so a different
  // controller registered under it stays.
  if (quote_ && findWindowController(quoteTag()) == quote_.get()) unregisterWindowController(quoteTag());
  boardSubscription_.cancel();
  pinSubscription_.cancel();
  AppWidgetController::onClose();
}

// Makes up for the requests that were skipped while the PIN wasn't valid. The BIND still does
// nothing if the window is inactive.
void SpeedOrderController::onPinValidated() {
  requestTradingLimit();
  requestSpeedOrderList(BindType::BIND);
  requestSingleStockBalance();
  focusVolume();
}

// ------------------------------------------------------------------ the quote

QString SpeedOrderController::quoteTag() const { return CtrlQuote::quoteTagFor(tag); }

QString SpeedOrderController::selectedStockCode() const { return quote_ ? quote_->stockCode() : QString(); }

QString SpeedOrderController::accountId() const { return account().accountId.value_or(QString()); }

// lastQuote isn't cleared on a switch; its mismatch with the embedded quote's code or board is
// what holds orders back. Boards are compared through boardOf, so case and outer spaces make no
// difference.
bool SpeedOrderController::isQuoteCurrent() const {
  return quote_ && !lastQuote.stockCode.isEmpty() && lastQuote.stockCode == quote_->stockCode() &&
         boardOf(lastQuote.board) == boardOf(quote_->board());
}

qint64 SpeedOrderController::referencePrice() const { return isQuoteCurrent() ? lastQuote.prevPrice : 0; }

void SpeedOrderController::onQuoteUpdate(const QuoteModel& quote) {
  // The embedded quote hands on only quotes of its own stock and board.
  const bool fresh = !isQuoteCurrent();
  // fresh has to be worked out before this assignment, because afterwards the new quote would
  // already match. That way quoteChanged fires for the first matching quote and not for every
  // later tick.
  lastQuote = quote;
  if (fresh) quoteChanged.emit();
}

void SpeedOrderController::onSwitchQuote(const QString& code, const QString& boardText) {
  if (!quote_) return;
  ButtonBoardType type = ButtonBoardType::OnlyRG;
  QString newBoard;
  OrderService::checkRightIssueBoard(code, [&](ButtonBoardType t, const QString& b) {
    type = t;
    newBoard = b;
  });
  // The requested board wins only if the code isn't limited to TN and the text names a single
  // board. With "ALL" the board from the check stays.
  if (type != ButtonBoardType::OnlyTN && boardOf(boardText)) newBoard = boardText.trimmed().toUpper();
  boardType = type == ButtonBoardType::OnlyTN ? QStringLiteral("OnlyTN") : QStringLiteral("OnlyRG");
  // boardType has been set by now even if nothing else changes. Returning here spares an unbind
  // and a new bind of the same book.
  if (code == quote_->stockCode() && newBoard == quote_->board()) return;
  requestSpeedOrderList(BindType::UNBIND);
  // The board listener updates `board` within this call.
  quote_->changeQuote(code, newBoard);
  // Has to follow both steps above: the key is built from the new stock and board, and a window
  // that still holds a book binds no other.
  requestSpeedOrderList(BindType::BIND);
  requestTradingLimit();
  requestSingleStockBalance();
  if (orderService) orderService->updateDataUsed(accountId(), tag, selectedStockCode());
  changeSpeedOrderData();
  quoteChanged.emit();
}

// ------------------------------------------------------------------ account

void SpeedOrderController::onSwitchAccount() {
  // The old hold goes before the account changes hands, since the BIND below returns without
  // effect while bound_ is set.
  requestSpeedOrderList(BindType::UNBIND);
  if (authService) account = authService->selectedAccount();
  requestSpeedOrderList(BindType::BIND);
  requestTradingLimit();
  requestSingleStockBalance();
  if (orderService) orderService->updateDataUsed(accountId(), tag, selectedStockCode());
  changeSpeedOrderData();
}

// ------------------------------------------------------------------ requests

std::vector<std::pair<SpeedOrderController::BookKey, int>>& SpeedOrderController::holders() {
  // One list serves all windows, so a count can outlive the window that started it. Entries are
  // removed when their count reaches 0.
  static std::vector<std::pair<BookKey, int>> all;
  return all;
}

int SpeedOrderController::bookHolders(const QString& accountId, BoardEnum board, const QString& stockCode) {
  const BookKey key{accountId, board, stockCode};
  for (const auto& [k, n] : holders())
    if (k == key) return n;
  return 0;
}

// Takes or gives back this window's single hold on a book. Two windows on one book run its count
// through 1, 2, 1, 0: only the step to 1 from nothing sends BIND, and only the step to 0 can send
// UNBIND.
void SpeedOrderController::requestSpeedOrderList(BindType bindType) {
  const bool pin = authService && authService->isPinValid();
  auto& all = holders();
  if (bindType == BindType::BIND) {
    // The bound_ check makes repeated calls harmless: activation, PIN entry and switches may all
    // ask without counting this window twice.
    if (bound_ || !active_ || !pin) return;
    const BookKey key{accountId(), board(), selectedStockCode()};
    if (key.accountId.isEmpty() || key.stockCode.isEmpty()) return;
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.first == key; });
    if (it == all.end()) {
      all.emplace_back(key, 1);
      OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest(key.accountId, key.board, BindType::BIND,
                                                                       key.stockCode);
    } else {
      ++it->second;
    }
    // Recorded even when another window sent the BIND, because this window has been counted and
    // must later take its own count off.
    bound_ = key;
    return;
  }
  if (!bound_) return;
  // The release uses the stored key, as the account, board or stock may have changed since the
  // bind. Clearing bound_ makes a second UNBIND, such as the one in onClose, do nothing.
  const BookKey key = *bound_;
  bound_.reset();
  auto it = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.first == key; });
  if (it == all.end()) return;
  if (--it->second > 0) return;  // another window still shows this book
  all.erase(it);
  // Without a PIN the guard would refuse it with a snack bar; the server
  // drops the binding with the PIN's session anyway.
  if (pin)
    OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest(key.accountId, key.board, BindType::UNBIND,
                                                                     key.stockCode);
}

// Without a valid PIN this returns silently; onPinValidated asks again later.
void SpeedOrderController::requestTradingLimit() {
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::requestTradingLimit(accountId(), selectedStockCode());
}

void SpeedOrderController::requestSingleStockBalance() {
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::requestSingleStockbalance(accountId(), BoardEnum::RG, selectedStockCode());
}

void SpeedOrderController::changeSpeedOrderData() {
  // The old source is let go first, so its updates can't overwrite the book of the new account or
  // stock.
  speedBookSubscription_.cancel();
  if (!orderService) return;
  // Kept here too: a log-out empties the service's map while this window closes.
  speedBookSource_ = orderService->getRxSpeedOrderData(accountId(), selectedStockCode());
  QPointer<SpeedOrderController> self(this);
  auto take = [self](const std::optional<SpeedOrderBookModel>& book) {
    if (!self) return;
    // A missing book is shown as an empty one, which removes the previous stock's figures.
    self->speedOrderBook.set(book.value_or(SpeedOrderBookModel{}));
    // Changed in place or not, the ladder redraws.
    self->speedOrderBook.refresh();
  };
  // Shows what the source already holds, without waiting for its next change.
  take(speedBookSource_->value());
  speedBookSubscription_ = speedBookSource_->listen(take);
  // Comes last, when the old source has been replaced and the new one has its listener.
  orderService->removeUnusedSpeedOrderData();
}

// ------------------------------------------------------------------ ladder actions

void SpeedOrderController::onBuySellAction(TypeTransaction side, qint64 price) {
  // The ladder may already show the new stock's book: an order waits for its quote.
  if (!isQuoteCurrent()) return;
  // An empty board text is taken as RG; a text that names no single board stops the order.
  const auto orderBoard = boardOf(lastQuote.board.isEmpty() ? QStringLiteral("RG") : lastQuote.board);
  if (!orderBoard) return;
  if (!OrderChecks::priceAndLots(price, volume)) return;
  OrderOptions options;
  options.activAutoOrder = isAutoOrder() ? 1 : 0;
  // The step is read from the field's text, not from autoOrderValue. With the box unticked both
  // options go out as 0.
  options.autoOrderPriceStep = isAutoOrder() ? StringFormatters::cleanStringToInt(autoOrderText.text()) : 0;
  OrderMessageHandler::reqOrderMessage(accountId(), *orderBoard, side, 0, price, lastQuote.stockCode, volume,
                                       options);
}

void SpeedOrderController::sendAmendAction(const std::vector<PriceMove>& entries, TypeTransaction side) {
  if (!isQuoteCurrent()) return;
  const std::vector<PriceMove> none;
  // The message has one list for each side: the moves go into the list of the dragged side and the
  // other stays empty.
  OrderMessageHandler::reqAmendSpeedOrderMessage(accountId(), side == TypeTransaction::BUY ? entries : none, board(),
                                                 side == TypeTransaction::SELL ? entries : none,
                                                 selectedStockCode());
}

void SpeedOrderController::sendWithdrawAction(TypeTransaction side, const std::vector<qint64>& bidOrderArray,
                                              const std::vector<qint64>& offerOrderArray) {
  if (!isQuoteCurrent()) return;
  OrderMessageHandler::reqwithdrawSpeedorderMessage(accountId(), bidOrderArray, board(), side, offerOrderArray,
                                                    selectedStockCode());
}

void SpeedOrderController::setAutoOrder(bool on) {
  // The text is written before the flag, so listeners of isAutoOrder find the field already
  // filled. Unticking doesn't write autoOrderValue here, so a remembered 3 is there for the next
  // tick.
  autoOrderText.setText(on ? QString::number(autoOrderValue()) : QString());
  isAutoOrder = on;
}

void SpeedOrderController::onAutoOrderTyped(const QString& text) {
  autoOrderValue = StringFormatters::cleanStringToInt(text);
}

// ------------------------------------------------------------------ focus and keys

void SpeedOrderController::focusVolume() {
  if (!isFocus()) return;
  QPointer<SpeedOrderController> self(this);
  // Waits for the next turn of the event loop, so the current event is finished first. The window
  // may have lost focus by then, hence the second check.
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->isFocus()) return;
    self->volumeText.selectAll();
    self->volumeFocus.requestFocus();
  });
}

void SpeedOrderController::focusAction() {
  if (isFocus()) {
    QPointer<SpeedOrderController> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self || !self->isFocus() || self->keepsClickedFocus()) return;
      // With a valid PIN the volume is selected so that typing replaces it; otherwise the cursor
      // goes to the PIN field.
      if (self->authService && self->authService->isPinValid()) {
        self->volumeText.selectAll();
        self->volumeFocus.requestFocus();
      } else {
        self->pinFocus.requestFocus();
      }
    });
  }
  AppWidgetController::focusAction();
}

bool SpeedOrderController::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const bool escape = event.key() == Qt::Key_Escape;
  const bool enter = isEnter(event);
  // While a dialog is open, Escape closes the front entry and other keys are swallowed, so the
  // back quote can't open the search behind it. Enter alone goes on to the rules below.
  if (isWidgetDialogOpen()) {
    if (escape) {
      closeWidgetDialogId(dialogViews.entries().front().first);
      return true;
    }
    if (!enter) return true;
  }
  if (escape) {
    if (!isSearchOpen()) return false;
    isSearchOpen = false;
    return true;
  }
  if (enter) {
    // Enter is used up only when it comes from the search field; elsewhere it is passed on.
    if (!searchFocus.hasFocus()) return false;
    isSearchOpen = false;
    return true;
  }
  if (event.key() == Qt::Key_QuoteLeft && KeyEventEX::isKey(event, Qt::Key_QuoteLeft)) {
    isSearchOpen = !isSearchOpen();
    if (isSearchOpen()) {
      QPointer<SpeedOrderController> self(this);
      // The selection is delayed until the search has had a turn of the event loop to open.
      QTimer::singleShot(0, this, [self] {
        if (self) self->searchController.selectAll();
      });
    }
    searchFocus.requestFocus();
    return true;
  }
  return false;
}

}  // namespace tiller
