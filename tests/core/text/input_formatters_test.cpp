/*
 * Drives the text formatters as an input field would: each call gets the value before an edit and
 * the value after it, and returns the text and caret to show. typeKeys feeds every result back as
 * the next starting value, while edit makes one change, such as a paste or a deletion. The
 * currency and price formatters rebuild the text with its separators, so the caret has to be set
 * anew; the input filters just remove characters and shift the caret to match.
 */
#include "core/text/input_formatters.h"

#include <gtest/gtest.h>

using namespace tiller;

namespace {

// Types the keys one after another into an empty field (each key appended at the caret).
QStringList typeKeys(TextInputFormatter& f, const QStringList& keys) {
  TextEditValue v;
  QStringList shown;
  for (const QString& k : keys) {
    // Builds on what the formatter returned, not on the raw keys, so a dropped key is gone for the
    // next step too.
    TextEditValue next{v.text.left(v.cursor) + k + v.text.mid(v.cursor), v.cursor + int(k.size())};
    v = f.formatEditUpdate(v, next);
    shown << v.text;
  }
  return shown;
}

// A negative cursor puts the caret at the end of the new text; the old caret is at the end of the
// old text.
TextEditValue edit(TextInputFormatter& f, const QString& from, const QString& to, int cursor = -1) {
  return f.formatEditUpdate({from, int(from.size())}, {to, cursor < 0 ? int(to.size()) : cursor});
}

}  // namespace

TEST(CurrencyTextInputFormatter, TypingGroupsAndDropsWhatIsNotANumber) {
  CurrencyTextInputFormatter f;
  EXPECT_EQ(typeKeys(f, {"1", "2", "3", "4"}), (QStringList{"1", "12", "123", "1,234"}));
  EXPECT_EQ(typeKeys(f, {"-", "1", "2"}), (QStringList{"-", "-1", "-12"}));
  EXPECT_EQ(typeKeys(f, {"0", "5"}), (QStringList{"0", "5"}));
  // A refused key shows the unchanged text again, so there is one entry for each key typed.
  EXPECT_EQ(typeKeys(f, {"a", "1", " ", "2", "."}), (QStringList{"", "1", "1", "12", "12"}));
  EXPECT_EQ(f.lastNumber(), 12);
}

TEST(CurrencyTextInputFormatter, ZerosDeletionsAndPastes) {
  CurrencyTextInputFormatter f;
  struct Row {
    const char* what;
    QString from, to;
    QString shown;
    int caret;
  };
  // Two or three zeros clear the field, while four leave a single 0. Removing a separator at the
  // end takes the digit before it as well, since otherwise the text would come back unchanged:
  // "12," cut to "12" shows 1. The long number must be grouped as text, as no integer type holds
  // it; 24 digits and 7 commas put the caret at 31.
  const std::vector<Row> rows = {
      {"one zero", "", "0", "0", 1},
      {"two zeros", "0", "00", "", 0},
      {"three zeros pasted", "", "000", "", 0},
      {"four zeros", "", "0000", "0", 1},
      {"delete the last digit", "1,234", "1,23", "123", 3},
      {"delete the digit of -5", "-5", "-", "-", 1},
      {"delete a separator at the end", "12,", "12", "1", 1},
      {"delete everything", "5", "", "", 0},
      {"paste rupiah", "", "Rp 1.250.000", "1,250,000", 9},
      {"minus in the middle is dropped", "12", "1-2", "12", 2},
      {"caret moves to the end", "1,234", "19,234", "19,234", 6},
      {"digits beyond an integer", "", "123456789012345678901234", "123,456,789,012,345,678,901,234", 31},
  };
  for (const Row& r : rows) {
    // Only the named row puts the caret inside the text, after the 9 in 19,234; it must still end
    // up at 6.
    const TextEditValue got = edit(f, r.from, r.to, r.what == std::string("caret moves to the end") ? 2 : -1);
    EXPECT_EQ(got.text, r.shown) << r.what;
    EXPECT_EQ(got.cursor, r.caret) << r.what;
  }
}

TEST(CurrencyTextInputFormatter, DecimalsFillFromTheRight) {
  CurrencyTextInputFormatter f(2);
  // Each key shifts the digits left by one place: 0.01 followed by 2 has the digits 0012, which
  // read as 0.12.
  EXPECT_EQ(typeKeys(f, {"1", "2", "3", "4", "5"}), (QStringList{"0.01", "0.12", "1.23", "12.34", "123.45"}));
  EXPECT_DOUBLE_EQ(f.lastNumber(), 123.45);
}

TEST(InputFilters, AllowListsKeepTheirCharactersAndTheCaret) {
  struct Row {
    TextInputFormatter& f;
    QString input;
    int caret;
    QString kept;
    int keptCaret;
  };
  // The new caret is the count of kept characters in front of the old one: in "a b" with the caret
  // at 2 just the a counts, giving 1. The PIN filter takes ASCII digits only, so Arabic digits are
  // dropped although Unicode classes them as digits.
  const std::vector<Row> rows = {
      {InputFilters::notAllowSymbols(), "ab-c_1!", 7, "abc1", 4},
      {InputFilters::notAllowSymbols(), "a b", 2, "ab", 1},
      {InputFilters::onlyNumberPin(), "12a34", 3, "1234", 2},
      {InputFilters::onlyNumberPin(), QString::fromUtf8("١٢3"), 3, "3", 1},
      {InputFilters::password(), "Ab1@!#$?&*%^ ", 13, "Ab1@!#$?&*", 10},
      {InputFilters::password(), "", 0, "", 0},
  };
  for (const Row& r : rows) {
    const TextEditValue got = r.f.formatEditUpdate({}, {r.input, r.caret});
    EXPECT_EQ(got.text, r.kept) << r.input.toStdString();
    EXPECT_EQ(got.cursor, r.keptCaret) << r.input.toStdString();
  }
}

// Prices are whole rupiah: a pasted decimal fraction is never read as more
// digits. Each row is an edit from a field's text to the text after a paste
// (or a key) with the caret after what came in.
TEST(PriceTextInputFormatter, APastedFractionIsDroppedWhenZeroAndRefusedOtherwise) {
  PriceTextInputFormatter f;
  struct Row {
    const char* what;
    QString from, to;
    int caret;  // after the edit; -1 at the end
    QString shown;
  };
  // A refused paste leaves the field as it was, empty or with its old price. Simply stripping the
  // dot would turn 4650.50 into 465,050. Three digits after a separator can be a group or a
  // fraction: 1.250.000 is grouped, but in 4650.000 four digits stand before the dot, so the zeros
  // are a fraction and go. A separator deleted in the middle comes back without costing a digit.
  const std::vector<Row> rows = {
      {"a decimal price is refused", "", "4650.50", -1, ""},
      {"over a price it leaves the price", "4,600", "4650.50", -1, "4,600"},
      {"a decimal comma too", "4,600", "4650,50", -1, "4,600"},
      {"one decimal", "", "0.5", -1, ""},
      {"grouped with commas and a fraction", "", "1,250,000.75", -1, ""},
      {"four decimals", "", "4650.5000", -1, ""},
      {"a fraction of zeros goes", "", "4650.00", -1, "4,650"},
      {"over the same price", "4,650", "4650.00", -1, "4,650"},
      {"grouped with dots, a comma fraction", "", "Rp 4.650,00", -1, "4,650"},
      {"grouped with commas, a dot fraction", "", "1,250,000.00", -1, "1,250,000"},
      {"three zeros after four digits", "", "4650.000", -1, "4,650"},
      {"dots that group thousands", "", "Rp 1.250.000", -1, "1,250,000"},
      {"a comma that groups", "", "4,650", -1, "4,650"},
      {"pasted after a price: its fraction", "4,650", "4,650.50", -1, "4,650"},
      {"pasted after a price: digits", "4,650", "4,65050", -1, "465,050"},
      {"a dot typed at the end", "4,650", "4,650.", -1, "4,650"},
      {"a dot typed in the middle", "4,650", "4,6.50", 4, "4,650"},
      {"a separator deleted in the middle", "4,650", "4650", 1, "4,650"},
      {"a digit deleted", "4,650", "4,60", 3, "460"},
      {"typed digits", "4,65", "4,650", -1, "4,650"},
  };
  for (const Row& r : rows) {
    const TextEditValue got = edit(f, r.from, r.to, r.caret);
    EXPECT_EQ(got.text, r.shown) << r.what;
  }
}
