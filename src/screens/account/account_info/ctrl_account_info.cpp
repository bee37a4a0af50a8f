/*
 * Runs one request cycle for the account shown: requestAccountInfo sends, shows loading and starts
 * the wait, and then a matching reply or the time-out sets the final state. The view follows
 * accountInfo and loadState and calls back in to reload or switch account.
 */
#include "screens/account/account_info/ctrl_account_info.h"

#include "core/base/global_variables.h"
#include "core/service/auth_service.h"
#include "order/order_message_handler.h"

#include <QPointer>
#include <QTimer>

namespace tiller {

CtrlAccountInfo::CtrlAccountInfo(QString tag) : AppWidgetController(std::move(tag)), wait_(new QTimer(this)) {
  authService = AuthService::find();
  wait_->setSingleShot(true);
  connect(wait_, &QTimer::timeout, this, &CtrlAccountInfo::onTimeout);
}

CtrlAccountInfo::~CtrlAccountInfo() = default;

QString CtrlAccountInfo::accountId() const { return selectedAccount().accountId.value_or(QString()); }

bool CtrlAccountInfo::isWaiting() const { return wait_->isActive(); }

// Without a valid PIN it returns before touching the load state or the wait, so what is shown
// stays as it was.
void CtrlAccountInfo::requestAccountInfo() {
  if (!authService || !authService->isPinValid()) return;
  OrderMessageHandler::reqAccountInfo(accountId(), authService->loginId(), authService->validatedPin());
  loadState.update([](StateUtils& s) { s.setLoading(); });
  wait_->start(GlobalVariables::requestTimeOut);
}

void CtrlAccountInfo::onTimeout() {
  loadState.update([](StateUtils& s) { s.setError(kNoResponse); });
}

// Whether the wait is still running is not tested, so a matching reply that comes after the
// time-out still replaces the error with the data.
void CtrlAccountInfo::onGetResponse(const AccountInfoModel& info) {
  // Asked for before an account switch: not the account shown.
  if (info.accountId != accountId()) return;
  wait_->stop();
  accountInfo.set(info);
  loadState.update([](StateUtils& s) { s.setSuccess(); });
}

void CtrlAccountInfo::onSwitchAccount(const LinkAccount& account) {
  if (account.accountId == selectedAccount().accountId) return;
  // The new account is set first, because both the request and the test of its reply read
  // accountId() from it.
  selectedAccount.set(account);
  accountInfo.set(AccountInfoModel{});
  requestAccountInfo();
}

void CtrlAccountInfo::onInit() {
  if (authService) selectedAccount.set(authService->selectedAccount());
  focusNode.requestFocus();
  if (authService) pinListener = authService->pinActionHandler([this] { requestAccountInfo(); });
  AppWidgetController::onInit();
}

void CtrlAccountInfo::onClose() {
  wait_->stop();
  pinListener.cancel();
  AppWidgetController::onClose();
}

void CtrlAccountInfo::focusAction() {
  if (isFocus()) {
    QPointer<CtrlAccountInfo> self(this);
    // Deferred to the next turn of the event loop, so focus and PIN are tested again in case
    // either changed meanwhile.
    QTimer::singleShot(0, this, [self] {
      if (self && self->isFocus() && self->authService && !self->authService->isPinValid())
        self->focusNode.requestFocus();
    });
  }
  AppWidgetController::focusAction();
}

}  // namespace tiller
