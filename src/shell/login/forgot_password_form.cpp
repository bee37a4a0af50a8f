/*
 * Builds the password-reset step and wires it to the controller. The fields edit the controller's
 * own text objects, so submitting passes no values: both the button and Enter in the e-mail field
 * call submitResetPassword. That method calls back into this form through validateResetForm, which
 * the constructor installs, and stops when a field fails. Leaving for sign-in is a change of the
 * controller's screenState.
 */
#include "shell/login/forgot_password_form.h"

#include "core/text/validators.h"
#include "shell/frame/widgets/layers.h"
#include "shell/login/login_controller.h"
#include "shell/login/login_form_parts.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tiller {

ForgotPasswordForm::ForgotPasswordForm(LoginController* controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      idFocus_(std::make_unique<FocusNode>()),
      emailFocus_(std::make_unique<FocusNode>()) {
  setObjectName(QStringLiteral("forgotPasswordForm"));
  // With false the column takes the full height, so the two stretches added below share out what
  // the content leaves free.
  const LoginFormColumn column = addLoginFormColumn(this, false, subs_);
  cover_ = column.cover;
  QVBoxLayout* l = column.layout;
  l->setContentsMargins(16, 48, 16, 0);
  l->addWidget(new ThemedText(QStringLiteral("Reset Password"), 24, 800, FrameColors::primary()));
  l->addSpacing(6);
  auto* explain = new ThemedText(
      QStringLiteral("Enter your email address, and user ID, we will send email confirmation to reset your password."),
      13, 400, FrameColors::textPrimary(60));
  explain->setMaxLines(3);
  explain->setMinimumFontSize(12);
  l->addWidget(explain);
  l->addStretch(1);

  // The fields check themselves once the user has touched them.
  AppTextFormField::Options idOptions;
  idOptions.validator = [](const QString& t) { return Validator::basicText(t); };
  // The lambda captures this rather than the field, because loginId_ is assigned after the options
  // have been handed over.
  idOptions.onChanged = [this](const QString&) { loginId_->validate(); };
  loginId_ = makeLoginIdField(controller, idFocus_.get(), emailFocus_.get(), idOptions);
  loginId_->setObjectName(QStringLiteral("resetLoginIdField"));
  l->addWidget(loginId_);
  l->addSpacing(4);

  // The callbacks hold a QPointer, which turns null when the controller is destroyed, so a late
  // click or Enter does nothing.
  QPointer<LoginController> c = controller;
  AppTextFormField::Options emailOptions;
  emailOptions.hint = QStringLiteral("Email");
  emailOptions.focusNode = emailFocus_.get();
  emailOptions.validator = [](const QString& t) { return Validator::email(t); };
  emailOptions.onChanged = [this](const QString&) { email_->validate(); };
  emailOptions.onSubmitted = [c](const QString&) {
    if (c) c->submitResetPassword();
  };
  email_ = new AppTextFormField(controller->emailController(), emailOptions);
  email_->setObjectName(QStringLiteral("emailField"));
  l->addWidget(email_);
  l->addSpacing(12);

  // The login action's busy flag shows here too.
  const BusyButtonFace face = makeBusyButtonFace(QStringLiteral("Submit"), controller, subs_);
  submit_ = AppButtons::solidWarningButton(face.face, [c] {
    if (c) c->submitResetPassword();
  });
  submit_->setBoxSize(std::nullopt, 32);
  submit_->setObjectName(QStringLiteral("submitButton"));
  l->addWidget(submit_);
  l->addSpacing(16);

  auto* back = new QHBoxLayout;
  back->addStretch(1);
  back->addWidget(new ThemedText(QStringLiteral("Back to "), 13, 400, FrameColors::textPrimary(60)));
  back_ = new LinkText(QStringLiteral("Sign In screen"), 13, [c] {
    if (c) c->screenState.set(LoginScreenState::login);
  });
  back_->setObjectName(QStringLiteral("signInLink"));
  back->addWidget(back_);
  back->addStretch(1);
  l->addLayout(back);
  l->addSpacing(8);
  l->addStretch(1);

  QPointer<ForgotPasswordForm> self(this);
  // The function stays in the controller after this form is gone. The QPointer is then null and
  // the answer is true, meaning nothing is left to check.
  controller->validateResetForm = [self] { return !self || self->validate(); };
  focusAfterFirstFrame(this, controller, idFocus_.get(), emailFocus_.get());
}

// Defined here because unique_ptr needs the complete FocusNode to delete it, and the header only
// declares that class.
ForgotPasswordForm::~ForgotPasswordForm() = default;

bool ForgotPasswordForm::validate() {
  // Both results are taken before they are combined. With validate() calls joined directly by &&,
  // a failing id would skip the e-mail check and leave its message out of date.
  const bool id = loginId_->validate();
  const bool email = email_->validate();
  return id && email;
}

}  // namespace tiller
