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

namespace {

bool isSeparator(QChar c) { return c == u'.' || c == u','; }

// The digits standing right before position at (stopping at anything else).
int digitsBefore(const QString& text, int at) {
  int n = 0;
  while (at - n - 1 >= 0 && text[at - n - 1].isDigit()) ++n;
  return n;
}

}  // namespace

TextEditValue PriceTextInputFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                        const TextEditValue& newValue) {
  const QString& oldText = oldValue.text;
  const QString& newText = newValue.text;
  // What the edit inserted: it ends at the caret; the text after the caret
  // is the old text's end, and the text before it what the old text began with.
  int end = std::clamp(newValue.cursor, 0, int(newText.size()));
  const int kept = int(newText.size()) - end;
  if (kept > oldText.size() || newText.mid(end) != oldText.right(kept)) end = int(newText.size());
  const int keptAfter = int(newText.size()) - end;
  int begin = 0;
  const int limit = std::min(end, int(oldText.size()) - keptAfter);
  while (begin < limit && newText[begin] == oldText[begin]) ++begin;

  // The last separator that the edit brought in.
  int mark = -1;
  for (int i = end - 1; i >= begin && mark < 0; --i)
    if (isSeparator(newText[i])) mark = i;
  if (mark < 0) return CurrencyTextInputFormatter::formatEditUpdate(oldValue, newValue);

  int tailEnd = mark + 1;
  while (tailEnd < newText.size() && newText[tailEnd].isDigit()) ++tailEnd;
  const QString tail = newText.mid(mark + 1, tailEnd - mark - 1);
  bool otherKindBefore = false;
  for (int i = begin; i < mark; ++i)
    if (isSeparator(newText[i]) && newText[i] != newText[mark]) otherKindBefore = true;
  // Three digits after it, one to three before it and no other kind of
  // separator before it: a thousands separator ("1.250", "12,500").
  const int before = digitsBefore(newText, mark);
  const bool grouping = tail.size() == 3 && before >= 1 && before <= 3 && !otherKindBefore;
  if (grouping) return CurrencyTextInputFormatter::formatEditUpdate(oldValue, newValue);

  // A decimal mark: a whole price only when its fraction is nothing but zeros.
  for (QChar c : tail)
    if (c != u'0') return oldValue;
  QString whole = newText;
  whole.remove(mark, tailEnd - mark);
  return CurrencyTextInputFormatter::formatEditUpdate(oldValue, {whole, std::max(0, end - (tailEnd - mark))});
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
TextInputFormatter& price() {
  static PriceTextInputFormatter f;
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
