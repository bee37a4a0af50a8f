#include "shell/login/forgot_password_form.h"

#include "core/text/validators.h"
#include "shell/frame/widgets/layers.h"
#include "shell/login/login_controller.h"
#include "shell/login/login_form.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/progress_indicator.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tiller {

ForgotPasswordForm::ForgotPasswordForm(LoginController* controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      idFocus_(std::make_unique<FocusNode>()),
      emailFocus_(std::make_unique<FocusNode>()) {
  setObjectName(QStringLiteral("forgotPasswordForm"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* stack = new LayerStack;
  outer->addWidget(stack);
  auto* content = new QWidget;
  stack->addLayer(content);

  auto* cl = new QHBoxLayout(content);
  cl->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setFixedWidth(300);
  cl->addStretch(1);
  cl->addWidget(column);
  cl->addStretch(1);

  auto* l = new QVBoxLayout(column);
  l->setContentsMargins(16, 48, 16, 0);
  l->setSpacing(0);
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
  idOptions.hint = QStringLiteral("UserId");
  idOptions.focusNode = idFocus_.get();
  idOptions.validator = [](const QString& t) { return Validator::basicText(t); };
  idOptions.onChanged = [this](const QString&) { loginId_->validate(); };
  idOptions.onSubmitted = [this](const QString&) { emailFocus_->requestFocus(); };
  loginId_ = new AppTextFormField(controller->loginIdController(), idOptions);
  loginId_->setObjectName(QStringLiteral("resetLoginIdField"));
  l->addWidget(loginId_);
  l->addSpacing(4);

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

  auto* face = new QWidget;
  auto* faceStack = new QStackedLayout(face);
  auto* label = new ThemedText(QStringLiteral("Submit"), 14, 600, [] { return QColor(Qt::white); });
  label->setAlignment(Qt::AlignCenter);
  auto* spinner = new QWidget;
  auto* sl = new QHBoxLayout(spinner);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->addStretch(1);
  sl->addWidget(new CircularProgressIndicator(16, 2, QColor(Qt::white)));
  sl->addStretch(1);
  faceStack->addWidget(label);
  faceStack->addWidget(spinner);
  submit_ = AppButtons::solidWarningButton(face, [c] {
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

  cover_ = addLoginLoadingCover(content, stack, subs_);

  // The login action's busy flag shows here too.
  subs_.add(controller->isLoading.listen([faceStack, label, spinner](const bool& busy) {
    faceStack->setCurrentWidget(busy ? spinner : label);
  }));
  faceStack->setCurrentWidget(controller->isLoading() ? spinner : label);

  QPointer<ForgotPasswordForm> self(this);
  controller->validateResetForm = [self] { return !self || self->validate(); };
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->controller_) return;
    if (self->controller_->loginIdController()->text().isEmpty())
      self->idFocus_->requestFocus();
    else
      self->emailFocus_->requestFocus();
  });
}

ForgotPasswordForm::~ForgotPasswordForm() = default;

bool ForgotPasswordForm::validate() {
  const bool id = loginId_->validate();
  const bool email = email_->validate();
  return id && email;
}

}  // namespace tiller
