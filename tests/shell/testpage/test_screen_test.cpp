// The test page against the exchange: the quote it binds is held once and
// given back when the window is deactivated or closes; the ranking request
// is answered; "Holiday" opens the one holiday window.
#include "harness/live_terminal.h"
#include "core/model/stock_model.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/holiday/holiday_screen.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/testpage/test_screen.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/ui_events.h"
#include "ui/window/pointer.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using harness::LiveTerminal;
using Keys = std::map<QString, int>;

class TestPage : public ScreenFixture {
 protected:
  ScopedPageFactory test{"Test", PageFactory::of<TestController, TestScreenMain>()};
  ScopedPageFactory holiday{"Holiday", PageFactory::of<HolidayController, HolidayScreen>()};

  void press(const QString& tag, const QString& button) {
    auto* b = terminal->pageView(tag)->findChild<AppGenerateButton*>(button);
    ASSERT_NE(b, nullptr) << button.toStdString();
    harness::PointerDevice::settle();
    QWidget* top = b->window();
    QWidget* under = top->childAt(top->mapFromGlobal(b->mapToGlobal(b->rect().center())));
    ASSERT_TRUE(under == b || b->isAncestorOf(under)) << button.toStdString() << " is covered";
    click(b);
  }
  int holidayWindows() {
    int n = 0;
    for (const auto& [tag, data] : terminal->desk().windowsByTag()) n += tag.startsWith("Holiday.");
    return n;
  }
};

TEST_F(TestPage, TheQuoteItBindsIsHeldOnceAndGivenBackAtClose) {
  const Keys before = heldKeys();
  const QString tag = openPage("Test");
  ASSERT_FALSE(tag.isEmpty());
  EXPECT_EQ(heldKeys(), before);
  press(tag, "SendReqStockQuote");
  ASSERT_TRUE(holdsReturnTo(Keys{{"QT.GOTO.RG", 1}}));
  ASSERT_TRUE(waitForLiveData());
  // Again: the quote is asked for again, the key is not bound twice.
  press(tag, "SendReqStockQuote");
  LiveTerminal::spin(100);
  EXPECT_EQ(heldKeys(), (Keys{{"QT.GOTO.RG", 1}}));
  auto* controller = dynamic_cast<TestController*>(findWindowController(tag));
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->holdsQuote());

  // Deactivated it lets go; activated it takes the key again.
  terminal->desk().inActiveAllWindows();
  EXPECT_TRUE(holdsReturnTo(before));
  terminal->desk().activeAllWindows();
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.GOTO.RG", 1}}));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// It draws its own frame: no title bar over its primary-colour bar, which
// on the desk moves the window as a title bar does (snapped to the grid);
// its text field still takes a click and typing.
TEST_F(TestPage, DrawsItsOwnFrameWithoutATitleBarAndItsBarMovesIt) {
  const QString tag = openPage("Test", {}, Layout::Desk, QRectF(0, 0, 382, 499));
  ASSERT_FALSE(tag.isEmpty());
  QWidget* view = terminal->pageView(tag);
  QWidget* window = terminal->pageWindow(tag);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(window, nullptr);
  LiveTerminal::spin(20);
  EXPECT_EQ(view->findChild<QWidget*>("titleBar"), nullptr);
  QWidget* bar = view->findChild<QWidget*>("testBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->mapTo(view, QPoint(0, 0)), QPoint(0, 0));  // the page's top
  EXPECT_EQ(bar->width(), view->width());

  QWidget* top = window->window();
  const QPoint home = window->pos();
  const QPoint on = bar->mapTo(top, QPoint(bar->width() - 20, bar->height() / 2));  // beside the field
  Pointer().drag(top, on, QPoint(382, 0));
  LiveTerminal::spin(20);
  EXPECT_EQ(window->pos(), home + QPoint(382, 0));
  Pointer().drag(top, window->mapTo(top, QPoint(bar->width() - 20, bar->height() / 2)), QPoint(-382, 0));
  LiveTerminal::spin(20);
  EXPECT_EQ(window->pos(), home);

  auto* field = view->findChild<QLineEdit*>("freeText");
  ASSERT_NE(field, nullptr);
  click(field);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return field->hasFocus(); }));
  typeKeys("goto");
  EXPECT_EQ(field->text(), "goto");
  EXPECT_EQ(window->pos(), home);
  closePage(tag);
}

// Side by side: a new window lands near the middle at a random offset and
// could cover the other's buttons, where the click would go to the window on top.
TEST_F(TestPage, TwoTestWindowsEachGiveBackTheirOwnHold) {
  const Keys before = heldKeys();
  const QString first = openPage("Test", {}, Layout::Desk, QRectF(0, 0, 382, 499));
  const QString second = openPage("Test", {}, Layout::Desk, QRectF(764, 0, 382, 499));
  ASSERT_NE(first, second);
  press(first, "SendReqStockQuote");
  press(second, "SendReqStockQuote");
  ASSERT_TRUE(holdsReturnTo(Keys{{"QT.GOTO.RG", 1}}));
  closePage(first);
  LiveTerminal::spin(100);
  EXPECT_EQ(heldKeys(), (Keys{{"QT.GOTO.RG", 1}}));  // the other window still holds it
  closePage(second);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(TestPage, TheRankingRequestIsAnswered) {
  const QString tag = openPage("Test");
  LiveTerminal::spin(50);
  const int packages = terminal->packagesSinceOpen();
  press(tag, "SendReqStockRanking");
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return terminal->packagesSinceOpen() > packages; }));
  closePage(tag);
}

// The test window in the corner: the holiday window opens near the middle
// and must not cover the button pressed the second time.
TEST_F(TestPage, HolidayOpensTheOneHolidayWindow) {
  const QString tag = openPage("Test", {}, Layout::Desk, QRectF(0, 0, 382, 499));
  press(tag, "Holiday");
  ASSERT_EQ(holidayWindows(), 1);
  EXPECT_TRUE(terminal->desk().windowsByTag().contains("Holiday.Primary.mdi"));
  press(tag, "Holiday");
  EXPECT_EQ(holidayWindows(), 1);
  EXPECT_TRUE(terminal->desk().isWindowsOnTop("Holiday.Primary.mdi"));
}

// "Holiday" goes through the menu: in the single-page layout the holiday
// page takes the screen, and nothing opens on the hidden desk. The entry
// opens its own window, without the sample stock it is handed.
TEST_F(TestPage, InTheSinglePageLayoutHolidayBecomesThePage) {
  const QString tag = openPage("Test", {}, Layout::SinglePage);
  ASSERT_FALSE(tag.isEmpty());
  press(tag, "Holiday");
  const QString holiday = CusPage::generateTag("Holiday", CusPage::kPrimary);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return terminal->navigation().cusNav->isTopPage(holiday); }));
  EXPECT_EQ(terminal->navigation().argument(holiday).size(), 0u);
  EXPECT_EQ(holidayWindows(), 0);

  const WindowArguments sample = TestController::holidayArgument();
  ASSERT_EQ(sample.size(), 1u);
  const StockModel stock = sample.find("stock")->value<StockModel>();
  EXPECT_EQ(stock.code.value_or(QString()).toStdString(), "ANTM");
  EXPECT_EQ(stock.name.value_or(QString()).toStdString(), "ANTAM EMAS");
}

}  // namespace
}  // namespace tiller::test
