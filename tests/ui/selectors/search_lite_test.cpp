#include "support/qt_wait.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/selectors/search_lite.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

using namespace tiller;
using test::KeyPhase;

namespace {

// Twenty codes, S00 .. S19; a query finds the codes that contain it.
class SearchLiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTheme::install(true);
    for (int i = 0; i < 20; ++i) codes << QString("S%1").arg(i, 2, 10, QChar('0'));
    window = std::make_unique<QWidget>();
    window->resize(420, 420);
    auto* col = new QVBoxLayout(window.get());
    SearchLite<QString>::Options o;
    o.controller = &controller;
    o.focusNode = &focus;
    o.search = [this](const QString& q) {
      std::vector<QString> out;
      if (q.isEmpty()) return out;
      for (const QString& c : codes)
        if (c.contains(q, Qt::CaseInsensitive) || q == "S") out.push_back(c);
      return out;
    };
    o.position = [](const std::vector<QString>& results, const QString& q) {
      for (size_t i = 0; i < results.size(); ++i)
        if (results[i].compare(q, Qt::CaseInsensitive) == 0) return int(i);
      return -1;
    };
    o.onPick = [this](const QString& c) { picked << c; };
    o.onSubmit = [this](const QString& t) { submitted << t; };
    o.rowPainter = [](QPainter& p, const QRect& r, const QString& c) { p.drawText(r, Qt::AlignVCenter, c); };
    box = new SearchLite<QString>(o);
    col->addWidget(box);
    col->addStretch(1);
    probe = new test::PressProbe(&pressed);  // below where the list opens
    col->addWidget(probe);
    ASSERT_TRUE(test::showActive(*window));
    focus.requestFocus();
    ASSERT_TRUE(test::waitUntil([&] { return focus.hasFocus(); }));
  }
  void TearDown() override {
    window.reset();
    test::spin(20);
    AppTheme::uninstall();
  }
  // What the user types into the field.
  void typeQuery(const QString& q) {
    box->lineEdit()->setText(q);
    box->onQuery(q);
  }

  QStringList codes;
  TextController controller;
  FocusNode focus;
  std::unique_ptr<QWidget> window;
  SearchLite<QString>* box = nullptr;
  test::PressProbe* probe = nullptr;
  int pressed = 0;
  QStringList picked, submitted;
};

}  // namespace

TEST_F(SearchLiteTest, AnExactMatchIsHighlightedInAListThatOpensAtItsTop) {
  typeQuery("s07");
  ASSERT_TRUE(box->isListOpen());
  EXPECT_EQ(box->resultCount(), 1);
  typeQuery("S");  // all twenty; S is no code
  EXPECT_EQ(box->highlightedIndex(), 0);
  box->closeList();
  // Twenty results with the exact code at 7: highlighted, the list still at its top.
  codes[7] = "S";
  typeQuery("S");
  ASSERT_TRUE(box->isListOpen());
  EXPECT_EQ(box->resultCount(), 20);
  EXPECT_EQ(box->highlightedIndex(), 7);
  EXPECT_EQ(box->scrollOffset(), 0);
  EXPECT_EQ(box->contentHeight(), 20 * 48);
  EXPECT_EQ(box->list()->parentWidget()->height(), 240);
  EXPECT_EQ(box->list()->parentWidget()->geometry().top(), box->mapTo(window.get(), QPoint(0, 0)).y() + 40);
  // Typed again while open: now it scrolls to it.
  typeQuery("S");
  EXPECT_EQ(box->scrollOffset(), 7 * 48);
  typeQuery("");  // nothing found: closed
  EXPECT_FALSE(box->isListOpen());
}

TEST_F(SearchLiteTest, ArrowsMoveTheHighlightWithinTheResultsAndKeepTheCaret) {
  typeQuery("S1");  // S01, S10 .. S19
  ASSERT_TRUE(box->isListOpen());
  box->lineEdit()->setCursorPosition(1);
  EXPECT_TRUE(test::key(Qt::Key_Up));
  test::key(Qt::Key_Up, KeyPhase::Up);
  EXPECT_EQ(box->highlightedIndex(), 0);  // the first row keeps it
  for (int i = 0; i < 15; ++i) test::tap(Qt::Key_Down);
  EXPECT_EQ(box->highlightedIndex(), box->resultCount() - 1);  // the last row keeps it
  EXPECT_EQ(box->scrollOffset(), box->resultCount() * 48 - 240);
  test::spin(10);
  EXPECT_EQ(box->lineEdit()->cursorPosition(), 1);
  // Held: repeats move on, and any key while it is held moves too instead of reaching the field.
  test::key(Qt::Key_Up, KeyPhase::Down);
  test::key(Qt::Key_Up, KeyPhase::Repeat);
  EXPECT_TRUE(test::key(Qt::Key_X));
  test::key(Qt::Key_Up, KeyPhase::Up);
  EXPECT_EQ(box->highlightedIndex(), box->resultCount() - 4);
  EXPECT_EQ(box->lineEdit()->text(), "S1");
  EXPECT_FALSE(test::key(Qt::Key_X));  // nothing held: the field's
  // With Control held the arrows are left alone.
  EXPECT_FALSE(test::key(Qt::Key_Down, KeyPhase::Down, Qt::ControlModifier));
}

TEST_F(SearchLiteTest, EnterPicksTheHighlightedRowAndSelectsTheText) {
  typeQuery("S1");
  test::tap(Qt::Key_Down);
  test::tap(Qt::Key_Down);
  EXPECT_TRUE(test::key(Qt::Key_Return, KeyPhase::Down, Qt::ShiftModifier));
  EXPECT_EQ(picked, QStringList{"S12"});
  EXPECT_FALSE(box->isListOpen());
  EXPECT_EQ(controller.selectedText(), "S1");  // the next key replaces it
  EXPECT_TRUE(submitted.isEmpty());
  // Enter with no list open submits the text and keeps the focus.
  test::tap(Qt::Key_Return);
  EXPECT_EQ(submitted, QStringList{"S1"});
  EXPECT_EQ(picked.size(), 1);
  EXPECT_TRUE(focus.hasFocus());
}

TEST_F(SearchLiteTest, EscapeClosesWithoutPickingUnlessControlIsHeld) {
  typeQuery("S1");
  test::tap(Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_TRUE(box->isListOpen());
  test::tap(Qt::Key_Escape);
  EXPECT_FALSE(box->isListOpen());
  EXPECT_TRUE(picked.isEmpty());
}

TEST_F(SearchLiteTest, ATapPicksItsRowAndATapOutsideOnlyCloses) {
  typeQuery("S1");
  SearchSuggestWidget* list = box->list();
  test::click(list->viewport(), list->rowRect(3).center());
  EXPECT_EQ(picked, QStringList{"S13"});
  ASSERT_TRUE(test::waitUntil([&] { return focus.hasFocus(); }));

  typeQuery("S1");
  const QPoint at = probe->mapTo(window.get(), probe->rect().center());
  QWidget* top = window->childAt(at);
  ASSERT_NE(top, probe);
  test::click(top, top->mapFrom(window.get(), at));
  EXPECT_FALSE(box->isListOpen());
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(picked.size(), 1);
}

// A field low in its window: the results open above it, inside the window,
// and a tap at a row's point picks it.
TEST_F(SearchLiteTest, ResultsOfAFieldLowInTheWindowOpenAboveIt) {
  static_cast<QVBoxLayout*>(window->layout())->insertSpacing(0, 300);
  window->setFixedSize(420, 400);
  test::spin(20);
  const int fieldTop = box->mapTo(window.get(), QPoint(0, 0)).y();
  ASSERT_GT(fieldTop + 40 + 240, window->height());
  typeQuery("S1");
  ASSERT_TRUE(box->isListOpen());
  const QRect list = box->list()->parentWidget()->geometry();
  EXPECT_TRUE(window->rect().contains(list));
  EXPECT_EQ(list.bottom() + 1, fieldTop - (40 - box->height()));
  SearchSuggestWidget* rows = box->list();
  const QPoint at = rows->viewport()->mapTo(window.get(), rows->rowRect(3).center());
  test::click(window.get(), at);
  EXPECT_EQ(picked, QStringList{"S13"});
}

TEST_F(SearchLiteTest, ABoxClosedWhileItsListIsOpenLeavesNoKeyHandlerBehind) {
  const size_t withBox = test::keyHandlers();
  typeQuery("S1");
  QPointer<QWidget> list = box->list();
  delete box;
  EXPECT_EQ(test::keyHandlers(), withBox - 1);
  ASSERT_TRUE(test::waitUntil([&] { return list.isNull(); }));
  test::tap(Qt::Key_Down);
  EXPECT_EQ(controller.text(), "S1");  // the caller's controller stays
}
