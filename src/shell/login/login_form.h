#pragma once
// The "login" step of the login window: login id and password, "Save ID",
// the way to the connection settings, the forgotten password and the login
// terms. Every value and action is the LoginController's.

#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tiller {

class AppCheckBox;
class AppGenerateButton;
class AppTextFormField;
class BlurCover;
class FocusNode;
class LinkText;
class LoginController;
class TapBox;

class LoginForm : public QWidget {
  Q_OBJECT
 public:
  explicit LoginForm(LoginController* controller, QWidget* parent = nullptr);
  ~LoginForm() override;

  AppTextFormField* loginIdField() const { return loginId_; }
  AppTextFormField* passwordField() const { return password_; }
  AppGenerateButton* loginButton() const { return loginButton_; }
  AppGenerateButton* settingsButton() const { return settingsButton_; }
  AppCheckBox* saveIdCheck() const { return saveCheck_; }
  QWidget* saveIdCard() const { return saveCard_; }
  QWidget* forgotPasswordCard() const { return forgotCard_; }
  LinkText* signUpLink() const { return signUp_; }
  LinkText* termsLink() const { return terms_; }
  bool isLoadingCoverShown() const;
  bool isButtonSpinnerShown() const;
  FocusNode* loginIdFocus() const { return idFocus_.get(); }
  FocusNode* passwordFocus() const { return passwordFocus_.get(); }

 private:
  QPointer<LoginController> controller_;
  std::unique_ptr<FocusNode> idFocus_, passwordFocus_;
  AppTextFormField* loginId_ = nullptr;
  AppTextFormField* password_ = nullptr;
  AppGenerateButton* loginButton_ = nullptr;
  AppGenerateButton* settingsButton_ = nullptr;
  QWidget* buttonLabel_ = nullptr;
  QWidget* buttonSpinner_ = nullptr;
  AppCheckBox* saveCheck_ = nullptr;
  QWidget* saveCard_ = nullptr;
  QWidget* forgotCard_ = nullptr;
  LinkText* signUp_ = nullptr;
  LinkText* terms_ = nullptr;
  BlurCover* cover_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
