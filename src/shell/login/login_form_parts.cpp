/*
 * Supplies the shared building blocks of the two login forms. addLoginFormColumn creates the
 * layers and hands back the inner layout for the form to fill, with the loading cover already in
 * place. Two separate states are shown: the cover follows the login request in AuthService, the
 * button face follows the controller's update check. The subscriptions go into the caller's bag,
 * so the form decides how long they last.
 */
#include "shell/login/login_form_parts.h"

#include "core/service/auth_service.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "shell/frame/widgets/layers.h"
#include "shell/login/login_controller.h"
#include "ui/controls/layout_helpers.h"
#include "ui/controls/progress_indicator.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tiller {

namespace {
constexpr int kColumnWidth = 300;
}  // namespace

LoginFormColumn addLoginFormColumn(QWidget* form, bool centreVertically, SubscriptionBag& subs) {
  auto* outer = new QVBoxLayout(form);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* stack = new LayerStack;
  outer->addWidget(stack);
  auto* content = new QWidget;
  stack->addLayer(content);

  auto* column = new QWidget;
  column->setFixedWidth(kColumnWidth);
  auto* cl = new QVBoxLayout(content);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  // Centred, the column has stretch 0 and the two spacers share the rest: 700 pixels of height
  // with a 500-pixel column leave 100 above and 100 below. Otherwise the column has stretch 1 and
  // fills the height.
  if (centreVertically) cl->addStretch(1);
  cl->addWidget(centred(column), centreVertically ? 0 : 1);
  if (centreVertically) cl->addStretch(1);

  LoginFormColumn out;
  out.layout = new QVBoxLayout(column);
  out.layout->setSpacing(0);
  // Added after the content, so it lies above it; content is also the widget the cover blurs.
  out.cover = addLoginLoadingCover(content, stack, subs);
  return out;
}

BlurCover* addLoginLoadingCover(QWidget* form, LayerStack* stack, SubscriptionBag& subs) {
  auto* cover = new BlurCover(form, 4, FrameColors::themed(&ThemeColors::surface, 50));
  cover->setObjectName(QStringLiteral("loginLoadingCover"));
  auto* l = new QVBoxLayout(cover);
  l->addStretch(1);
  l->addWidget(centred(new CircularProgressIndicator(36, 4)));
  l->addStretch(1);
  stack->addLayer(cover);
  AuthService* auth = AuthService::find();
  // Takes the state at creation, since a login may already be waiting when the form is built.
  // Without an AuthService the cover stays hidden.
  cover->setVisible(auth && auth->loginState->isLoading());
  if (auth) {
    // The listener hangs on the service's state, which may outlast the form, so the cover is
    // watched by a QPointer.
    QPointer<BlurCover> c = cover;
    subs.add(auth->loginState->isLoading.listen([c](const bool& loading) {
      if (c) c->setVisible(loading);
    }));
  }
  return cover;
}

AppTextFormField* makeLoginIdField(LoginController* controller, FocusNode* focus, FocusNode* next,
                                   AppTextFormField::Options options) {
  // These three settings replace whatever the caller passed; the validator, onChanged and field
  // type are kept. next must not be null and has to live as long as the field.
  options.hint = QStringLiteral("UserId");
  options.focusNode = focus;
  options.onSubmitted = [next](const QString&) { next->requestFocus(); };
  return new AppTextFormField(controller->loginIdController(), options);
}

BusyButtonFace makeBusyButtonFace(const QString& text, LoginController* controller, SubscriptionBag& subs) {
  auto* label = new ThemedText(text, 14, 600, [] { return QColor(Qt::white); });
  label->setAlignment(Qt::AlignCenter);
  const BusyFace busy = busyButtonFace(label, controller->isLoading, subs);
  return {busy.face, busy.label, busy.spinner->parentWidget()};
}

void focusAfterFirstFrame(QWidget* form, LoginController* controller, FocusNode* id, FocusNode* other) {
  QPointer<LoginController> c = controller;
  // A zero timer fires once control is back in the event loop, after the constructor has finished.
  // form is the timer's context, so destroying it cancels the call; the raw id and other rely on
  // that, being nodes owned by the form. The controller is not covered by it and needs the
  // QPointer.
  QTimer::singleShot(0, form, [c, id, other] {
    if (!c) return;
    if (c->loginIdController()->text().isEmpty())
      id->requestFocus();
    else
      other->requestFocus();
  });
}

}  // namespace tiller
