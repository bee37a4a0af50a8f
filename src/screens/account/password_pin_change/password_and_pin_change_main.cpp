/*
 * Builds the forms as widgets and ties them to the controller. The body is a lasting host whose
 * page is built anew at each change of tab; a page puts the header, the hint and, on the two
 * change tabs, the segments above one of two forms, and both forms make their inputs and button
 * through the same two helpers. Texts, focus nodes, checks and the busy flag belong to the
 * controller, and the widgets only refer to them. Subscriptions made for a page are kept apart
 * from those of the window, so they can be dropped with the page.
 */
#include "screens/account/password_pin_change/password_and_pin_change_main.h"

#include "screens/common/order_form/form_rows.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/layout_helpers.h"
#include "ui/controls/progress_indicator.h"
#include "ui/controls/small_controls.h"
#include "ui/inputs/line_edit_binding.h"
#include "ui/inputs/text_fields.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

namespace {

using C = CtrlPasswordNPinChange;

constexpr int kButtonHeight = 45;
constexpr int kFormWidth = 440;

QString title(int tab) {
  switch (tab) {
    case C::ChangePin: return QStringLiteral("Change Pin");
    case C::ChangePassword: return QStringLiteral("Change Password");
    default: return QStringLiteral("Forgot PIN");
  }
}

QString hint(int tab) {
  switch (tab) {
    case C::ChangePin: return QStringLiteral("PINs can only contain numbers and must be 6 characters long");
    case C::ChangePassword:
      return QStringLiteral(
          "Password must be a minimum of 6 and a maximum of 20 characters and preferably contain a combination of "
          "numbers, text and special characters (@!#?&*$)");
    default:
      return QStringLiteral(
          "Enter your email address, user ID, and password, we will send email confirmation to reset your PIN.");
  }
}

}  // namespace

PasswordAndPinChangeMain::PasswordAndPinChangeMain(QString tag, QWidget* parent)
    : AppWidgetViewOf(std::move(tag), parent) {}

PasswordAndPinChangeMain::~PasswordAndPinChangeMain() = default;

QWidget* PasswordAndPinChangeMain::body() {
  holdController();  // the fields point into the controller (texts, focus nodes)
  C* c = controller();
  host_ = new QWidget;
  host_->setObjectName(QStringLiteral("passwordPinBody"));
  auto* l = new QVBoxLayout(host_);
  l->setContentsMargins(0, 0, 0, 0);
  // The controller stores the callbacks made below, so they can be called when this view is
  // already gone; the pointer is null by then and they return at once.
  QPointer<PasswordAndPinChangeMain> self(this);
  // Each form is built anew for its tab: fresh fields carry no old messages.
  const auto rebuild = [self](int) {
    if (!self) return;
    // The old page's subscriptions and pointers go first, so that no busy update reaches its
    // button and no getter hands out a widget that is about to go. submit_ needs no reset, as
    // either form sets it while the new page is built.
    self->pageSubs_.clear();
    self->fields_.clear();
    self->forgot_ = nullptr;
    self->back_ = nullptr;
    self->segments_ = nullptr;
    // The form left lets go of the texts at once: until it is deleted its
    // fields would still filter what the new form's fields write (a PIN
    // field takes the letters out of a password).
    if (self->page_)
      for (LineEditBinding* binding : self->page_->findChildren<LineEditBinding*>()) delete binding;
    // The change of tab can come from a press on the segments or the back button inside this very
    // page, so the page must not be destroyed while their handler still runs.
    self->retire(self->page_);
    self->page_ = self->page();
    self->host_->layout()->addWidget(self->page_);
  };
  // The first page is built directly; the subscription then repeats the same steps for each change
  // of tab.
  rebuild(c->tabIndex());
  subs_.add(c->tabIndex.listen(rebuild));
  subs_.add(c->formReset.listen([self] {
    if (!self) return;
    for (AppTextFormField* f : self->fields_) f->resetValidation();
  }));
  // Validates every field and does not stop at the first failure, so one press on the button shows
  // all the messages together. The result is not used here, since the controller runs its own
  // checks.
  c->showErrors = [self] {
    if (!self) return;
    for (AppTextFormField* f : self->fields_) f->validate();
  };
  return host_;
}

QWidget* PasswordAndPinChangeMain::page() {
  C* c = controller();
  const int tab = c->tabIndex();
  auto* w = new QWidget;
  QVBoxLayout* col = order_view::scrollingColumn(w, QStringLiteral("passwordPinPage"));
  col->setSpacing(0);
  // A form column of at most kFormWidth, centred in a wide window.
  const auto margins = [w, col] {
    // A width of 1000 gives (1000 - 440) / 2 = 280 on each side and a form of 440. A width of 460
    // would give 10, so the minimum of 20 applies and the form shrinks to 420. The two meet at a
    // width of 480.
    const int side = std::max(20, (w->width() - kFormWidth) / 2);
    col->setContentsMargins(side, 16, side, 16);
  };
  // Set once now and again at each resize, because the page has not yet been given its final width
  // by the host's layout.
  margins();
  onResize(w, margins);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  QPointer<C> self = c;
  if (tab == C::ForgotPin) {
    back_ = AppButtons::circleButton(new IconView(IconKind::Back, 20, [] { return GlobalStyle::themeColors().information; }),
                                     [self] {
                                       if (self) self->onBack();
                                     },
                                     30, std::nullopt, 30);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setToolTip(QStringLiteral("Back"));
    header->addWidget(back_);
  }
  auto* heading = new ThemedText(title(tab), 18, 700, FrameColors::textPrimary());
  heading->setObjectName(QStringLiteral("formTitle"));
  heading->setSingleLine(true);
  header->addWidget(heading, 1);
  col->addLayout(header);
  col->addSpacing(6);
  auto* note = new ThemedText(hint(tab), 13, 400, FrameColors::themed(&ThemeColors::textSecondary));
  note->setObjectName(QStringLiteral("formHint"));
  col->addWidget(note);
  col->addSpacing(14);

  // The forgotten PIN has no segment of its own: that form is reached by the link on the PIN tab
  // and left by the back button.
  if (tab != C::ForgotPin) {
    segments_ = new ReusableSegmentedControl({{C::ChangePin, QStringLiteral("Change PIN")},
                                              {C::ChangePassword, QStringLiteral("Change Password")}},
                                             tab, [self](int key) {
                                               // The key of a segment is passed on as the tab
                                               // index, so the keys above must stay equal to the
                                               // values of the Tab enum.
                                               if (self) self->onChangeTab(key);
                                             });
    segments_->setObjectName(QStringLiteral("changeSegments"));
    col->addWidget(centred(segments_));
    col->addSpacing(16);
  }
  col->addWidget(tab == C::ForgotPin ? forgotPin() : bodyForm());
  // Takes up the spare height, so the form stays at the top of a tall window.
  col->addStretch(1);
  return w;
}

// Makes one field over a text and a focus node of the controller and adds it to fields_. The order
// of the calls is thus the order of fields(), and only fields made here are reached when messages
// are shown or reset.
AppTextFormField* PasswordAndPinChangeMain::field(TextController* text, FocusNode* focus, const QString& hintText,
                                                  bool hidden, TextFormFieldType type, C::Check check,
                                                  std::function<void()> onSubmitted) {
  AppTextFormField::Options o;
  o.hint = hintText;
  o.password = hidden;
  o.focusNode = focus;
  o.textFiledType = type;
  o.textAlign = Qt::AlignLeft;
  o.validator = std::move(check);
  // Called without a test for an empty function, so each caller must pass one. The text handed
  // over is dropped, as the controller reads its own texts.
  o.onSubmitted = [onSubmitted = std::move(onSubmitted)](const QString&) { onSubmitted(); };
  auto* f = new AppTextFormField(text, o);
  // Checked as the user types.
  QPointer<AppTextFormField> self = f;
  // Qt sends textEdited for the user's edits only, not when a program sets the text. Clearing the
  // fields after a success or a change of tab therefore raises no message about missing input
  // through this connection.
  QObject::connect(f->lineEdit(), &QLineEdit::textEdited, f, [self] {
    if (self) self->validate();
  });
  fields_.push_back(f);
  return f;
}

QWidget* PasswordAndPinChangeMain::submit(const QString& text, std::function<void()> onTap) {
  C* c = controller();
  auto* label = AppButtons::label(text, QColor(Qt::white));
  label->setAlignment(Qt::AlignCenter);
  label->setFont(TextStyle{std::nullopt, 15, 600}.font());
  // The face follows the busy flag through pageSubs_, so its subscription ends when the next page
  // is built and does not outlast the label.
  const BusyFace face = busyButtonFace(label, c->isBusy, pageSubs_);
  submit_ = AppButtons::solidPrimaryButton(face.face, std::move(onTap), true, kButtonHeight);
  submit_->setObjectName(QStringLiteral("submitButton"));
  return submit_;
}

// One form serves both change tabs; only the word, the field type and the checks differ. On the
// PIN tab the hints read "Current PIN", "New PIN" and "Retype PIN", and the button "Change PIN".
// Submitting a field moves the focus to the next one, and the last one sends the form.
QWidget* PasswordAndPinChangeMain::bodyForm() {
  C* c = controller();
  QPointer<C> self = c;
  // The tab is read once, here and inside the three check getters. This holds because a change of
  // tab builds a new form instead of altering this one.
  const bool pin = c->tabIndex() == C::ChangePin;
  const QString w = c->word();
  const TextFormFieldType type = pin ? TextFormFieldType::pin : TextFormFieldType::password;
  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("changeForm"));
  auto* col = new QVBoxLayout(form);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(field(&c->oldText, &c->fOldText, QStringLiteral("Current ") + w, true, type, c->oldCheck(),
                       [self] {
                         if (self) self->fNewText.requestFocus();
                       }));
  col->addWidget(field(&c->newText, &c->fNewText, QStringLiteral("New ") + w, true, type, c->newCheck(), [self] {
    if (self) self->fConfirmText.requestFocus();
  }));
  col->addWidget(field(&c->confirmText, &c->fConfirmText, QStringLiteral("Retype ") + w, true, type,
                       c->confirmCheck(), [self] {
                         if (self) self->onTapsubmit();
                       }));
  if (pin) {
    auto* forgot = new LinkText(QStringLiteral(" Forget ") + w + QStringLiteral("? "), 13, [self] {
      if (self) self->onForgotPinEntry();
    });
    forgot->setObjectName(QStringLiteral("forgotPinButton"));
    forgot_ = forgot;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(forgot);
    row->addStretch(1);
    col->addLayout(row);
  }
  // The row of the link already parts the fields from the button on the PIN tab, so 6 is enough
  // there; without that row the gap is 16.
  col->addSpacing(pin ? 6 : 16);
  col->addWidget(submit(QStringLiteral("Change ") + w, [self] {
    if (self) self->onTapsubmit();
  }));
  return form;
}

// Has two fields where the change forms have three. The login id stays in oldText, filled in by
// onForgotPinEntry and sent with the request, but is not shown. The new value's text holds the
// password and the retyped value's text the e-mail address, so both must be empty when the form
// opens.
QWidget* PasswordAndPinChangeMain::forgotPin() {
  C* c = controller();
  QPointer<C> self = c;
  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("forgotForm"));
  auto* col = new QVBoxLayout(form);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(field(&c->newText, &c->fNewText, QStringLiteral("Password"), true, TextFormFieldType::all,
                       c->newCheck(), [self] {
                         if (self) self->fConfirmText.requestFocus();
                       }));
  col->addWidget(field(&c->confirmText, &c->fConfirmText, QStringLiteral("Email"), false, TextFormFieldType::all,
                       c->confirmCheck(), [self] {
                         if (self) self->onTapForgotPIN();
                       }));
  col->addSpacing(16);
  col->addWidget(submit(QStringLiteral("Submit"), [self] {
    if (self) self->onTapForgotPIN();
  }));
  c->fNewText.requestFocus();
  return form;
}

}  // namespace tiller
