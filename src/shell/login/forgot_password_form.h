#pragma once
// The "resetPassword" step of the login window: the login id and the e-mail
// address on file, sent to the broker's HTTP service, which mails a
// password-reset link.

#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tiller {

class AppGenerateButton;
class AppTextFormField;
class BlurCover;
class FocusNode;
class LinkText;
class LoginController;

class ForgotPasswordForm : public QWidget {
  Q_OBJECT
 public:
  explicit ForgotPasswordForm(LoginController* controller, QWidget* parent = nullptr);
  ~ForgotPasswordForm() override;

  AppTextFormField* loginIdField() const { return loginId_; }
  AppTextFormField* emailField() const { return email_; }
  AppGenerateButton* submitButton() const { return submit_; }
  LinkText* signInLink() const { return back_; }
  FocusNode* emailFocus() const { return emailFocus_.get(); }
  FocusNode* loginIdFocus() const { return idFocus_.get(); }
  // Checks both fields, showing the messages under them.
  bool validate();

 private:
  QPointer<LoginController> controller_;
  std::unique_ptr<FocusNode> idFocus_, emailFocus_;
  AppTextFormField* loginId_ = nullptr;
  AppTextFormField* email_ = nullptr;
  AppGenerateButton* submit_ = nullptr;
  LinkText* back_ = nullptr;
  BlurCover* cover_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
