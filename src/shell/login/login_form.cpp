/*
 * Lays out the sign-in step from top to bottom and binds each control to the controller. Controls
 * do not change each other: a tap calls the controller or sets its screenState, and what has to
 * show comes back through subscriptions kept in subs_. This is how the "Save ID" card and its
 * check box stay in step, and how the login button gets its spinner. The loading cover follows the
 * login request itself, while the spinner follows the controller's isLoading.
 */
#include "shell/login/login_form.h"

#include "ui/theme/icons.h"
#include "shell/frame/widgets/layers.h"
#include "shell/login/login_controller.h"
#include "shell/login/login_form_parts.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tiller {

LoginForm::LoginForm(LoginController* controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      idFocus_(std::make_unique<FocusNode>()),
      passwordFocus_(std::make_unique<FocusNode>()) {
  setObjectName(QStringLiteral("loginForm"));
  // With true the column keeps its own height and is centred between two equal stretches, unlike
  // in the password-reset form.
  const LoginFormColumn column = addLoginFormColumn(this, true, subs_);
  cover_ = column.cover;
  QVBoxLayout* l = column.layout;
  l->setContentsMargins(16, 0, 16, 0);
  l->addWidget(new ThemedText(QStringLiteral("Sign In"), 24, 800, FrameColors::primary()));
  l->addSpacing(14);

  AppTextFormField::Options idOptions;
  idOptions.textFiledType = TextFormFieldType::all;
  loginId_ = makeLoginIdField(controller, idFocus_.get(), passwordFocus_.get(), idOptions);
  loginId_->setObjectName(QStringLiteral("loginIdField"));
  l->addWidget(loginId_);
  l->addSpacing(4);

  AppTextFormField::Options pwOptions;
  pwOptions.hint = QStringLiteral("Password");
  pwOptions.textFiledType = TextFormFieldType::password;
  pwOptions.password = true;
  // The same node is passed to the login id field as the next one. Enter there moves the focus
  // here, and Enter here starts the login, so the form can be completed from the keyboard.
  pwOptions.focusNode = passwordFocus_.get();
  // Shared by the callbacks below. The pointer becomes null with the controller, and each callback
  // then does nothing.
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
  // The face subscribes to isLoading through subs_. The label and spinner are kept as members so
  // that isButtonSpinnerShown can ask for the state.
  const BusyButtonFace face = makeBusyButtonFace(QStringLiteral("Login"), controller, subs_);
  buttonLabel_ = face.label;
  buttonSpinner_ = face.spinner;
  // The same action as Enter in the password field; loginButtonAction itself ignores a press while
  // it is busy.
  loginButton_ = AppButtons::solidPrimaryButton(face.face, [c] {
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
  // The box starts from the controller's value, which onInit reads from storage, and passes on the
  // new state it is given.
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
  // Alpha 0 makes the card transparent, so it serves as a tap area around its content.
  cardOptions.color = QColor(0, 0, 0, 0);
  // A tap beside the box flips the controller's value, not the box. With isSaved false,
  // funcToSaveId(true) sets isSaved, and the listener at the end of the constructor then ticks the
  // box.
  cardOptions.onTap = [c] {
    if (c) c->funcToSaveId(!c->isSaved());
  };
  saveCard_ = new CardContainer(saveRow, cardOptions);
  saveCard_->setObjectName(QStringLiteral("saveIdCard"));
  cards->addWidget(saveCard_, 1);
  auto* forgot = new ThemedText(QStringLiteral("Forgot Password?"), 12, 600, FrameColors::themed(&ThemeColors::information));
  forgot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  forgot->setSingleLine(true);
  // Only the tap action is replaced; radius, padding, border and colour carry over from the "Save
  // ID" card, so the two halves of the row match.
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
    // The dialog function is installed by the login window and may be empty. Calling an empty
    // std::function throws, hence the second test.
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

  // Brings the box in line with the controller whichever way the value changed. The signals are
  // blocked during setChecked so that this update is not reported as a new click, which would run
  // funcToSaveId again and repeat its notice. The lambda uses this, so the subscription is held in
  // subs_, a member of the form.
  subs_.add(controller->isSaved.listen([this](const bool& saved) {
    const QSignalBlocker block(saveCheck_);
    saveCheck_->setChecked(saved);
  }));

  // After the first frame: the password when an id was remembered, else the id.
  focusAfterFirstFrame(this, controller, idFocus_.get(), passwordFocus_.get());
}

// Here FocusNode is a complete type, which the unique_ptr members need for deleting their nodes.
LoginForm::~LoginForm() = default;

// isHidden reports the widget's own hidden flag. isVisible would also be false while a parent is
// not shown, so it could not tell a raised cover in a window that is still closed.
bool LoginForm::isLoadingCoverShown() const { return cover_ && !cover_->isHidden(); }
// The widget asked is the one that holds the indicator, as makeBusyButtonFace returns it, not the
// indicator itself.
bool LoginForm::isButtonSpinnerShown() const { return buttonSpinner_ && !buttonSpinner_->isHidden(); }

}  // namespace tiller
