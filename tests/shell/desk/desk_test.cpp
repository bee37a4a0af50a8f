// The desk: opening by page name, one window per tag, focus and key
// routing, closing, the keys that move and cycle windows, placement, the
// canvas, and the status bar entry that has no window.
#include "core/base/global_variables.h"
#include "core/service/keyboard_service.h"
#include "core/store/wlog.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/desk/mdi_manager.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/desk_probe.h"
#include "ui/controls/app_buttons.h"
#include "harness/pointer_extras.h"
#include "harness/user_input.h"
#include "ui/window/pointer.h"
#include "support/fresh_terminal.h"
#include "support/paint_log.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tiller::test {
namespace {

using harness::pressKey;
using harness::typeKeys;

class Desk : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    KeyboardService::instance().reset();
    GlobalVariables::isDesktopLayout.set(true);
    nav = std::make_shared<ShellNavigation>();
    nav->onInit();
    registry().put<NavigationHelper>(std::shared_ptr<NavigationHelper>(nav, nav.get()));
    desk = nav->mdiNav;
    mdi()->randomOffset = [] { return 30; };
    mdi()->updateDefaultScreenSize({1200, 800});
  }
  void TearDown() override {
    manager.reset();
    desk->onClose();
    desk.reset();
    nav.reset();
    spin(5);
    resetTerminalState();
    KeyboardService::instance().reset();
  }

  MdiController* mdi() const { return desk->mdiCtrl(); }
  static QString tagOf(const QString& title, const QString& id) { return title + "." + id + ".mdi"; }
  ProbeController* controller(const QString& tag) const { return dynamic_cast<ProbeController*>(findWindowController(tag)); }
  ProbeController* open(const QString& title, const QString& id, WindowArguments args = {}, double x = -1,
                        double y = -1) {
    ParameterWindow p = probeWindow(title, id, x, y);
    *p.argument = std::move(args);
    desk->openWindow(p);
    return controller(tagOf(title, id));
  }
  // The tags of the windows, bottom to top.
  QStringList zOrder() const {
    QStringList out;
    for (const auto& w : mdi()->windows())
      for (const auto& [tag, data] : desk->windowsByTag())
        if (data->key == w->key()) out << tag;
    return out;
  }
  static bool press(int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    return KeyboardService::instance().handleKeyEvent(e);
  }
  static bool logged(const QString& text) {
    for (const QString& l : WLog::lines())
      if (l.endsWith("," + text)) return true;
    return false;
  }
  static int loggedCount(const QString& text) {
    int n = 0;
    for (const QString& l : WLog::lines())
      if (l.endsWith("," + text)) ++n;
    return n;
  }
  // The widget of that name in the window of c.
  QWidget* part(ProbeController* c, const char* name) const {
    return mdi()->window(c->windowKey)->findChild<QWidget*>(name);
  }
  // The desk on screen, 1200 by 800.
  void showDesk() {
    manager = std::make_unique<MdiManager>(mdi());
    manager->resize(1200, 800);
    manager->show();
    spin(20);
  }

  ProbePages pages;
  std::shared_ptr<ShellNavigation> nav;
  std::shared_ptr<MdiControllerWrapper> desk;
  std::unique_ptr<MdiManager> manager;
};

TEST_F(Desk, ReopeningATagGivesOneWindowWithTheNewArgumentsOnTop) {
  ProbeController* one = open("Probe One", "Primary", {{"stockCode", "BBCA"}});
  ASSERT_NE(one, nullptr);
  open("Probe", "b");
  EXPECT_FALSE(one->isFocus());
  spin(5);
  EXPECT_EQ(loggedCount("Probe One.Primary.mdi :: OPEN"), 1);

  WindowArguments again;
  again.insert("stockCode", "TLKM");
  EXPECT_EQ(open("Probe One", "Primary", again), one);
  EXPECT_EQ(mdi()->windows().size(), 2u);
  EXPECT_EQ(desk->windowsByTag().size(), 2u);
  EXPECT_EQ(zOrder(), QStringList({tagOf("Probe", "b"), tagOf("Probe One", "Primary")}));
  EXPECT_TRUE(one->isFocus());
  EXPECT_EQ(one->argumentUpdates, 1);
  EXPECT_EQ(one->actives, 1);
  EXPECT_EQ(argumentsText(one->argument()), "{stockCode: TLKM}");
  // The desk's record carries the new arguments (a layout saved now has them).
  EXPECT_EQ(argumentsText(desk->getListWindow().front().arguments()), "{stockCode: TLKM}");
  spin(5);
  EXPECT_EQ(loggedCount("Probe One.Primary.mdi :: OPEN"), 1);
}

TEST_F(Desk, PagesThatAreNotListedOrNotBuiltOpenNothing) {
  open("Nothing Like It", "Primary");
  open("Quote", "abc");  // listed, but its screen is not part of these tests
  EXPECT_TRUE(mdi()->windows().empty());
  EXPECT_TRUE(desk->windowsByTag().empty());
  EXPECT_EQ(desk->getTitle("Quote.abc.mdi"), "");
  EXPECT_TRUE(desk->getArgument("Quote.abc.mdi").empty());
}

TEST_F(Desk, TheTopWindowHasTheFocusAndTheKeys) {
  auto* a = open("Probe", "a");
  auto* b = open("Probe", "b");
  auto* c = open("Probe", "c");
  EXPECT_TRUE(c->isFocus());
  EXPECT_FALSE(a->isFocus() || b->isFocus());
  press(Qt::Key_F9, Qt::NoModifier);
  EXPECT_EQ(c->keys, std::vector<int>{Qt::Key_F9});

  WLog::reset();
  a->makeTopWidget();  // through its frame, as a click on it does
  EXPECT_EQ(zOrder(), QStringList({tagOf("Probe", "b"), tagOf("Probe", "c"), tagOf("Probe", "a")}));
  EXPECT_TRUE(a->isFocus());
  EXPECT_FALSE(c->isFocus());
  // The old top hears first, so the new top ends with the keys.
  ASSERT_EQ(WLog::lines().size(), 2);
  EXPECT_TRUE(WLog::lines()[0].endsWith(",FOCUS_OFF : Probe.c.mdi"));
  EXPECT_TRUE(WLog::lines()[1].endsWith(",FOCUS_ON : Probe.a.mdi"));
  press(Qt::Key_F8, Qt::NoModifier);
  EXPECT_EQ(a->keys, std::vector<int>{Qt::Key_F8});

  // Closing the top window (Escape): the one below it takes the top and the keys.
  desk->deleteTopWindows();
  EXPECT_EQ(zOrder(), QStringList({tagOf("Probe", "b"), tagOf("Probe", "c")}));
  EXPECT_TRUE(c->isFocus());
  EXPECT_EQ(findWindowController(tagOf("Probe", "a")), nullptr);
  EXPECT_TRUE(logged("Probe.a.mdi :: CLOSE "));
  press(Qt::Key_F7, Qt::NoModifier);
  EXPECT_EQ(c->keys.back(), Qt::Key_F7);

  // Closing by tag (the close button): the new top keeps its key handler.
  desk->deleteWindow(tagOf("Probe", "c"));
  EXPECT_TRUE(b->isFocus());
  press(Qt::Key_F6, Qt::NoModifier);
  EXPECT_EQ(b->keys, std::vector<int>{Qt::Key_F6});

  desk->deleteTopWindows();
  EXPECT_TRUE(mdi()->windows().empty());
  EXPECT_FALSE(KeyboardService::instance().keyHandler);
  desk->deleteTopWindows();  // an empty desk: nothing
  EXPECT_TRUE(desk->windowsByTag().empty());
}

TEST_F(Desk, ControlArrowsCycleTheWindows) {
  open("Probe", "solo");
  EXPECT_TRUE(press(Qt::Key_Right, Qt::ControlModifier));
  EXPECT_TRUE(press(Qt::Key_Left, Qt::ControlModifier));
  EXPECT_EQ(zOrder(), QStringList({tagOf("Probe", "solo")}));
  desk->deleteAllWindows();

  auto* a = open("Probe", "A");
  auto* b = open("Probe", "B");
  auto* c = open("Probe", "C");
  const QString A = tagOf("Probe", "A"), B = tagOf("Probe", "B"), C = tagOf("Probe", "C");
  EXPECT_TRUE(press(Qt::Key_Right, Qt::ControlModifier));
  EXPECT_EQ(zOrder(), QStringList({B, C, A}));
  EXPECT_TRUE(a->isFocus());
  EXPECT_FALSE(c->isFocus());
  EXPECT_TRUE(press(Qt::Key_Left, Qt::ControlModifier));  // back to A, B, C
  EXPECT_EQ(zOrder(), QStringList({A, B, C}));
  EXPECT_TRUE(press(Qt::Key_Left, Qt::ControlModifier));
  EXPECT_EQ(zOrder(), QStringList({C, A, B}));
  EXPECT_TRUE(b->isFocus());
  EXPECT_FALSE(a->isFocus() || c->isFocus());

  // Without Control, or a key release, or another key: not the desk's.
  EXPECT_FALSE(press(Qt::Key_Right, Qt::NoModifier));
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_FALSE(mdi()->keyHandler(release));
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier, QString(), true);
  EXPECT_FALSE(mdi()->keyHandler(repeat));
  EXPECT_EQ(zOrder(), QStringList({C, A, B}));
}

TEST_F(Desk, ControlAltArrowsMoveTheTopWindowByOneCell) {
  EXPECT_TRUE(press(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier));  // no window: nothing to move
  open("Probe", "a", {}, 0, 0);
  auto* b = open("Probe", "b", {}, 100, 600);
  const auto record = [&] { return *mdi()->parameters().find(b->windowKey); };
  EXPECT_TRUE(press(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier));
  EXPECT_EQ(record().x, 382);
  EXPECT_EQ(record().y, 499);
  EXPECT_TRUE(press(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier));
  EXPECT_TRUE(press(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier));
  EXPECT_EQ(record().y, -499);  // not limited to the canvas
  EXPECT_TRUE(press(Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier));
  EXPECT_TRUE(press(Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier));
  EXPECT_EQ(record().x, 0);
  EXPECT_EQ(record().y, 0);
  const ResizableWindow* w = mdi()->window(b->windowKey);
  EXPECT_EQ(w->geometry(), QRect(0, 0, 382, 499));
  // The window below stayed where it was.
  EXPECT_EQ(desk->getListWindow().front().x, 0);
  EXPECT_EQ(desk->getListWindow().front().y, 0);
}

TEST_F(Desk, WindowsArePlacedNearTheMiddleUnlessPlaced) {
  mdi()->randomOffset = [] { return int(QRandomGenerator::global()->bounded(60)); };
  for (int i = 0; i < 20; ++i) open("Probe", QString::number(i));
  for (const ParameterWindow& p : desk->getListWindow()) {
    EXPECT_GE(p.x, 380);
    EXPECT_LE(p.x, 439);
    EXPECT_GE(p.y, 121.5);
    EXPECT_LE(p.y, 180.5);
  }
  desk->deleteAllWindows();

  mdi()->randomOffset = [] { return 59; };
  ParameterWindow wide = probeWindow("Probe", "wide", -1, -1, 1200, 1000);
  desk->openWindow(wide);
  EXPECT_EQ(desk->getListWindow().back().x, -29);  // may stand left of the canvas
  EXPECT_EQ(desk->getListWindow().back().y, 0);    // never above it
  open("Probe", "kept", {}, 17.25, 3.5);
  EXPECT_EQ(desk->getListWindow().back().x, 17.25);
  EXPECT_EQ(desk->getListWindow().back().y, 3.5);
}

TEST_F(Desk, ClosingEverythingKeepsTheStatusBarEntry) {
  ScopedPageFactory statusBar("Status Bar", probeFactory());
  CusPage page = CusPage::copyFrom(*CusNavRoute::getCusPage("Status Bar"));
  page.onInit();
  page.onActive();
  auto* status = dynamic_cast<ProbeController*>(page.controller());
  ASSERT_NE(status, nullptr);
  desk->insertPage(page.tag(), page);
  open("Probe", "a");
  open("Probe One", "Primary");

  desk->deleteAllWindows();
  ASSERT_EQ(desk->windowsByTag().size(), 1u);
  EXPECT_EQ(desk->windowsByTag().entries().front().first, "Status Bar.Primary");
  EXPECT_FALSE(desk->isWindowsOnTop("Status Bar.Primary"));
  EXPECT_TRUE(mdi()->windows().empty());
  desk->activeAllWindows();
  EXPECT_EQ(status->actives, 2);
  desk->inActiveAllWindows();
  EXPECT_EQ(status->inactives, 1);
  page.onDispose();
}

TEST_F(Desk, PageControllerIsTheFirstOpenedOfThatName) {
  auto* first = open("Probe", "first");
  auto* second = open("Probe", "second");
  EXPECT_TRUE(second->isFocus());
  EXPECT_EQ(desk->getPageController("Probe"), first);
  EXPECT_EQ(NavigationHelper::controllerFor<ProbeController>("Probe"), first);
  EXPECT_EQ(desk->getPageController("probe"), nullptr);  // names are exact here
  EXPECT_EQ(desk->getTitle(tagOf("Probe", "second")), "Probe");
}

TEST_F(Desk, TheCanvasGrowsWithTheWindowsAndShrinksBack) {
  auto* a = open("Probe", "a", {}, 0, 0);
  spin(5);
  EXPECT_EQ(mdi()->screenSize, QSizeF(1200, 800));
  int published = 0;
  auto sub = mdi()->windowsStream.listen([&](const auto&) { ++published; });
  ResizableWindow* w = mdi()->window(a->windowKey);
  w->dragStart();
  w->dragStep(1000, 10);
  w->dragEnd();
  EXPECT_EQ(mdi()->screenSize, QSizeF(1382, 800));
  EXPECT_EQ(mdi()->parameters().find(a->windowKey)->x, 1000);
  spin(5);
  EXPECT_EQ(published, 1);
  w->dragStart();
  w->dragStep(-1000, -10);
  w->dragEnd();
  EXPECT_EQ(mdi()->screenSize, QSizeF(1200, 800));
  spin(5);
  EXPECT_EQ(published, 2);
  // A resize by an edge is reported and snapped.
  w->resizeStep(ResizableWindow::Area::Right, 400, 0);
  w->resizeEnd(ResizableWindow::Area::Right);
  EXPECT_EQ(mdi()->parameters().find(a->windowKey)->width, 764);
}

TEST_F(Desk, TheCanvasRepaintedInPartsLooksAsPaintedWhole) {
  showDesk();
  auto* canvas = manager->findChild<QWidget*>(QStringLiteral("deskCanvas"));
  ASSERT_TRUE(canvas);
  canvas->resize(2000, 1600);
  auto render = [&](const QRect& part) {
    QImage img(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    canvas->render(&img, part.topLeft(), QRegion(part));
    return img.copy(part);
  };
  const QImage whole = render(canvas->rect());
  const QRect parts[] = {
      QRect(10, 10, 50, 50),      // no line
      QRect(370, 480, 30, 40),    // where two lines cross
      QRect(382, 0, 1, 1600),     // the line's own column
      QRect(700, 997, 200, 3),    // across the second row line
      QRect(1990, 1590, 10, 10),  // the far corner
  };
  for (const QRect& part : parts)
    EXPECT_EQ(render(part), whole.copy(part)) << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
}

// A click on a window that is not on top brings it forward and acts at once:
// in its body, on a control of its title bar, on its close button and on a
// dialog open in it.
TEST_F(Desk, AClickOnAWindowBehindBringsItForwardAndActs) {
  showDesk();
  auto* a = open("Probe", "a", {}, 0, 0);
  auto* b = open("Probe", "b", {}, 400, 0);
  spin(20);
  ASSERT_TRUE(b->isFocus());
  QWidget* top = manager.get();
  auto at = [&](QWidget* w, QPoint p) { return w->mapTo(top, p); };
  Pointer pointer;

  QWidget* bodyA = part(a, "probeBody");
  ASSERT_NE(bodyA, nullptr);
  pointer.click(top, at(bodyA, QPoint(40, 40)));
  EXPECT_TRUE(a->isFocus());
  EXPECT_FALSE(b->isFocus());
  EXPECT_EQ(a->bodyPresses, 1);

  QWidget* actB = part(b, "probeAction");
  ASSERT_NE(actB, nullptr);
  pointer.click(top, at(actB, actB->rect().center()));
  EXPECT_TRUE(b->isFocus());
  EXPECT_EQ(b->barTaps, 1);

  // A dialog open in a window behind: its button acts on the first click.
  int dialogTaps = 0;
  b->showWidgetDialog(WidgetDialog([&](const QString&) -> QWidget* {
    auto* button = AppButtons::solidPrimaryButton(AppButtons::label("OK"), [&] { ++dialogTaps; });
    button->setObjectName("probeDialogButton");
    return button;
  }));
  pointer.click(top, at(bodyA, QPoint(40, 40)));
  ASSERT_TRUE(a->isFocus());
  spin(5);
  QWidget* dialogButton = part(b, "probeDialogButton");
  ASSERT_NE(dialogButton, nullptr);
  pointer.click(top, at(dialogButton, dialogButton->rect().center()));
  EXPECT_TRUE(b->isFocus());
  EXPECT_EQ(dialogTaps, 1);

  // The close button of a window behind closes it on the first click.
  ASSERT_TRUE(b->isFocus());
  QWidget* closeA = part(a, "closeButton");
  ASSERT_NE(closeA, nullptr);
  pointer.click(top, at(closeA, closeA->rect().center()));
  spin(5);
  EXPECT_EQ(findWindowController(tagOf("Probe", "a")), nullptr);
  EXPECT_TRUE(b->isFocus());
}

// A press that brings a window forward keeps the dialog open in it, wherever
// it lands (its title bar or body under the barrier); once the window is on
// top, a press outside the dialog closes it.
TEST_F(Desk, APressThatBringsAWindowForwardKeepsItsDialogOpen) {
  showDesk();
  auto* a = open("Probe", "a", {}, 0, 0);
  auto* b = open("Probe", "b", {}, 400, 0);
  spin(20);
  QWidget* top = manager.get();
  auto centreOf = [&](QWidget* w) { return w->mapTo(top, w->rect().center()); };
  const QString dialog = b->showWidgetDialog(WidgetDialog([](const QString&) -> QWidget* {
    auto* box = new QLabel("held picks");
    box->setFixedHeight(40);
    return box;
  }));
  spin(5);
  QWidget* bodyA = part(a, "probeBody");
  QWidget* titleB = part(b, "windowTitle");
  QWidget* bodyB = part(b, "probeBody");
  ASSERT_TRUE(bodyA && titleB && bodyB);
  Pointer pointer;
  const struct {
    const char* where;
    QWidget* on;
    QPoint at;
  } presses[] = {
      {"its title", titleB, titleB->rect().center()},
      {"its body", bodyB, QPoint(20, bodyB->height() - 20)},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.where);
    pointer.click(top, centreOf(bodyA));
    ASSERT_TRUE(a->isFocus());
    pointer.click(top, p.on->mapTo(top, p.at));
    spin(5);
    EXPECT_TRUE(b->isFocus());
    EXPECT_TRUE(b->isWidgetDialogIdOpen(dialog));
    EXPECT_EQ(b->bodyPresses, 0);  // the barrier covers the body
  }
  // On top already: a press outside the dialog closes it.
  pointer.click(top, bodyB->mapTo(top, QPoint(20, bodyB->height() - 20)));
  EXPECT_FALSE(b->isWidgetDialogOpen());
  EXPECT_TRUE(b->isFocus());
}

// The keys go to the window on top, however it came there: a window without
// a field of its own takes the keyboard itself, so typing never reaches the
// field of a window it covers; the keys reach the top window's handler.
TEST_F(Desk, TheWindowOnTopTakesTheKeysFromACoveredField) {
  showDesk();
  auto* a = open("Probe", "a", {}, 0, 0);
  auto* b = open("Probe", "b", {}, 400, 0);
  spin(20);
  QWidget* top = manager.get();
  // A field in a's window, as the price of an order window.
  QWidget* body = part(a, "probeBody");
  ASSERT_NE(body, nullptr);
  auto* price = new QLineEdit(QStringLiteral("6,475"), body);
  price->setObjectName("price");
  price->setGeometry(10, 10, 120, 24);
  price->show();
  Pointer pointer;
  auto heard = [](ProbeController* c, int key) { return int(std::count(c->keys.begin(), c->keys.end(), key)); };
  auto intoThePrice = [&] {
    pointer.click(top, price->mapTo(top, QPoint(60, 12)));
    spin(5);
    ASSERT_TRUE(a->isFocus());
    ASSERT_TRUE(price->hasFocus());
  };
  const struct {
    const char* how;
    std::function<void()> bringB;
  } ways[] = {
      {"opened again (the menu)", [&] { open("Probe", "b"); }},
      {"a click on its body", [&] { pointer.click(top, part(b, "probeBody")->mapTo(top, QPoint(50, 50))); }},
      {"Control+Right", [&] { pressKey(Qt::Key_Right, Qt::ControlModifier); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    intoThePrice();
    b->keys.clear();
    way.bringB();
    spin(5);
    ASSERT_TRUE(b->isFocus());
    typeKeys("99");
    EXPECT_EQ(price->text(), "6,475");
    EXPECT_EQ(heard(b, Qt::Key_9), 4);  // each press and its release
  }
  // A window opened new (as a layout's load opens them), below the fold.
  intoThePrice();
  auto* c = open("Probe", "c", {}, 800, 700);
  spin(5);
  typeKeys("9");
  EXPECT_EQ(price->text(), "6,475");
  EXPECT_EQ(heard(c, Qt::Key_9), 2);
  // Pages and arrows do not slide the desk under the window that holds them.
  ASSERT_GT(manager->verticalScrollBar()->maximum(), 0);
  pressKey(Qt::Key_PageDown);
  pressKey(Qt::Key_Down);
  EXPECT_EQ(manager->verticalScrollBar()->value(), 0);
  // The top closes (Escape) with b under it: b takes the keys.
  mdi()->bringToFront(b->windowKey);
  mdi()->bringToFront(c->windowKey);
  spin(5);
  desk->deleteTopWindows();
  spin(5);
  ASSERT_TRUE(b->isFocus());
  typeKeys("8");
  EXPECT_EQ(price->text(), "6,475");
  EXPECT_EQ(heard(b, Qt::Key_8), 2);
  // Back on a: its field keeps what it had, and the user's click puts the keys there again.
  intoThePrice();
  typeKeys("1");
  EXPECT_NE(price->text(), "6,475");
}

// A press anywhere on a title bar moves the window, unless a control there
// takes it: then only a move beyond the drag distance moves the window, and
// the control does not act; a click without moving still acts.
TEST_F(Desk, ThePressAnywhereOnTheTitleBarMovesTheWindow) {
  showDesk();
  auto* a = open("Probe", "a", {}, 100, 100);
  open("Probe", "b", {}, 700, 100);
  spin(20);
  ResizableWindow* w = mdi()->window(a->windowKey);
  QWidget* bar = w->findChild<QWidget*>("titleBar");
  ASSERT_NE(bar, nullptr);
  QWidget* top = manager.get();
  const QPoint home = w->pos();
  Pointer pointer;
  auto drag = [&](QPoint from, QPoint by) {
    pointer.drag(top, from, by);
    spin(2);
  };
  // Every 12 pixels along the bar, clear of the resize edges: there and back.
  const QPoint by(37, 23);
  int points = 0;
  for (int x = 6; x < bar->width() - 6; x += 12) {
    const QPoint inBar(x, bar->height() / 2);
    QWidget* under = top->childAt(bar->mapTo(top, inBar));
    const std::string name = under ? under->objectName().toStdString() : "(nothing)";
    drag(bar->mapTo(top, inBar), by);
    EXPECT_EQ(w->pos(), home + by) << "pressed at x " << x << " on " << name;
    drag(bar->mapTo(top, inBar), -by);
    EXPECT_EQ(w->pos(), home) << "pressed at x " << x << " on " << name;
    ++points;
  }
  EXPECT_GE(points, 25);
  EXPECT_NE(findWindowController(tagOf("Probe", "a")), nullptr);  // the close button only moved it
  EXPECT_EQ(a->barTaps, 0);
  EXPECT_EQ(mdi()->parameters().find(a->windowKey)->x, home.x());

  // On the control: a click, or a move within the drag distance, acts and moves nothing.
  QWidget* action = w->findChild<QWidget*>("probeAction");
  ASSERT_NE(action, nullptr);
  pointer.click(top, action->mapTo(top, action->rect().center()));
  EXPECT_EQ(a->barTaps, 1);
  drag(action->mapTo(top, action->rect().center()), QPoint(3, 2));
  EXPECT_EQ(a->barTaps, 2);
  EXPECT_EQ(w->pos(), home);
}

// A drag across a text field in a title bar (an open stock search) selects
// its text and leaves the window where it is; the bar beside it still moves it.
TEST_F(Desk, ADragAcrossATextFieldInTheTitleBarSelectsItsText) {
  showDesk();
  auto* a = open("Probe", "a", {}, 100, 100);
  open("Probe", "b", {}, 700, 100);
  spin(20);
  ResizableWindow* w = mdi()->window(a->windowKey);
  QWidget* barText = w->findChild<QWidget*>("probeBarText");
  ASSERT_NE(barText, nullptr);
  auto* row = qobject_cast<QHBoxLayout*>(barText->parentWidget()->layout());
  ASSERT_NE(row, nullptr);
  auto* search = new QLineEdit(QStringLiteral("BBCA BBRI"));
  search->setObjectName("probeSearch");
  row->insertWidget(0, search);
  spin(5);
  QWidget* top = manager.get();
  const QPoint home = w->pos();
  Pointer pointer;
  // From a window behind, and again on top.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "behind" : "on top");
    search->deselect();
    pointer.drag(top, search->mapTo(top, QPoint(3, search->height() / 2)), QPoint(150, 4));
    spin(5);
    EXPECT_TRUE(a->isFocus());
    EXPECT_EQ(w->pos(), home);
    EXPECT_EQ(search->selectedText(), "BBCA BBRI");
  }
  pointer.drag(top, barText->mapTo(top, barText->rect().center()), QPoint(40, 20));
  spin(5);
  EXPECT_EQ(w->pos(), home + QPoint(40, 20));
}

// A sideways wheel that a window leaves (its table at the end) stops at the
// window; over the bare desk it slides the desk, and a wheel up or down
// that the window leaves still scrolls the desk.
TEST_F(Desk, ASidewaysWheelInAWindowNeverSlidesTheDesk) {
  showDesk();
  auto* a = open("Probe", "a", {}, 0, 0);
  open("Probe", "far", {}, 1500, 600);  // the desk is wider and taller than its view
  mdi()->bringToFront(a->windowKey);
  spin(20);
  QScrollBar* sideways = manager->horizontalScrollBar();
  QScrollBar* upDown = manager->verticalScrollBar();
  ASSERT_GT(sideways->maximum(), 0);
  ASSERT_GT(upDown->maximum(), 0);
  sideways->setValue(100);
  QWidget* body = part(a, "probeBody");
  ASSERT_NE(body, nullptr);
  QWidget* top = manager.get();
  // A point of the body on view (the desk slid by 100).
  const QPoint inView(200, 100);
  ASSERT_EQ(top->childAt(body->mapTo(top, inView)), body);
  using harness::wheel;
  for (int notch : {-120, 120, -120, -120}) {
    ASSERT_TRUE(wheel(body, inView, QPoint(notch, 0)));
    EXPECT_EQ(sideways->value(), 100);
  }
  // Mostly sideways, a little down: still the window's.
  wheel(body, inView, QPoint(-120, -30));
  EXPECT_EQ(sideways->value(), 100);
  EXPECT_EQ(upDown->value(), 0);
  // Down over the window: the desk scrolls, as it did.
  wheel(body, inView, QPoint(0, -120));
  EXPECT_GT(upDown->value(), 0);
  upDown->setValue(0);
  // Over the bare desk a sideways wheel slides it.
  const QPoint bare = manager->viewport()->mapTo(top, QPoint(800, 300));
  ASSERT_EQ(manager->canvas()->childAt(manager->canvas()->mapFrom(top, bare)), nullptr);
  wheel(top, bare, QPoint(-120, 0));
  EXPECT_GT(sideways->value(), 100);
}

TEST_F(Desk, DraggingTheTitleBarMovesAndSnapsTheWindow) {
  showDesk();
  auto* a = open("Probe", "a", {}, 0, 0);
  open("Probe", "b", {}, 400, 0);
  spin(20);
  ResizableWindow* w = mdi()->window(a->windowKey);
  auto* title = w->findChild<QWidget*>("windowTitle");
  ASSERT_NE(title, nullptr);
  Pointer pointer;
  pointer.press(manager.get(), title->mapTo(manager.get(), QPoint(20, 20)));
  EXPECT_TRUE(a->isFocus());  // at once on the press
  pointer.moveBy(QPoint(200, 10));
  pointer.moveBy(QPoint(195, 10));
  pointer.release();
  spin(5);
  const ParameterWindow p = *mdi()->parameters().find(a->windowKey);
  EXPECT_EQ(p.x, 382);  // dropped at (395, 20): snapped to the grid corner
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(w->geometry().topLeft(), QPoint(382, 0));

  // The right edge resizes; its drop snaps the width.
  auto* edge = w->findChild<QWidget*>(QStringLiteral("resize%1").arg(int(ResizableWindow::Area::Right)));
  ASSERT_NE(edge, nullptr);
  pointer.press(manager.get(), edge->mapTo(manager.get(), QPoint(2, 100)));
  pointer.moveBy(QPoint(370, 0));
  pointer.release();
  EXPECT_EQ(mdi()->parameters().find(a->windowKey)->width, 764);
}

// A live cell inside a window repaints only itself, at the body's edges too:
// the window's border is drawn outside the body and in its corners, and the
// edges that resize it draw nothing, so neither repaints; the window looks as
// before.
TEST_F(Desk, ARepaintInsideAWindowLeavesItsBorderAlone) {
  showDesk();
  auto* a = open("Probe", "a", {}, 0, 0);
  spin(20);
  ResizableWindow* w = mdi()->window(a->windowKey);
  auto* frame = w->findChild<QWidget*>(QStringLiteral("windowFrame"));
  ASSERT_NE(frame, nullptr);
  struct Cell : QWidget {
    explicit Cell(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
  };
  auto* body = w->findChild<QWidget*>(QStringLiteral("windowBody"));
  ASSERT_NE(body, nullptr);
  std::vector<std::unique_ptr<PaintLog>> edgeLogs;
  for (QWidget* edge : w->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^resize"))))
    edgeLogs.push_back(std::make_unique<PaintLog>(edge));
  ASSERT_EQ(edgeLogs.size(), 8u);
  const QSize size = body->size();
  const struct {
    const char* where;
    QRect at;  // in the body
  } cells[] = {
      {"inside", QRect(40, 60, 80, 20)},
      {"at the left edge", QRect(0, 80, 60, 20)},
      {"at the right edge", QRect(size.width() - 60, 100, 60, 20)},
      {"at the bottom edge", QRect(60, size.height() - 20, 80, 20)},
      {"at the top edge", QRect(60, 0, 80, 20)},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.where);
    auto* cell = new Cell(body);
    cell->setGeometry(c.at);
    cell->show();
    spin(20);
    PaintLog frameLog(frame), cellLog(cell);
    for (auto& log : edgeLogs) log->clear();
    cell->update();
    spin(20);
    EXPECT_GE(cellLog.paints, 1);
    EXPECT_EQ(frameLog.paints, 0);
    for (auto& log : edgeLogs) EXPECT_EQ(log->paints, 0);
    delete cell;
    spin(5);
  }

  // The frame holds every pixel the border draws: with and without its mask the window looks the same.
  const QImage ringed = w->grab().toImage();
  const QRegion ring = frame->mask();
  frame->clearMask();
  const QImage whole = w->grab().toImage();
  frame->setMask(ring);
  EXPECT_EQ(ringed, whole);
  const QRect bodyBox = body->geometry();
  EXPECT_TRUE(ring.contains(QPoint(bodyBox.center().x(), bodyBox.top() - 1)));
  EXPECT_TRUE(ring.contains(bodyBox.topLeft()));
  EXPECT_TRUE(ring.contains(bodyBox.bottomRight()));
  EXPECT_FALSE(ring.contains(bodyBox.center()));
  EXPECT_FALSE(ring.contains(QPoint(bodyBox.left(), bodyBox.center().y())));
}

// A piece of a straight side, repainted alone (a live cell at the body's
// edge), looks as the whole outline draws it; so does a piece with a corner.
TEST_F(Desk, APieceOfTheBorderRepaintsAsTheWholeOutlineDrawsIt) {
  showDesk();
  auto* a = open("Probe", "a", {}, 0, 0);
  auto* b = open("Probe", "b", {}, 420, 0);
  spin(20);
  for (auto* probe : {a, b}) {
    ResizableWindow* w = mdi()->window(probe->windowKey);
    auto* frame = w->findChild<QWidget*>(QStringLiteral("windowFrame"));
    auto* body = w->findChild<QWidget*>(QStringLiteral("windowBody"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(body, nullptr);
    const auto shot = [&] {
      const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
      return w->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
    };
    frame->repaint();
    const QImage whole = shot();
    const QRect box = body->geometry();
    const QRect pieces[] = {
        QRect(box.left() + 30, box.top() - 3, 60, 8),        // top side
        QRect(box.left() - 3, box.top() + 40, 8, 90),        // left side
        QRect(box.right() - 4, box.center().y(), 8, 30),     // right side
        QRect(box.center().x(), box.bottom() - 4, 50, 8),    // bottom side
        QRect(box.right() - 12, box.bottom() - 12, 16, 16),  // a corner
    };
    for (const QRect& piece : pieces) {
      frame->repaint(piece);
      EXPECT_TRUE(shot() == whole) << piece.x() << "," << piece.y() << " " << piece.width() << "x" << piece.height();
    }
  }
}

TEST_F(Desk, AViewWithoutAControllerShowsNothing) {
  WLog::reset();
  auto* view = makeWindowView<ProbeView>(QStringLiteral("Probe.none.mdi"));
  EXPECT_FALSE(view->hasController());
  EXPECT_TRUE(view->findChildren<QWidget*>().isEmpty());
  view->resize(300, 300);
  view->show();
  spin(5);
  EXPECT_TRUE(logged("No controller registered for Probe.none.mdi"));
  delete view;
}

// A layout from the server carries floats: sizes and places that are no
// finite number, or far out of reach, are taken in bounds before any of them
// becomes pixels.
TEST_F(Desk, ALayoutsSizesThatAreNotFiniteOrOutOfRangeAreClamped) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double x, y, width, height;
    double wantWidth, wantHeight;
  };
  const double kMax = MdiController::kMaxExtent;
  const Case cases[] = {
      {"infinite size", 0, 0, inf, inf, ParameterWindow::kCellWidth, ParameterWindow::kCellHeight},
      {"no number", nan, nan, nan, nan, ParameterWindow::kCellWidth, ParameterWindow::kCellHeight},
      {"far out", 1e30, -1e30, 3e9, -5, kMax, 0},
      {"minus infinity", -inf, inf, 382, 499, 382, 499},
  };
  showDesk();
  int n = 0;
  for (const Case& c : cases) {
    const QString id = QString::number(n++);
    ParameterWindow p = probeWindow("Probe", id, c.x, c.y, c.width, c.height);
    p.minWidth = nan;
    p.minHeight = inf;
    desk->openWindow(p);
    const auto list = desk->getListWindow();
    const auto it = std::find_if(list.begin(), list.end(), [&](const ParameterWindow& w) { return w.id.startsWith(id + "."); });
    ASSERT_NE(it, list.end()) << c.what;
    const ParameterWindow got = *it;
    EXPECT_EQ(got.width, c.wantWidth) << c.what;
    EXPECT_EQ(got.height, c.wantHeight) << c.what;
    for (double v : {got.x, got.y, got.minWidth, got.minHeight}) {
      EXPECT_TRUE(std::isfinite(v)) << c.what;
      EXPECT_LE(std::abs(v), kMax) << c.what;
    }
  }
  spin(20);
  // The canvas and the windows on it have sizes in reach.
  const QSizeF canvas = mdi()->screenSize;
  EXPECT_TRUE(std::isfinite(canvas.width()) && std::isfinite(canvas.height()));
  EXPECT_LE(canvas.width(), 2 * kMax);
  EXPECT_LE(canvas.height(), 2 * kMax);
  EXPECT_LE(manager->widget()->width(), int(2 * kMax));
  for (const auto& w : mdi()->windows()) EXPECT_LE(w->width(), int(kMax) + 1);
}

}  // namespace
}  // namespace tiller::test
