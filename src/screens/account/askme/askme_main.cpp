/*
 * Builds the form for a question to the broker and wires it to AskMeController, which owns the
 * texts, the focus nodes and the sending state. The fields work on the controller's own objects
 * through pointers. Taps and submits go back as calls to onTapSend() and onTapClear(), while
 * isSending drives the face of the submit button.
 */
#include "screens/account/askme/askme_main.h"

#include "screens/common/account_list_view.h"
#include "screens/common/pin_gate.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/progress_indicator.h"
#include "ui/inputs/text_area.h"
#include "ui/inputs/text_fields.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tiller {

namespace {

constexpr int kButtonHeight = 40;

QLabel* fieldLabel(const QString& text) {
  auto* l = new QLabel(text);
  l->setFont(TextStyle{std::nullopt, 13, 500}.font());
  setTextColor(l, themed(&ThemeColors::textSecondary));
  return l;
}

}  // namespace

AskMeMain::AskMeMain(QString tag, QWidget* parent) : AppWidgetViewOf(std::move(tag), parent) {}

AskMeMain::~AskMeMain() = default;

// The controller may be null here, and the gate then gets no focus node; body() has no such test
// and needs a live controller.
QWidget* AskMeMain::viewBuilder() {
  holdController();  // the fields point into the controller (texts, focus nodes)
  AskMeController* c = controller();
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->pinFocus : nullptr);
  return gate_;
}

QWidget* AskMeMain::appBar() {
  return account_list::accountBarOf(controller(), kSelectorWidth);
}

QWidget* AskMeMain::body() {
  AskMeController* c = controller();
  // The callbacks below hold a guarded pointer, which turns null when the controller is destroyed,
  // so a late tap does nothing.
  QPointer<AskMeController> self = c;
  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("askMeForm"));
  auto* col = new QVBoxLayout(form);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(6);

  col->addWidget(fieldLabel(QStringLiteral("Subject")));
  AppTextFormField::Options subject;
  subject.hint = QStringLiteral("Subject");
  subject.focusNode = &c->fSubject;
  subject.onSubmitted = [self](const QString&) {
    if (self) self->fNote.requestFocus();
  };
  subject_ = new AppTextFormField(&c->subjectTextCtrl, subject);
  subject_->setObjectName(QStringLiteral("subjectField"));
  col->addWidget(subject_);
  col->addSpacing(6);

  AppTextArea::Options note;
  note.label = QStringLiteral("Note");
  note.hint = QStringLiteral("Note...");
  note.maxLength = AskMeController::kNoteLength;
  note.focusNode = &c->fNote;
  // Submitting from the note takes the same path as the button, so the rule of one post at a time
  // covers both.
  note.onSubmitted = [self](const QString&) {
    if (self) self->onTapSend();
  };
  note_ = new AppTextArea(&c->noteTextCtrl, note);
  note_->setObjectName(QStringLiteral("noteField"));
  col->addWidget(note_, 1);
  col->addSpacing(8);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  auto* clearLabel = AppButtons::label(QStringLiteral("Clear"), QColor(Qt::white));
  clearLabel->setAlignment(Qt::AlignCenter);
  clear_ = AppButtons::solidPrimaryButton(
      clearLabel,
      [self] {
        if (self) self->onTapClear();
      },
      true, kButtonHeight);
  // Replaces the primary fill. Being a function, it reads the theme's colour when called, not once
  // here.
  clear_->setFill(AppGenerateButton::ColorFn([] { return GlobalStyle::themeColors().fall; }));
  clear_->setObjectName(QStringLiteral("clearButton"));
  auto* submitLabel = AppButtons::label(QStringLiteral("Submit"), QColor(Qt::white));
  submitLabel->setAlignment(Qt::AlignCenter);
  // The label is wrapped before the button is built, because the button must be given the face
  // that reacts to isSending; subs_ belongs to the view, so what it holds lasts as long.
  const BusyFace face = busyButtonFace(submitLabel, c->isSending, subs_);
  submit_ = AppButtons::solidPrimaryButton(
      face.face,
      [self] {
        if (self) self->onTapSend();
      },
      true, kButtonHeight);
  submit_->setObjectName(QStringLiteral("submitButton"));
  buttons->addWidget(clear_, 1);
  buttons->addWidget(submit_, 1);
  col->addLayout(buttons);
  return form;
}

}  // namespace tiller
