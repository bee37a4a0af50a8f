/*
 * Exercises the quantity field through direct step calls, inserted text, pasted text and simulated
 * keys, and adds the checkbox variant and a general form field. The controller and the line edit
 * must show the same text, so a test may write through one and read from the other. make()
 * replaces the window together with its controller and focus node, which leaves field pointers
 * from an earlier call dangling. Price steps come from services in the shared registry, which
 * TearDown empties.
 */
#include "core/base/service_registry.h"
#include "core/service/order_service.h"
#include "core/service/parameters_controller.h"
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

using namespace tiller;
using test::KeyPhase;

namespace {

// A window with one quantity field over its own controller and focus node.
class QuantityFieldTest : public ::testing::Test {
 protected:
  // Pastes text over the whole of a field, as Ctrl+A then Ctrl+V do; what it shows after.
  static QString pasteOver(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QApplication::clipboard()->setText(text);
    edit->paste();
    return edit->text();
  }

  void SetUp() override { AppTheme::install(true); }
  // The window goes first, so the field is destroyed while the registry and the theme are still in
  // place.
  void TearDown() override {
    window.reset();
    registry().reset();
    AppTheme::uninstall();
  }

  // The window owns everything created here, so resetting it deletes field, controller and focus
  // node at once. A second call in the same test points the members at the new objects.
  QuantityTextField* make(std::optional<TextFormFieldType> type, std::optional<qint64> step = std::nullopt,
                          const QString& text = {}) {
    window = std::make_unique<QWidget>();
    auto* col = new QVBoxLayout(window.get());
    controller = new TextController(text, window.get());
    focus = new FocusNode(window.get());
    QuantityTextField::Options o;
    o.type = type;
    o.step = step;
    auto* field = new QuantityTextField(controller, focus, o);
    col->addWidget(field);
    // A second control that can hold the focus, so a test can show that keys leave an unfocused
    // field alone.
    other = new QLineEdit;
    col->addWidget(other);
    return field;
  }

  // The exchange's price steps: 1 up to 200, 2 to 500, 5 to 2,000, 10 to 5,000, 25 above.
  void priceFractions() {
    auto parameters = std::make_shared<ParametersController>();
    std::vector<PriceFraction> rows;
    // Each pair is the price a band starts at and the step from there on.
    for (auto [price, step] : {std::pair{0, 1}, {200, 2}, {500, 5}, {2000, 10}, {5000, 25}})
      rows.push_back({price, step});
    parameters->priceFractions.set(rows);
    registry().put<ParametersController>(parameters);
    registry().put<OrderService>(std::make_shared<OrderService>());
  }

  std::unique_ptr<QWidget> window;
  TextController* controller = nullptr;
  FocusNode* focus = nullptr;
  QLineEdit* other = nullptr;
};

}  // namespace

TEST_F(QuantityFieldTest, PriceStepsStayOnTheExchangesGridAcrossFractionBoundaries) {
  priceFractions();
  QuantityTextField* field = make(TextFormFieldType::price);
  field->setStepRule(QuantityTextField::priceFractionSteps());
  struct Row {
    const char* from;
    bool up;
    const char* to;
  };
  // A step up uses the band that starts at the price, a step down the band below it: 200 goes up
  // by 2 to 202 but down by 1 to 199. With one step for both directions 200 would fall to 198 and
  // skip a valid price.
  const Row rows[] = {
      {"198", true, "199"},   {"199", true, "200"},     {"200", true, "202"},     {"498", true, "500"},
      {"500", true, "505"},   {"1,995", true, "2,000"}, {"2,000", true, "2,010"}, {"4,990", true, "5,000"},
      {"5,000", true, "5,025"}, {"202", false, "200"},  {"200", false, "199"},    {"505", false, "500"},
      {"500", false, "498"},  {"5,025", false, "5,000"}, {"5,000", false, "4,990"}, {"1", false, "0"},
  };
  for (const Row& r : rows) {
    controller->setText(r.from);
    r.up ? field->increment() : field->decrement();
    EXPECT_EQ(controller->text(), r.to) << r.from << (r.up ? " up" : " down");
  }
  // At the top of a seven-digit price a step that needs an eighth digit is taken back.
  controller->setText("9,999,990");
  // 9,999,990 + 25 is 10,000,015, which has eight digits, so the old price stays. 9,999,974 + 25
  // is 9,999,999, the highest that fits.
  field->increment();
  EXPECT_EQ(controller->text(), "9,999,990");
  controller->setText("9,999,974");
  field->increment();
  EXPECT_EQ(controller->text(), "9,999,999");
  // Without the trading parameters the step is 1.
  registry().reset();
  // The rule set on the field is still the same one, so it must look the parameters up at each
  // step: 200 now goes to 201 instead of 202.
  controller->setText("200");
  field->increment();
  EXPECT_EQ(controller->text(), "201");
}

TEST_F(QuantityFieldTest, FixedStepsAndTheirLimits) {
  QuantityTextField* lots = make(TextFormFieldType::volume, std::nullopt, "99,999,999");
  EXPECT_EQ(lots->fraction(), 1);
  lots->increment();  // nine digits would exceed eight
  EXPECT_EQ(controller->text(), "99,999,999");
  controller->setText("0");
  lots->decrement();
  EXPECT_EQ(controller->text(), "0");
  // Empty text counts as 0, so the first step up gives 1.
  controller->setText("");
  EXPECT_EQ(lots->value(), 0);
  lots->increment();
  EXPECT_EQ(controller->text(), "1");

  // This call destroys the window that owned lots, so lots must not be used from here on.
  QuantityTextField* price = make(TextFormFieldType::price, 5, "12,345");
  price->decrement();
  EXPECT_EQ(controller->text(), "12,340");
  // 3 - 5 would be -2; the result is held at 0 instead of the step being refused.
  controller->setText("3");
  price->decrement();  // never below zero
  EXPECT_EQ(controller->text(), "0");
  // Text without a number reads as 0.
  controller->setText("abc");
  EXPECT_EQ(price->value(), 0);

  // A field without a type gets the same limit as the PIN type. The limit counts digits and not
  // commas, as the typing test below shows.
  EXPECT_EQ(QuantityTextField::maxLength(std::nullopt), 16);
  EXPECT_EQ(QuantityTextField::maxLength(TextFormFieldType::twoLen), 2);
  EXPECT_EQ(QuantityTextField::maxLength(TextFormFieldType::threeLen), 3);
  EXPECT_EQ(QuantityTextField::maxLength(TextFormFieldType::pin), 16);
}

TEST_F(QuantityFieldTest, TypedDigitsAreGroupedAndHeldToTheDigitLimit) {
  struct Row {
    std::optional<TextFormFieldType> type;
    int digits;
  };
  for (const Row& r : {Row{TextFormFieldType::volume, 8}, Row{TextFormFieldType::price, 7}, Row{std::nullopt, 16}}) {
    make(r.type);
    QLineEdit* edit = window->findChild<QuantityTextField*>()->lineEdit();
    // Two digits more than the limit are tried, and the last two must be dropped.
    for (int i = 0; i < r.digits + 2; ++i) edit->insert("9");
    const QString full = QString("9").repeated(r.digits);
    QString grouped;
    for (int i = 0; i < full.size(); ++i) {
      // A comma goes before a digit when the number of digits left, itself included, is a multiple
      // of three. For seven digits that is at i = 1 (six left) and i = 4 (three left): 9,999,999.
      if (i > 0 && (full.size() - i) % 3 == 0) grouped += u',';
      grouped += full[i];
    }
    EXPECT_EQ(edit->text(), grouped) << r.digits;
    EXPECT_EQ(controller->text(), grouped);
  }
  make(TextFormFieldType::volume);
  QLineEdit* edit = window->findChild<QuantityTextField*>()->lineEdit();
  QStringList shown;
  for (const char* k : {"1", "2", "x", "3", "4"}) {
    edit->insert(k);
    shown << edit->text();
  }
  // 12 appears twice because the x left the text as it was.
  EXPECT_EQ(shown, (QStringList{"1", "12", "12", "123", "1,234"}));
  EXPECT_EQ(window->findChild<QuantityTextField*>()->value(), 1234);
}

TEST_F(QuantityFieldTest, ArrowKeysStepOnlyTheFocusedFieldOncePerPress) {
  QuantityTextField* field = make(TextFormFieldType::volume, std::nullopt, "10");
  // A widget gets the keyboard focus only in an active window, so nothing below would hold without
  // this.
  ASSERT_TRUE(test::showActive(*window));
  other->setFocus();
  test::tap(Qt::Key_Up);
  EXPECT_EQ(controller->text(), "10");  // another control has the focus

  focus->requestFocus();
  ASSERT_TRUE(test::waitUntil([&] { return focus->hasFocus(); }));
  // The return value tells that the key was taken.
  EXPECT_TRUE(test::key(Qt::Key_Up, KeyPhase::Down));
  EXPECT_EQ(controller->text(), "11");
  test::key(Qt::Key_Up, KeyPhase::Repeat);  // held: no further step
  test::key(Qt::Key_Up, KeyPhase::Repeat);
  test::key(Qt::Key_Up, KeyPhase::Up);
  EXPECT_EQ(controller->text(), "11");
  // Two separate presses make two steps, from 11 to 9, unlike the repeats of a held key.
  test::tap(Qt::Key_Down);
  test::tap(Qt::Key_Down);
  EXPECT_EQ(controller->text(), "9");
  test::tap(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(controller->text(), "10");
  test::tap(Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(controller->text(), "9");
  EXPECT_EQ(field->lineEdit()->text(), "9");
}

TEST_F(QuantityFieldTest, AFieldThatGoesAwayLeavesNoKeyHandlerBehind) {
  // Counted first instead of assumed to be zero, so handlers registered elsewhere do not disturb
  // the check.
  const size_t before = test::keyHandlers();
  make(TextFormFieldType::price);
  EXPECT_EQ(test::keyHandlers(), before + 1);
  window.reset();
  EXPECT_EQ(test::keyHandlers(), before);
  test::tap(Qt::Key_Up);  // nothing left to reach a deleted field
}

// A price copied with decimals is never taken for a price a hundred times
// higher: a fraction of zeros is dropped, another one leaves the field as it was.
TEST_F(QuantityFieldTest, APastedDecimalPriceIsRefusedOrReadWhole) {
  QuantityTextField* field = make(TextFormFieldType::price, std::nullopt, "4,600");
  auto paste = [&](const QString& text) { return pasteOver(field->lineEdit(), text); };
  // Simply dropping the dot would make this 465,050.
  EXPECT_EQ(paste("4650.50"), "4,600");
  EXPECT_EQ(field->value(), 4600);
  EXPECT_EQ(paste("4650.00"), "4,650");
  EXPECT_EQ(controller->text(), "4,650");
  EXPECT_EQ(field->value(), 4650);
  // Two dots cannot both be decimal points, so they are read as group separators.
  EXPECT_EQ(paste("Rp 1.250.000"), "1,250,000");
  // The general price field of the forms reads it the same way.
  AppTextFormField::Options o;
  o.textFiledType = TextFormFieldType::price;
  // Declared before the form, so it is destroyed after the form that uses it.
  TextController text("4,600");
  AppTextFormField form(&text, o);
  pasteOver(form.lineEdit(), "4650.50");
  EXPECT_EQ(text.text(), "4,600");
}

// Lots are whole: "12.5" pasted into a lot field is never taken for 125 lots.
TEST_F(QuantityFieldTest, APastedDecimalLotIsRefusedOrReadWhole) {
  QuantityTextField* field = make(TextFormFieldType::volume, std::nullopt, "10");
  auto paste = [&](const QString& text) { return pasteOver(field->lineEdit(), text); };
  // One digit after the separator cannot be a thousands group, so 12.5 and 12,5 are decimals and
  // are refused. In 1.250 and 1,250 three digits follow, so both read as 1250.
  EXPECT_EQ(paste("12.5"), "10");
  EXPECT_EQ(field->value(), 10);
  EXPECT_EQ(paste("12,5"), "10");
  EXPECT_EQ(paste("12.00"), "12");
  EXPECT_EQ(field->value(), 12);
  EXPECT_EQ(paste("1.250"), "1,250");
  EXPECT_EQ(paste("1,250"), "1,250");
  EXPECT_EQ(controller->text(), "1,250");
}

TEST_F(QuantityFieldTest, DisabledFieldShowsNoStepButtons) {
  QuantityTextField* field = make(TextFormFieldType::price);
  field->setFieldEnabled(false);
  // The window is never shown in this test, so isVisible() would be false in any case;
  // isVisibleTo() tells whether the button would appear along with the window.
  EXPECT_FALSE(field->minusButton()->isVisibleTo(window.get()));
  EXPECT_FALSE(field->plusButton()->isVisibleTo(window.get()));
  EXPECT_FALSE(field->lineEdit()->isEnabled());
  field->setFieldEnabled(true);
  EXPECT_TRUE(field->plusButton()->isVisibleTo(window.get()));
}

TEST_F(QuantityFieldTest, CheckboxFieldIsUsableOnlyWhileTicked) {
  window = std::make_unique<QWidget>();
  auto* col = new QVBoxLayout(window.get());
  TextController text("5");
  FocusNode node;
  std::vector<bool> reported;
  // Declared ahead of the constructor call because the callback captures it by reference. It is
  // null until the constructor returns, so the callback must not run before that.
  CheckboxTextField* field = nullptr;
  field = new CheckboxTextField(false, &node, &text, [&](bool on) {
    reported.push_back(on);
    field->setTicked(on);  // the owner stores its flag and rebuilds
    text.setText(on ? "1" : "0");
  });
  col->addWidget(field);
  ASSERT_TRUE(test::showActive(*window));
  EXPECT_FALSE(field->field()->lineEdit()->isEnabled());
  test::click(field->checkBox());
  // The click ticks the box, the callback enables the field and sets its text to 1, and then the
  // focus is expected to move into it.
  ASSERT_TRUE(test::waitUntil([&] { return node.hasFocus(); }));
  EXPECT_EQ(reported, std::vector<bool>{true});
  EXPECT_TRUE(field->field()->lineEdit()->isEnabled());
  EXPECT_EQ(text.selectedText(), "1");  // typing replaces it
  test::click(field->checkBox());
  ASSERT_TRUE(test::waitUntil([&] { return !node.hasFocus(); }));
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  EXPECT_FALSE(field->field()->lineEdit()->isEnabled());
  // The field uses text and node, which are locals and go when the test body ends, before TearDown
  // runs. The window must therefore be destroyed here.
  window.reset();
}
