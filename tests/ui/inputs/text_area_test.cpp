// The multi-line field: its limit holds for typing and pasting, the counter
// follows, Enter starts a line and Control+Enter submits, and the text stays
// in step with the caller's controller both ways.
#include "ui/inputs/text_area.h"
#include "ui/inputs/text_controller.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Sends one key press for each character with key code 0, so the target has only the event's text
// to go by. No release follows.
void typeChars(QWidget* target, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
  }
}

// One text area with its theme, controller and list of submitted texts. area is declared last so
// that it is destroyed first, while the text it points to still exists. The submit callback holds
// this, so an Area must stay where it was built.
struct Area {
  explicit Area(int max = 10) {
    AppTextArea::Options o;
    o.label = QStringLiteral("Note");
    o.hint = QStringLiteral("Note...");
    o.maxLength = max;
    o.onSubmitted = [this](const QString& t) { submitted << t; };
    area = std::make_unique<AppTextArea>(&text, o);
  }
  ThemeScope theme;
  TextController text;
  QStringList submitted;
  std::unique_ptr<AppTextArea> area;
};

TEST(AppTextArea, KeepsToItsLimitWhetherTypedOrPasted) {
  struct Case {
    const char* what;
    QString before;
    QString inserted;
    QString after;
  };
  const std::vector<Case> cases = {
      {"typed up to the limit", "", "abcdefghij", "abcdefghij"},
      {"an eleventh character is not taken", "abcdefghij", "k", "abcdefghij"},
      {"a paste keeps its first part", "abcdefgh", "XYZW", "abcdefghXY"},
      {"a paste in the middle keeps what follows", "ab", "0123456789", "a01234567b"},
  };
  for (const Case& c : cases) {
    Area a;
    a.text.setText(c.before);
    QTextCursor cursor = a.area->edit()->textCursor();
    // Position 1 lies between a and b. Two of the ten characters are taken, so eight of the pasted
    // ten fit: 01234567 goes in and b stays at the end.
    cursor.setPosition(QString(c.what).contains("middle") ? 1 : int(c.before.size()));
    a.area->edit()->setTextCursor(cursor);
    // A single character goes in as a key press, longer text through insertPlainText(), which
    // bypasses key handling; the limit must hold on both routes.
    if (c.inserted.size() == 1)
      typeChars(a.area->edit(), c.inserted);
    else
      a.area->edit()->insertPlainText(c.inserted);
    EXPECT_EQ(a.area->edit()->toPlainText(), c.after) << c.what;
    EXPECT_EQ(a.text.text(), c.after) << c.what;
    EXPECT_EQ(a.area->counterText(), QStringLiteral("%1/10").arg(c.after.size())) << c.what;
  }
}

TEST(AppTextArea, EnterSubmitsShiftEnterStartsALine) {
  // A high limit, so that it plays no part here.
  Area a(500);
  typeChars(a.area->edit(), "Hi");
  tap(Qt::Key_Return, Qt::ShiftModifier, a.area->edit());
  typeChars(a.area->edit(), "there");
  EXPECT_EQ(a.text.text(), "Hi\nthere");
  EXPECT_TRUE(a.submitted.isEmpty());
  // The line break counts as a character: 2 + 1 + 5 = 8.
  EXPECT_EQ(a.area->counterText(), "8/500");
  tap(Qt::Key_Return, Qt::NoModifier, a.area->edit());
  EXPECT_EQ(a.submitted, QStringList{"Hi\nthere"});
  EXPECT_EQ(a.text.text(), "Hi\nthere");  // no line added
  // The keypad's Enter submits alike.
  tap(Qt::Key_Enter, Qt::KeypadModifier, a.area->edit());
  // Submitting does not clear the field, so the second submission repeats the same text.
  EXPECT_EQ(a.submitted, (QStringList{"Hi\nthere", "Hi\nthere"}));
  EXPECT_EQ(a.area->counterText(), "8/500");
}

TEST(AppTextArea, FollowsItsControllerAndCutsATextOverTheLimit) {
  Area a;
  EXPECT_EQ(a.area->counterText(), "0/10");
  EXPECT_EQ(a.area->edit()->placeholderText(), "Note...");
  ASSERT_NE(a.area->findChild<QLabel*>("textAreaLabel"), nullptr);
  EXPECT_EQ(a.area->findChild<QLabel*>("textAreaLabel")->text(), "Note");
  a.text.setText("hello");
  EXPECT_EQ(a.area->edit()->toPlainText(), "hello");
  EXPECT_EQ(a.area->counterText(), "5/10");
  a.text.clear();
  EXPECT_EQ(a.area->edit()->toPlainText(), "");
  EXPECT_EQ(a.area->counterText(), "0/10");
  // Thirteen characters are cut to ten, and the cut text is written back to the controller, so
  // both sides hold the same.
  a.text.setText("0123456789ABC");
  EXPECT_EQ(a.area->edit()->toPlainText(), "0123456789");
  EXPECT_EQ(a.text.text(), "0123456789");
}

}  // namespace
}  // namespace tiller::test
