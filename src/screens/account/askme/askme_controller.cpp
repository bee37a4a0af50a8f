/*
 * Collects a subject and a note for the chosen account and posts them as one JSON object.
 * isSending is raised before the post and lowered by its reply, whether it succeeded or failed, so
 * a second tap in between is ignored.
 */
#include "screens/account/askme/askme_controller.h"

#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/http/forget_password_repository.h"
#include "core/service/auth_service.h"

#include <QPointer>

namespace tiller {

AskMeController::AskMeController(QString tag) : AppWidgetController(std::move(tag)) {
  authService = AuthService::find();
  // With no HTTP client registered the repository stays null, and onTapSend then does nothing.
  if (auto* http = registry().find<ApiHttpClient>()) repository_ = std::make_unique<ForgetPasswordRepository>(http);
}

AskMeController::~AskMeController() = default;

// Missing values are written as empty strings, so the object has the same five keys in each post.
QJsonObject AskMeController::body() const {
  QJsonObject b;
  b.insert(QStringLiteral("LoginId"), authService ? authService->loginId() : QString());
  b.insert(QStringLiteral("AccountId"), selectedAccount().accountId.value_or(QString()));
  b.insert(QStringLiteral("AccountName"), selectedAccount().accountName.value_or(QString()));
  b.insert(QStringLiteral("Subject"), subjectTextCtrl.text());
  b.insert(QStringLiteral("Note"), noteTextCtrl.text());
  return b;
}

void AskMeController::onSwitchAccount(const LinkAccount& account) {
  if (!(account == selectedAccount())) selectedAccount.set(account);
}

void AskMeController::onTapSend() {
  if (isSending() || !repository_) return;
  isSending.set(true);
  ++posts_;
  QPointer<AskMeController> self(this);
  repository_->sendAskME(body(), this, [self](const Result<QString>& reply) {
    if (!self) return;
    self->isSending.set(false);
    if (reply.isSuccess()) {
      // The server's own text is not shown.
      NotificationPopup::snackbarSuccess(kThanks, kSentTitle);
      // The fields are emptied on success alone; after a failure the text stays and can be sent
      // again.
      self->subjectTextCtrl.clear();
      self->noteTextCtrl.clear();
    } else {
      NotificationPopup::snackbarFailed(reply.message(), kFailedTitle);
    }
  });
}

void AskMeController::onTapClear() { noteTextCtrl.clear(); }

void AskMeController::onInit() {
  if (authService) selectedAccount.set(authService->selectedAccount());
  pinFocus.requestFocus();
  // Registered after the PIN box takes the focus, so that the handler's move to the subject comes
  // last.
  if (authService) pinListener = authService->pinActionHandler([this] { fSubject.requestFocus(); });
  AppWidgetController::onInit();
}

void AskMeController::onClose() {
  pinListener.cancel();
  AppWidgetController::onClose();
}

}  // namespace tiller
