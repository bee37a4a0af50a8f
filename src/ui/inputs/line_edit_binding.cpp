/*
 * Passes text and selection between a line edit and a controller through two slots, toField and
 * toController, each started by the other side's change signals. Both share the syncing_ flag,
 * which stops a write to one side from coming back as a change from the other. Construction ends
 * with toField, so the controller's content wins at the start.
 */
#include "ui/inputs/line_edit_binding.h"

#include "ui/inputs/text_controller.h"

#include <QLineEdit>

namespace tiller {

LineEditBinding::LineEditBinding(QLineEdit* field, TextController* controller)
    : QObject(field), field_(field), controller_(controller) {
  if (!controller_) return;
  connect(controller_, &TextController::changed, this, &LineEditBinding::toField);
  connect(field_, &QLineEdit::textChanged, this, &LineEditBinding::toController);
  connect(field_, &QLineEdit::selectionChanged, this, &LineEditBinding::toController);
  connect(field_, &QLineEdit::cursorPositionChanged, this, &LineEditBinding::toController);
  toField();
}

void LineEditBinding::toField() {
  if (syncing_ || !controller_) return;
  syncing_ = true;
  if (field_->text() != controller_->text()) field_->setText(controller_->text());
  syncing_ = false;
  // The field may have reformatted the text (its filter): the controller follows.
  if (field_->text() != controller_->text()) {
    // The flag has to be off by now, or toController would return at once and the controller would
    // keep the unformatted text.
    toController();
    return;
  }
  syncing_ = true;
  const int start = controller_->selectionStart(), end = controller_->selectionEnd();
  if (start != end)
    field_->setSelection(start, end - start);
  else
    field_->setCursorPosition(end);
  syncing_ = false;
}

void LineEditBinding::toController() {
  if (syncing_ || !controller_) return;
  syncing_ = true;
  // Without a selection both ends equal the cursor position, which toField reads back as a plain
  // cursor.
  int base = field_->cursorPosition(), extent = base;
  if (field_->hasSelectedText()) {
    base = field_->selectionStart();
    extent = field_->selectionEnd();
  }
  controller_->setValue(field_->text(), base, extent);
  syncing_ = false;
}

}  // namespace tiller
