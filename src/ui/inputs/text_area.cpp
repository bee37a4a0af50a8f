/*
 * Builds a multi-line field and keeps its text, the caller's TextController and the character
 * counter in step. A user's edit is first recorded by the document's contentsChange; then
 * textChanged cuts what passes the limit, writes the rest to the controller and redraws the
 * counter. A change of the controller travels the other way, through toField. syncing_ marks the
 * changes the field makes itself, so that neither direction answers its own echo. The controller
 * may be null, and then the field works alone.
 */
#include "ui/inputs/text_area.h"

#include "ui/controls/app_buttons.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/theme/global_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <utility>

namespace tiller {

namespace {

// Enter submits; Shift+Enter starts a new line.
class AreaEdit : public QPlainTextEdit {
 public:
  AreaEdit(std::function<void()> onSubmit, QWidget* parent)
      : QPlainTextEdit(parent), onSubmit_(std::move(onSubmit)) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && e->modifiers().testFlag(Qt::ShiftModifier)) {
      // The edit would make a line separator of it; the note keeps plain lines.
      insertPlainText(QStringLiteral("\n"));
      e->accept();
      return;
    }
    // Enter with any modifier but Shift ends up here, so it submits and adds no line.
    if (enter) {
      onSubmit_();
      e->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }

 private:
  std::function<void()> onSubmit_;
};

}  // namespace

AppTextArea::AppTextArea(TextController* controller, Options options, QWidget* parent)
    : QWidget(parent), controller_(controller), options_(std::move(options)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  if (!options_.label.isEmpty()) {
    auto* label = new QLabel(options_.label, this);
    label->setObjectName(QStringLiteral("textAreaLabel"));
    label->setFont(TextStyle{std::nullopt, 13, 500}.font());
    setTextColor(label, themed(&ThemeColors::textSecondary));
    col->addWidget(label);
  }
  edit_ = new AreaEdit(
      [this] {
        if (options_.onSubmitted) options_.onSubmitted(edit_->toPlainText());
      },
      this);
  edit_->setPlaceholderText(options_.hint);
  edit_->setTabChangesFocus(true);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  col->addWidget(edit_, 1);
  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("textAreaCounter"));
  counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  counter_->setFont(TextStyle{std::nullopt, 11, 400}.font());
  setTextColor(counter_, themed(&ThemeColors::textSecondary));
  col->addWidget(counter_);

  // Needs edit_ and counter_ to exist, because a differing text is put in the first and counted in
  // the second.
  toField();
  // Where the last edit inserted text; the cut waits until the edit is complete.
  connect(edit_->document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
    lastPosition_ = position;
    lastAdded_ = added;
  });
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    // Exchanging resets both numbers, so a textChanged without a recorded insertion sees added = 0
    // and cuts nothing. The cut has to come before toController, or the controller would receive
    // the overlong text.
    enforceLimit(std::exchange(lastPosition_, 0), std::exchange(lastAdded_, 0));
    toController();
    refreshCounter();
  });
  if (controller_) connect(controller_, &TextController::changed, this, &AppTextArea::toField);
  if (options_.focusNode) options_.focusNode->attach(edit_);
  refreshCounter();
}

QString AppTextArea::counterText() const { return counter_->text(); }

void AppTextArea::refreshCounter() {
  counter_->setText(QStringLiteral("%1/%2").arg(edit_->toPlainText().size()).arg(options_.maxLength));
}

void AppTextArea::enforceLimit(int position, int added) {
  if (syncing_) return;
  const int over = int(edit_->toPlainText().size()) - options_.maxLength;
  if (over <= 0 || added <= 0) return;
  // Keep the first part of what was typed or pasted, up to the limit.
  const int cut = std::min(over, added);
  QTextCursor cursor(edit_->document());
  cursor.setPosition(position + added - cut);
  cursor.setPosition(position + added, QTextCursor::KeepAnchor);
  syncing_ = true;  // the cut's own change is not an edit of the user's
  cursor.removeSelectedText();
  syncing_ = false;
}

void AppTextArea::toField() {
  if (syncing_ || !controller_) return;
  const QString text = controller_->text().left(options_.maxLength);
  // An equal text is left alone, which keeps the caret where the user has it; a real replacement
  // moves it to the end.
  if (edit_->toPlainText() != text) {
    syncing_ = true;
    edit_->setPlainText(text);
    edit_->moveCursor(QTextCursor::End);
    syncing_ = false;
    refreshCounter();
  }
  // A text over the limit was cut: the controller holds what is shown.
  if (controller_->text() != text) toController();
}

void AppTextArea::toController() {
  if (syncing_ || !controller_) return;
  syncing_ = true;
  controller_->setText(edit_->toPlainText());
  syncing_ = false;
}

}  // namespace tiller
