/*
 * Drives two text inputs, AppTextFormField and TextFieldForOrder, through their inner QLineEdit
 * and checks what their TextFormFieldType makes of the text. Typed characters pass the field's
 * filter and length limit, and the outcome is expected both in the line edit and in the
 * TextController handed in by the caller. Changes made on the controller have to travel the other
 * way too. Tests that build widgets set up a ThemeScope first. The last test also shows a real
 * window, because focus needs an active one.
 */
#include "support/qt_wait.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "core/text/input_formatters.h"
#include "ui/inputs/text_fields.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

using namespace tiller;

namespace {

// The controller goes in by address and stays the caller's. Callers declare it before the field,
// so the field is destroyed first.
std::unique_ptr<AppTextFormField> field(TextController& c, TextFormFieldType type,
                                        std::function<void(const QString&)> onChanged = {}) {
  AppTextFormField::Options o;
  o.textFiledType = type;
  o.onChanged = std::move(onChanged);
  return std::make_unique<AppTextFormField>(&c, o);
}

// Types the text one character at a time, as a user does.
void type(QLineEdit* edit, const QString& text) {
  // Each insert is an edit of its own, so filter and limit run after every character. Inserting
  // the whole string at once would be a single edit, like a paste, and could end differently.
  for (QChar ch : text) edit->insert(QString(ch));
}

}  // namespace

TEST(AppTextFormField, EachKindHasItsLimitFilterKeyboardAndAlignment) {
  using K = FieldRules::Keyboard;
  struct Row {
    TextFormFieldType type;
    int max;
    K keyboard;
    Qt::Alignment align;
    bool number;
  };
  // The number flag is not the same as the number keyboard: pin has the keyboard but is neither
  // right-aligned nor treated as a numeric amount.
  const Row rows[] = {
      {TextFormFieldType::volume, 8, K::number, Qt::AlignRight, true},
      {TextFormFieldType::price, 7, K::number, Qt::AlignRight, true},
      {TextFormFieldType::twoLen, 2, K::number, Qt::AlignRight, true},
      {TextFormFieldType::threeLen, 3, K::number, Qt::AlignRight, true},
      {TextFormFieldType::password, 20, K::text, Qt::AlignLeft, false},
      {TextFormFieldType::pin, 6, K::number, Qt::AlignHCenter, false},
      {TextFormFieldType::url, 50, K::text, Qt::AlignLeft, false},
      {TextFormFieldType::all, 50, K::text, Qt::AlignLeft, false},
  };
  for (const Row& r : rows) {
    const FieldRules rules = FieldRules::of(r.type);
    SCOPED_TRACE(textForm(r.type).toStdString());
    EXPECT_EQ(rules.maxLength, r.max);
    EXPECT_EQ(rules.keyboard, r.keyboard);
    EXPECT_EQ(rules.alignment, r.align);
    EXPECT_EQ(rules.isInputNumber, r.number);
  }
}

TEST(AppTextFormField, TypedTextIsFilteredGroupedAndLimited) {
  test::ThemeScope theme;
  struct Row {
    TextFormFieldType type;
    QString typed;
    QString shown;
  };
  // For "123456789" as a price, the sixth digit gives "123,456", which is seven characters; a
  // seventh digit would need "1,234,567", nine characters, so it is refused. In "0005" the leading
  // zeros must not use up the limit of three, or the 5 would not fit. In the last row the tab and
  // newline do not count either: 3 letters and 47 x make 50.
  const Row rows[] = {
      {TextFormFieldType::price, "1234", "1,234"},
      {TextFormFieldType::price, "123456789", "123,456"},  // seven characters as shown, the comma counts
      {TextFormFieldType::twoLen, "123", "12"},
      {TextFormFieldType::threeLen, "0005", "5"},
      {TextFormFieldType::volume, "12ab-34", "12ab34"},
      {TextFormFieldType::pin, "12a34567", "123456"},
      {TextFormFieldType::password, "pass word!%*", "password!*"},
      {TextFormFieldType::url, "host.example:8088", "host.example:8088"},
      {TextFormFieldType::url, "host example", "example"},  // a character not allowed empties it, then typing goes on
      {TextFormFieldType::all, QString("a\tb\nc") + QString("x").repeated(60), "abc" + QString("x").repeated(47)},
  };
  for (const Row& r : rows) {
    TextController c;
    auto f = field(c, r.type);
    type(f->lineEdit(), r.typed);
    EXPECT_EQ(f->lineEdit()->text(), r.shown) << textForm(r.type).toStdString() << " " << r.typed.toStdString();
    // The line edit and the controller each hold the text, so both are compared to show they stay
    // in step.
    EXPECT_EQ(c.text(), r.shown);
  }
}

TEST(AppTextFormField, ANumberFieldClearedShowsZeroWhileItsHandlerSeesTheEmptyText) {
  test::ThemeScope theme;
  TextController c;
  QStringList seen;
  auto f = field(c, TextFormFieldType::price, [&](const QString& t) { seen << t; });
  f->lineEdit()->insert("5");
  f->lineEdit()->backspace();
  EXPECT_EQ(c.text(), "0");
  EXPECT_EQ(f->lineEdit()->text(), "0");
  // Exactly two calls: the "0" put in place of the cleared text is not reported to the handler.
  EXPECT_EQ(seen, (QStringList{"5", ""}));
  // A text field cleared stays empty.
  TextController plain;
  auto g = field(plain, TextFormFieldType::all);
  g->lineEdit()->insert("a");
  g->lineEdit()->backspace();
  EXPECT_EQ(plain.text(), "");
}

TEST(AppTextFormField, FollowsTheCallersControllerAndKeepsItsInitialText) {
  test::ThemeScope theme;
  TextController c;
  AppTextFormField::Options o;
  o.initialText = "demo01";
  // The initial text fills only an empty controller: c takes "demo01", while the one built with
  // "kept" below keeps its own text under the same options.
  auto f = std::make_unique<AppTextFormField>(&c, o);
  EXPECT_EQ(c.text(), "demo01");
  c.setText("other");
  EXPECT_EQ(f->lineEdit()->text(), "other");
  c.selectAll();
  EXPECT_EQ(f->lineEdit()->selectedText(), "other");
  f.reset();
  EXPECT_EQ(c.text(), "other");  // the text is the caller's
  TextController kept("kept");
  auto g = std::make_unique<AppTextFormField>(&kept, o);
  EXPECT_EQ(kept.text(), "kept");
}

TEST(AppTextFormField, PasswordEyeFlipsWhatIsShownAndValidatorMessagesShowUnderTheField) {
  test::ThemeScope theme;
  TextController c;
  AppTextFormField::Options o;
  o.password = true;
  o.textFiledType = TextFormFieldType::password;
  // A validator returns nullopt for acceptable text and the message to show otherwise.
  o.validator = [](const QString& t) -> std::optional<QString> {
    if (t.isEmpty()) return QString("Password is required");
    return std::nullopt;
  };
  AppTextFormField f(&c, o);
  EXPECT_TRUE(f.isObscured());
  EXPECT_EQ(f.lineEdit()->echoMode(), QLineEdit::Password);
  ASSERT_NE(f.eyeAction(), nullptr);
  f.eyeAction()->trigger();
  EXPECT_FALSE(f.isObscured());
  EXPECT_EQ(f.lineEdit()->echoMode(), QLineEdit::Normal);
  f.eyeAction()->trigger();
  EXPECT_TRUE(f.isObscured());
  // The controller is still empty here, so the validator returns its message.
  EXPECT_FALSE(f.validate());
  EXPECT_EQ(f.errorText(), "Password is required");
  c.setText("secret1!");
  EXPECT_TRUE(f.validate());
  EXPECT_EQ(f.errorText(), "");
  // A form reset takes a shown message and the error border away.
  c.clear();
  EXPECT_FALSE(f.validate());
  EXPECT_TRUE(f.lineEdit()->property("error").toBool());
  f.resetValidation();
  EXPECT_EQ(f.errorText(), "");
  EXPECT_FALSE(f.lineEdit()->property("error").toBool());
}

TEST(TextFieldForOrder, KeepsTenCharactersOfItsKindAndLosesFocusOnAPressOutside) {
  test::ThemeScope theme;
  // Whole numbers both; a price also refuses a pasted decimal fraction.
  EXPECT_EQ(&TextFieldForOrder::inputformatter(TextFormFieldType::pin), &InputFilters::onlyNumber());
  // Compared by address: the function returns a reference to a shared filter, so identity shows
  // which one was chosen.
  EXPECT_EQ(&TextFieldForOrder::inputformatter(TextFormFieldType::price), &InputFilters::price());
  QWidget window;
  auto* col = new QVBoxLayout(&window);
  TextController all, price;
  FocusNode node;
  // Created without a parent; adding them to the layout hands them to the window, which deletes
  // them. Only this field gets the focus node.
  auto* a = new TextFieldForOrder(TextFormFieldType::all, &all, {}, {}, &node, QColor(Qt::black));
  auto* p = new TextFieldForOrder(TextFormFieldType::price, &price, {}, {}, nullptr, QColor(Qt::black));
  auto* elsewhere = new QWidget;
  // An empty QWidget has no size of its own to ask for, so it needs a minimum to be a target for
  // the click.
  elsewhere->setMinimumSize(100, 40);
  col->addWidget(a);
  col->addWidget(p);
  col->addWidget(elsewhere);
  type(a->lineEdit(), "1,000 shares and more");
  // The comma and the spaces are dropped before counting: "1000" and "shares" make ten characters,
  // and the rest is refused.
  EXPECT_EQ(all.text(), "1000shares");
  type(p->lineEdit(), "12345678901");
  EXPECT_EQ(price.text(), "12,345,678");  // ten characters as shown
  // The mask leaves out a vertical flag that the alignment may carry as well.
  EXPECT_EQ(a->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(p->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

  ASSERT_TRUE(test::showActive(window));
  node.requestFocus();
  ASSERT_TRUE(test::waitUntil([&] { return node.hasFocus(); }));
  // A plain QWidget takes no focus when clicked, so the focus has to be given up by the field
  // itself.
  test::click(elsewhere);
  EXPECT_FALSE(node.hasFocus());
}
