// The window base: life-cycle log lines, focus and key routing, the title
// bar in both layouts, and the numbered in-window dialogs.
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/service/keyboard_service.h"
#include "core/store/wlog.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"
#include "ui/window/app_widget_view.h"
#include "ui/window/pointer.h"

#include <QKeyEvent>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Counts the keys offered to it and claims only Escape. The returned value tells the key filter
// whether the key was handled, so the tests can follow both a key that is taken and one that is
// passed on.
class Counter : public AppWidgetController {
 public:
  using AppWidgetController::AppWidgetController;
  bool keyboardHandler(const QKeyEvent& e) override {
    ++keys;
    return e.key() == Qt::Key_Escape;
  }
  int keys = 0;
};

class CounterView : public AppWidgetViewOf<Counter> {
 public:
  using AppWidgetViewOf::AppWidgetViewOf;
  bool showTitle() const override { return true; }

 protected:
  QWidget* body() override { return new QLabel("body"); }
};

// Named only from two cells wide on.
class WideTitleView : public CounterView {
 public:
  using CounterView::CounterView;
  bool showTitle() const override { return baseController()->widthScale > 1; }
};

// A dialog's content with a fixed natural height.
QWidget* content(int height) {
  auto* w = new QLabel("dialog");
  w->setFixedHeight(height);
  return w;
}

class WindowBase : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    KeyboardService::instance().reset();
    GlobalVariables::isDesktopLayout.set(true);
    // The registry keeps the controller and this is a plain pointer to it, good until the name is
    // unregistered. The cast holds because a Counter was just registered.
    controller = &static_cast<Counter&>(registerWindowController(std::make_shared<Counter>("Counter.Primary.mdi")));
  }
  void TearDown() override {
    // The view goes before its controller. A test that deletes the view itself must set the
    // pointer to null, so that this delete does nothing.
    delete view;
    unregisterWindowController("Counter.Primary.mdi");
    resetTerminalState();
    KeyboardService::instance().reset();
  }
  CounterView* showView(int w, int h) {
    view = makeWindowView<CounterView>("Counter.Primary.mdi");
    view->resize(w, h);
    view->show();
    spin(5);
    return view;
  }
  // Matches the end of a line after a comma, so the text must be the whole last field, blanks
  // included: CLOSE without its trailing blank would not be found.
  static bool logged(const QString& text) {
    for (const QString& l : WLog::lines())
      if (l.endsWith("," + text)) return true;
    return false;
  }
  QWidget* panel(const QString& id) const { return view->findChild<QWidget*>("widgetDialog-" + id); }
  QRect box(const QString& id) const { return panel(id)->findChild<QWidget*>("dialogBox")->geometry(); }

  Counter* controller = nullptr;
  CounterView* view = nullptr;
};

TEST_F(WindowBase, LogsOpenOneTurnLaterAndCloseWithATrailingBlank) {
  EXPECT_FALSE(logged("Counter.Primary.mdi :: OPEN"));
  // OPEN is written in a later turn of the event loop, so running the loop makes it appear.
  // Counter.two is gone before its turn comes and logs only its CLOSE.
  spin(5);
  EXPECT_TRUE(logged("Counter.Primary.mdi :: OPEN"));
  registerWindowController(std::make_shared<Counter>("Counter.two"));
  unregisterWindowController("Counter.two");  // closed before its first turn
  spin(5);
  EXPECT_FALSE(logged("Counter.two :: OPEN"));
  EXPECT_TRUE(logged("Counter.two :: CLOSE "));
  EXPECT_EQ(findWindowController("Counter.two"), nullptr);
}

TEST_F(WindowBase, TheFocusedWindowGetsTheKeysFirst) {
  EXPECT_TRUE(controller->argument().empty());  // no navigation: no arguments
  controller->updateFocus(true);
  EXPECT_TRUE(logged("FOCUS_ON : Counter.Primary.mdi"));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  int shortcut = 0;
  KeyboardService::instance().keyActions["Escape"] = [&] { ++shortcut; };
  EXPECT_TRUE(KeyboardService::instance().handleKeyEvent(esc));
  EXPECT_FALSE(KeyboardService::instance().handleKeyEvent(a));
  // Both keys were offered to the window: it took Escape, so the shortcut did not run, and it
  // passed on A. Once the focus is off, Escape runs the shortcut and this count stays at 2.
  EXPECT_EQ(controller->keys, 2);
  EXPECT_EQ(shortcut, 0);
  controller->updateFocus(true);  // no change: nothing logged again
  controller->updateFocus(false);
  EXPECT_TRUE(logged("FOCUS_OFF : Counter.Primary.mdi"));
  EXPECT_TRUE(KeyboardService::instance().handleKeyEvent(esc));
  EXPECT_EQ(shortcut, 1);
  EXPECT_EQ(controller->keys, 2);
}

TEST_F(WindowBase, DialogIdsCountUpAndAreNeverReused) {
  auto dialog = [] { return WidgetDialog{[](const QString&) { return content(80); }}; };
  EXPECT_EQ(controller->showWidgetDialog(dialog()), "1");
  EXPECT_EQ(controller->showWidgetDialog(dialog()), "2");
  EXPECT_TRUE(controller->isWidgetDialogOpen());
  // Without an id the dialog opened last is closed, here 2, and 1 stays open. Ids come from a
  // running count, not from the number of open dialogs, so the next one is 3 even with none open.
  controller->closeWidgetDialog();
  EXPECT_FALSE(controller->isWidgetDialogIdOpen("2"));
  EXPECT_TRUE(controller->isWidgetDialogIdOpen("1"));
  controller->closeWidgetDialogId("7");  // unknown: nothing
  controller->closeWidgetDialogId("1");
  controller->closeWidgetDialog();  // none open: nothing
  EXPECT_FALSE(controller->isWidgetDialogOpen());
  EXPECT_EQ(controller->showWidgetDialog(dialog()), "3");
}

TEST_F(WindowBase, DialogsAreLaidOutOverTheWindow) {
  showView(800, 600);
  controller->updateFocus(true);
  const QString wide = controller->showWidgetDialog({[](const QString&) { return content(120); }});
  spin(5);
  ASSERT_NE(panel(wide), nullptr);
  EXPECT_EQ(panel(wide)->geometry(), view->rect());  // title bar included
  // The box is centred and at most 540 wide: x = (800 - 540) / 2 = 130, and the content's height
  // of 120 gives y = (600 - 120) / 2 = 240.
  EXPECT_EQ(box(wide), QRect(130, 240, 540, 120));

  WidgetDialog sized{[](const QString&) { return content(50); }};
  sized.width = [](double w) { return std::optional<double>(w / 2); };
  sized.height = [](double) { return std::optional<double>(2000); };  // limited by the margins
  const QString second = controller->showWidgetDialog(sized);
  spin(5);
  // The width function gets 800 and returns 400, so x = 200. The 2000 asked for as height is cut
  // to 600 - 2 * 16 = 568, starting at y = 16.
  EXPECT_EQ(box(second), QRect(200, 16, 400, 568));
  // The later dialog is drawn above the earlier one.
  const auto panels = view->findChild<QWidget*>("dialogOverlay")->children();
  EXPECT_EQ(panels.indexOf(panel(second)) > panels.indexOf(panel(wide)), true);

  // Open dialogs are kept by the controller, not the view, so a new view of the same name lays
  // them out again.
  delete view;
  view = nullptr;
  showView(250, 400);
  spin(5);
  // 250 clamped to 200 .. 540 is 250; the margins leave 218 of it.
  EXPECT_EQ(box(wide).width(), 218);
}

TEST_F(WindowBase, ATapOnTheBarrierClosesOnlyADismissableDialog) {
  showView(600, 500);
  controller->updateFocus(true);
  WidgetDialog fixed{[](const QString&) { return content(100); }};
  fixed.isDismissable = false;
  const QString id = controller->showWidgetDialog(fixed);
  spin(5);
  Pointer pointer;
  // In a window 600 wide a box of 540 starts at x = 30, so this point lies on the barrier.
  pointer.click(view, QPoint(5, 5));
  spin(5);
  EXPECT_TRUE(controller->isWidgetDialogIdOpen(id));
  const QString loose = controller->showWidgetDialog({[](const QString&) { return content(100); }});
  spin(5);
  pointer.click(view, box(loose).center());  // inside the box: stays
  spin(5);
  EXPECT_TRUE(controller->isWidgetDialogIdOpen(loose));
  // The loose dialog now lies on top, so its barrier gets the click and the fixed one beneath
  // stays open.
  pointer.click(view, QPoint(5, 5));
  spin(5);
  EXPECT_FALSE(controller->isWidgetDialogIdOpen(loose));
  EXPECT_TRUE(controller->isWidgetDialogIdOpen(id));
  spin(5);
  EXPECT_EQ(panel(loose), nullptr);
}

TEST_F(WindowBase, TheTitleBarShowsTitleAndCloseOnlyOnTheDesk) {
  EXPECT_EQ(AppWidgetView::titleText("Broker Ranking All"), "Broker\nRanking All");
  EXPECT_EQ(AppWidgetView::titleText("Portfolio"), "Portfolio");
  showView(400, 300);
  EXPECT_NE(view->findChild<QWidget*>("windowTitle"), nullptr);
  EXPECT_NE(view->findChild<QWidget*>("closeButton"), nullptr);
  EXPECT_EQ(view->findChild<QWidget*>("titleBar")->height(), AppWidgetView::kTitleBarHeight);
  EXPECT_EQ(controller->widthScale, 1);
  view->resize(800, 300);
  EXPECT_EQ(controller->widthScale, 2);
  delete view;
  view = nullptr;

  GlobalVariables::isDesktopLayout.set(false);
  showView(400, 300);
  EXPECT_EQ(view->findChild<QWidget*>("windowTitle"), nullptr);
  EXPECT_EQ(view->findChild<QWidget*>("closeButton"), nullptr);
}

TEST_F(WindowBase, ATitleThatFollowsTheWidthShowsFromTwoCellsOn) {
  view = makeWindowView<WideTitleView>("Counter.Primary.mdi");
  // A width of 382 or 500 counts as one cell and 764 as two. The title widget exists from the
  // start and is only hidden, so it can be looked up once and followed through the resizes.
  view->resize(382, 300);
  view->show();
  spin(5);
  QWidget* title = view->findChild<QWidget*>("windowTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->isVisibleTo(view));
  view->resize(764, 300);
  spin(5);
  EXPECT_TRUE(title->isVisibleTo(view));
  EXPECT_EQ(title->width(), 60);
  view->resize(500, 300);
  spin(5);
  EXPECT_FALSE(title->isVisibleTo(view));
}

// Records, when deleted, whether the controller it points into was still alive.
class Probe : public QWidget {
 public:
  Probe(QPointer<Counter> c, std::vector<bool>* log) : c_(std::move(c)), log_(log) {}
  // A QPointer is cleared when its object is destroyed, so a null here means that the controller
  // went first.
  ~Probe() override { log_->push_back(!c_.isNull()); }

 private:
  QPointer<Counter> c_;
  std::vector<bool>* log_;
};

class HoldingView : public AppWidgetViewOf<Counter> {
 public:
  HoldingView(QString tag, std::vector<bool>* log) : AppWidgetViewOf(std::move(tag)), log_(log) {}
  Probe* swapped = nullptr;

 protected:
  QWidget* body() override {
    // Lets the view keep the controller alive after the registry has let go of it; without this
    // the probes could outlive what they point into.
    holdController();
    swapped = new Probe(controller(), log_);
    auto* w = new QWidget;
    swapped->setParent(w);
    (new Probe(controller(), log_))->setParent(w);  // stays in the view
    return w;
  }

 private:
  std::vector<bool>* log_;
};

TEST(WindowBaseLifetime, AHeldControllerOutlivesTheViewsWidgetsAndItsRetiredParts) {
  resetTerminalState();
  std::vector<bool> deletedWithControllerAlive;
  registerWindowController(std::make_shared<Counter>("Counter.Held"));
  auto* view = makeWindowView<HoldingView>("Counter.Held", &deletedWithControllerAlive);
  view->show();
  QPointer<Counter> c = view->controller();
  // The window closes: the registry lets go first, the view is deleted later.
  unregisterWindowController("Counter.Held");
  ASSERT_FALSE(c.isNull());
  QPointer<QWidget> part = view->swapped;
  // The part leaves the view, hidden and without a parent, yet it must still be deleted before the
  // controller; the log checks that order.
  view->retire(part);
  EXPECT_FALSE(part->isVisible());
  EXPECT_EQ(part->parent(), nullptr);
  spin(20);
  // The part may already have been deleted while the event loop ran, so a null pointer passes too.
  EXPECT_TRUE(!part || !part->isVisible());  // a queued show does not make it a window of its own
  delete view;
  EXPECT_TRUE(c.isNull());
  // One entry comes from the retired part and one from the probe that stayed in the view. A false
  // would mean that the controller was destroyed before a widget pointing into it.
  EXPECT_EQ(deletedWithControllerAlive, (std::vector<bool>{true, true}));
  resetTerminalState();
}

}  // namespace
}  // namespace tiller::test
