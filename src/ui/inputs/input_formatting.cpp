/*
 * Runs each edit through the formatter as a change from the last accepted text and cursor, then
 * hands the result back to the line edit in place of what was entered.
 */
#include "ui/inputs/input_formatting.h"

#include <QLineEdit>

namespace tiller {

FormatterValidator::FormatterValidator(TextInputFormatter& formatter, const QString& initialText, QObject* parent)
    : QValidator(parent), formatter_(&formatter), last_{initialText, int(initialText.size())} {}

QValidator::State FormatterValidator::validate(QString& input, int& pos) const {
  const TextEditValue next = formatter_->formatEditUpdate(last_, {input, pos});
  // Refusing before input, pos and last_ are written leaves the last accepted value as the base
  // for the next edit.
  if (accept_ && !accept_(next.text)) return Invalid;
  input = next.text;
  pos = std::clamp(next.cursor, 0, int(next.text.size()));
  last_ = {input, pos};
  return Acceptable;
}

FormatterValidator* applyInputFormatter(QLineEdit* field, TextInputFormatter& formatter) {
  auto* v = new FormatterValidator(formatter, field->text(), field);
  field->setValidator(v);
  return v;
}

}  // namespace tiller
