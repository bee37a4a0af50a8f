/*
 * Drives the cash withdrawal window: requests go out through OrderMessageHandler, and replies come
 * back through the on...Success and on...Failed overrides. Sending a request marks its StateUtils
 * field as loading and starts a single-shot timer, and the reply or the timer then sets the
 * outcome. An order passes from openConfirmation to confirmCashWithdraw, which checks the amount,
 * then to requestCashWithdrawOrder and finally to endOrder, which reloads the figures. The
 * requests read the account, dates and filters from the shared fields when they are called, so
 * those fields must be set first. onInit makes the subscriptions and onClose ends them.
 */
#include "screens/account/cash_withdraw/ctrl_cash_withdrawal.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/service/auth_service.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tiller {

namespace {

bool isEnter(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

// Packs a date into one number as yyyymmdd: 5 March 2024 gives 20240000 + 300 + 5 = 20240305. An
// invalid date gives 0.
qint64 dateNumber(QDate d) { return d.isValid() ? d.year() * 10000LL + d.month() * 100 + d.day() : 0; }

// The owner is the timer's parent and so deletes it. Calling start() on a running timer begins the
// interval again, so a repeated request extends its one wait instead of adding a second.
QTimer* waitTimer(CtrlCashWithdrawal* owner, void (CtrlCashWithdrawal::*onTimeout)()) {
  auto* t = new QTimer(owner);
  t->setSingleShot(true);
  QObject::connect(t, &QTimer::timeout, owner, onTimeout);
  return t;
}

}  // namespace

CtrlCashWithdrawal::CtrlCashWithdrawal(QString tag)
    : AppWidgetController(std::move(tag)),
      amountText(StringFormatters::formatCurrency(qint64(1000000))),
      infoWait_(waitTimer(this, &CtrlCashWithdrawal::onInfoTimeout)),
      historyWait_(waitTimer(this, &CtrlCashWithdrawal::onHistoryTimeout)),
      orderWait_(waitTimer(this, &CtrlCashWithdrawal::onOrderTimeout)) {
  authService = AuthService::find();
  const QDateTime now = QDateTime::currentDateTime();
  // Stand in until onWithdrawInfoSuccess puts the server's two dates here. They are plain calendar
  // days, now plus 86400 and 172800 seconds, with weekends not skipped.
  transferDates.set({dateNumber(now.addSecs(86400).date()), dateNumber(now.addSecs(172800).date())});
}

CtrlCashWithdrawal::~CtrlCashWithdrawal() = default;

QString CtrlCashWithdrawal::accountId() const { return selectedAccount().accountId.value_or(QString()); }

qint64 CtrlCashWithdrawal::minimumAmount() const {
  const qint64 m = withdrawInfo().minimumAmount;
  return m > 0 ? m : kDefaultMinimum;
}

qint64 CtrlCashWithdrawal::amount() const { return StringFormatters::cleanStringToInt(amountText.text()); }

qint64 CtrlCashWithdrawal::selectedTransferDate() const {
  const auto& dates = transferDates();
  const int i = dateIndex();
  // The sign is tested before the cast, because a negative index turned into size_t would become a
  // huge number. An empty date list also ends in 0.
  return i >= 0 && size_t(i) < dates.size() ? dates[size_t(i)] : 0;
}

QDate CtrlCashWithdrawal::parseDate(const QString& slashed) {
  // Text in another format gives an invalid QDate, which dateNumber turns into 0 in the history
  // request.
  return QDate::fromString(slashed, QStringLiteral("yyyy/MM/dd"));
}

QString CtrlCashWithdrawal::dateText(QDate date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

bool CtrlCashWithdrawal::isOrderPending() const { return orderState().isLoading; }

// ------------------------------------------------------------------ requests

void CtrlCashWithdrawal::reqCashWithDarwInfo() {
  // Without a valid PIN nothing is sent, and neither the state nor the timer is touched. The PIN
  // callback registered in onInit calls this again when the information tab is shown.
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::reqFundWithdrawInfo(accountId(), authService->loginId(), authService->validatedPin());
  infoState.update([](StateUtils& s) { s.setLoading(); });
  infoWait_->start(GlobalVariables::requestTimeOut);
}

void CtrlCashWithdrawal::requestCashWithdrawHistory() {
  if (!authService || !authService->isPinValid()) return;
  const qint64 from = dateNumber(parseDate(historySelectedDatFrom.text()));
  const qint64 to = dateNumber(parseDate(historySelectedDatTo.text()));
  // The end date goes in second and the start date near the end. Both are qint64, so swapping them
  // would still compile.
  OrderMessageHandler::reqFundWithdrawHistory(accountId(), to, authService->loginId(), authService->validatedPin(),
                                              from, historyStatus());
  // Rows of the earlier filter are dropped at once, so they do not stand under a newly chosen date
  // range or status while the reply is awaited.
  withdrawList.set(FundWithdrawList{});
  historyState.update([](StateUtils& s) { s.setLoading(); });
  historyWait_->start(GlobalVariables::requestTimeOut);
}

void CtrlCashWithdrawal::onInfoTimeout() {
  infoState.update([](StateUtils& s) { s.setError(kNoResponse); });
}

void CtrlCashWithdrawal::onHistoryTimeout() {
  historyState.update([](StateUtils& s) { s.setError(kNoResponse); });
}

void CtrlCashWithdrawal::onWithdrawInfoSuccess(const FundWithdrawInfoModel& info) {
  // Asked for the account left (or by nobody here): neither shown nor the
  // answer the current wait is for.
  if (info.accountId != accountId()) return;
  infoWait_->stop();
  // Only an information reply for the shown account, or onClose, clears this. After a failure or
  // another time-out it stays set, and the next onActive asks again.
  figuresOwed_ = false;
  // The listener made in onInit runs total() on this change, so the total picks up the new
  // clearing fee.
  withdrawInfo.set(info);
  // The reply replaces the date list, so the choice goes back to the first entry, t1Date.
  dateIndex.set(0);
  transferDates.set({info.t1Date, info.t2Date});
  infoState.update([](StateUtils& s) { s.setSuccess(); });
}

void CtrlCashWithdrawal::onWithdrawInfoFailed(int errorCode, const QString& message) {
  infoWait_->stop();
  // The panel's state carries the code while the snackbar shows the message alone: "Closed" with
  // code 12 reads "Closed : (ERR-12)" in the panel.
  const QString shown = message + QStringLiteral(" : (ERR-") + QString::number(errorCode) + QLatin1Char(')');
  infoState.update([&](StateUtils& s) { s.setError(shown); });
  NotificationPopup::snackbarFailed(message, QStringLiteral("Request Failed"));
}

bool CtrlCashWithdrawal::answersHistoryRequest(const FundWithdrawList& history) const {
  if (history.accountId != accountId()) return false;
  // The reply does not name its status filter: a row of another status
  // answers an earlier request.
  const int status = historyStatus();
  // With kAllStatus chosen, rows of any status fit. An absent or empty list holds no row that
  // could contradict the filter, so it is accepted too. With status 1 chosen, a single row of
  // status 3 rejects the whole reply.
  if (status >= kAllStatus || !history.listWithdraw) return true;
  return std::all_of(history.listWithdraw->begin(), history.listWithdraw->end(),
                     [status](const ArrayFundWithdrawList& r) { return r.status == status; });
}

void CtrlCashWithdrawal::onWithdrawHistorySuccess(const FundWithdrawList& history) {
  // A rejected reply leaves the timer running, so the matching one can still arrive or the
  // time-out be reported.
  if (!answersHistoryRequest(history)) return;
  historyWait_->stop();
  historyState.update([](StateUtils& s) { s.setSuccess(); });
  withdrawList.set(history);
}

void CtrlCashWithdrawal::onWithdrawHistoryFailed(const QString& message) {
  historyWait_->stop();
  historyState.update([&](StateUtils& s) { s.setError(message); });
  NotificationPopup::snackbarFailed(message, QStringLiteral("Request Failed"));
}

// ------------------------------------------------------------------ the form

void CtrlCashWithdrawal::total() {
  // For display only, since the order sends amount() without the fees. With an amount of
  // 100,000,000, a clearing fee of 5,000 and RTGS on, the sum is 100,030,000.
  const qint64 sum = amount() + withdrawInfo().clearingFee + (isRtgs() ? kRtgsFee : 0);
  totalText.set(StringFormatters::formatCurrency(sum));
}

void CtrlCashWithdrawal::onAmountEdited(const QString& typed) {
  const QString formatted = StringFormatters::formatAutoRP(typed);
  // The field may write the typed text back before or after this edit
  // arrives. When the cleaned text equals what is held, the held text first
  // takes the typed one, so that the cleaned text is a change the field follows.
  if (formatted != typed && amountText.text() == formatted) amountText.setText(typed);
  amountText.setText(formatted);
  // Nine digits of the amount itself: 100,000,000 or more.
  isRtgs.set(StringFormatters::cleanStringToInt(formatted) >= kRtgsAmount);
  // Comes last because total() reads both the amount text and isRtgs set above.
  total();
}

void CtrlCashWithdrawal::onRtgsChanged(bool on) {
  // A choice made by hand lasts until the next amount edit, which sets the flag from the amount
  // again.
  isRtgs.set(on);
  total();
}

void CtrlCashWithdrawal::onDateChosen(int index) {
  dateIndex.set(index);
  focusAmount();
}

void CtrlCashWithdrawal::focusAmount() {
  // With the whole text selected, the next typed digit replaces the old amount.
  amountText.selectAll();
  amountFocus.requestFocus();
}

// Both limits are inclusive: with a minimum of 100,000, an amount of 99,999 is refused and 100,000
// passes, and an amount equal to t0Cash passes as well. The minimum is tested first, so one
// refusal shows one message.
bool CtrlCashWithdrawal::validateCashWithdraw() {
  const qint64 value = amount();
  if (value < minimumAmount()) {
    NotificationPopup::snackbarFailed(kMinimumText + StringFormatters::formatCurrency(minimumAmount()),
                                      kWithdrawFailed);
    return false;
  }
  if (value > withdrawInfo().t0Cash) {
    NotificationPopup::snackbarFailed(kNotEnoughCash, kWithdrawFailed);
    return false;
  }
  return true;
}

void CtrlCashWithdrawal::openConfirmation() {
  // Neither a second confirmation nor one during a pending order can be opened.
  if (isOrderPending() || isWidgetDialogIdOpen(confirmDialogId)) return;
  confirmDialogId = showWidgetDialog(dialogBuilders.confirmation ? dialogBuilders.confirmation() : WidgetDialog{});
}

void CtrlCashWithdrawal::confirmCashWithdraw(const QString& dialogId) {
  // Amount and cash are read at the moment of confirming, so an edit or an information reply that
  // came while the dialog was open counts. The dialog closes even when the check fails.
  const bool valid = validateCashWithdraw();
  closeWidgetDialogId(dialogId);
  if (valid) requestCashWithdrawOrder();
}

void CtrlCashWithdrawal::requestCashWithdrawOrder() {
  if (!authService || isOrderPending()) return;
  OrderMessageHandler::reqFundWithdraw(accountId(), amount(), selectedTransferDate(), isRtgs(),
                                       authService->loginId(), authService->validatedPin());
  // Must follow the request, whose arguments are read from these same fields; resetting first
  // would send an amount of 0.
  resetWithdrawInfo();
  // From here isOrderPending() is true, which blocks a further order until a reply or the time-out
  // sets another state.
  orderState.update([](StateUtils& s) { s.setLoading(); });
  WidgetDialog popup = dialogBuilders.processing ? dialogBuilders.processing() : WidgetDialog{};
  popup.isDismissable = false;
  // The id is kept so that endOrder can close the popup and keyboardHandler can pass over it on
  // Escape.
  processingDialogId = showWidgetDialog(std::move(popup));
  orderWait_->start(GlobalVariables::requestTimeOut);
}

void CtrlCashWithdrawal::resetWithdrawInfo() {
  dateIndex.set(0);
  amountText.setText(QStringLiteral("0"));
  // Written directly, because total() would add the clearing fee to the zero amount.
  totalText.set(QStringLiteral("0"));
  isRtgs.set(false);
}

void CtrlCashWithdrawal::endOrder() {
  // Callers set orderState to its outcome before coming here, so the order no longer counts as
  // pending when the popup closes.
  orderWait_->stop();
  closeWidgetDialogId(processingDialogId);
  // Whatever came of it, the cash and the history are read anew.
  reqCashWithDarwInfo();
  requestCashWithdrawHistory();
}

void CtrlCashWithdrawal::onOrderTimeout() {
  // Does nothing when the order has been answered already.
  if (!isOrderPending()) return;
  orderState.update([](StateUtils& s) { s.setError(kNoResponse); });
  NotificationPopup::snackbarFailed(kNoResponse, QStringLiteral("Request Timeout"));
  // The transfer may have gone through: the figures are owed until they
  // come, and asked again when the connection is back.
  figuresOwed_ = true;
  endOrder();
}

void CtrlCashWithdrawal::onWithdrawOrderSuccess(qint64 transferId) {
  // There is no test for a pending order, so a reply that comes after the time-out is still
  // reported and replaces the error state.
  orderState.update([](StateUtils& s) { s.setSuccess(); });
  NotificationPopup::snackbarSuccess(QStringLiteral("Cash withdraw order created with transfer ID ") +
                                         QString::number(transferId),
                                     QStringLiteral("Request Success"), 3000);
  endOrder();
}

void CtrlCashWithdrawal::onWithdrawOrderFailed(const QString& message) {
  orderState.update([&](StateUtils& s) { s.setError(message); });
  NotificationPopup::snackbarFailed(message, QStringLiteral("Cash Withdraw Failed"));
  endOrder();
}

// ------------------------------------------------------------------ history

void CtrlCashWithdrawal::openCancelCashWithdrawDialog(const ArrayFundWithdrawList& row) {
  // The row and its account are copied when the dialog opens. A reload that empties the list, or a
  // switch of account, therefore does not change which transfer the dialog cancels.
  cancelRow = row;
  cancelAccount = withdrawList().accountId;
  cancelDialogId = showWidgetDialog(dialogBuilders.cancellation ? dialogBuilders.cancellation() : WidgetDialog{});
}

void CtrlCashWithdrawal::requestCancelCashWithdraw(qint64 transferId) {
  if (!authService || !authService->isPinValid()) return;
  if (transferId == 0) {
    NotificationPopup::snackbarFailed(QStringLiteral("Please refresh page and retry"),
                                      QStringLiteral("Transaction Id Empty"));
    return;
  }
  // For the account of the list the row came from.
  OrderMessageHandler::reqFundWithdrawCancellation(cancelAccount, authService->loginId(), authService->validatedPin(),
                                                   transferId);
  // Says only that the request was sent; its effect shows in the history loaded next.
  NotificationPopup::snackbarSuccess(QStringLiteral("Cancel withdrawal request sent"), QStringLiteral("Success"));
  requestCashWithdrawHistory();
}

void CtrlCashWithdrawal::openDialogFormDate() {
  fromDialogId = showWidgetDialog(dialogBuilders.datePicker ? dialogBuilders.datePicker(true) : WidgetDialog{});
}

void CtrlCashWithdrawal::openDialogToDate() {
  toDialogId = showWidgetDialog(dialogBuilders.datePicker ? dialogBuilders.datePicker(false) : WidgetDialog{});
}

void CtrlCashWithdrawal::setHistoryDate(bool from, QDate date) {
  (from ? historySelectedDatFrom : historySelectedDatTo).setText(dateText(date));
  // Reads both date fields, so it has to come after the new text is set.
  requestCashWithdrawHistory();
  closeWidgetDialogId(from ? fromDialogId : toDialogId);
}

void CtrlCashWithdrawal::onStatusChosen(int status) {
  historyStatus.set(status);
  requestCashWithdrawHistory();
}

// ------------------------------------------------------------------ switching

void CtrlCashWithdrawal::onSwitchTab(int index) {
  tabIndex.set(index);
  if (index == HistoryTab) {
    withdrawList.set(FundWithdrawList{});
    requestCashWithdrawHistory();
  } else {
    // Clearing first keeps the previous account's figures from showing while the reply is awaited,
    // and runs total() through the listener.
    withdrawInfo.set(FundWithdrawInfoModel{});
    reqCashWithDarwInfo();
    focusAmount();
  }
}

void CtrlCashWithdrawal::onSwitchAccount(const LinkAccount& account) {
  if (account.accountId == selectedAccount().accountId) return;
  // Set before the tab is reloaded, because the requests take the account from here. Only the tab
  // in view is asked for; the other one loads when it is opened.
  selectedAccount.set(account);
  onSwitchTab(tabIndex());
}

// ------------------------------------------------------------------ keys and life

bool CtrlCashWithdrawal::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  // Drops flags such as the keypad one, so that the comparison with ControlModifier below sees
  // only Ctrl, Shift and Alt.
  const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (event.key() == Qt::Key_Escape) {
    if (!isWidgetDialogOpen()) return false;
    // The processing popup stays until its order is answered.
    for (const auto& [id, dialog] : dialogViews.entries()) {
      if (id == processingDialogId) continue;
      closeWidgetDialogId(id);
      // Returns after one dialog, so the loop never continues over entries that closing may have
      // changed.
      return true;
    }
    // Only the processing popup is open: the key is used up without effect.
    return true;
  }
  if (isEnter(event)) {
    if (tabIndex() == InfoTab && isWidgetDialogIdOpen(confirmDialogId)) {
      confirmCashWithdraw(confirmDialogId);
      return true;
    }
    if (tabIndex() == HistoryTab && isWidgetDialogIdOpen(cancelDialogId)) {
      requestCancelCashWithdraw(cancelRow.transferId);
      closeWidgetDialogId(cancelDialogId);
      return true;
    }
    return false;
  }
  if (tabIndex() != HistoryTab || (event.key() != Qt::Key_F && event.key() != Qt::Key_T)) return false;
  if (isWidgetDialogOpen()) return false;
  const bool listOpen = statusSelectorKey.isOpen && statusSelectorKey.isOpen();
  if (mods == Qt::ControlModifier && (event.key() == Qt::Key_F || event.key() == Qt::Key_T)) {
    // With the status list open, the shortcut is still consumed but opens no date picker.
    if (!listOpen) event.key() == Qt::Key_F ? openDialogFormDate() : openDialogToDate();
    return true;
  }
  // Reached by F with anything but Ctrl alone, and toggles the status list. T without Ctrl falls
  // through to false.
  if (event.key() == Qt::Key_F) {
    if (statusSelectorKey.setOpen) statusSelectorKey.setOpen(!listOpen);
    return true;
  }
  return false;
}

void CtrlCashWithdrawal::onInit() {
  if (authService) selectedAccount.set(authService->selectedAccount());
  totalOnInfo_ = withdrawInfo.listen([this](const FundWithdrawInfoModel&) { total(); });
  const QString today = dateText(QDate::currentDate());
  // Both ends start at today, so the first history request covers a single day.
  historySelectedDatFrom.setText(today);
  historySelectedDatTo.setText(today);
  if (authService)
    pinListener = authService->pinActionHandler([this] {
      if (tabIndex() == HistoryTab)
        requestCashWithdrawHistory();
      else
        reqCashWithDarwInfo();
    });
  AppWidgetController::onInit();
}

void CtrlCashWithdrawal::onReady() {
  amountFocus.requestFocus();
  AppWidgetController::onReady();
}

void CtrlCashWithdrawal::onActive() {
  total();
  // Back after a drop: figures lost with the connection are asked again.
  if (figuresOwed_) {
    reqCashWithDarwInfo();
    requestCashWithdrawHistory();
  }
  AppWidgetController::onActive();
}

void CtrlCashWithdrawal::focusAction() {
  if (isFocus()) {
    QPointer<CtrlCashWithdrawal> self(this);
    // Runs on a later pass of the event loop, when focus or the PIN may have changed, so every
    // condition is tested again inside. With a valid PIN the amount field takes focus only on the
    // information tab with no dialog open; without one, the PIN field does.
    QTimer::singleShot(0, this, [self] {
      if (!self || !self->isFocus() || !self->authService || self->keepsClickedFocus()) return;
      if (self->authService->isPinValid()) {
        if (self->tabIndex() == InfoTab && !self->isWidgetDialogOpen()) self->focusAmount();
      } else {
        self->pinFocus.requestFocus();
      }
    });
  }
  AppWidgetController::focusAction();
}

void CtrlCashWithdrawal::onClose() {
  figuresOwed_ = false;
  // Stopped timers cannot report a time-out on a closed window. The two subscriptions from onInit
  // are released below for the same reason.
  infoWait_->stop();
  historyWait_->stop();
  orderWait_->stop();
  pinListener.cancel();
  totalOnInfo_ = {};
  AppWidgetController::onClose();
}

}  // namespace tiller
