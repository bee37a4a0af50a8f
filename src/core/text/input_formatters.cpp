#include "core/text/input_formatters.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>

namespace tiller {

AllowListInputFormatter::AllowListInputFormatter(const QString& characterPattern)
    : allowed_(QRegularExpression::anchoredPattern(characterPattern)) {}

TextEditValue AllowListInputFormatter::formatEditUpdate(const TextEditValue&, const TextEditValue& next) {
  TextEditValue out;
  const int caret = std::clamp(next.cursor, 0, int(next.text.size()));
  for (int i = 0; i < next.text.size(); ++i) {
    const QString ch = next.text.mid(i, 1);
    if (!allowed_.match(ch).hasMatch()) continue;
    out.text += ch;
    if (i < caret) ++out.cursor;
  }
  return out;
}

WholeTextInputFormatter::WholeTextInputFormatter(const QString& wholePattern) : pattern_(wholePattern) {}

TextEditValue WholeTextInputFormatter::formatEditUpdate(const TextEditValue&, const TextEditValue& next) {
  if (pattern_.match(next.text).hasMatch()) return next;
  return {};
}

CurrencyTextInputFormatter::CurrencyTextInputFormatter(int decimalDigits)
    : decimalDigits_(std::max(0, decimalDigits)) {}

TextEditValue CurrencyTextInputFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                           const TextEditValue& newValue) {
  const QString& oldText = oldValue.text;
  const QString& newText = newValue.text;
  const bool removedAtEnd = oldText.size() == newText.size() + 1 && oldText.startsWith(newText);
  isNegative_ = newText.startsWith(u'-');

  QString digits;
  for (QChar c : newText)
    if (c >= u'0' && c <= u'9') digits += c;
  // Deleting a separator at the end takes the digit before it too.
  if (removedAtEnd && !oldText.back().isDigit() && !digits.isEmpty()) digits.chop(1);

  bool ok = false;
  double number = double(digits.toLongLong(&ok));
  if (!ok) number = digits.isEmpty() ? 0 : digits.toDouble(&ok);  // too long for an integer
  if (!ok || !std::isfinite(number)) number = 0;
  if (decimalDigits_ > 0) number /= std::pow(10.0, decimalDigits_);
  lastNumber_ = number;

  // Whole numbers are grouped from the digits themselves, exact at any length.
  QString written = decimalDigits_ == 0 ? NumberText::groupDigits(digits.isEmpty() ? QStringLiteral("0") : digits)
                                        : NumberText::fixed(number, decimalDigits_, true).trimmed();
  lastText_ = (isNegative_ ? QStringLiteral("-") : QString()) + written;

  const QString trimmed = digits.trimmed();
  if (trimmed.isEmpty() || trimmed == QLatin1String("00") || trimmed == QLatin1String("000")) {
    const QString shown = isNegative_ ? QStringLiteral("-") : QString();
    return {shown, int(shown.size())};
  }
  return {lastText_, int(lastText_.size())};
}

namespace InputFilters {
TextInputFormatter& notAllowSymbols() {
  static AllowListInputFormatter f(QStringLiteral("[0-9a-zA-Z]"));
  return f;
}
TextInputFormatter& onlyNumberPin() {
  static AllowListInputFormatter f(QStringLiteral("[0-9]"));
  return f;
}
TextInputFormatter& password() {
  static AllowListInputFormatter f(QStringLiteral("[a-zA-Z0-9@!#$?&*]"));
  return f;
}
TextInputFormatter& onlyNumber() {
  static CurrencyTextInputFormatter f(0);
  return f;
}
TextInputFormatter& url() {
  static WholeTextInputFormatter f(QStringLiteral("^[a-zA-Z0-9\\-_.~!*'();:@&=+$,/?#\\[\\]%]*$"));
  return f;
}
TextInputFormatter& singleLine() {
  static AllowListInputFormatter f(QStringLiteral("[^\\t\\n\\r]"));
  return f;
}
TextInputFormatter& noCommaOrSpace() {
  static AllowListInputFormatter f(QStringLiteral("[^,\\s]"));
  return f;
}
}  // namespace InputFilters

}  // namespace tiller
