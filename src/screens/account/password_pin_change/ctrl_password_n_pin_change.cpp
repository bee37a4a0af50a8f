/*
 * Runs three forms over one set of texts and one busy flag, with the tab index choosing the checks
 * and the request that apply. A submit first has the view show its messages, then decides by the
 * checks here, sends, and marks the window busy. Each busy period gets a number, and only the
 * latest number can end it. A change ends by reply, refusal or fallback timer; a PIN reset ends by
 * its HTTP reply alone.
 */
#include "screens/account/password_pin_change/ctrl_password_n_pin_change.h"

#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/http/forget_password_repository.h"
#include "core/service/auth_service.h"
#include "core/text/validators.h"
#include "order/order_message_handler.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace tiller {

CtrlPasswordNPinChange::CtrlPasswordNPinChange(QString tag)
    : AppWidgetController(std::move(tag)), busyFallback_(new QTimer(this)) {
  authService = AuthService::find();
  // Without an HTTP client forgetPin_ stays null, and onTapForgotPIN stops after showing the
  // messages of the fields.
  if (auto* http = registry().find<ApiHttpClient>()) forgetPin_ = std::make_unique<ForgetPasswordRepository>(http);
  busyFallback_->setSingleShot(true);
  // The number is read when the timer fires, so this one connection serves every later change
  // request.
  connect(busyFallback_, &QTimer::timeout, this, [this] { endBusy(changeGeneration_); });
}

// Defined here because the unique_ptr needs the full ForgetPasswordRepository to delete it, and
// the header only declares that class.
CtrlPasswordNPinChange::~CtrlPasswordNPinChange() = default;

QString CtrlPasswordNPinChange::word() const {
  return tabIndex() == ChangePassword ? QStringLiteral("Password") : QStringLiteral("PIN");
}

CtrlPasswordNPinChange::Check CtrlPasswordNPinChange::oldCheck() const {
  switch (tabIndex()) {
    case ChangePin:
      return &Validator::pin;
    case ChangePassword:
      // A password set before today's rules must still be accepted as the current one.
      return [](const QString& t) -> std::optional<QString> {
        if (t.isEmpty()) return QStringLiteral("Password is required");
        return std::nullopt;
      };
    default:
      return [](const QString&) -> std::optional<QString> { return std::nullopt; };  // the login id, not shown
  }
}

CtrlPasswordNPinChange::Check CtrlPasswordNPinChange::newCheck() const {
  switch (tabIndex()) {
    case ChangePin:
      return &Validator::pin;
    case ChangePassword:
      return [](const QString& t) { return Validator::password(t, true); };
    default:
      return [](const QString& t) { return Validator::password(t, false); };
  }
}

CtrlPasswordNPinChange::Check CtrlPasswordNPinChange::confirmCheck() const {
  // The check keeps a pointer and reads the new value when it runs, so a retyped value is compared
  // with what the field holds at that moment. The returned check must therefore not outlive this
  // controller.
  const TextController* typed = &newText;
  switch (tabIndex()) {
    case ChangePin:
      return [typed](const QString& t) { return Validator::reTypePIN(t, typed->text()); };
    case ChangePassword:
      return [typed](const QString& t) { return Validator::reTypePassword(t, typed->text()); };
    default:
      return &Validator::email;
  }
}

bool CtrlPasswordNPinChange::formValid() const {
  // A check returns a message on failure and nothing on success, so "not" means passed. The first
  // failure ends the test.
  return !oldCheck()(oldText.text()) && !newCheck()(newText.text()) && !confirmCheck()(confirmText.text());
}

quint64 CtrlPasswordNPinChange::beginBusy() {
  isBusy.set(true);
  return ++busyGeneration_;
}

void CtrlPasswordNPinChange::endBusy(quint64 generation) {
  // Say a change begins as number 1 and falls back, then a PIN reset begins as number 2. A late
  // reply to the change calls this with 1, and the spinner of the reset keeps turning.
  if (generation == busyGeneration_) isBusy.set(false);
}

void CtrlPasswordNPinChange::clearTexts() {
  for (TextController* t : {&oldText, &newText, &confirmText})
    if (!t->text().isEmpty()) t->clear();
}

void CtrlPasswordNPinChange::onChangeTab(int index) {
  tabIndex.set(index);
  formReset.emit();
  clearTexts();
  fOldText.requestFocus();
}

void CtrlPasswordNPinChange::onTapsubmit() {
  if (tabIndex() == ForgotPin) return;
  // Comes before the tests below, so that a press that is turned down still shows its reason. It
  // is empty until a view has set it.
  if (showErrors) showErrors();
  if (!formValid() || isBusy()) return;
  sendRequest(tabIndex(), oldText.text(), newText.text());
}

void CtrlPasswordNPinChange::sendRequest(int tab, const QString& oldValue, const QString& newValue) {
  if (tab == ChangePin || tab == ChangePassword) {
    const QString loginId = authService ? authService->loginId() : QString();
    // The login id stands between the old and the new value. All three are strings, so the
    // compiler would not notice a swap.
    OrderMessageHandler::reqchangepinorpasswordRequest(oldValue, loginId, newValue, tab == ChangePin ? 1 : 0);
  }
  changeGeneration_ = beginBusy();
  busyFallback_->start(kBusyFallback);
}

void CtrlPasswordNPinChange::onRetrieveresponse(int kind) {
  busyFallback_->stop();
  endBusy(changeGeneration_);
  NotificationPopup::snackbarSuccess(
      QStringLiteral("SUCCESS CHANGE ") + (kind == 1 ? QStringLiteral("PIN") : QStringLiteral("PASSWORD")),
      kSuccessTitle);
  formReset.emit();
  clearTexts();
}

// Unlike a success, a refusal leaves the texts in place, so the user can correct them and try
// again.
void CtrlPasswordNPinChange::onRetrieveFailed() {
  busyFallback_->stop();
  endBusy(changeGeneration_);
}

void CtrlPasswordNPinChange::onForgotPinEntry() {
  // The form first: the PIN form's fields, digits only, must not see the login id.
  tabIndex.set(ForgotPin);
  oldText.setText(authService ? authService->loginId() : QString());
  newText.clear();
  confirmText.clear();
  fNewText.requestFocus();
}

void CtrlPasswordNPinChange::onTapForgotPIN() {
  if (tabIndex() != ForgotPin) return;
  if (showErrors) showErrors();
  if (!formValid() || isBusy() || !forgetPin_) return;
  QJsonObject body;
  body.insert(QStringLiteral("LoginId"), oldText.text());
  body.insert(QStringLiteral("Password"), newText.text());
  body.insert(QStringLiteral("Email"), confirmText.text());
  // Kept in the callback and not in changeGeneration_, so the fallback timer does not end a reset;
  // it stays busy until the reply comes.
  const quint64 generation = beginBusy();
  // The pointer turns null when the controller is destroyed. The snack bars need no controller, so
  // only the last step tests it.
  QPointer<CtrlPasswordNPinChange> self(this);
  forgetPin_->sendForgetPIN(body, this, [self, generation](const Result<QString>& reply) {
    if (reply.isSuccess())
      NotificationPopup::snackbarSuccess(kCheckEmail, kResetSentTitle);
    else
      NotificationPopup::snackbarFailed(reply.message(), kResetFailedTitle);
    if (self) self->endBusy(generation);
  });
}

void CtrlPasswordNPinChange::onBack() {
  tabIndex.set(ChangePin);
  // Takes the login id and the e-mail address out of the texts, which the PIN form shares.
  clearTexts();
  formReset.emit();
  fOldText.requestFocus();
}

void CtrlPasswordNPinChange::onInit() {
  fOldText.requestFocus();
  AppWidgetController::onInit();
}

void CtrlPasswordNPinChange::onClose() {
  busyFallback_->stop();
  AppWidgetController::onClose();
}

}  // namespace tiller
