/*
 * Drives the requests of one exercise window and turns their replies into observable state for the
 * view. Each request goes through send, which checks the PIN, marks a state as loading and starts
 * that request's timer; the matching success or failure handler stops the timer and settles the
 * state, and onTimeout settles it when no reply comes. Opening a dialog records the chosen row,
 * which the order or cancel request reads later, so the dialog has to come before its request. A
 * successful order asks for the information again, a successful cancel for the list.
 */
#include "screens/account/exercise_right_warrant/ctrl_exercise_right_warrant.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/service/auth_service.h"
#include "core/text/string_formatters.h"
#include "order/order_message_handler.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace tiller {

namespace {

bool isEnter(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

const QString kRequestFailed = QStringLiteral("Request Failed");

}  // namespace

CtrlExerciseRightWarrant::CtrlExerciseRightWarrant(QString tag)
    : AppWidgetController(std::move(tag)),
      infoWait_(new QTimer(this)),
      listWait_(new QTimer(this)),
      orderWait_(new QTimer(this)),
      cancelWait_(new QTimer(this)) {
  authService = AuthService::find();
  for (QTimer* t : {infoWait_, listWait_, orderWait_, cancelWait_}) t->setSingleShot(true);
  // Silence ends the information request too, so an owed list is still asked for after this
  // time-out.
  connect(infoWait_, &QTimer::timeout, this, [this] {
    onTimeout(infoState, false);
    infoEnded();
  });
  connect(listWait_, &QTimer::timeout, this, [this] { onTimeout(listState, false); });
  // The two loads end quietly in their error state, while an order or cancel left without a reply
  // also raises a snackbar.
  connect(orderWait_, &QTimer::timeout, this, [this] { onTimeout(orderState, true); });
  connect(cancelWait_, &QTimer::timeout, this, [this] { onTimeout(cancelState, true); });
}

CtrlExerciseRightWarrant::~CtrlExerciseRightWarrant() = default;

QString CtrlExerciseRightWarrant::accountId() const { return selectedAccount().accountId.value_or(QString()); }

// Price times the shares in the field: at a price of 250, 1000 shares give 250000. Unreadable text
// gives 0, because onBalanceEdited then sets the balance to 0.
qint64 CtrlExerciseRightWarrant::totalValue() const { return selectedRight.exercisePrice * balance(); }

// The index comes from the date dropdown of the apply dialog, which lists the two dates in this
// same order; changing one side alone would send a date other than the one shown.
qint64 CtrlExerciseRightWarrant::exerciseDate() const {
  return dateIndex() == 0 ? exerciseInfo().cashDate2 : exerciseInfo().cashDate3;
}

// ------------------------------------------------------------------ requests

bool CtrlExerciseRightWarrant::send(Rx<StateUtils>& state, QTimer* wait,
                                    const std::function<void(const QString&, const QString&)>& request) {
  // Without a valid PIN nothing is sent, the state keeps its value and no wait starts, so a caller
  // cannot count on a time-out to follow.
  if (!authService || !authService->isPinValid()) return false;
  request(authService->loginId(), authService->validatedPin());
  state.update([](StateUtils& s) { s.setLoading(); });
  // Starting a running QTimer restarts it, so a repeated request gets the full time instead of the
  // rest of the earlier wait.
  wait->start(GlobalVariables::requestTimeOut);
  return true;
}

void CtrlExerciseRightWarrant::onTimeout(Rx<StateUtils>& state, bool withSnackbar) {
  // Only a request still loading may fail here; a state already settled by a reply keeps its
  // result.
  if (!state().isLoading) return;
  state.update([](StateUtils& s) { s.setError(kNoResponse); });
  if (withSnackbar) NotificationPopup::snackbarFailed(kNoResponse, kRequestFailed);
}

void CtrlExerciseRightWarrant::requestExerciseRightWarrantInfo() {
  const QString account = accountId();
  send(infoState, infoWait_, [account](const QString& login, const QString& pin) {
    OrderMessageHandler::reqExerciseRightWarrantInfo(account, login, pin);
  });
}

void CtrlExerciseRightWarrant::requestExerciseRightWarrantList() {
  const QString account = accountId();
  send(listState, listWait_, [account](const QString& login, const QString& pin) {
    OrderMessageHandler::reqExerciseRightWarrantList(account, login, pin);
  });
}

void CtrlExerciseRightWarrant::requestExerciseRightWarrantOrder() {
  // One exercise at a time: a second Confirm (a double click, Enter twice)
  // while the first is under way would take the balance and the cash twice.
  if (orderState().isLoading) return;
  const QString account = accountId();
  const QString code = selectedRight.stockCode;
  const qint64 date = exerciseDate();
  // The balance goes out as it stands, without a check here; confirmExercise runs validateForm
  // first, and a new caller has to do the same.
  const qint64 shares = balance();
  send(orderState, orderWait_, [=](const QString& login, const QString& pin) {
    OrderMessageHandler::reqExerciseRightWarrantOrder(account, date, shares, login, pin, code);
  });
}

void CtrlExerciseRightWarrant::requestExerciseRightWarrantCancel() {
  // Tested here as well as in send, so that a missing PIN ends quietly before the transaction id
  // is looked at.
  if (!authService || !authService->isPinValid()) return;
  if (selectedExercise.transactionId == 0) {
    NotificationPopup::snackbarFailed(QStringLiteral("Please refresh page and retry"),
                                      QStringLiteral("Transaction Id Empty"));
    return;
  }
  // For the account of the list the row came from.
  const QString account = cancelAccount;
  const qint64 id = selectedExercise.transactionId;
  send(cancelState, cancelWait_, [account, id](const QString& login, const QString& pin) {
    OrderMessageHandler::reqExerciseRightWarrantCancel(account, id, login, pin);
  });
}

// ------------------------------------------------------------------ the apply form

std::optional<QString> CtrlExerciseRightWarrant::validateBalance(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Please insert balance");
  QString digits = text;
  // Grouping commas are dropped, so "1,500" reads as 1500 and passes, while a lone "," leaves no
  // digits and is refused as not a number.
  digits.remove(QLatin1Char(','));
  // Whole shares only: a fraction is not a number of shares.
  bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch.isDigit(); });
  // toLongLong clears ok on overflow, so digits beyond the qint64 range get the invalid number
  // message. "0" parses and is caught by the check for values above 0.
  const qint64 value = ok ? digits.toLongLong(&ok) : 0;
  if (!ok) return QStringLiteral("Please enter a valid number");
  if (value <= 0) return QStringLiteral("Please insert balance");
  return std::nullopt;
}

bool CtrlExerciseRightWarrant::validateForm() {
  // validateBalance returns nothing for a good text, hence the negation. The text is tested rather
  // than balance, where "1.5" and an empty field are both 0.
  if (isWidgetDialogIdOpen(applyDialogId) && !validateBalance(balanceText.text())) return true;
  NotificationPopup::showWarning(kBadBalance, QString());
  return false;
}

void CtrlExerciseRightWarrant::confirmExercise() {
  // A repeated confirm during a running order stops here, before validateForm could raise a
  // warning.
  if (orderState().isLoading) return;
  if (validateForm()) requestExerciseRightWarrantOrder();
}

void CtrlExerciseRightWarrant::onBalanceEdited(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char(','));
  bool ok = false;
  const qint64 v = digits.toLongLong(&ok);
  // Unreadable text counts as 0 shares, so typing "1.5" brings the total value to 0 rather than
  // leaving the total of the previous edit.
  balance.set(ok ? v : 0);
}

void CtrlExerciseRightWarrant::openApplyDialog(const ArrayExerciseRightWarrantInfo& row) {
  // Stored before the balance changes and the dialog is built: totalValue multiplies by this row's
  // price, and the dialog reads its fields.
  selectedRight = row;
  balanceText.setText(StringFormatters::formatCurrency(row.volumeBalance));
  // Text set from code does not make a line edit emit textEdited, so onBalanceEdited does not run
  // and the number is set here as well.
  balance.set(row.volumeBalance);
  balance.refresh();
  applyDialogId = showWidgetDialog(dialogBuilders.apply ? dialogBuilders.apply() : WidgetDialog{});
}

void CtrlExerciseRightWarrant::openCancelDialog(const ArrayExerciseRightWarrantList& row) {
  selectedExercise = row;
  // Copied at opening, since an account switch can empty or replace the list while the dialog is
  // up.
  cancelAccount = exerciseList().accountId;
  cancelDialogId = showWidgetDialog(dialogBuilders.cancel ? dialogBuilders.cancel() : WidgetDialog{});
}

// ------------------------------------------------------------------ switching

void CtrlExerciseRightWarrant::onSwitchTab(int index) {
  tabIndex.set(index);
  if (index != RightsTab) {
    // Emptied before the request, so that old rows do not pass for current ones while the reply is
    // on its way.
    exerciseList.set(ExerciseRightWarrantList{});
    requestExerciseRightWarrantList();
  } else {
    exerciseInfo.set(ExerciseRightWarrantInfo{});
    requestExerciseRightWarrantInfo();
  }
}

void CtrlExerciseRightWarrant::onSwitchAccount(const LinkAccount& account) {
  if (account.accountId == selectedAccount().accountId) return;
  selectedAccount.set(account);
  exerciseInfo.set(ExerciseRightWarrantInfo{});
  // On the rights tab the list can wait, because onSwitchTab empties it and asks again when its
  // tab is opened.
  if (tabIndex() != RightsTab) exerciseList.set(ExerciseRightWarrantList{});
  handleReloadRequests();
}

void CtrlExerciseRightWarrant::handleReloadRequests() {
  // On the list tab the list follows the information's reply.
  listAfterInfo_ = tabIndex() != RightsTab && authService && authService->isPinValid();
  requestExerciseRightWarrantInfo();
}

void CtrlExerciseRightWarrant::infoEnded() {
  if (!listAfterInfo_) return;
  // Cleared first, so one reload asks for the list once and a later information reply does not ask
  // again.
  listAfterInfo_ = false;
  requestExerciseRightWarrantList();
}

// ------------------------------------------------------------------ replies

void CtrlExerciseRightWarrant::onExerciseRightWarrantInfoSuccess(const ExerciseRightWarrantInfo& info) {
  // Asked for the account left: neither shown nor the answer the wait is for.
  if (info.accountId != accountId()) return;
  infoWait_->stop();
  // The data goes in before the state turns to success, so whoever reacts to the state finds the
  // new values.
  exerciseInfo.set(info);
  infoState.update([](StateUtils& s) { s.setSuccess(); });
  infoEnded();
}

void CtrlExerciseRightWarrant::onExerciseRightWarrantInfoFailed(const QString& message) {
  infoWait_->stop();
  infoState.update([&](StateUtils& s) { s.setError(message); });
  NotificationPopup::snackbarFailed(message, kRequestFailed);
  infoEnded();
}

void CtrlExerciseRightWarrant::onExerciseRightWarrantListSuccess(const ExerciseRightWarrantList& list) {
  // A reply for another account leaves the timer running, so the wait for the shown account's list
  // can still time out.
  if (list.accountId != accountId()) return;
  listWait_->stop();
  exerciseList.set(list);
  listState.update([](StateUtils& s) { s.setSuccess(); });
}

void CtrlExerciseRightWarrant::onExerciseRightWarrantListFailed(const QString& message) {
  listWait_->stop();
  listState.update([&](StateUtils& s) { s.setError(message); });
  NotificationPopup::snackbarFailed(message, kRequestFailed);
}

void CtrlExerciseRightWarrant::onExerciseRightWarrantOrderSuccess(qint64 transactionId) {
  orderWait_->stop();
  NotificationPopup::snackbarSuccess(QStringLiteral("Created Request ") + QString::number(transactionId),
                                     QStringLiteral("Request Success"));
  orderState.update([](StateUtils& s) { s.setSuccess(); });
  // The dialog closes on success; a failure or time-out leaves it open with the typed balance.
  closeWidgetDialogId(applyDialogId);
  requestExerciseRightWarrantInfo();
}

void CtrlExerciseRightWarrant::onExerciseRightWarrantOrderFailed(const QString& message) {
  orderWait_->stop();
  orderState.update([&](StateUtils& s) { s.setError(message); });
  NotificationPopup::snackbarFailed(message, kRequestFailed);
  balanceFocus.requestFocus();
}

void CtrlExerciseRightWarrant::onExerciseRightWarrantCancelSuccess(qint64 transactionId) {
  cancelWait_->stop();
  NotificationPopup::snackbarSuccess(
      QStringLiteral("Transaction ") + QString::number(transactionId) + QStringLiteral(" has been successfully canceled"),
      QStringLiteral("Request Success"));
  cancelState.update([](StateUtils& s) { s.setSuccess(); });
  requestExerciseRightWarrantList();
}

void CtrlExerciseRightWarrant::onExerciseRightWarrantCancelFailed(const QString& message) {
  cancelWait_->stop();
  cancelState.update([&](StateUtils& s) { s.setError(message); });
  NotificationPopup::snackbarFailed(message, kRequestFailed);
}

// ------------------------------------------------------------------ keys and life

bool CtrlExerciseRightWarrant::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  if (event.key() == Qt::Key_Escape) {
    // Escape without an open dialog is reported as not handled.
    if (!isWidgetDialogOpen()) return false;
    closeWidgetDialogId(dialogViews.entries().front().first);
    return true;
  }
  if (isEnter(event) && isWidgetDialogOpen()) {
    // The tab decides which dialog Enter confirms. The apply dialog stays open until its order
    // succeeds, while the cancel dialog closes at once, whether or not a request went out.
    if (tabIndex() == RightsTab) {
      confirmExercise();
    } else {
      requestExerciseRightWarrantCancel();
      closeWidgetDialogId(cancelDialogId);
    }
    return true;
  }
  return false;
}

void CtrlExerciseRightWarrant::onInit() {
  if (authService) selectedAccount.set(authService->selectedAccount());
  if (authService)
    pinListener = authService->pinActionHandler([this] {
      // Only the tab in view is loaded; onSwitchTab loads the other one when it is opened.
      if (tabIndex() == ListTab)
        requestExerciseRightWarrantList();
      else
        requestExerciseRightWarrantInfo();
    });
  AppWidgetController::onInit();
}

void CtrlExerciseRightWarrant::focusAction() {
  if (isFocus()) {
    QPointer<CtrlExerciseRightWarrant> self(this);
    // Runs on a later turn of the event loop, when focus, PIN or the controller itself may have
    // changed, so everything is tested again there.
    QTimer::singleShot(0, this, [self] {
      if (self && self->isFocus() && self->authService && !self->authService->isPinValid())
        self->pinFocus.requestFocus();
    });
  }
  AppWidgetController::focusAction();
}

void CtrlExerciseRightWarrant::onClose() {
  // A stopped wait cannot fire after closing, so no late time-out raises a snackbar or asks for an
  // owed list.
  for (QTimer* t : {infoWait_, listWait_, orderWait_, cancelWait_}) t->stop();
  listAfterInfo_ = false;
  pinListener.cancel();
  AppWidgetController::onClose();
}

}  // namespace tiller
