// The panic texts and the banner's turns; the title bar's window buttons.
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "shell/frame/panic/panic_banner.h"
#include "shell/frame/title_bar/title_bar.h"
#include "shell/frame/window/window_control.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/icons.h"
#include "ui/ui_events.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Checks the panic wording and the banner that alternates it with a page title, then drives a
// title bar's buttons against a real top-level window. The panic tests read a process-wide mode
// and push the banner's timer by hand instead of waiting out its period. The title bar tests share
// a fixture that builds window, control and bar afresh, sends mouse input to the bar or its
// buttons, and compares the window's state with the glyphs the buttons report. Window changes may
// arrive late, so most checks on them poll with a wait or let events run first.
TEST(PanicTexts, OneMessagePerMode) {
  // The modes are separate values, not bits to combine: 4 carries the text naming both panics,
  // while 3 gives an empty text just as 0 does.
  const std::pair<int, QString> rows[] = {
      {0, ""},
      {1, "Panic Mode has been Activated"},
      {2, "ETF Panic Mode has been Activated"},
      {4, "ETF & Panic Mode has been Activated"},
      {3, ""},
  };
  for (const auto& [mode, text] : rows) EXPECT_EQ(PanicTexts::message(mode), text) << mode;
  EXPECT_EQ(PanicTexts::kSecondLine, "Automatic Order Has Been Turned Off");
}

TEST(HeaderPanicMode, MessageFirstThenTitleThenMessageEveryFiveSeconds) {
  // Set before the banner is built, so that its first frame already has a message to show.
  GlobalVariables::panicMode.set(4);
  auto* title = new QLabel(QStringLiteral("Home"));
  HeaderPanicMode banner(title);
  banner.resize(400, HeaderPanicMode::kHeight);
  banner.show();
  EXPECT_FALSE(banner.showTitle());
  EXPECT_EQ(banner.messageShown(), "ETF & Panic Mode has been Activated");
  // The timer starts after the first frame, with a 5-second period.
  ASSERT_TRUE(waitUntil([&] { return banner.timer() && banner.timer()->isActive(); }));
  EXPECT_EQ(banner.timer()->interval(), 5000);
  // 0-5 s message, 5-10 s title, from 10 s message again.
  ASSERT_TRUE(QMetaObject::invokeMethod(banner.timer(), "timeout", Qt::DirectConnection));
  // The direct invocation runs the timer's slots before it returns, so the flag can be read at
  // once; the label's visibility is polled because it may follow later.
  EXPECT_TRUE(banner.showTitle());
  EXPECT_TRUE(waitUntil([&] { return title->isVisible(); }));
  ASSERT_TRUE(QMetaObject::invokeMethod(banner.timer(), "timeout", Qt::DirectConnection));
  EXPECT_FALSE(banner.showTitle());
  EXPECT_TRUE(waitUntil([&] { return !title->isVisible(); }));
  // The mode outlives this test, so it goes back to 0 for the tests that run after it.
  GlobalVariables::panicMode.set(0);
}

class TitleBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    window.resize(900, 600);
    control = std::make_shared<WindowControl>(&window);
    registry().put<WindowControl>(control);
    bar = new AppTittleBar(nullptr, control.get(), &window);
    bar->resize(900, AppTittleBar::kHeight);
    // Shown last, so the bar, which is never shown by itself, appears together with the window.
    window.show();
  }
  void TearDown() override { registry().reset(); }
  QWidget window;
  // The bar receives a bare pointer, so the fixture keeps its own reference; the control stays
  // alive when TearDown resets the registry.
  std::shared_ptr<WindowControl> control;
  AppTittleBar* bar = nullptr;
};

TEST_F(TitleBarTest, AlwaysOnTopTwiceReturnsToNormalStacking) {
  AppWindowButton* buttons = bar->windowButtons();
  // Glyphs are read by position: 0 is full screen, 1 the pin, 3 maximise or restore.
  EXPECT_EQ(buttons->glyphs().at(1), IconKind::PinOff);
  click(buttons->pinButton());
  EXPECT_TRUE(buttons->isAlwaysOnTop());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(buttons->glyphs().at(1), IconKind::PinOn);
  click(buttons->pinButton());
  EXPECT_FALSE(buttons->isAlwaysOnTop());
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(buttons->glyphs().at(1), IconKind::PinOff);
}

// Makes geometry readable in failure messages: a rectangle at 10,20 that is 900 wide and 600 high
// prints as "10,20 900x600".
std::string rectText(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The pin tells the window system about the window as it stands: a
// maximised window stays maximised, its buttons say so, and it still
// restores to the size it had; the same for a window in full screen.
TEST_F(TitleBarTest, ThePinKeepsAMaximisedOrFullScreenWindowAsItWas) {
  AppWindowButton* buttons = bar->windowButtons();
  const QRect normal = window.geometry();
  const WId native = window.winId();
  // The window never leaves the screen for it: a new native window would.
  struct HideCounter : QObject {
    int hides = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      // The comparison adds 1 for a hide and 0 for anything else; returning false lets the event
      // go on to the window.
      hides += e->type() == QEvent::Hide;
      return false;
    }
  } hidden;
  window.installEventFilter(&hidden);
  struct Case {
    QWidget* button;
    bool fullScreen;
  };
  for (const Case& c : {Case{buttons->maximizeButton(), false}, Case{buttons->fullScreenButton(), true}}) {
    click(c.button);
    const auto inState = [&] { return c.fullScreen ? window.isFullScreen() : window.isMaximized(); };
    ASSERT_TRUE(waitUntil(inState)) << c.fullScreen;
    // The state can change before the geometry does, so the large size is recorded only after the
    // window has left its normal one.
    ASSERT_TRUE(waitUntil([&] { return window.geometry() != normal; }));
    spin(50);  // settled
    const QRect large = window.geometry();
    // Turn 0 pins and turn 1 unpins, hence the comparisons with turn == 0; both must leave state
    // and size alone.
    for (int turn = 0; turn < 2; ++turn) {
      click(buttons->pinButton());
      EXPECT_EQ(buttons->isAlwaysOnTop(), turn == 0);
      spin(50);
      EXPECT_TRUE(window.isVisible());
      EXPECT_EQ(window.winId(), native);
      EXPECT_EQ(hidden.hides, 0);
      // Asks the native window's handle, since the widget's own flags could change without the
      // window system being told.
      EXPECT_EQ(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), turn == 0);
      EXPECT_TRUE(inState()) << c.fullScreen << " turn " << turn;
      EXPECT_TRUE(waitUntil([&] { return window.geometry() == large; }))
          << c.fullScreen << " turn " << turn << " " << rectText(window.geometry()) << " not " << rectText(large);
      EXPECT_EQ(buttons->glyphs().at(0), c.fullScreen ? IconKind::LeaveFullScreen : IconKind::EnterFullScreen);
      // Full screen does not count as maximised here, so this button still offers Maximize.
      EXPECT_EQ(buttons->glyphs().at(3), c.fullScreen ? IconKind::Maximize : IconKind::Restore);
    }
    // Back to the size it had before.
    click(c.fullScreen ? buttons->fullScreenButton() : buttons->maximizeButton());
    EXPECT_TRUE(waitUntil([&] { return !inState(); })) << c.fullScreen;
    EXPECT_TRUE(waitUntil([&] { return window.geometry() == normal; }))
        << c.fullScreen << " " << rectText(window.geometry()) << " not " << rectText(normal);
  }
}

TEST_F(TitleBarTest, MaximiseAndDoubleClickFollowTheWindowState) {
  AppWindowButton* buttons = bar->windowButtons();
  EXPECT_EQ(buttons->glyphs().at(3), IconKind::Maximize);
  click(buttons->maximizeButton());
  ASSERT_TRUE(waitUntil([&] { return window.isMaximized(); }));
  buttons->update();
  EXPECT_TRUE(waitUntil([&] { return buttons->glyphs().at(3) == IconKind::Restore; }));
  // A double click on the bar of a maximised window restores it.
  doubleClick(bar, QPoint(450, 16));
  EXPECT_TRUE(waitUntil([&] { return !window.isMaximized(); }));
  EXPECT_TRUE(waitUntil([&] { return buttons->glyphs().at(3) == IconKind::Maximize; }));
  EXPECT_EQ(buttons->glyphs().at(0), IconKind::EnterFullScreen);
}

// A shown title bar with nothing changing paints nothing more: drawing the
// buttons once must not schedule the next drawing.
TEST_F(TitleBarTest, IdleBarDoesNotRepaintItself) {
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  } counter;
  AppWindowButton* buttons = bar->windowButtons();
  ASSERT_TRUE(waitUntil([&] { return buttons->isVisible(); }));
  // Lets the first paints finish before counting starts.
  spin(100);
  buttons->installEventFilter(&counter);
  // Child widgets get paint events of their own, so the icons are watched as well as their
  // container.
  for (IconView* icon : buttons->findChildren<IconView*>()) icon->installEventFilter(&counter);
  spin(300);
  // Allows two stray paints; a bar that kept scheduling itself would go well past that in 300 ms.
  EXPECT_LE(counter.paints, 2);
  // A state change still reaches the glyphs.
  click(buttons->pinButton());
  EXPECT_EQ(buttons->glyphs().at(1), IconKind::PinOn);
}

TEST_F(TitleBarTest, DraggingTheBarMovesTheWindow) {
  const QPoint start = window.pos();
  mouse(bar, QEvent::MouseButtonPress, QPoint(300, 10));
  mouse(bar, QEvent::MouseMove, QPoint(340, 30));
  mouse(bar, QEvent::MouseMove, QPoint(380, 50));
  mouse(bar, QEvent::MouseButtonRelease, QPoint(380, 50));
  // The pointer travels 80 right and 40 down in total, but the test asks just that the position
  // changed, not by how much.
  EXPECT_TRUE(waitUntil([&] { return window.pos() != start; }));
}

}  // namespace
}  // namespace tiller::test
