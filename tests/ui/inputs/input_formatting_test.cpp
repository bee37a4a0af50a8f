/*
 * Attaches the number, PIN and password formatters to a plain QLineEdit and checks the text after
 * each edit, and the caret for numbers. Edits go through insert() and backspace(), so the field is
 * reformatted after programmatic changes too.
 */
#include "ui/theme/global_style.h"
#include "ui/inputs/input_formatting.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace tiller;

TEST(InputFormatting, NumberFieldGroupsAsTheUserTypes) {
  QLineEdit field;
  applyInputFormatter(&field, GlobalStyle::TEXT_INPUT_FORMATTER_ONLY_NUMBER());
  QStringList shown;
  for (const char* key : {"1", "2", "3", "4"}) {
    field.insert(key);
    shown << field.text();
  }
  EXPECT_EQ(shown, (QStringList{"1", "12", "123", "1,234"}));
  // Four digits and one comma make five characters, so the caret stands at the end.
  EXPECT_EQ(field.cursorPosition(), 5);
  field.backspace();
  EXPECT_EQ(field.text(), "123");
  field.setCursorPosition(1);
  field.insert("x");  // letters are dropped, the caret goes to the end
  EXPECT_EQ(field.text(), "123");
  EXPECT_EQ(field.cursorPosition(), 3);

  field.clear();
  // The dots are read as thousands separators: 1250000 remains and is grouped anew with commas.
  field.insert("Rp 1.250.000");
  EXPECT_EQ(field.text(), "1,250,000");

  field.clear();
  // A lone minus must survive, or a negative number could not be typed from its start.
  field.insert("-");
  EXPECT_EQ(field.text(), "-");
  field.insert("5");
  EXPECT_EQ(field.text(), "-5");
  field.backspace();
  EXPECT_EQ(field.text(), "-");
  EXPECT_EQ(field.cursorPosition(), 1);
}

TEST(InputFormatting, PinFieldKeepsDigitsOnly) {
  QLineEdit field;
  applyInputFormatter(&field, GlobalStyle::TEXT_INPUT_FORMATTER_ONLY_NUMBER_PIN());
  field.insert("12a3 4");
  EXPECT_EQ(field.text(), "1234");
  QLineEdit pass;
  applyInputFormatter(&pass, GlobalStyle::TEXT_INPUT_FORMATTER_PASSWORD());
  pass.insert("ab c$1%^&");
  EXPECT_EQ(pass.text(), "abc$1&");
}
