#include "shell/login/login_form.h"

#include "core/service/auth_service.h"
#include "ui/theme/icons.h"
#include "shell/frame/widgets/layers.h"
#include "shell/login/login_controller.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/controls/progress_indicator.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tiller {

namespace {
constexpr int kColumnWidth = 300;

QWidget* centred(QWidget* w) {
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addStretch(1);
  l->addWidget(w);
  l->addStretch(1);
  return row;
}
}  // namespace

BlurCover* addLoginLoadingCover(QWidget* form, LayerStack* stack, SubscriptionBag& subs) {
  auto* cover = new BlurCover(form, 4, FrameColors::themed(&ThemeColors::surface, 50));
  cover->setObjectName(QStringLiteral("loginLoadingCover"));
  auto* l = new QVBoxLayout(cover);
  l->addStretch(1);
  l->addWidget(centred(new CircularProgressIndicator(36, 4)));
  l->addStretch(1);
  stack->addLayer(cover);
  AuthService* auth = AuthService::find();
  cover->setVisible(auth && auth->loginState->isLoading());
  if (auth) {
    QPointer<BlurCover> c = cover;
    subs.add(auth->loginState->isLoading.listen([c](const bool& loading) {
      if (c) c->setVisible(loading);
    }));
  }
  return cover;
}

LoginForm::LoginForm(LoginController* controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      idFocus_(std::make_unique<FocusNode>()),
      passwordFocus_(std::make_unique<FocusNode>()) {
  setObjectName(QStringLiteral("loginForm"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* stack = new LayerStack;
  outer->addWidget(stack);

  auto* content = new QWidget;
  stack->addLayer(content);
  auto* cl = new QVBoxLayout(content);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  auto* column = new QWidget;
  column->setFixedWidth(kColumnWidth);
  cl->addStretch(1);
  cl->addWidget(centred(column));
  cl->addStretch(1);

  auto* l = new QVBoxLayout(column);
  l->setContentsMargins(16, 0, 16, 0);
  l->setSpacing(0);
  l->addWidget(new ThemedText(QStringLiteral("Sign In"), 24, 800, FrameColors::primary()));
  l->addSpacing(14);

  AppTextFormField::Options idOptions;
  idOptions.hint = QStringLiteral("UserId");
  idOptions.textFiledType = TextFormFieldType::all;
  idOptions.focusNode = idFocus_.get();
  idOptions.onSubmitted = [this](const QString&) { passwordFocus_->requestFocus(); };
  loginId_ = new AppTextFormField(controller->loginIdController(), idOptions);
  loginId_->setObjectName(QStringLiteral("loginIdField"));
  l->addWidget(loginId_);
  l->addSpacing(4);

  AppTextFormField::Options pwOptions;
  pwOptions.hint = QStringLiteral("Password");
  pwOptions.textFiledType = TextFormFieldType::password;
  pwOptions.password = true;
  pwOptions.focusNode = passwordFocus_.get();
  QPointer<LoginController> c = controller;
  pwOptions.onSubmitted = [c](const QString&) {
    if (c) c->loginButtonAction();
  };
  password_ = new AppTextFormField(controller->passwordController(), pwOptions);
  password_->setObjectName(QStringLiteral("passwordField"));
  l->addWidget(password_);
  l->addSpacing(12);

  // "Login" and the settings button.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  auto* face = new QWidget;
  auto* faceStack = new QStackedLayout(face);
  auto* label = new ThemedText(QStringLiteral("Login"), 14, 600, [] { return QColor(Qt::white); });
  label->setAlignment(Qt::AlignCenter);
  buttonLabel_ = label;
  buttonSpinner_ = centred(new CircularProgressIndicator(16, 2, QColor(Qt::white)));
  faceStack->addWidget(buttonLabel_);
  faceStack->addWidget(buttonSpinner_);
  loginButton_ = AppButtons::solidPrimaryButton(face, [c] {
    if (c) c->loginButtonAction();
  }, true, 32);
  loginButton_->setObjectName(QStringLiteral("loginButton"));
  buttons->addWidget(loginButton_, 1);
  settingsButton_ = AppButtons::solidDefaultButton(
      new IconView(IconKind::Settings, 16, FrameColors::textPrimary()), [c] {
        if (c) c->screenState.set(LoginScreenState::ipConfig);
      },
      32, true, false, {}, 40);
  settingsButton_->setObjectName(QStringLiteral("loginSettingsButton"));
  buttons->addWidget(settingsButton_);
  l->addLayout(buttons);
  l->addSpacing(8);
  l->addWidget(FrameDivider::horizontal());

  // "Save ID" and "Forgot Password?".
  auto* cards = new QHBoxLayout;
  cards->setSpacing(0);
  auto* saveRow = new QWidget;
  auto* sr = new QHBoxLayout(saveRow);
  sr->setContentsMargins(0, 0, 0, 0);
  sr->setSpacing(6);
  saveCheck_ = BasicButton::checkBox([c](bool v) {
    if (c) c->funcToSaveId(v);
  }, controller->isSaved());
  saveCheck_->setFixedSize(16, 16);
  saveCheck_->setObjectName(QStringLiteral("saveIdCheck"));
  sr->addWidget(saveCheck_);
  sr->addWidget(new ThemedText(QStringLiteral("Save ID"), 12, 400, FrameColors::textPrimary(70)), 1);
  CardContainer::Options cardOptions;
  cardOptions.radius = 4;
  cardOptions.padding = QMargins(12, 8, 12, 8);
  cardOptions.border = GlobalStyle::borderNone();
  cardOptions.color = QColor(0, 0, 0, 0);
  cardOptions.onTap = [c] {
    if (c) c->funcToSaveId(!c->isSaved());
  };
  saveCard_ = new CardContainer(saveRow, cardOptions);
  saveCard_->setObjectName(QStringLiteral("saveIdCard"));
  cards->addWidget(saveCard_, 1);
  auto* forgot = new ThemedText(QStringLiteral("Forgot Password?"), 12, 600, FrameColors::themed(&ThemeColors::information));
  forgot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  forgot->setSingleLine(true);
  cardOptions.onTap = [c] {
    if (c) c->screenState.set(LoginScreenState::resetPassword);
  };
  forgotCard_ = new CardContainer(forgot, cardOptions);
  forgotCard_->setObjectName(QStringLiteral("forgotPasswordCard"));
  cards->addWidget(forgotCard_, 1);
  l->addLayout(cards);
  l->addWidget(FrameDivider::horizontal());
  l->addSpacing(8);

  auto* signUp = new QHBoxLayout;
  signUp->setSpacing(0);
  signUp->addStretch(1);
  signUp->addWidget(new ThemedText(QStringLiteral("Not have account? "), 13, 400, FrameColors::textPrimary(60)));
  signUp_ = new LinkText(QStringLiteral(" Sign Up"), 13, [] {});
  signUp->addWidget(signUp_);
  signUp->addStretch(1);
  l->addLayout(signUp);
  l->addSpacing(18);

  // The footer: the terms and the firm.
  auto* agree = new ThemedText(QStringLiteral("By signing in or creating an account."), 13, 400,
                               FrameColors::textPrimary(50));
  agree->setAlignment(Qt::AlignCenter);
  l->addWidget(agree);
  auto* termsRow = new QHBoxLayout;
  termsRow->setSpacing(0);
  termsRow->addStretch(1);
  termsRow->addWidget(new ThemedText(QStringLiteral(" you agree to our"), 13, 400, FrameColors::textPrimary(50)));
  terms_ = new LinkText(QStringLiteral(" Terms and Conditions"), 13, [c] {
    if (c && c->showTermsDialog) c->showTermsDialog();
  });
  terms_->setObjectName(QStringLiteral("termsLink"));
  termsRow->addWidget(terms_);
  termsRow->addWidget(new ThemedText(QStringLiteral("."), 12, 400, FrameColors::textPrimary(50)));
  termsRow->addStretch(1);
  l->addLayout(termsRow);
  l->addSpacing(16);
  l->addWidget(FrameDivider::horizontal());
  auto* firm = new ThemedText(
      QStringLiteral("PT Varnel Sekuritas Indonesia berizin dan diawasi oleh Otoritas Jasa Keuangan"), 11, 400,
      FrameColors::textPrimary(60));
  firm->setAlignment(Qt::AlignCenter);
  l->addSpacing(4);
  l->addWidget(firm);
  l->addSpacing(4);
  l->addWidget(FrameDivider::horizontal());

  cover_ = addLoginLoadingCover(content, stack, subs_);

  const auto follow = [this] {
    if (!controller_) return;
    const bool busy = controller_->isLoading();
    buttonLabel_->setVisible(!busy);
    buttonSpinner_->setVisible(busy);
    static_cast<QStackedLayout*>(buttonLabel_->parentWidget()->layout())
        ->setCurrentWidget(busy ? buttonSpinner_ : buttonLabel_);
    const QSignalBlocker block(saveCheck_);
    saveCheck_->setChecked(controller_->isSaved());
  };
  subs_.add(controller->isLoading.listen([follow](const bool&) { follow(); }));
  subs_.add(controller->isSaved.listen([follow](const bool&) { follow(); }));
  follow();

  // After the first frame: the password when an id was remembered, else the id.
  QPointer<LoginForm> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->controller_) return;
    if (self->controller_->loginIdController()->text().isEmpty())
      self->idFocus_->requestFocus();
    else
      self->passwordFocus_->requestFocus();
  });
}

LoginForm::~LoginForm() = default;

bool LoginForm::isLoadingCoverShown() const { return cover_ && !cover_->isHidden(); }
bool LoginForm::isButtonSpinnerShown() const { return buttonSpinner_ && !buttonSpinner_->isHidden(); }

}  // namespace tiller
