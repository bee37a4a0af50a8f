/*
 * Drives the login window from state that the forms listen to and texts that they edit. onInit
 * fills the texts, onReady opens the connection, and loginButtonAction leads through the update
 * check to sendLogin. The services are borrowed from the registry and may be null, so each use is
 * guarded. The update check answers through a callback, which first tests that the controller
 * still exists and that onClose has not run.
 */
#include "shell/login/login_controller.h"

#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/bridge/shell_bridge.h"
#include "core/http/forget_password_repository.h"
#include "core/masterdata/initialize_service.h"
#include "core/service/app_service.h"
#include "core/service/auth_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/store/wlog.h"
#include "core/text/string_formatters.h"
#include "core/update/update_service.h"
#include "ui/inputs/text_controller.h"

#include <QDateTime>
#include <QJsonObject>

namespace tiller {

namespace {
const QString kMainRoute = QStringLiteral("/main");
}

LoginController::LoginController()
    : loginId_(std::make_unique<TextController>()),
      password_(std::make_unique<TextController>()),
      email_(std::make_unique<TextController>()) {
  // These pointers are not owned. Only the texts and the password-reset repository belong to the
  // controller, and the repository exists only when an HTTP client is registered.
  connection_ = registry().find<StompConnection>();
  if (auto* users = UserService::instance()) auth_ = users->authService.get();
  update_ = registry().find<UpdateService>();
  if (auto* http = registry().find<ApiHttpClient>()) forgetPassword_ = std::make_unique<ForgetPasswordRepository>(http);
}

LoginController::~LoginController() = default;

LoginController* LoginController::find() { return registry().find<LoginController>(); }

void LoginController::onInit() {
  // The handler outlives this controller: it only loads and leaves the route.
  if (auth_)
    auth_->onLoginSuccessAction = [](const LoginOrder&) {
      if (auto* loader = InitializeService::find())
        loader->initConfig([] { ShellBridge::goTo(kMainRoute); });
      else
        ShellBridge::goTo(kMainRoute);
    };
  // Without a stored record this is an empty model, which gives an empty id and an unticked "Save
  // ID".
  const SaveIdModel saved = LocalStorage::readIdSaved().value_or(SaveIdModel{});
  loginId_->setText(saved.loginId.value_or(QString()));
  password_->clear();
  email_->clear();
  isSaved.set(saved.isSave.value_or(false));
}

void LoginController::onReady() {
  // Any state other than DISCONNECT is left alone, so entering the window does not restart a
  // connection that is already up or on its way.
  if (closed_ || !connection_ || connection_->state() != StompState::DISCONNECT) return;
  const UserPreferencesModel& prefs = LocalStorage::userPreferencesDB;
  changeConnection(AppService::chooseHost(AppEnv::read(), prefs.isUseCustomHost, prefs.customHost));
}

void LoginController::onClose() {
  // The texts go with the controller, after the window that shows them.
  closed_ = true;
}

// The old connection is closed first, then both addresses are replaced, and the new connection is
// started last, so it begins with the new host in place. A host without a usable address returns
// before anything is touched, including the step shown.
void LoginController::changeConnection(const QString& host) {
  const std::optional<QString> ip = StringFormatters::extractIP(host);
  if (!ip || ip->isEmpty()) return;
  screenState.set(LoginScreenState::login);
  if (connection_) connection_->closeConnection();
  // The HTTP service and the chart page live on the same host, on the ports
  // of the settings; the HTTP client reads the address at every request.
  ServiceAddress::setHost(*ip);
  currentHost() = host;
  if (connection_) connection_->initConnection();
}

void LoginController::loginButtonAction() {
  // Enter in the password field and the button both end here; a second press during the update
  // check is dropped.
  if (isLoading()) return;
  isLoading.set(true);
  // With no update service there is nothing to wait for, so the flag is set and cleared within the
  // same call.
  if (!update_) {
    sendLogin();
    isLoading.set(false);
    return;
  }
  // The reply may arrive after the window was left. The QPointer covers a deleted controller, and
  // closed_ covers one that is closed but not yet deleted.
  QPointer<LoginController> self(this);
  update_->isNeedUpdate([self](bool need) {
    if (!self || self->closed_) return;
    if (need) {
      self->screenState.set(LoginScreenState::update);
      // After a failed installation the screen shows why and waits for
      // "Retry": the same update is not started again by itself.
      if (const QString failed = self->update_->installError(); !failed.isEmpty())
        NotificationPopup::appSnackbar(failed, UpdateService::kInstallFailedTitle, SnackbarType::FAILED,
                                       SnackbarPosition::TopCenter);
      else
        self->update_->startDownloadFile();
    } else if (self->update_->isServerListRead) {
      // "No update needed" counts only when the server list was really read. Otherwise the answer
      // says nothing about the version, and the login is held back with the error shown.
      self->sendLogin();
    } else {
      NotificationPopup::appSnackbar(self->update_->serverListError, UpdateService::kCheckFailedTitle,
                                     SnackbarType::FAILED, SnackbarPosition::TopCenter);
    }
    // Reached from every branch above, so the button can be used again after an update start, a
    // failure notice or a sent login.
    self->isLoading.set(false);
  });
}

void LoginController::sendLogin() {
  // Until the terms are agreed no request goes out and no id is stored; the user gets the notice
  // and, if one is installed, the dialog.
  if (!GlobalVariables::globalTNC2Aggre()) {
    showLoginSnackbar();
    if (showTermsDialog) showTermsDialog();
    return;
  }
  const QString id = loginId_->text();
  if (auth_) auth_->login(id, password_->text());
  GlobalVariables::termsApprovalRequired.set(false);
  // Stored when the request is sent, not when it succeeds, together with the state of "Save ID"
  // and the current time in milliseconds.
  LocalStorage::saveLoginOnSend(id, isSaved(), QDateTime::currentMSecsSinceEpoch());
}

void LoginController::showLoginSnackbar() {
  NotificationPopup::appSnackbar(kTermsNotAgreed, kCantLoginTitle, SnackbarType::WARNING, SnackbarPosition::TopCenter);
}

// An empty value changes nothing. Setting isSaved also reaches the login form's listener, which
// updates its check box; the notice appears when saving is switched on, not when it is switched
// off.
void LoginController::funcToSaveId(std::optional<bool> value) {
  if (!value) return;
  isSaved.set(*value);
  if (*value)
    NotificationPopup::appSnackbar(kSaveIdMessage, kSaveIdTitle, SnackbarType::INFO, SnackbarPosition::TopCenter);
}

void LoginController::submitResetPassword() {
  if (validateResetForm && !validateResetForm()) return;
  if (!forgetPassword_) return;
  QJsonObject body;
  body.insert(QStringLiteral("LoginId"), loginId_->text());
  body.insert(QStringLiteral("Email"), email_->text());
  // Counted after both guards, so a press stopped by a failing field or a missing repository does
  // not add to the number.
  ++resetSent_;
  forgetPassword_->send(body, this, [](const Result<QString>& reply) {
    if (reply.isSuccess())
      NotificationPopup::appSnackbar(kCheckEmail, kResetTitle, SnackbarType::SUCCESS, SnackbarPosition::BottomRight);
    else
      NotificationPopup::appSnackbar(reply.message(), kResetFailedTitle, SnackbarType::FAILED,
                                     SnackbarPosition::BottomRight);
  });
}

}  // namespace tiller
