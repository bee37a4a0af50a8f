/*
 * Holds the state the portfolio page draws and turns its actions into server requests and orders.
 * With a valid PIN, reqPortfolio sends the request and starts the timer; a reply for the account
 * on show stops the wait, replaces portfolio and clears the boxes. Ticked rows are kept twice, by
 * index in checkedRows and as copies in quickSellRows, so the two have to change together. A quick
 * sell freezes account and rows in quickSell_, holds their quotes while its dialog is open and
 * sends what quickSellLines works out. endQuickSell drops that state again.
 */
#include "screens/account/portfolio/ctrl_portfolio.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/model/array_stock_code.h"
#include "core/model/order_models.h"
#include "core/service/auth_service.h"
#include "core/service/stream_data_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cstdlib>

namespace tiller {

namespace {

// One shared empty vector, so that rows() can return a reference even when the reply carries no
// list.
const std::vector<ArrayPortfolio>& noRows() {
  static const std::vector<ArrayPortfolio> none;
  return none;
}

bool isEnter(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

}  // namespace

Ctrlportfolio::Ctrlportfolio(QString tag) : AppWidgetController(std::move(tag)) {
  authService = AuthService::find();
  streamData = HandleStreamDataController::find();
  requestTimer_ = new QTimer(this);
  requestTimer_->setSingleShot(true);
  connect(requestTimer_, &QTimer::timeout, this, [this] { onRequestTimeout(); });
  // The main window is looked up at each call, so a menu that does not exist yet is simply not
  // used.
  clickMenu = [](const QString& name, const WindowArguments& arguments) {
    if (auto* main = MainController::find(); main && main->menuGroupData) main->menuGroupData->clickMenu(name, arguments);
  };
}

Ctrlportfolio::~Ctrlportfolio() = default;

// ------------------------------------------------------------------ life cycle

void Ctrlportfolio::onInit() {
  pinFocus.requestFocus();
  if (authService) selectedAccount.set(authService->selectedAccount());
  // The codes the check boxes and the code menu stand on; the list in
  // memory stays when the stored one cannot be read.
  LocalStorage::reloadStockList();
  // all_of is true for an empty range, hence the separate test: with no boxes at all, "Select All"
  // stays off.
  checkedListener_ = checkedRows.listen([this](const RxMap<int, bool>::Entries& entries) {
    isSelectAll.set(!entries.empty() &&
                    std::all_of(entries.begin(), entries.end(), [](const auto& e) { return e.second; }));
  });
  // However the confirmation goes (its buttons, Escape, a close), its quotes go with it.
  dialogListener_ = dialogViews.listen([this](const auto&) {
    // The id is empty until the dialog has been shown and again after endQuickSell, so other
    // dialogs coming and going do not end a quick sell.
    if (!quickSellDialogId.isEmpty() && !isWidgetDialogIdOpen(quickSellDialogId)) endQuickSell();
  });
  QPointer<Ctrlportfolio> self(this);
  if (authService) pinListener = authService->pinActionHandler([self] {
    if (self) self->reqPortfolio();
  });
  AppWidgetController::onInit();
}

void Ctrlportfolio::onInActive() {
  clearSelection();
  // Its quotes are released with the connection or the layout it stood on.
  closeQuickSell();
  AppWidgetController::onInActive();
}

void Ctrlportfolio::onClose() {
  clearSelection();
  requestTimer_->stop();
  endQuickSell();
  pinListener.cancel();
  checkedListener_.cancel();
  dialogListener_.cancel();
  AppWidgetController::onClose();
}

void Ctrlportfolio::focusAction() {
  if (isFocus() && authService && !authService->isPinValid()) {
    QPointer<Ctrlportfolio> self(this);
    // A delay of 0 moves the focus request to the next turn of the event loop; by then the window
    // may have lost the focus, so it is tested again.
    QTimer::singleShot(0, this, [self] {
      if (self && self->isFocus()) self->pinFocus.requestFocus();
    });
  }
  AppWidgetController::focusAction();
}

// With a dialog open, keys other than Escape and Enter stop here with true. Escape closes one
// dialog per press, the first in dialogViews. Enter sends the orders only if the quick sell is
// open; otherwise it returns false, as it does for an open information dialog.
bool Ctrlportfolio::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const bool escape = event.key() == Qt::Key_Escape;
  const bool enter = isEnter(event);
  if (isWidgetDialogOpen() && !escape && !enter) return true;
  if (escape) {
    if (!isWidgetDialogOpen()) return false;
    closeWidgetDialogId(dialogViews.entries().front().first);
    return true;
  }
  if (enter && isQuickSellOpen()) {
    processQuickSellOrders();
    return true;
  }
  return false;
}

// ------------------------------------------------------------------ requests and replies

QString Ctrlportfolio::accountId() const { return selectedAccount().accountId.value_or(QString()); }

// Without a validated PIN nothing is sent and the load state stays as it is.
void Ctrlportfolio::reqPortfolio() {
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::reqPortfolio(accountId(), authService->loginId(), authService->validatedPin());
  loadState.update([](StateUtils& s) { s.setLoading(); });
  // One wait per window: a new request starts it again, the reply stops it.
  requestTimer_->start(GlobalVariables::requestTimeOut);
}

void Ctrlportfolio::onRequestTimeout() {
  if (!loadState().isLoading) return;
  loadState.update([](StateUtils& s) { s.setError(RxStateUtils::kNoResponse); });
}

void Ctrlportfolio::onReqPortfolioSuccess(const PortfolioModel& reply) {
  // Asked for another account (this window's earlier choice, or another window): not this one's.
  if (reply.accountId != accountId()) return;
  // Reached only for the account on show, so a reply for another one leaves the timer running and
  // the loading state in place.
  requestTimer_->stop();
  portfolio.set(reply);
  // Positions may have moved under the boxes: every box starts cleared.
  RxMap<int, bool>::Entries boxes;
  // Boxes are keyed by the row's index in the list; a row with an empty code gets none. The chosen
  // rows go too, being copies from the earlier reply.
  if (reply.list && LocalStorage::stockListDB)
    for (size_t i = 0; i < reply.list->size(); ++i)
      if (!(*reply.list)[i].stockCode.isEmpty()) boxes.emplace_back(int(i), false);
  checkedRows.assign(std::move(boxes));
  quickSellRows.clear();
  loadState.update([](StateUtils& s) { s.setSuccess(); });
}

void Ctrlportfolio::onReqPortfolioFailed(const QString& message) {
  requestTimer_->stop();
  loadState.update([&](StateUtils& s) { s.setError(message); });
  NotificationPopup::snackbarFailed(message, kRequestFailed);
}

void Ctrlportfolio::onSwitchAccount(const LinkAccount& account) {
  if (account == selectedAccount()) return;
  // Set before the request, since accountId() reads it both for sending and for matching replies.
  // A late reply for the account left is then dropped, and the page stays empty until the new one
  // arrives.
  selectedAccount.set(account);
  // The choices and an open confirmation belong to the account left.
  closeQuickSell();
  clearSelection();
  isSelectAll.set(false);
  portfolio.set(PortfolioModel{});
  reqPortfolio();
}

// ------------------------------------------------------------------ rows and check boxes

const std::vector<ArrayPortfolio>& Ctrlportfolio::rows() const {
  // The reference points into the held reply, so it must not be kept across a change of portfolio.
  const auto& list = portfolio().list;
  return list ? *list : noRows();
}

bool Ctrlportfolio::isChecked(int index) const {
  const bool* box = checkedRows.find(index);
  return box && *box;
}

// With a lot size of 100, 250 shares give 2, -250 give -2, and both 99 and -99 give 0. A lot size
// of 0 or less gives 0 instead of a division by zero.
qint64 Ctrlportfolio::lotsOf(qint64 shares, int lotSize) { return lotSize > 0 ? shares / lotSize : 0; }

qint64 Ctrlportfolio::lotsOf(const ArrayPortfolio& row) const { return lotsOf(row.balance, StringFormatters::getLots()); }

bool Ctrlportfolio::isKnownStock(const QString& code) {
  return !code.isEmpty() && LocalStorage::stockListDB && LocalStorage::stockListDB->isStockExist(code);
}

void Ctrlportfolio::clearSelection() {
  checkedRows.clear();
  quickSellRows.clear();
}

// Flips one box and keeps quickSellRows in step. A row of 0 lots is cleared again with a warning
// and not chosen; a negative one is chosen, with a warning that it will be bought back.
void Ctrlportfolio::handleChangeTapBox(int index) {
  const auto& all = rows();
  if (index < 0 || size_t(index) >= all.size()) return;
  // A copy, so the row stays usable whatever the listeners of checkedRows do.
  const ArrayPortfolio row = all[size_t(index)];
  const bool ticked = !isChecked(index);
  checkedRows.put(index, ticked);
  const qint64 lots = lotsOf(row);
  if (ticked) {
    if (lots == 0) {
      checkedRows.put(index, false);
      NotificationPopup::snackbarWarning(kUnderOneLot, kPage);
    } else {
      if (lots < 0) NotificationPopup::snackbarWarning(kNegativeBalance, kPage);
      quickSellRows.append(row);
    }
    return;
  }
  if (lots == 0) return;
  quickSellRows.update([&](std::vector<ArrayPortfolio>& chosen) {
    // Rows are matched by value and one is erased, so of two identical chosen rows the other
    // remains.
    const auto it = std::find(chosen.begin(), chosen.end(), row);
    if (it != chosen.end()) chosen.erase(it);
  });
}

// Boxes and rows are gathered first and assigned once, not row by row. Rows of unknown stocks get
// no box. With rows of 3 and 0 lots the boxes become true and false, so the listener on
// checkedRows turns the flag off again.
void Ctrlportfolio::selectAllStockCode(bool value) {
  RxMap<int, bool>::Entries boxes;
  std::vector<ArrayPortfolio> chosen;
  const auto& all = rows();
  for (size_t i = 0; i < all.size(); ++i) {
    const ArrayPortfolio& row = all[i];
    if (!isKnownStock(row.stockCode)) continue;
    const bool take = value && lotsOf(row) != 0;
    boxes.emplace_back(int(i), take);
    if (take) chosen.push_back(row);
  }
  // The flag shows what was asked; the boxes tell it again as they stand.
  isSelectAll.set(value);
  checkedRows.assign(std::move(boxes));
  quickSellRows.assign(std::move(chosen));
}

// ------------------------------------------------------------------ quick sell

std::optional<qint64> Ctrlportfolio::regularBid(const QString& code) const {
  if (!streamData) return std::nullopt;
  // The first quote matching code and board decides; if its bid is 0 the answer is none and the
  // search ends.
  for (const QuoteModel& q : streamData->listQuote())
    if (q.stockCode == code && q.board == kRegularBoard) return q.bidPrice > 0 ? std::optional(q.bidPrice) : std::nullopt;
  return std::nullopt;
}

// Worked out afresh on each call from the frozen rows and the live quotes, so the dialog and the
// orders follow the same rules. A balance of -250 at 100 a lot gives -2 lots and a buy back.
std::vector<Ctrlportfolio::QuickSellLine> Ctrlportfolio::quickSellLines() const {
  std::vector<QuickSellLine> lines;
  for (const ArrayPortfolio& row : quickSell_.rows) {
    QuickSellLine l;
    l.stockCode = row.stockCode;
    l.lots = lotsOf(row);
    l.buyBack = row.balance < 0;
    l.bid = regularBid(row.stockCode);
    lines.push_back(l);
  }
  return lines;
}

void Ctrlportfolio::onQuickSell(bool wideLayout) {
  if (quickSellRows.empty()) {
    NotificationPopup::snackbarWarning(kNothingChosen, wideLayout ? kQuickSellWide : kQuickSellNarrow);
    return;
  }
  if (isQuickSellOpen()) return;
  // Copied before the dialog is shown, because its content is built from quickSell_. Boxes changed
  // later do not alter what is being confirmed.
  quickSell_ = QuickSell{selectedAccount(), quickSellRows()};
  // The best bids come with the regular board's quotes, asked for now.
  for (const ArrayPortfolio& row : quickSell_.rows) holds_.bind(LiveHolds::Stream::Quote, {row.stockCode, kRegularBoard});
  quickSellDialogId = showWidgetDialog(quickSellDialog ? quickSellDialog() : WidgetDialog{});
}

// Sends with the bids of this moment, which may be newer than those the dialog opened with. The
// account is the frozen one, not selectedAccount.
void Ctrlportfolio::processQuickSellOrders() {
  if (!isQuickSellOpen()) return;
  const QString account = quickSell_.account.accountId.value_or(QString());
  QStringList skipped;
  for (const QuickSellLine& line : quickSellLines()) {
    // The side already carries the sign, so -2 lots become a buy of 2. Rows of 0 lots drop out
    // without being named.
    const qint64 lots = std::abs(line.lots);
    if (lots == 0) continue;
    if (!line.bid) {
      skipped << line.stockCode;
      continue;
    }
    OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG,
                                         line.buyBack ? TypeTransaction::BUY : TypeTransaction::SELL,
                                         OrderExpiry::DayOrder, *line.bid, line.stockCode, lots);
  }
  if (!skipped.isEmpty())
    NotificationPopup::snackbarWarning(kNoBidSkipped + skipped.join(QStringLiteral(", ")), kQuickSellNarrow);
  // The whole choice goes, skipped rows included; they have to be ticked again.
  clearSelection();
  closeQuickSell();
  isSelectAll.set(false);
}

void Ctrlportfolio::closeQuickSell() {
  if (isQuickSellOpen()) closeWidgetDialogId(quickSellDialogId);
  // Closing the dialog may already have led here through the dialog listener; a second run finds
  // the state empty and changes nothing.
  endQuickSell();
}

void Ctrlportfolio::endQuickSell() {
  quickSellDialogId.clear();
  quickSell_ = QuickSell{};
  holds_.releaseAll();
}

void Ctrlportfolio::showInformation() {
  informationDialogId = showWidgetDialog(informationDialog ? informationDialog() : WidgetDialog{});
}

// ------------------------------------------------------------------ the order window

void Ctrlportfolio::onTapBuy(const ArrayPortfolio& row) { openOrder(row, true); }

void Ctrlportfolio::onTapSell(const ArrayPortfolio& row) { openOrder(row, false); }

void Ctrlportfolio::openOrder(const ArrayPortfolio& row, bool buy) {
  // The price of the board the order window opens on: the regular board's.
  std::optional<QuoteModel> quote;
  if (streamData)
    for (const QuoteModel& q : streamData->listQuote())
      if (q.stockCode == row.stockCode && q.board == kRegularBoard) {
        quote = q;
        break;
      }
  // A buy starts at the best offer, a sell at the best bid; 0, or no quote at all, falls back to
  // the row's last price below.
  const qint64 best = quote ? (buy ? quote->offerPrice : quote->bidPrice) : 0;
  const qint64 lots = lotsOf(row);
  WindowArguments arguments;
  arguments.insert(QStringLiteral("accountId"), accountId());
  arguments.insert(QStringLiteral("stockCode"), row.stockCode);
  arguments.insert(QStringLiteral("board"), kRegularBoard);
  arguments.insert(QStringLiteral("price"), best > 0 ? best : row.lastPrice);
  // A sell of a negative or part-lot balance starts at one lot, as a buy does.
  arguments.insert(QStringLiteral("quantity"), buy || lots < 1 ? qint64(1) : lots);
  arguments.insert(QStringLiteral("typeOrder"), buy ? 0 : 1);
  if (clickMenu) clickMenu(kOrderPage, arguments);
}

}  // namespace tiller
