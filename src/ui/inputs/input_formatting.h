#pragma once
// Applies a text-input formatter to a line edit: every change of its text,
// typed, pasted or set, passes through the formatter.

#include "core/text/input_formatters.h"

#include <QValidator>

#include <functional>

class QLineEdit;

namespace tiller {

class FormatterValidator : public QValidator {
  Q_OBJECT
 public:
  FormatterValidator(TextInputFormatter& formatter, const QString& initialText, QObject* parent = nullptr);
  State validate(QString& input, int& pos) const override;
  // An edit whose formatted text fails this is refused (the field keeps its text).
  void setAccept(std::function<bool(const QString&)> accept) { accept_ = std::move(accept); }

 private:
  std::function<bool(const QString&)> accept_;
  TextInputFormatter* formatter_;
  mutable TextEditValue last_;
};

// The validator is owned by the field.
FormatterValidator* applyInputFormatter(QLineEdit* field, TextInputFormatter& formatter);

}  // namespace tiller
