#include "core/service/keyboard_service.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <set>

using namespace tiller;
using namespace Qt::StringLiterals;

namespace {

class KeyboardServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { kb().reset(); }
  void TearDown() override { kb().reset(); }
  static KeyboardService& kb() { return KeyboardService::instance(); }

  // Delivers a key event to a receiver through the application, as the platform does.
  bool send(QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false,
            QObject* to = nullptr) {
    QKeyEvent e(type, key, mods, QString(), repeat);
    e.setTimestamp(++stamp_);
    QCoreApplication::sendEvent(to ? to : &receiver_, &e);
    return receiverSaw_.count(stamp_) == 0;  // consumed when the receiver never saw it
  }
  bool press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
    return send(QEvent::KeyPress, key, mods, repeat);
  }
  bool release(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return send(QEvent::KeyRelease, key, mods); }

  // Records the key events that reach it, i.e. those the filter let through.
  class Receiver : public QObject {
   public:
    explicit Receiver(std::set<quint64>& seen) : seen_(seen) {}
    bool event(QEvent* e) override {
      if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
        seen_.insert(static_cast<QKeyEvent*>(e)->timestamp());
      return QObject::event(e);
    }
    std::set<quint64>& seen_;
  };

  quint64 stamp_ = 0;
  std::set<quint64> receiverSaw_;
  Receiver receiver_{receiverSaw_};
};

}  // namespace

TEST_F(KeyboardServiceTest, WindowHandlerFirstThenTheShortcutTable) {
  int f2 = 0;
  kb().keyActions[u"F2"_s] = [&] { ++f2; };

  EXPECT_TRUE(press(Qt::Key_F2));
  EXPECT_EQ(f2, 1);

  // A window that handles F2 stops the global shortcut.
  QStringList windowSaw;
  kb().keyHandler = [&](const QKeyEvent& e) {
    windowSaw << KeyboardService::keyLabel(e);
    return e.key() == Qt::Key_F2;
  };
  EXPECT_TRUE(press(Qt::Key_F2));
  EXPECT_EQ(f2, 1);

  // A key nobody handles passes on to the receiver.
  EXPECT_FALSE(press(Qt::Key_X));
  EXPECT_FALSE(release(Qt::Key_X));
  EXPECT_EQ(windowSaw, (QStringList{"F2", "X", "X"}));

  // The window handler that declines lets the table act.
  kb().keyHandler = [](const QKeyEvent&) { return false; };
  EXPECT_TRUE(press(Qt::Key_F2));
  EXPECT_EQ(f2, 2);
  // Releases never run an action.
  EXPECT_FALSE(release(Qt::Key_F2));
  EXPECT_EQ(f2, 2);
}

TEST_F(KeyboardServiceTest, AutoRepeatRunsNoGlobalAction) {
  int f4 = 0;
  kb().keyActions[u"F4"_s] = [&] { ++f4; };
  EXPECT_TRUE(press(Qt::Key_F4));
  EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_F4, Qt::NoModifier, true));
  EXPECT_FALSE(press(Qt::Key_F4, Qt::NoModifier, true));
  EXPECT_FALSE(press(Qt::Key_F4, Qt::NoModifier, true));
  EXPECT_EQ(f4, 1);
  // The window handler still sees the repeats (not the synthetic releases).
  int seen = 0;
  kb().keyHandler = [&](const QKeyEvent& e) { return ++seen, false; };
  EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_F4, Qt::NoModifier, true));
  EXPECT_FALSE(press(Qt::Key_F4, Qt::NoModifier, true));
  EXPECT_EQ(seen, 1);
}

TEST_F(KeyboardServiceTest, ControlTracking) {
  EXPECT_FALSE(kb().isCtrlPressed);
  press(Qt::Key_Control, Qt::ControlModifier);
  EXPECT_TRUE(kb().isCtrlPressed);
  // Holding it: the platform's repeats do not drop it.
  send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, true);
  press(Qt::Key_Control, Qt::ControlModifier, true);
  EXPECT_TRUE(kb().isCtrlPressed);
  press(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
  release(Qt::Key_Alt, Qt::ControlModifier);
  press(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  release(Qt::Key_Shift, Qt::ControlModifier);
  EXPECT_TRUE(kb().isCtrlPressed);
  release(Qt::Key_Control);
  EXPECT_FALSE(kb().isCtrlPressed);
  // A window that takes the Control release leaves the flag as it was.
  press(Qt::Key_Control, Qt::ControlModifier);
  kb().keyHandler = [](const QKeyEvent&) { return true; };
  release(Qt::Key_Control);
  EXPECT_TRUE(kb().isCtrlPressed);
}

TEST_F(KeyboardServiceTest, IsKeyMatchesKeyAndExactModifiers) {
  struct Case {
    Qt::KeyboardModifiers held;
    bool ctrl, shift, expected;
  };
  const Case cases[] = {
      {Qt::ControlModifier, true, false, true},
      {Qt::ControlModifier | Qt::ShiftModifier, true, false, false},
      {Qt::ControlModifier | Qt::ShiftModifier, true, true, true},
      {Qt::ControlModifier | Qt::AltModifier, true, false, false},
      {Qt::NoModifier, false, false, true},
      {Qt::NoModifier, true, false, false},
      {Qt::ShiftModifier, false, true, true},
      {Qt::AltModifier, false, false, false},
  };
  for (const auto& c : cases) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_F, c.held);
    EXPECT_EQ(KeyEventEX::isKey(e, Qt::Key_F, c.ctrl, c.shift), c.expected) << c.held.toInt() << c.ctrl << c.shift;
  }
  QKeyEvent g(QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier);
  EXPECT_FALSE(KeyEventEX::isKey(g, Qt::Key_F, true));
}

TEST_F(KeyboardServiceTest, RegisteredHandlersRunInOrderAfterTheTableWhileRegistered) {
  QStringList calls;
  int f2 = 0;
  kb().keyActions[u"F2"_s] = [&] { ++f2; };
  auto first = kb().addHandler([&](const QKeyEvent& e) {
    calls << u"first"_s;
    return e.key() == Qt::Key_Up;
  });
  auto second = kb().addHandler([&](const QKeyEvent&) {
    calls << u"second"_s;
    return false;
  });
  EXPECT_TRUE(press(Qt::Key_Up));
  EXPECT_EQ(calls, (QStringList{"first"}));
  EXPECT_FALSE(press(Qt::Key_Down));
  EXPECT_EQ(calls, (QStringList{"first", "first", "second"}));
  EXPECT_TRUE(press(Qt::Key_F2));  // the table came first
  EXPECT_EQ(calls.size(), 3);
  first.cancel();
  EXPECT_FALSE(press(Qt::Key_Up));
  EXPECT_EQ(calls.last(), "second");
}

TEST_F(KeyboardServiceTest, AKeyPassedFromAChildToItsParentIsRoutedOnce) {
  QObject parent;
  QObject* child = new QObject(&parent);
  int windowCalls = 0;
  kb().keyHandler = [&](const QKeyEvent&) { return ++windowCalls, false; };
  QKeyEvent e(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
  e.setTimestamp(999);
  QCoreApplication::sendEvent(child, &e);
  QCoreApplication::sendEvent(&parent, &e);  // what Qt does with a key the child ignored
  EXPECT_EQ(windowCalls, 1);
  // A new event to the same receiver is a new key.
  QKeyEvent e2(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
  e2.setTimestamp(1000);
  QCoreApplication::sendEvent(child, &e2);
  EXPECT_EQ(windowCalls, 2);
}

TEST_F(KeyboardServiceTest, Labels) {
  struct Case {
    int key;
    const char* label;
  };
  const Case cases[] = {{Qt::Key_F2, "F2"},        {Qt::Key_F12, "F12"},       {Qt::Key_A, "A"},
                        {Qt::Key_5, "5"},          {Qt::Key_Escape, "Escape"}, {Qt::Key_Return, "Enter"},
                        {Qt::Key_Up, "Arrow Up"},  {Qt::Key_PageDown, "Page Down"}, {Qt::Key_Control, "Control"}};
  for (const auto& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, Qt::NoModifier);
    EXPECT_EQ(KeyboardService::keyLabel(e), QString::fromLatin1(c.label));
  }
}

// An open list (a search's results, a dropdown) is asked before the window:
// Enter picks its row instead of running the window's Enter rule. While a
// pop-up, menu or modal dialog is open every key is left to it.
TEST_F(KeyboardServiceTest, OpenListsComeFirstAndAnOpenPopupTakesEveryKey) {
  QStringList calls;
  bool listOpen = true;
  kb().keyActions[u"Escape"_s] = [&] { calls << u"close window"_s; };
  kb().keyHandler = [&](const QKeyEvent& e) {
    calls << u"window"_s;
    return e.key() == Qt::Key_Return;
  };
  auto list = kb().addListHandler([&](const QKeyEvent& e) {
    if (!listOpen) return false;
    calls << u"list"_s;
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Escape;
  });
  EXPECT_TRUE(press(Qt::Key_Return));
  EXPECT_EQ(calls, (QStringList{"list"}));
  listOpen = false;
  calls.clear();
  EXPECT_TRUE(press(Qt::Key_Return));
  EXPECT_EQ(calls, (QStringList{"window"}));

  // A menu is open: neither the window, nor the shortcuts, nor the list.
  bool popup = true;
  kb().isOverlayOpen = [&] { return popup; };
  listOpen = true;
  calls.clear();
  EXPECT_FALSE(press(Qt::Key_Escape));
  EXPECT_FALSE(press(Qt::Key_Return));
  EXPECT_TRUE(calls.isEmpty());
  // The Control flag still follows the keys.
  press(Qt::Key_Control, Qt::ControlModifier);
  EXPECT_TRUE(kb().isCtrlPressed);
  release(Qt::Key_Control);
  EXPECT_FALSE(kb().isCtrlPressed);
  popup = false;
  listOpen = false;
  calls.clear();
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_EQ(calls, (QStringList{"window", "close window"}));
}
