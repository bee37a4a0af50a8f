#pragma once
// What a text field keeps while the user types: allow-list filters and the
// grouping number formatter. Widget-free; the widget side applies them to fields.

#include <QRegularExpression>
#include <QString>

namespace tiller {

// A field's text with its caret.
struct TextEditValue {
  QString text;
  int cursor = 0;
  bool operator==(const TextEditValue&) const = default;
};

class TextInputFormatter {
 public:
  virtual ~TextInputFormatter() = default;
  // The value the field shows after an edit from oldValue to newValue.
  virtual TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) = 0;
};

// Keeps only the characters that match a one-character pattern; the rest of the edit stands.
class AllowListInputFormatter : public TextInputFormatter {
 public:
  explicit AllowListInputFormatter(const QString& characterPattern);
  TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) override;

 private:
  QRegularExpression allowed_;
};

// Keeps the whole text when every character of it matches the pattern, else
// nothing: one character not allowed empties the field.
class WholeTextInputFormatter : public TextInputFormatter {
 public:
  explicit WholeTextInputFormatter(const QString& wholePattern);
  TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) override;

 private:
  QRegularExpression pattern_;
};

// Keeps the digits (and a leading minus) and writes them grouped, the caret at the end.
class CurrencyTextInputFormatter : public TextInputFormatter {
 public:
  // decimalDigits > 0: typed digits fill the decimals from the right.
  explicit CurrencyTextInputFormatter(int decimalDigits = 0);
  TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) override;

  int decimalDigits() const { return decimalDigits_; }
  bool enableNegative() const { return true; }
  double lastNumber() const { return lastNumber_; }
  const QString& lastText() const { return lastText_; }
  bool isNegative() const { return isNegative_; }

 private:
  int decimalDigits_;
  double lastNumber_ = 0;
  QString lastText_;
  bool isNegative_ = false;
};

// The grouped whole numbers of a price field. Prices are whole rupiah, so a
// decimal fraction in pasted text ("4650.50", "4.650,00") is never taken for
// more digits: a fraction of zeros is dropped, any other refuses the edit (the
// field keeps its text). A dot or comma before exactly three digits still
// groups thousands ("Rp 1.250.000").
class PriceTextInputFormatter : public CurrencyTextInputFormatter {
 public:
  PriceTextInputFormatter() : CurrencyTextInputFormatter(0) {}
  TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) override;
};

// The shared filters of the text fields, created on first use and kept for the run.
namespace InputFilters {
TextInputFormatter& notAllowSymbols();  // letters and digits
TextInputFormatter& onlyNumberPin();    // digits
TextInputFormatter& password();         // letters, digits and @!#$?&*
TextInputFormatter& onlyNumber();       // grouped whole numbers, negatives allowed
TextInputFormatter& price();            // onlyNumber, refusing a pasted decimal fraction
TextInputFormatter& url();              // the characters of a URL, or nothing
TextInputFormatter& singleLine();       // all but tab, line feed and carriage return
TextInputFormatter& noCommaOrSpace();   // all but commas and white space
}  // namespace InputFilters

}  // namespace tiller
