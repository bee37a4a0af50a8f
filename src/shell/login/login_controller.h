#pragma once
// The controller of "/login": connects to the configured server when the
// window is ready, runs the login action (update check, then the update
// step, a failure notice or the login request), remembers the login id, and
// after a successful login loads the master data and replaces every route
// by "/main". The route creates one on entry and deletes it on leaving.

#include "core/base/rx.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tiller {

class AuthService;
class ForgetPasswordRepository;
class StompConnection;
class TextController;
class UpdateService;

// The step shown beside the picture.
enum class LoginScreenState { login, resetPassword, update, ipConfig };

class LoginController : public QObject {
  Q_OBJECT
 public:
  inline static const QString kLogName = QStringLiteral("SEND-ACTION");
  inline static const QString kCantLoginTitle = QStringLiteral("Can't Login");
  inline static const QString kTermsNotAgreed = QStringLiteral("You don't agree with terms and conditions");
  inline static const QString kSaveIdTitle = QStringLiteral("Save ID");
  inline static const QString kSaveIdMessage = QStringLiteral(
      "ID is Saved, when you use the ID saving Function,others might access and use it also, so be careful ");
  inline static const QString kResetFailedTitle = QStringLiteral("Reset Password Failed");
  inline static const QString kResetTitle = QStringLiteral("Reset Password");
  inline static const QString kCheckEmail = QStringLiteral("Please Check Your Email");

  LoginController();
  ~LoginController() override;

  // The texts of the fields; the login form and the forgot-password form
  // edit the same login id.
  TextController* loginIdController() const { return loginId_.get(); }
  TextController* passwordController() const { return password_.get(); }
  TextController* emailController() const { return email_.get(); }

  Rx<bool> isSaved{false};
  // Set while the login action checks for an update.
  Rx<bool> isLoading{false};
  Rx<LoginScreenState> screenState{LoginScreenState::login};

  // The forgot-password form's validation (its "form key"), set by the form:
  // true when both fields pass. Without one nothing is checked.
  std::function<bool()> validateResetForm;
  // Shows the login terms dialog; the login window (LoginScreen) installs it.
  std::function<void()> showTermsDialog;

  StompConnection* connection() const { return connection_; }
  AuthService* auth() const { return auth_; }
  UpdateService* updateService() const { return update_; }

  // Registers the after-login handler, reads the saved login and fills the texts.
  void onInit();
  // After the window's first frame: connects when the connection is down.
  void onReady();
  void onClose();

  // Points the terminal at host ("host:port") and connects; a text without a
  // host part does nothing.
  void changeConnection(const QString& host);
  void loginButtonAction();
  void sendLogin();
  void showLoginSnackbar();
  void funcToSaveId(std::optional<bool> value);
  // Sends the forgot-password form; reports the outcome in a snack bar.
  void submitResetPassword();

  // Requests of submitResetPassword sent so far (each press sends one).
  int resetRequestsSent() const { return resetSent_; }

  // The registered instance, or nullptr.
  static LoginController* find();

 private:
  std::unique_ptr<TextController> loginId_, password_, email_;
  StompConnection* connection_ = nullptr;
  AuthService* auth_ = nullptr;
  UpdateService* update_ = nullptr;
  std::unique_ptr<ForgetPasswordRepository> forgetPassword_;
  bool closed_ = false;
  int resetSent_ = 0;
};

}  // namespace tiller
